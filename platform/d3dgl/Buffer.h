// A vertex or index buffer of the core: always a CPU copy, which draws read
// through client-side arrays, so Lock hands out a pointer into it.
#pragma once

#include "platform/d3dgl/Values.h"

#include <cstdint>
#include <vector>

namespace platform::d3dgl {

class Device;

class Buffer {
public:
    enum class Kind { Vertex, Index };

    Buffer(Device& device, Kind kind, UINT length, DWORD usage, DWORD fvfOrFormat, D3DPOOL pool);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Locks nest; size 0 means from the offset to the end.
    HRESULT lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT unlock();

    Kind kind() const { return kind_; }
    UINT length() const { return static_cast<UINT>(data_.size()); }
    DWORD usage() const { return usage_; }
    // The vertex format of a vertex buffer, the index format of an index buffer.
    DWORD format() const { return format_; }
    D3DPOOL pool() const { return pool_; }
    const uint8_t* data() const { return data_.data(); }
    Device& device() const { return device_; }

    void* owner = nullptr;

private:
    Device& device_;
    Kind kind_;
    DWORD usage_;
    DWORD format_;
    D3DPOOL pool_;
    std::vector<uint8_t> data_;
    unsigned locks_ = 0;
};

} // namespace platform::d3dgl
