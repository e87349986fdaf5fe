// The image readers and the file textures shared by name.
#pragma once

#include "engine/core/String.h"

#include <cstdint>

namespace velmara::filesystem {
class File;
}

namespace velmara::video {

class IImageReader;
class Texture;

namespace texturesmanager {

constexpr uint32_t kMaxImageReaders = 16;

// The texture of the file with that path, shared: every load of a name
// returns the same object and raises its use count. Null when no provider
// has the file or no reader takes it. The texture is not registered with
// the driver here; the renderer does that when it first draws it.
Texture* load(const String& name);

// Lowers the texture's use count; at 0 the texture is unregistered from
// the driver, leaves the table and loses the table's reference. Nothing
// for null or a texture the table does not hold.
void release(Texture* texture);

// Readers are tried in registration order. Nothing for null, a reader
// already registered, or a full table; readers are not owned.
void registerImageReader(IImageReader* reader);
// The later readers move down one place.
void unregisterImageReader(IImageReader* reader);

// The extensions of all registered readers, reader by reader.
uint32_t extensionCount();
// Null when index is not below extensionCount.
const char* extension(uint32_t index);

// The first reader whose open accepts the file (by extension, then by
// header); opens the file first when it is closed and leaves it open.
IImageReader* findReader(filesystem::File* file);
// A new file texture, or null without a file or a reader for it.
Texture* createFileBasedTexture(filesystem::File* file);

} // namespace texturesmanager

} // namespace velmara::video
