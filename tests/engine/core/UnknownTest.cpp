/*
 * Tests the reference-counted base class through Probe, whose destructor records that it ran and
 * the state it saw. A new object starts at count 1 in kCreated, so one release destroys it. addRef
 * raises the count and moves the object to kReferenced, and the destructor sees kDestroying.
 */
#include "engine/core/Unknown.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Records what its destructor saw.
class Probe : public velmara::Unknown {
public:
    Probe(int* destroyed, uint8_t* stateSeen) : m_destroyed(destroyed), m_stateSeen(stateSeen) {}
    ~Probe() override
    {
        ++*m_destroyed;
        *m_stateSeen = state();
    }

private:
    int* m_destroyed;
    uint8_t* m_stateSeen;
};

TEST(Unknown, StartsWithTheHeaderWord000100BB)
{
    int destroyed = 0;
    uint8_t seen = 0;
    auto* probe = new Probe(&destroyed, &seen);
    uint32_t word;
    // Reads the four bytes that follow the object's first pointer-sized field and checks them
    // against the expected header word.
    std::memcpy(&word, reinterpret_cast<const char*>(probe) + sizeof(void*), 4);
    EXPECT_EQ(word, 0x000100BBu);
    EXPECT_EQ(probe->marker(), 0xBB);
    // release returns the remaining count; 0 here means the probe deleted itself.
    EXPECT_EQ(probe->release(), 0);
}

TEST(Unknown, OneReleaseDestroysANewObject)
{
    int destroyed = 0;
    uint8_t seen = 0;
    auto* probe = new Probe(&destroyed, &seen);
    EXPECT_EQ(probe->state(), velmara::Unknown::kCreated);
    EXPECT_EQ(probe->release(), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(seen, velmara::Unknown::kDestroying);
}

TEST(Unknown, AnAddedReferenceSurvivesTheFirstRelease)
{
    int destroyed = 0;
    uint8_t seen = 0;
    auto* probe = new Probe(&destroyed, &seen);
    EXPECT_EQ(probe->addRef(), 2);
    EXPECT_EQ(probe->state(), velmara::Unknown::kReferenced);
    EXPECT_EQ(probe->release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->state(), velmara::Unknown::kReferenced);
    EXPECT_EQ(probe->count(), 1);
    EXPECT_EQ(probe->release(), 0);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
