// The reference-counted base of every shared engine and game object.
#pragma once

#include <atomic>
#include <cstdint>

namespace velmara {

// Created with one reference that belongs to its creator; the object
// deletes itself when release brings the count to 0. The 16-bit count is
// atomic because the sound thread drops the last reference of instances
// that the main thread may be releasing at the same time.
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
    std::atomic<uint16_t> m_count;
};

// Points slot at object, taking a reference to it and dropping the one the
// slot held before (in that order, so setting the same object is safe).
template <class T>
void assignReference(T*& slot, T* object)
{
    if (object)
        object->addRef();
    if (slot)
        slot->release();
    slot = object;
}

// Drops the slot's reference and empties it.
template <class T>
void releaseReference(T*& slot)
{
    if (slot)
        slot->release();
    slot = nullptr;
}

} // namespace velmara
