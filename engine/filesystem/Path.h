// Path texts: "/" between components, folders ending in "/".
#pragma once

#include "engine/core/String.h"

namespace velmara::filesystem {

// "\" becomes "/", and a lower-case drive letter ("c:/") upper-case.
void normalizePath(String& path);

// Drops a leading "./", trailing "/", doubled "/" and "/./", and resolves
// "name/.." steps.
void resolveDotDot(String& path);

// Appends component with one "/" between, then normalises and resolves dots.
void appendPath(String& path, const String& component);
String combinePath(const String& path, const String& component);
String joinPath(const String& path, const String& component);

// Takes over the source's text (leaving the source empty), normalised.
String takePath(String& source);

// The text after the last "/", or the whole text.
const char* findFileName(const String& path);
// The text up to and including the last "/"; empty when there is none.
String directoryOf(const String& path);
// The text after the first "." of the file name; "" when it has none.
const char* getExtension(const String& path);
// Replaces the extension of the file name (extension with or without its
// "."); an empty extension only removes. Nothing for a path without a name.
void replaceExtension(String& path, const char* extension);
// The file name up to its first ".".
String getFileNameWithoutExtension(const String& path);

} // namespace velmara::filesystem
