// The account name of the user who runs the process.
#pragma once

#include "engine/core/String.h"

namespace velmara::app {

// Fills the user and domain names (UTF-8); true on success. An account
// without a name gives true with the user name "NONE_MAPPED".
bool getUserName(String& userName, String& domainName);

} // namespace velmara::app
