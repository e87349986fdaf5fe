// A surface of the core: the back buffer's colour or depth, a level of a
// texture, a depth-stencil surface, or a system-memory surface. Colour
// surfaces that can be locked keep a CPU copy the lock hands out; unlocking
// uploads the changed rectangle to the texture level.
#pragma once

#include "platform/d3dgl/Formats.h"
#include "platform/d3dgl/Gl.h"
#include "platform/d3dgl/Values.h"

#include <cstdint>
#include <vector>

namespace platform::d3dgl {

class Device;
class Texture;

class Surface {
public:
    enum class Kind { BackBufferColour, BackBufferDepth, TextureLevel, DepthStencil, SystemMemory };

    Surface(Device& device, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
            Texture* container = nullptr, UINT level = 0);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Makes the renderbuffer of a back-buffer or depth surface; false when
    // OpenGL cannot.
    bool createStorage();
    // The back buffer after a reset: new size and format, new storage.
    bool recreate(UINT width, UINT height, D3DFORMAT format);

    HRESULT lockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT unlockRect();
    void describe(D3DSURFACE_DESC* desc) const;

    // Writes a rectangle of pixels given in this surface's layout at a point
    // of this texture level: the CPU copy, then the level's texture.
    HRESULT write(const uint8_t* bytes, unsigned pitch, const RECT& source, LONG x, LONG y);

    Kind kind() const { return kind_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    D3DPOOL pool() const { return pool_; }
    DWORD usage() const { return usage_; }
    Texture* container() const { return container_; }
    UINT level() const { return level_; }
    GLuint renderbuffer() const { return renderbuffer_; }
    bool isLocked() const { return locked_; }
    bool isDepth() const { return kind_ == Kind::BackBufferDepth || kind_ == Kind::DepthStencil; }
    bool isRenderTarget() const;
    // The CPU copy of a colour surface (zeros until written).
    const uint8_t* contents();
    unsigned pitch() const { return pitch_; }
    Device& device() const { return device_; }

    // The facade object that stands for this surface.
    void* owner = nullptr;

    // What a depth-stencil surface is known to hold in every pixel: the
    // depth and the stencil of the last clear of it whole, each until
    // something may have written it since. A clear to what it holds
    // already has nothing to change.
    struct Uniform {
        bool depthKnown = false;
        bool stencilKnown = false;
        float depth = 0.0f;
        DWORD stencil = 0;
    };
    Uniform uniform;

private:
    void ensureStaging();
    bool lockable() const;
    void upload(const RECT& rect);

    Device& device_;
    Kind kind_;
    UINT width_;
    UINT height_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    DWORD usage_;
    Texture* container_;
    UINT level_;
    const FormatInfo* info_;
    GLuint renderbuffer_ = 0;
    std::vector<uint8_t> staging_;
    unsigned pitch_ = 0;
    bool locked_ = false;
    RECT lockedRect_{};
    DWORD lockFlags_ = 0;
};

} // namespace platform::d3dgl
