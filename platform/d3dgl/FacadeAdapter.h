// The part of the adapter object both Direct3D facades share: its count,
// the live-object tally, and the queries that only look at the one adapter.
#pragma once

#include "platform/d3dgl/Adapter.h"
#include "platform/d3dgl/Faults.h"
#include "platform/d3dgl/References.h"
#include "platform/d3dgl/Values.h"

namespace platform::d3dgl {

// The reference count starts at one for the creator, and each adapter object is added to the
// live-object tally while it exists.
template <class Interface>
class FacadeAdapter : public Interface {
public:
    // The tally goes up here and down in the destructor, so it counts adapter objects not yet
    // destroyed.
    FacadeAdapter() { countObject(1); }
    ~FacadeAdapter() override { countObject(-1); }
    FacadeAdapter(const FacadeAdapter&) = delete;
    FacadeAdapter& operator=(const FacadeAdapter&) = delete;

    ULONG AddRef() override
    {
        // Returns the new count, for example 1 becomes 2 after the first extra reference.
        return ++count_;
    }

    ULONG Release() override
    {
        // The object and its count go to releaseReference, whose result is what the caller gets
        // back.
        return releaseReference(this, count_);
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override
    {
        // Only the default adapter exists, so any other ordinal is refused before the shared query
        // runs; the three check methods below do the same.
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        return currentDisplayMode(mode);
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        return checkDeviceType(type, adapterFormat, backBufferFormat);
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        return checkDeviceFormat(type, adapterFormat, usage, resourceType, format);
    }

    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT targetFormat,
                                   D3DFORMAT depthStencilFormat) override
    {
        if (adapter != D3DADAPTER_DEFAULT)
            return D3DERR_INVALIDCALL;
        return checkDepthStencilMatch(type, adapterFormat, targetFormat, depthStencilFormat);
    }

private:
    // One for the reference the creator holds.
    ULONG count_ = 1;
};

} // namespace platform::d3dgl
