// The reference-counted base of every shared engine and game object.
#pragma once

#include <cstdint>

namespace velmara {

// Created with one reference that belongs to its creator; the object
// deletes itself when release brings the count to 0. Counts are plain
// 16-bit numbers: shared objects live on the main thread.
class Unknown {
public:
    static constexpr uint8_t kMarker = 0xBB;
    static constexpr uint8_t kCreated = 0;
    static constexpr uint8_t kReferenced = 1;
    static constexpr uint8_t kDestroying = 2;

    Unknown();
    virtual ~Unknown();

    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;

    uint16_t addRef();
    uint16_t release();

    uint8_t marker() const { return m_marker; }
    uint8_t state() const { return m_state; }
    uint16_t count() const { return m_count; }

private:
    uint8_t m_marker;
    uint8_t m_state;
    uint16_t m_count;
};

} // namespace velmara
