/*
 * Checks a texture request against the device's limits and the format table, then, outside the
 * system-memory pool, makes an OpenGL texture with storage for every requested level and no
 * contents. Every pool gets one Surface per level, each holding its level's size, index and a
 * pointer back to the texture. The destructor undoes this in order: level surfaces first, then the
 * device's record, then the GL name, then the device's resource count for the pool and the
 * live-object count.
 */
#include "platform/d3dgl/Texture.h"

#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Faults.h"

#include <algorithm>

namespace platform::d3dgl {

namespace {

// Counts the levels of a full mip chain by halving the larger side until it reaches 1; 256×64
// gives 256, 128, 64, 32, 16, 8, 4, 2, 1, so 9 levels, and 1×1 gives 1.
UINT fullChain(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

} // namespace

HRESULT Texture::create(Device& device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, std::unique_ptr<Texture>& out)
{
    out.reset();
    // Zero sides and sides past the device's largest texture size are refused before any object or
    // GL name exists.
    if (width == 0 || height == 0 || width > device.maxTextureSize() || height > device.maxTextureSize())
        return D3DERR_INVALIDCALL;
    const UINT chain = fullChain(width, height);
    // A level count of 0 asks for the full chain; a count beyond it is refused, so 256×64 accepts
    // 1 to 9 levels and refuses 10.
    if (levels == 0)
        levels = chain;
    if (levels > chain)
        return D3DERR_INVALIDCALL;
    const FormatInfo* info = colourFormat(format);
    if (info == nullptr || isFormatRejected(format))
        return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // Depth-stencil usage is not accepted on textures; render targets must be default-pool,
    // renderable and not dynamic, and dynamic managed textures are refused.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 &&
        (pool != D3DPOOL_DEFAULT || !info->renderable || (usage & D3DUSAGE_DYNAMIC) != 0))
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) != 0 && pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;

    std::unique_ptr<Texture> texture(new Texture(device, width, height, usage, format, pool, info));
    if (pool != D3DPOOL_SYSTEMMEM) {
        // Gathered draws are made under the unit binding changed here.
        device.flushDraws();
        device.makeCurrent();
        // Drains errors left from earlier calls so the single check after allocation sees only
        // what this texture's calls raised.
        while (glGetError() != GL_NO_ERROR) {
        }
        glGenTextures(1, &texture->name_);
        // Unit 0 is used for the upload binding; its recorded binding is dropped afterwards so the
        // state cache binds again before the next draw.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->name_);
        for (UINT i = 0; i < levels; ++i) {
            // Each side halves per level and stops at 1, so level 7 of 256×64 is 2×1 rather than
            // 2×0.
            const GLsizei w = static_cast<GLsizei>(std::max(1u, width >> i));
            const GLsizei h = static_cast<GLsizei>(std::max(1u, height >> i));
            // Block-compressed formats need the exact byte size of the level, taken from the
            // format's row bytes times its row count.
            if (info->blockBytes != 0) {
                const GLsizei bytes = static_cast<GLsizei>(rowBytes(*info, static_cast<unsigned>(w)) *
                                                           rowCount(*info, static_cast<unsigned>(h)));
                // A null data pointer reserves storage for the level without filling it.
                glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLenum>(info->internalFormat),
                                       w, h, 0, bytes, nullptr);
            } else {
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), info->internalFormat, w, h, 0, info->uploadFormat,
                             info->uploadType, nullptr);
            }
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Capping the highest level at levels − 1 keeps a short chain complete, since OpenGL
        // otherwise expects levels down to 1×1.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
        device.states().forgetFirstUnitBinding();
        // On failure `out` stays empty and the local unique_ptr destroys the texture, whose
        // destructor deletes the GL name made above.
        if (glGetError() != GL_NO_ERROR)
            return D3DERR_OUTOFVIDEOMEMORY;
    }
    // System-memory textures also get their level surfaces, which are their only storage.
    for (UINT i = 0; i < levels; ++i) {
        texture->levels_.push_back(std::make_unique<Surface>(device, Surface::Kind::TextureLevel,
                                                             std::max(1u, width >> i), std::max(1u, height >> i),
                                                             format, pool, usage, texture.get(), i));
    }
    out = std::move(texture);
    return D3D_OK;
}

Texture::Texture(Device& device, UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                 const FormatInfo* info)
    : device_(device), width_(width), height_(height), usage_(usage), format_(format), pool_(pool), info_(info)
{
    // Paired with countObject(-1) at the end of the destructor, and resourceCreated with
    // resourceDestroyed, both for the same pool.
    countObject(1);
    device_.resourceCreated(pool_);
}

Texture::~Texture()
{
    // Level surfaces go first, while the texture and its GL name still exist.
    levels_.clear();
    device_.forget(this);
    if (name_ != 0) {
        device_.makeCurrent();
        // Dropping the name from the state cache before deleting it keeps a later texture that
        // receives the same name from being taken as already bound.
        device_.states().forgetTextureName(name_);
        glDeleteTextures(1, &name_);
    }
    device_.resourceDestroyed(pool_);
    countObject(-1);
}

} // namespace platform::d3dgl
