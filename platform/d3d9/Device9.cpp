/*
 * Implements the Direct3D 9 and 9Ex device calls by translating them onto the core d3dgl::Device
 * held in core_. Objects handed in are turned back into this layer's faces by dynamic_cast, and
 * anything else is an invalid call. New resources are made by the core and wrapped in faces that
 * are given this device. Faces of the device's own surfaces come from ownFaces_, which the
 * constructor seeds with the back buffer and the destructor clears before the core goes. Reset and
 * ResetEx share resetWith and differ only in whether the core checks for live resources.
 */
#include "platform/d3d9/Device9.h"

#include "platform/d3d9/Direct3D9.h"
#include "platform/d3dgl/Formats.h"
#include "platform/d3dgl/References.h"

namespace platform::d3d9 {

namespace {

// Maps an interface pointer back to this layer's face. Null stays null, and an object made by
// another implementation fails the cast and also yields null, which the callers turn into
// D3DERR_INVALIDCALL.
template <class Face, class Interface>
Face* faceOf(Interface* object)
{
    return object != nullptr ? dynamic_cast<Face*>(object) : nullptr;
}

} // namespace

// Direct3D 9 keeps the interval in PresentationInterval, and it is handed to the shared helper as
// its own argument beside the record.
bool presentSetupOf(const D3DPRESENT_PARAMETERS& parameters, HWND focusWindow, d3dgl::PresentSetup& setup)
{
    return d3dgl::presentSetupFrom(parameters, focusWindow, parameters.PresentationInterval, setup);
}

// The device holds a reference on its Direct3D9 parent for its whole life, and that reference is
// released last in the destructor.
Device9::Device9(Direct3D9& parent, std::unique_ptr<d3dgl::Device> device, bool extended)
    : parent_(parent), core_(std::move(device)), extended_(extended)
{
    parent_.AddRef();
    // Unqualified faceOf here is the member, not the namespace template. It makes the back
    // buffer's face now instead of on first use, and its result is not needed.
    faceOf(core_->backBuffer());
}

Device9::~Device9()
{
    // The faces wrap surfaces of the core device, so they are dropped before core_ is destroyed,
    // and the parent reference goes only after both.
    ownFaces_.clear();
    core_.reset();
    parent_.Release();
}

ULONG Device9::AddRef()
{
    // count_ starts at 1 for the creator's reference, so the first AddRef after creation returns
    // 2.
    return ++count_;
}

ULONG Device9::Release()
{
    // The count is passed by reference, together with this object, to d3dgl::releaseReference.
    return d3dgl::releaseReference(this, count_);
}

Surface9* Device9::faceOf(d3dgl::Surface* surface)
{
    // The constructor, GetRenderTarget and GetDepthStencilSurface reach faces of core surfaces
    // only through this call.
    return ownFaces_.faceOf(*core_, *this, surface);
}

HRESULT Device9::TestCooperativeLevel()
{
    return core_->testCooperativeLevel();
}

HRESULT Device9::GetDeviceCaps(D3DCAPS9* caps)
{
    // A null caps pointer is refused; otherwise the whole record is filled from the core device's
    // description.
    if (caps == nullptr)
        return D3DERR_INVALIDCALL;
    d3dgl::describeCaps(*core_, true, *caps);
    return D3D_OK;
}

// Parameters are checked and converted before anything changes, with the core's current window as
// the focus window. The core then receives the live references to its own surfaces from ownFaces_
// before resetting, and on success the resulting back buffer is written back into parameters.
HRESULT Device9::resetWith(D3DPRESENT_PARAMETERS* parameters, bool checkResources)
{
    if (parameters == nullptr)
        return D3DERR_INVALIDCALL;
    d3dgl::PresentSetup setup;
    if (!presentSetupOf(*parameters, core_->window(), setup))
        return D3DERR_INVALIDCALL;
    core_->setOwnSurfaceReferences(ownFaces_.references());
    HRESULT result = core_->reset(setup, checkResources);
    if (SUCCEEDED(result))
        d3dgl::reportBackBuffer(*core_, *parameters);
    return result;
}

HRESULT Device9::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    // Example: a device made through the plain interface calls with checkResources true, and a 9Ex
    // device calls with false, so only the plain one is held to the resource rule.
    return resetWith(parameters, !extended_);
}

HRESULT Device9::ResetEx(D3DPRESENT_PARAMETERS* parameters, D3DDISPLAYMODEEX* fullscreenMode)
{
    // Only windowed resets are accepted: any full-screen mode is refused before the parameters are
    // looked at. Resources are never checked here, even on a device made through the plain
    // interface.
    if (fullscreenMode != nullptr)
        return D3DERR_INVALIDCALL;
    return resetWith(parameters, false);
}

HRESULT Device9::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion)
{
    // The whole back buffer to the device window is all this layer shows.
    if (sourceRect != nullptr || destRect != nullptr || destWindow != nullptr || dirtyRegion != nullptr)
        return D3DERR_INVALIDCALL;
    return core_->present();
}

HRESULT Device9::PresentEx(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion,
                           DWORD)
{
    // The flags are ignored, and the same all-null checks as Present apply.
    return Present(sourceRect, destRect, destWindow, dirtyRegion);
}

HRESULT Device9::CheckDeviceState(HWND)
{
    // The window is ignored; the answer is the core's cooperative level, the same as
    // TestCooperativeLevel gives.
    return core_->testCooperativeLevel();
}

HRESULT Device9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    // Every Create call here follows the same order. A null out pointer fails without being
    // written, then the out pointer is cleared so every later failure leaves it null. Shared
    // handles are refused, and on a 9Ex device the managed pool is refused too.
    if (texture == nullptr)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // Example: D3DPOOL_MANAGED fails here on an extended device but passes to the core on a plain
    // one.
    if (sharedHandle != nullptr || !poolAllowed(pool))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Texture> made;
    HRESULT result = d3dgl::Texture::create(*core_, width, height, levels, usage, format, pool, made);
    if (FAILED(result))
        return result;
    *texture = new Texture9(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device9::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                    IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (sharedHandle != nullptr || !poolAllowed(pool))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Buffer> made;
    // The FVF travels to the core with the buffer; an index buffer passes its format in the same
    // argument.
    HRESULT result = core_->createBuffer(d3dgl::Buffer::Kind::Vertex, length, usage, fvf, pool, made);
    if (FAILED(result))
        return result;
    *buffer = new VertexBuffer9(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle)
{
    if (buffer == nullptr)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (sharedHandle != nullptr || !poolAllowed(pool))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Buffer> made;
    HRESULT result = core_->createBuffer(d3dgl::Buffer::Kind::Index, length, usage, format, pool, made);
    if (FAILED(result))
        return result;
    *buffer = new IndexBuffer9(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                           D3DMULTISAMPLE_TYPE multiSample, DWORD multiSampleQuality, BOOL,
                                           IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Multisampled depth surfaces and any quality level are refused, and the discard flag is
    // ignored.
    if (sharedHandle != nullptr || multiSample != D3DMULTISAMPLE_NONE || multiSampleQuality != 0)
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Surface> made;
    HRESULT result = core_->createDepthStencil(width, height, format, made);
    if (FAILED(result))
        return result;
    *surface = new Surface9(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device9::CreateDepthStencilSurfaceEx(UINT width, UINT height, D3DFORMAT format,
                                             D3DMULTISAMPLE_TYPE multiSample, DWORD multiSampleQuality, BOOL discard,
                                             IDirect3DSurface9** surface, HANDLE* sharedHandle, DWORD usage)
{
    // Only depth-stencil usage, or none, is accepted. This check runs before delegating, so it
    // clears the out pointer itself.
    if (usage != 0 && usage != D3DUSAGE_DEPTHSTENCIL) {
        if (surface != nullptr)
            *surface = nullptr;
        return D3DERR_INVALIDCALL;
    }
    return CreateDepthStencilSurface(width, height, format, multiSample, multiSampleQuality, discard, surface,
                                     sharedHandle);
}

// Unlike the texture and buffer calls, poolAllowed is not applied here, so the pool goes to the
// core unchecked.
HRESULT Device9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                             IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (sharedHandle != nullptr)
        return D3DERR_INVALIDCALL;
    std::unique_ptr<d3dgl::Surface> made;
    HRESULT result = core_->createPlainSurface(width, height, format, pool, made);
    if (FAILED(result))
        return result;
    *surface = new Surface9(*this, std::move(made));
    return D3D_OK;
}

HRESULT Device9::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                               const POINT* destPoint)
{
    // Both ends must be faces of this layer. The qualified d3d9::faceOf is needed because the
    // member faceOf hides the namespace template. The rect and point go to the core as given, null
    // included.
    Surface9* from = d3d9::faceOf<Surface9>(source);
    Surface9* to = d3d9::faceOf<Surface9>(dest);
    if (from == nullptr || to == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->updateSurface(&from->core(), sourceRect, &to->core(), destPoint);
}

HRESULT Device9::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest)
{
    // Both textures must be this layer's; the copy itself is done by the core.
    Texture9* from = d3d9::faceOf<Texture9>(source);
    Texture9* to = d3d9::faceOf<Texture9>(dest);
    if (from == nullptr || to == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->updateTexture(&from->core(), &to->core());
}

HRESULT Device9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    // A null target is refused because it fails the cast, and the index goes to the core
    // unchecked.
    Surface9* face = d3d9::faceOf<Surface9>(surface);
    if (face == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->setRenderTarget(index, &face->core());
}

HRESULT Device9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only index 0 can be read back. The core's current target is turned into a face through the
    // member faceOf and handed out by handOutFace.
    if (index != 0)
        return D3DERR_INVALIDCALL;
    return d3dgl::handOutFace(faceOf(core_->renderTarget()), surface);
}

HRESULT Device9::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    // Null unbinds the depth surface, and only a non-null surface from another implementation is
    // refused. SetTexture, SetStreamSource and SetIndices follow the same rule.
    Surface9* face = d3d9::faceOf<Surface9>(surface);
    if (surface != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->setDepthStencil(face != nullptr ? &face->core() : nullptr);
}

HRESULT Device9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (surface == nullptr)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The out pointer is cleared before the core's current depth surface is turned into a face and
    // handed out.
    return d3dgl::handOutFace(faceOf(core_->depthStencil()), surface);
}

HRESULT Device9::BeginScene()
{
    return core_->beginScene();
}

HRESULT Device9::EndScene()
{
    return core_->endScene();
}

HRESULT Device9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    return core_->clear(count, rects, flags, color, z, stencil);
}

HRESULT Device9::SetTransform(D3DTRANSFORMSTATETYPE kind, const D3DMATRIX* matrix)
{
    // Transforms, lights, render states and stage states all go to the core's state block from
    // states(), not to the device itself.
    return core_->states().setTransform(kind, matrix);
}

HRESULT Device9::SetViewport(const D3DVIEWPORT9* viewport)
{
    return core_->setViewport(viewport);
}

HRESULT Device9::GetViewport(D3DVIEWPORT9* viewport)
{
    // Returns the core's current viewport by value, and a null out pointer is an invalid call.
    if (viewport == nullptr)
        return D3DERR_INVALIDCALL;
    *viewport = core_->viewport();
    return D3D_OK;
}

HRESULT Device9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    return core_->states().setLight(index, light);
}

HRESULT Device9::LightEnable(DWORD index, BOOL enable)
{
    return core_->states().lightEnable(index, enable);
}

HRESULT Device9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    return core_->states().setRenderState(state, value);
}

HRESULT Device9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    Texture9* face = d3d9::faceOf<Texture9>(texture);
    if (texture != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->setTexture(stage, face != nullptr ? &face->core() : nullptr);
}

HRESULT Device9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    return core_->states().setStageState(stage, state, value);
}

HRESULT Device9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value)
{
    // Sampler states are a separate call in Direct3D 9, and they go to the same state block as the
    // stage states.
    return core_->states().setSamplerState(sampler, state, value);
}

HRESULT Device9::DrawPrimitive(D3DPRIMITIVETYPE kind, UINT startVertex, UINT primitiveCount)
{
    return core_->drawPrimitive(kind, startVertex, primitiveCount);
}

HRESULT Device9::DrawIndexedPrimitive(D3DPRIMITIVETYPE kind, INT baseVertex, UINT minIndex, UINT vertexCount,
                                      UINT startIndex, UINT primitiveCount)
{
    // The base vertex is signed and is given to the core with each indexed draw, whereas Direct3D
    // 8 sets it with the indices.
    return core_->drawIndexedPrimitive(kind, baseVertex, minIndex, vertexCount, startIndex, primitiveCount);
}

HRESULT Device9::DrawPrimitiveUP(D3DPRIMITIVETYPE kind, UINT primitiveCount, const void* vertices, UINT stride)
{
    return core_->drawPrimitiveUp(kind, primitiveCount, vertices, stride);
}

HRESULT Device9::SetFVF(DWORD fvf)
{
    return core_->setFvf(fvf);
}

HRESULT Device9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    VertexBuffer9* face = d3d9::faceOf<VertexBuffer9>(buffer);
    if (buffer != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    // The byte offset into the buffer goes to the core with the stride, and a null buffer unbinds
    // the stream.
    return core_->setStreamSource(stream, face != nullptr ? &face->core() : nullptr, offset, stride);
}

HRESULT Device9::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    IndexBuffer9* face = d3d9::faceOf<IndexBuffer9>(buffer);
    if (buffer != nullptr && face == nullptr)
        return D3DERR_INVALIDCALL;
    return core_->setIndices(face != nullptr ? &face->core() : nullptr);
}

} // namespace platform::d3d9
