// A texture of the core with its levels. Default-pool and managed textures
// have an OpenGL texture whose highest level is levels − 1, so a texture of
// one level is complete under any mip filter; system-memory textures live
// in their levels' CPU copies only.
#pragma once

#include "platform/d3dgl/Formats.h"
#include "platform/d3dgl/Gl.h"
#include "platform/d3dgl/Surface.h"

#include <memory>
#include <vector>

namespace platform::d3dgl {

class Device;

class Texture {
public:
    // D3D_OK with the new texture, or D3DERR_INVALIDCALL for sizes, level
    // counts, usages, pools or formats the device cannot make.
    static HRESULT create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                          D3DPOOL pool, std::unique_ptr<Texture>& out);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    UINT levelCount() const { return static_cast<UINT>(levels_.size()); }
    Surface* level(UINT index) const { return index < levels_.size() ? levels_[index].get() : nullptr; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    D3DPOOL pool() const { return pool_; }
    DWORD usage() const { return usage_; }
    const FormatInfo& info() const { return *info_; }
    GLuint name() const { return name_; }
    Device& device() const { return device_; }

    // The sampler values last given to OpenGL for this texture, so a draw
    // only sets what changed.
    struct Sampling {
        GLint minFilter = -1, magFilter = -1, wrapS = -1, wrapT = -1, baseLevel = -1;
        DWORD border = 0xFFFFFFFFu;
        float lodBias = -1000.0f;
        bool borderSet = false;
        bool operator==(const Sampling&) const = default;
    };
    Sampling sampling;

    void* owner = nullptr;

private:
    Texture(Device& device, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
            const FormatInfo* info);

    Device& device_;
    UINT width_;
    UINT height_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    const FormatInfo* info_;
    GLuint name_ = 0;
    std::vector<std::unique_ptr<Surface>> levels_;
};

} // namespace platform::d3dgl
