/*
 * Gives the core's surfaces their storage and locking. The constructor looks the format up in the
 * colour table and derives the row pitch from it; the destructor undoes the resource count and
 * deletes any renderbuffer. Back-buffer and depth surfaces get a renderbuffer from createStorage.
 * Lockable colour surfaces keep a zero-filled CPU copy, made on first need. lockRect hands out a
 * pointer into that copy, and unlockRect or write pushes the changed rectangle into the container
 * texture's level through upload.
 */
#include "platform/d3dgl/Surface.h"

#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Faults.h"
#include "platform/d3dgl/Texture.h"

#include <cstring>

namespace platform::d3dgl {

namespace {

// Only depth-stencil and system-memory surfaces are counted as resources of their pool with the
// device; back-buffer and texture-level surfaces are not.
bool standalone(Surface::Kind kind)
{
    return kind == Surface::Kind::DepthStencil || kind == Surface::Kind::SystemMemory;
}

} // namespace

Surface::Surface(Device& device, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                 Texture* container, UINT level)
    : device_(device), kind_(kind), width_(width), height_(height), format_(format), pool_(pool), usage_(usage),
      container_(container), level_(level), info_(colourFormat(format))
{
    // Formats outside the colour table, such as depth formats, leave info_ null and pitch_ at 0.
    if (info_ != nullptr)
        pitch_ = rowBytes(*info_, width_);
    // Paired with countObject(-1) at the end of the destructor.
    countObject(1);
    if (standalone(kind_))
        device_.resourceCreated(pool_);
}

Surface::~Surface()
{
    device_.forget(this);
    if (renderbuffer_ != 0) {
        // The delete needs the device's context current to reach this renderbuffer.
        device_.makeCurrent();
        glDeleteRenderbuffers(1, &renderbuffer_);
    }
    if (standalone(kind_))
        device_.resourceDestroyed(pool_);
    countObject(-1);
}

bool Surface::createStorage()
{
    device_.makeCurrent();
    // Every depth surface gets 24-bit depth with 8-bit stencil, whatever its Direct3D depth
    // format.
    GLenum internal = GL_DEPTH24_STENCIL8;
    if (!isDepth()) {
        if (info_ == nullptr)
            return false;
        internal = static_cast<GLenum>(info_->internalFormat);
    }
    // Drains errors left by earlier calls, so the check at the end sees only those of this
    // allocation. On failure renderbuffer_ still holds the generated name, which the destructor
    // deletes.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, internal, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

bool Surface::recreate(UINT width, UINT height, D3DFORMAT format)
{
    if (renderbuffer_ != 0) {
        device_.makeCurrent();
        glDeleteRenderbuffers(1, &renderbuffer_);
        // Zeroing the name makes createStorage generate a fresh renderbuffer.
        renderbuffer_ = 0;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    info_ = colourFormat(format);
    pitch_ = info_ != nullptr ? rowBytes(*info_, width_) : 0;
    return createStorage();
}

bool Surface::isRenderTarget() const
{
    // Depth and system-memory surfaces are never render targets; texture levels are only when
    // created with the render-target usage.
    if (kind_ == Kind::BackBufferColour)
        return true;
    return kind_ == Kind::TextureLevel && (usage_ & D3DUSAGE_RENDERTARGET) != 0;
}

bool Surface::lockable() const
{
    if (info_ == nullptr || isDepth())
        return false;
    switch (kind_) {
    case Kind::SystemMemory:
        return true;
    case Kind::TextureLevel:
        // Default-pool textures lock only when made dynamic, as on Direct3D.
        if ((usage_ & D3DUSAGE_RENDERTARGET) != 0)
            return false;
        // Managed and system-memory levels always lock.
        return pool_ != D3DPOOL_DEFAULT || (usage_ & D3DUSAGE_DYNAMIC) != 0;
    default:
        return false;
    }
}

void Surface::ensureStaging()
{
    // Sized as pitch_ times rows, counted in block rows for compressed formats: DXT1 at 10×6 gives
    // pitch (10+3)/4×8 = 24 and (6+3)/4 = 2 rows, so 48 bytes. Once made, it keeps its contents
    // across locks.
    if (staging_.empty())
        staging_.assign(static_cast<size_t>(pitch_) * rowCount(*info_, height_), 0);
}

const uint8_t* Surface::contents()
{
    if (info_ == nullptr)
        return nullptr;
    ensureStaging();
    return staging_.data();
}

HRESULT Surface::lockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Only one lock at a time; a second lock fails until unlockRect.
    if (locked == nullptr || locked_ || !lockable())
        return D3DERR_INVALIDCALL;
    RECT area{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    if (rect != nullptr) {
        // The rectangle's right and bottom are exclusive and must lie within the surface; an empty
        // rectangle is refused.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            rect->right > area.right || rect->bottom > area.bottom)
            return D3DERR_INVALIDCALL;
        // Block formats lock whole blocks.
        if (info_->blockBytes != 0 && ((rect->left | rect->top) & 3) != 0)
            return D3DERR_INVALIDCALL;
        area = *rect;
    }
    ensureStaging();
    size_t offset = 0;
    // Pitch is the whole surface's row, so the caller steps rows by full width. A8R8G8B8 at width
    // 64 with left 8 and top 2 gives 2×256 + 8×4 = 544; DXT5 at width 64 with left 8 and top 4
    // gives 1×256 + 2×16 = 288.
    if (info_->blockBytes != 0)
        offset = static_cast<size_t>(area.top / 4) * pitch_ + static_cast<size_t>(area.left / 4) * info_->blockBytes;
    else
        offset = static_cast<size_t>(area.top) * pitch_ + static_cast<size_t>(area.left) * info_->bytesPerPixel;
    locked->pBits = staging_.data() + offset;
    locked->Pitch = static_cast<INT>(pitch_);
    locked_ = true;
    lockedRect_ = area;
    lockFlags_ = flags;
    return D3D_OK;
}

HRESULT Surface::unlockRect()
{
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    // Read-only locks and system-memory levels leave the texture untouched.
    if (kind_ == Kind::TextureLevel && pool_ != D3DPOOL_SYSTEMMEM && (lockFlags_ & D3DLOCK_READONLY) == 0)
        upload(lockedRect_);
    return D3D_OK;
}

void Surface::upload(const RECT& rect)
{
    // Surfaces that are not texture levels, or whose texture has no name yet, keep their changes
    // in the CPU copy only.
    if (container_ == nullptr || container_->name() == 0)
        return;
    // Gathered draws sample the level as it was.
    device_.flushDraws();
    device_.makeCurrent();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, container_->name());
    // Alignment 1 because staging rows need not be multiples of 4 bytes, e.g. R5G6B5 at width 3
    // has 6-byte rows; it goes back to 4, OpenGL's default, at the end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint level = static_cast<GLint>(level_);
    if (info_->blockBytes != 0) {
        // Compressed levels are sent whole from the full CPU copy, whatever the rectangle.
        glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, static_cast<GLsizei>(width_),
                                  static_cast<GLsizei>(height_), static_cast<GLenum>(info_->internalFormat),
                                  static_cast<GLsizei>(staging_.size()), staging_.data());
    } else {
        // Row length and skips let OpenGL read the rectangle straight out of the full-width copy,
        // so the unoffset staging pointer is passed.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(width_));
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, rect.left);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, rect.top);
        glTexSubImage2D(GL_TEXTURE_2D, level, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        info_->uploadFormat, info_->uploadType, staging_.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The unit's binding changed behind the state cache.
    device_.states().forgetFirstUnitBinding();
}

HRESULT Surface::write(const uint8_t* bytes, unsigned pitch, const RECT& source, LONG x, LONG y)
{
    // Only texture levels take writes, and not while locked.
    if (info_ == nullptr || kind_ != Kind::TextureLevel || locked_)
        return D3DERR_INVALIDCALL;
    ensureStaging();
    const unsigned rows = info_->blockBytes != 0 ? rowCount(*info_, static_cast<unsigned>(source.bottom - source.top))
                                                 : static_cast<unsigned>(source.bottom - source.top);
    const unsigned length = rowBytes(*info_, static_cast<unsigned>(source.right - source.left));
    const unsigned unit = info_->blockBytes != 0 ? info_->blockBytes : info_->bytesPerPixel;
    // Block formats work in block units: a DXT1 source of 0,0,8,8 written at 4,4 copies 2 rows of
    // 16 bytes, each landing at block row 1 + row, byte 8.
    const LONG scale = info_->blockBytes != 0 ? 4 : 1;
    for (unsigned row = 0; row < rows; ++row) {
        const uint8_t* from = bytes + static_cast<size_t>(source.top / scale + static_cast<LONG>(row)) * pitch +
            static_cast<size_t>(source.left / scale) * unit;
        uint8_t* to = staging_.data() + static_cast<size_t>(y / scale + static_cast<LONG>(row)) * pitch_ +
            static_cast<size_t>(x / scale) * unit;
        std::memcpy(to, from, length);
    }
    if (pool_ != D3DPOOL_SYSTEMMEM)
        upload(RECT{x, y, x + (source.right - source.left), y + (source.bottom - source.top)});
    return D3D_OK;
}

void Surface::describe(D3DSURFACE_DESC* desc) const
{
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    // Surfaces are never multisampled here.
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = width_;
    desc->Height = height_;
}

} // namespace platform::d3dgl
