// The registry of file providers and the look-up through it.
#pragma once

#include "engine/core/String.h"

namespace velmara::filesystem {

class File;
class IProvider;

constexpr unsigned kMaxProviders = 8;

// Searched in order of registration. The registry only refers to the
// providers: their users create and delete them.
extern IProvider* g_providers[kMaxProviders];
extern unsigned g_providerCount;

// Nothing for null, a provider already registered, or a full registry.
void addProvider(IProvider* provider);
// The later entries move up, keeping their order.
void removeProvider(IProvider* provider);
void removeAllProviders();

// The first registered provider's File for the path (already normalised);
// null for an empty path or when no provider has it. The File stays the
// provider's: open, read and close it, never delete it.
File* findFile(const String& path);

} // namespace velmara::filesystem
