// A file over bytes in memory, behaving like the engine's files: reads need
// the file open, a short read at the end succeeds as a file on disk does
// (or fails, as a package entry does, when strict), and counters show how
// its users open and close it.
#pragma once

#include "engine/filesystem/File.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace velmara::test {

class MemoryFile : public filesystem::File
{
public:
    MemoryFile(const char* path, std::vector<uint8_t> bytes) : File(String(path)), m_bytes(std::move(bytes))
    {
        m_size = uint32_t(m_bytes.size());
    }
    MemoryFile(const char* path, const uint8_t* data, size_t size) : MemoryFile(path, std::vector<uint8_t>(data, data + size)) {}

    bool read(void* buffer, uint32_t count) override
    {
        ++reads;
        if (!m_open || m_position >= failAt)
            return false;
        const size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        if (strict && count > left)
            return false;
        const size_t n = std::min<size_t>(count, left);
        if (n)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += uint32_t(n);
        return true;
    }
    bool seek(uint32_t position) override
    {
        if (!m_open)
            return false;
        m_position = position;
        return true;
    }
    bool open() override
    {
        ++opens;
        m_open = true;
        m_position = 0;
        return true;
    }
    bool close() override
    {
        ++closes;
        m_open = false;
        return true;
    }
    bool isOpen() override { return m_open; }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

    bool strict = false;          // a read past the end fails instead of coming up short
    uint32_t failAt = UINT32_MAX; // reads starting at or after this position fail
    int opens = 0;
    int closes = 0;
    int reads = 0;

private:
    std::vector<uint8_t> m_bytes;
    bool m_open = false;
};

} // namespace velmara::test
