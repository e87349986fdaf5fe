// The fixed-capacity table of one kind of registered resource inside a
// Direct3D 9 driver.
#pragma once

#include <cstdint>
#include <vector>

namespace velmara::video {

// Pairs of {engine object, driver record}; an engine object's handle is its
// index here. Removal moves the last pair into the gap, so indices stay
// dense and every handle is kept in step with its pair.
template <class EngineObject, class Record, uint32_t Capacity>
class ResourceTableD3D9 {
public:
    static constexpr uint32_t kCapacity = Capacity;
    static constexpr int32_t kNotFound = -1;

    struct Entry {
        EngineObject* object;
        Record* record;
    };

    ResourceTableD3D9() = default;
    ~ResourceTableD3D9() { clear(); }
    ResourceTableD3D9(const ResourceTableD3D9&) = delete;
    ResourceTableD3D9& operator=(const ResourceTableD3D9&) = delete;

    uint32_t count() const { return m_count; }
    bool isFull() const { return m_count >= Capacity; }
    const Entry& at(uint32_t index) const { return m_entries[index]; }

    // The object's index, or kNotFound. The handle is trusted when its entry
    // holds the object; otherwise the table is searched and the handle of
    // an object found is corrected. Null and a handle of -1 are not found.
    int32_t find(EngineObject* object) const
    {
        if (!object || object->handle() < 0)
            return kNotFound;
        const int32_t handle = object->handle();
        const uint32_t index = static_cast<uint32_t>(handle);
        if (index < m_count && index < Capacity && m_entries[index].object == object)
            return handle;
        return search(object);
    }

    // find without the early answer for a handle of -1: for tables that
    // share a handle space, where a stale handle may belong to another table.
    int32_t search(EngineObject* object) const
    {
        for (uint32_t i = 0; i < m_count; ++i) {
            if (m_entries[i].object == object) {
                object->setHandle(static_cast<int32_t>(i));
                return static_cast<int32_t>(i);
            }
        }
        return kNotFound;
    }

    // The record at the object's handle when that entry holds the object,
    // else null, without a search: the quick answer for an object in step
    // with its table.
    Record* recordAtHandle(EngineObject* object) const
    {
        if (!object)
            return nullptr;
        const int32_t handle = object->handle();
        const auto index = static_cast<uint32_t>(handle);
        return handle >= 0 && index < m_count && index < Capacity && m_entries[index].object == object
            ? m_entries[index].record
            : nullptr;
    }

    // The record at the object's handle, or null when it is not registered.
    Record* recordOf(EngineObject* object) const
    {
        const int32_t index = find(object);
        return index == kNotFound ? nullptr : m_entries[index].record;
    }

    // Appends the pair and sets the object's handle; false when full.
    bool add(EngineObject* object, Record* record)
    {
        if (isFull())
            return false;
        m_entries[m_count] = {object, record};
        object->setHandle(static_cast<int32_t>(m_count));
        ++m_count;
        return true;
    }

    // Swap-removes the pair at index and destroys its record. The handles
    // are written before the record goes: destroying it drops the table's
    // reference on the engine object, which may delete that object.
    void removeAt(uint32_t index)
    {
        Entry removed = m_entries[index];
        removed.object->setHandle(kNotFound);
        const uint32_t last = m_count - 1;
        if (index != last) {
            m_entries[index] = m_entries[last];
            m_entries[index].object->setHandle(static_cast<int32_t>(index));
        }
        m_entries[last] = {nullptr, nullptr};
        --m_count;
        delete removed.record;
    }

    // Removes every pair, the last first.
    void clear()
    {
        while (m_count > 0)
            removeAt(m_count - 1);
    }

    // Appends every object with one more reference, for the caller to drop.
    template <class Listed>
    void list(std::vector<Listed*>& out) const
    {
        for (uint32_t i = 0; i < m_count; ++i) {
            m_entries[i].object->addRef();
            out.push_back(m_entries[i].object);
        }
    }

private:
    Entry m_entries[Capacity] = {};
    uint32_t m_count = 0;
};

} // namespace velmara::video
