/*
 * Keeps a vertex or index buffer as a zero-filled byte vector sized at creation, and hands out
 * pointers into it on lock. Creation and destruction are reported to the device, which counts
 * resources per pool and, on destruction, drops its stream or index binding to the buffer.
 */
#include "platform/d3dgl/Buffer.h"

#include "platform/d3dgl/Device.h"
#include "platform/d3dgl/Faults.h"

namespace platform::d3dgl {

Buffer::Buffer(Device& device, Kind kind, UINT length, DWORD usage, DWORD fvfOrFormat, D3DPOOL pool)
    : device_(device), kind_(kind), usage_(usage), format_(fvfOrFormat), pool_(pool), data_(length, 0)
{
    countObject(1);
    device_.resourceCreated(pool_);
}

Buffer::~Buffer()
{
    device_.forget(this);
    device_.resourceDestroyed(pool_);
    countObject(-1);
}

HRESULT Buffer::lock(UINT offset, UINT size, void** data, DWORD)
{
    if (data == nullptr)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // An offset at or past the end fails, so even a size-0 lock covers at least one byte.
    if (offset >= data_.size())
        return D3DERR_INVALIDCALL;
    if (size == 0)
        size = static_cast<UINT>(data_.size()) - offset;
    // Example: with length 100 and offset 40, size 0 locks 60 bytes, size 60 passes and size 61
    // fails. The lock flags are not looked at.
    if (size > data_.size() - offset)
        return D3DERR_INVALIDCALL;
    *data = data_.data() + offset;
    ++locks_;
    return D3D_OK;
}

HRESULT Buffer::unlock()
{
    if (locks_ == 0)
        return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

} // namespace platform::d3dgl
