/*
 * Presents a core d3dgl::Device through the IDirect3DDevice8 interface, checking Direct3D 8
 * arguments and turning each call into core calls. The create methods wrap each new core resource
 * in a Texture8, VertexBuffer8, IndexBuffer8 or Surface8 face and hand that face to the caller.
 * Surfaces the core itself owns, such as the back buffer and current targets, get faces through
 * ownFaces_. The device's count starts at 1, and it holds a reference on its Direct3D8 parent
 * until destroyed. The only drawing state kept here is the base vertex, which SetIndices stores,
 * each indexed draw applies, and a successful Reset clears.
 */
#include "platform/d3d8/Device8.h"

#include "platform/d3d8/Direct3D8.h"
#include "platform/d3dgl/Formats.h"
#include "platform/d3dgl/References.h"

namespace platform::d3d8 {

// Passed to describeCaps in GetDeviceCaps to decide how dynamic textures are reported.
bool reportsDynamicTextures();

namespace {

// Casts an interface pointer to this layer's own class. A null input or an object of another
// implementation yields null, which callers turn into D3DERR_INVALIDCALL.
template <class Face, class Interface>
Face* faceOf(Interface* object)
{
    return object != nullptr ? dynamic_cast<Face*>(object) : nullptr;
}

// The sampler state a Direct3D 8 stage state stands for, or 0.
D3DSAMPLERSTATETYPE samplerStateOf(D3DTEXTURESTAGESTATETYPE type)
{
    // The ten address, border, filter and mip states map one to one onto sampler states. Any other
    // stage state returns 0, which SetTextureStageState reads as "not a sampler state".
    switch (type) {
    case D3DTSS_ADDRESSU:
        return D3DSAMP_ADDRESSU;
    case D3DTSS_ADDRESSV:
        return D3DSAMP_ADDRESSV;
    case D3DTSS_ADDRESSW:
        return D3DSAMP_ADDRESSW;
    case D3DTSS_BORDERCOLOR:
        return D3DSAMP_BORDERCOLOR;
    case D3DTSS_MAGFILTER:
        return D3DSAMP_MAGFILTER;
    case D3DTSS_MINFILTER:
        return D3DSAMP_MINFILTER;
    case D3DTSS_MIPFILTER:
        return D3DSAMP_MIPFILTER;
    case D3DTSS_MIPMAPLODBIAS:
        return D3DSAMP_MIPMAPLODBIAS;
    case D3DTSS_MAXMIPLEVEL:
        return D3DSAMP_MAXMIPLEVEL;
    case D3DTSS_MAXANISOTROPY:
        return D3DSAMP_MAXANISOTROPY;
    default:
        return 0;
    }
}

// Render states past the last one of Direct3D 8.
constexpr D3DRENDERSTATETYPE kFirstUnknownRenderState = 174;

// True for a non-empty rectangle inside a width by height surface, with right and bottom
// exclusive. For example, {0,0,64,64} fits a 64×64 surface and {0,0,65,64} does not. The unsigned
// casts run only after left ≥ 0 and left < right have made right positive.
bool inside(const RECT& rect, UINT width, UINT height)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
        static_cast<UINT>(rect.right) <= width && static_cast<UINT>(rect.bottom) <= height;
}

} // namespace

bool presentSetupOf(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow, d3dgl::PresentSetup& setup)
{
    // A windowed device presents at the default interval whatever is asked.
    return d3dgl::presentSetupFrom(parameters, focusWindow, D3DPRESENT_INTERVAL_DEFAULT, setup);
}

// Takes a parent reference, released in the destructor. It also makes the back buffer's face now;
// the returned pointer is discarded because the face belongs to ownFaces_.
Device8::Device8(Direct3D8& parent, std::unique_ptr<d3dgl::Device> device)
    : parent_(parent), core_(std::move(device))
{
    parent_.AddRef();
    faceOf(core_->backBuffer());
}

// The faces are dropped while the core surfaces they wrap still exist. The parent is released
// last.
Device8::~Device8()
{
    ownFaces_.clear();
    core_.reset();
    parent_.Release();
}

ULONG Device8::AddRef()
{
    return ++count_;
}

ULONG Device8::Release()
{
    return d3dgl::releaseReference(this, count_);
}

Surface8* Device8::faceOf(d3dgl::Surface* surface)
{
    return ownFaces_.faceOf(*core_, *this, surface);
}

HRESULT Device8::TestCooperativeLevel()
{
    return core_->testCooperativeLevel();
}

// The core fills the caps, with reportsDynamicTextures deciding what is said about dynamic
// textures.
HRESULT Device8::GetDeviceCaps(D3DCAPS8* caps)
{
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    d3dgl::describeCaps(*core_, reportsDynamicTextures(), *caps);
    return D3D_OK;
}

// Parameters pass through the same presentSetupOf as CreateDevice, with the device's own window as
// the focus window. The core first gets the references held on the device's own surfaces so the
// reset can take them into account. Only on success are the back buffer values written back into
// the parameters and the base vertex cleared.
HRESULT Device8::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (parameters == nullptr)
        return D3DERR_INVALIDCALL;
    d3dgl::PresentSetup setup;
    if (!presentSetupOf(*parameters, core_->window(), setup))
        return D3DERR_INVALIDCALL;
    core_->setOwnSurfaceReferences(ownFaces_.references());
    const HRESULT result = core_->reset(setup, true);
    if (SUCCEEDED(result)) {
        d3dgl::reportBackBuffer(*core_, *parameters);
        baseVertex_ = 0;
    }
    return result;
}

HRESULT Device8::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion)
{
    // The whole back buffer to the device window is all this layer shows.
    if (sourceRect != nullptr || destRect != nullptr || destWindow != nullptr || dirtyRegion != nullptr)
        return D3DERR_INVALIDCALL;
    return core_->present();
}

HRESULT Device8::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               IDirect3DTexture8** texture)
{
    // The output is cleared before any failure return, so a failing call never leaves an old
    // pointer behind. On success the new face takes ownership of the core texture. The two buffer
    // and two surface creators below follow the same pattern.
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::unique_ptr<d3dgl::Texture> made;
    const HRESULT result = d3dgl::Texture::create(*core_, width, height, levels, usage, format, pool, made);
    if (FAILED(result))
        return result;
    *texture = new Texture8(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device8::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                    IDirect3DVertexBuffer8** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    std::unique_ptr<d3dgl::Buffer> made;
    const HRESULT result = core_->createBuffer(d3dgl::Buffer::Kind::Vertex, length, usage, fvf, pool, made);
    if (FAILED(result))
        return result;
    *buffer = new VertexBuffer8(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device8::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DIndexBuffer8** buffer)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    std::unique_ptr<d3dgl::Buffer> made;
    const HRESULT result = core_->createBuffer(d3dgl::Buffer::Kind::Index, length, usage, format, pool, made);
    if (FAILED(result))
        return result;
    *buffer = new IndexBuffer8(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device8::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                           D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only non-multisampled depth-stencil surfaces are made.
    if (multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Surface> made;
    const HRESULT result = core_->createDepthStencil(width, height, format, made);
    if (FAILED(result))
        return result;
    *surface = new Surface8(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device8::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    std::unique_ptr<d3dgl::Surface> made;
    // Image surfaces are always made in system memory, whatever the caller expects.
    const HRESULT result = core_->createPlainSurface(width, height, format, D3DPOOL_SYSTEMMEM, made);
    if (FAILED(result))
        return result;
    *surface = new Surface8(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device8::CopyRects(IDirect3DSurface8* source, const RECT* sourceRects, UINT count, IDirect3DSurface8* dest,
                           const POINT* destPoints)
{
    Surface8* from = d3d8::faceOf<Surface8>(source);
    Surface8* to = d3d8::faceOf<Surface8>(dest);
    // Both sides must be this layer's surfaces, and copying a surface onto itself is refused.
    if (from == nullptr || to == nullptr || from == to)
        return D3DERR_INVALIDCALL;
    d3dgl::Surface& in = from->core();
    d3dgl::Surface& out = to->core();
    // Pixels come from a surface's memory copy and go to a texture level.
    if (in.format() != out.format() || in.isLocked() || out.isLocked() || in.isDepth() ||
        out.kind() != d3dgl::Surface::Kind::TextureLevel || (out.usage() & D3DUSAGE_RENDERTARGET) != 0)
        return D3DERR_INVALIDCALL;
    const RECT whole{0, 0, static_cast<LONG>(in.width()), static_cast<LONG>(in.height())};
    // With no rectangle list, count is ignored and one rectangle covering the whole source is
    // copied.
    const UINT rects = sourceRects == nullptr ? 1 : count;
    if (rects == 0)
        return D3DERR_INVALIDCALL;
    // Every rectangle is validated before any pixel is written, so a bad entry later in the list
    // leaves the destination untouched.
    for (UINT i = 0; i < rects; ++i) {
        const RECT rect = sourceRects != nullptr ? sourceRects[i] : whole;
        // Without points each rectangle keeps its place.
        const LONG x = destPoints != nullptr ? destPoints[i].x : rect.left;
        const LONG y = destPoints != nullptr ? destPoints[i].y : rect.top;
        // The target has the source rectangle's size at the destination point. For example,
        // {8,8,24,16} sent to (0,4) gives {0,4,16,12}.
        const RECT target{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
        if (!inside(rect, in.width(), in.height()) || !inside(target, out.width(), out.height()))
            return D3DERR_INVALIDCALL;
    }
    const uint8_t* pixels = in.contents();
    for (UINT i = 0; i < rects; ++i) {
        const RECT rect = sourceRects != nullptr ? sourceRects[i] : whole;
        const LONG x = destPoints != nullptr ? destPoints[i].x : rect.left;
        const LONG y = destPoints != nullptr ? destPoints[i].y : rect.top;
        // Each write reads from the source's memory with the source's own pitch. A failing write
        // stops the loop, and the rectangles before it stay written.
        const HRESULT result = out.write(pixels, in.pitch(), rect, x, y);
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

HRESULT Device8::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* dest)
{
    Texture8* from = d3d8::faceOf<Texture8>(source);
    Texture8* to = d3d8::faceOf<Texture8>(dest);
    if (from == nullptr || to == nullptr)
        return D3DERR_INVALIDCALL;
    // From system memory into the default pool only, as the core checks.
    return core_->updateTexture(&from->core(), &to->core());
}

HRESULT Device8::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil)
{
    Surface8* colour = d3d8::faceOf<Surface8>(target);
    Surface8* depth = d3d8::faceOf<Surface8>(depthStencil);
    // Both arguments are checked before anything changes. If the colour target fails, the
    // depth-stencil binding is left as it was.
    if ((target != nullptr && colour == nullptr) || (depthStencil != nullptr && depth == nullptr))
        return D3DERR_INVALIDCALL;
    if (depth != nullptr && !depth->core().isDepth())
        return D3DERR_INVALIDCALL;
    // A null target keeps the colour target in use.
    if (colour != nullptr) {
        const HRESULT result = core_->setRenderTarget(0, &colour->core());
        if (FAILED(result))
            return result;
    }
    // Unlike a null colour target, a null depth-stencil unbinds the depth-stencil surface.
    return core_->setDepthStencil(depth != nullptr ? &depth->core() : nullptr);
}

HRESULT Device8::GetRenderTarget(IDirect3DSurface8** target)
{
    if (target == nullptr)
        return D3DERR_INVALIDCALL;
    *target = nullptr;
    // Hands out the face of the core's current render target, which faceOf makes on first use.
    return d3dgl::handOutFace(faceOf(core_->renderTarget()), target);
}

HRESULT Device8::GetDepthStencilSurface(IDirect3DSurface8** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    return d3dgl::handOutFace(faceOf(core_->depthStencil()), surface);
}

HRESULT Device8::BeginScene()
{
    return core_->beginScene();
}

HRESULT Device8::EndScene()
{
    return core_->endScene();
}

HRESULT Device8::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    return core_->clear(count, rects, flags, colour, z, stencil);
}

HRESULT Device8::SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix)
{
    return core_->states().setTransform(kind, matrix);
}

HRESULT Device8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->setViewport(viewport);
}

HRESULT Device8::SetLight(DWORD index, const D3DLIGHT8* light)
{
    if (light == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->states().setLight(index, light);
}

HRESULT Device8::LightEnable(DWORD index, BOOL enable)
{
    return core_->states().lightEnable(index, enable);
}

HRESULT Device8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DRS_EDGEANTIALIAS:
        // The old edge antialiasing state is forwarded as line antialiasing.
        return core_->states().setRenderState(D3DRS_ANTIALIASEDLINEENABLE, value);
    case D3DRS_LINEPATTERN:
    case D3DRS_ZVISIBLE:
    case D3DRS_ZBIAS:
    case D3DRS_SOFTWAREVERTEXPROCESSING:
    case D3DRS_PATCHSEGMENTS:
        // Accepted and without effect on what this layer draws.
        return D3D_OK;
    default:
        // Numbers at or past kFirstUnknownRenderState are refused instead of being passed to the
        // core.
        if (state >= kFirstUnknownRenderState)
            return D3DERR_INVALIDCALL;
        return core_->states().setRenderState(state, value);
    }
}

HRESULT Device8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    const D3DSAMPLERSTATETYPE sampler = samplerStateOf(type);
    // The stage number is used as the sampler index.
    if (sampler != 0)
        return core_->states().setSamplerState(stage, sampler, value);
    // D3DTSS_CONSTANT is refused; every other non-sampler state goes to the core as a stage state.
    if (type == D3DTSS_CONSTANT)
        return D3DERR_INVALIDCALL;
    return core_->states().setStageState(stage, type, value);
}

HRESULT Device8::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture)
{
    Texture8* face = d3d8::faceOf<Texture8>(texture);
    if (texture != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    // A null texture unbinds the stage, while an object of another implementation is refused.
    return core_->setTexture(stage, face != nullptr ? &face->core() : nullptr);
}

HRESULT Device8::SetVertexShader(DWORD handle)
{
    // Only the fixed function: the handle is a flexible vertex format.
    return core_->setFvf(handle);
}

HRESULT Device8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    VertexBuffer8* face = d3d8::faceOf<VertexBuffer8>(buffer);
    if (buffer != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    // The stream offset is always 0, since the Direct3D 8 call carries none.
    return core_->setStreamSource(stream, face != nullptr ? &face->core() : nullptr, 0, stride);
}

HRESULT Device8::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex)
{
    IndexBuffer8* face = d3d8::faceOf<IndexBuffer8>(buffer);
    if (buffer != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    const HRESULT result = core_->setIndices(face != nullptr ? &face->core() : nullptr);
    // The base vertex is stored only when the core accepts the indices, so a failed call keeps the
    // previous value.
    if (SUCCEEDED(result))
        baseVertex_ = baseVertexIndex;
    return result;
}

HRESULT Device8::DrawPrimitive(D3DPRIMITIVETYPE kind, UINT startVertex, UINT primitiveCount)
{
    return core_->drawPrimitive(kind, startVertex, primitiveCount);
}

HRESULT Device8::DrawIndexedPrimitive(D3DPRIMITIVETYPE kind, UINT minIndex, UINT vertexCount, UINT startIndex,
                                      UINT primitiveCount)
{
    // The base vertex stored by SetIndices is added here, at each indexed draw, because the
    // Direct3D 8 draw call does not carry it.
    return core_->drawIndexedPrimitive(kind, static_cast<INT>(baseVertex_), minIndex, vertexCount, startIndex,
                                       primitiveCount);
}

HRESULT Device8::DrawPrimitiveUP(D3DPRIMITIVETYPE kind, UINT primitiveCount, const void* vertices, UINT stride)
{
    return core_->drawPrimitiveUp(kind, primitiveCount, vertices, stride);
}

} // namespace platform::d3d8
