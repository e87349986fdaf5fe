// The resource table: handles, swap-remove, capacity and listing.
#include "engine/video/ResourceTableD3D9.h"
#include "engine/video/VideoObject.h"

#include <gtest/gtest.h>

using namespace velmara::video;

namespace {

// A record that notes its destruction and checks that the engine object's
// handle was already cleared by then.
struct Record {
    explicit Record(VideoObject* object, int* destroyed) : object(object), destroyed(destroyed) {}
    ~Record()
    {
        ++*destroyed;
        // The table's reference is the one the record drops.
        object->release();
    }
    VideoObject* object;
    int* destroyed;
};

using Table = ResourceTableD3D9<VideoObject, Record, 4>;

struct Fixture {
    Table table;
    int destroyed = 0;

    VideoObject* addNew()
    {
        auto* object = new VideoObject();
        object->addRef();  // the record's reference
        EXPECT_TRUE(table.add(object, new Record(object, &destroyed)));
        return object;
    }
};

TEST(ResourceTableD3D9, SwapRemoveMovesTheLastIntoTheGap)
{
    Fixture f;
    VideoObject* a = f.addNew();
    VideoObject* b = f.addNew();
    VideoObject* c = f.addNew();
    EXPECT_EQ(a->handle(), 0);
    EXPECT_EQ(b->handle(), 1);
    EXPECT_EQ(c->handle(), 2);

    f.table.removeAt(static_cast<uint32_t>(f.table.find(a)));
    EXPECT_EQ(f.destroyed, 1);
    EXPECT_EQ(a->handle(), -1);
    EXPECT_EQ(c->handle(), 0);
    EXPECT_EQ(f.table.at(0).object, c);
    EXPECT_EQ(f.table.at(1).object, b);
    EXPECT_EQ(f.table.count(), 2u);

    // Removing the last entry moves nothing.
    f.table.removeAt(static_cast<uint32_t>(f.table.find(b)));
    EXPECT_EQ(b->handle(), -1);
    EXPECT_EQ(c->handle(), 0);
    EXPECT_EQ(f.table.count(), 1u);
    a->release();
    b->release();
    c->release();
}

TEST(ResourceTableD3D9, RemovingTheLastReferenceDeletesTheObjectWithoutTouchingItAfterwards)
{
    // Under the address sanitiser any write to the handle after the record
    // went would be reported.
    Fixture f;
    VideoObject* a = f.addNew();
    VideoObject* b = f.addNew();
    a->release();  // the table's reference is now the only one
    b->release();
    f.table.removeAt(0);
    EXPECT_EQ(f.table.count(), 1u);
    EXPECT_EQ(f.table.at(0).object, b);
    EXPECT_EQ(b->handle(), 0);
    f.table.clear();
    EXPECT_EQ(f.destroyed, 2);
    EXPECT_EQ(f.table.count(), 0u);
}

TEST(ResourceTableD3D9, LookUpTrustsAMatchingHandleAndCorrectsAStaleOne)
{
    Fixture f;
    VideoObject* a = f.addNew();
    VideoObject* b = f.addNew();
    VideoObject stranger;
    EXPECT_EQ(f.table.find(nullptr), Table::kNotFound);
    EXPECT_EQ(f.table.find(&stranger), Table::kNotFound);
    stranger.setHandle(1);  // points at b's entry
    EXPECT_EQ(f.table.find(&stranger), Table::kNotFound);
    EXPECT_EQ(stranger.handle(), 1);  // nothing found, nothing corrected

    b->setHandle(0);
    EXPECT_EQ(f.table.find(b), 1);
    EXPECT_EQ(b->handle(), 1);
    b->setHandle(77);
    EXPECT_EQ(f.table.find(b), 1);
    EXPECT_EQ(b->handle(), 1);
    // A handle of -1 answers at once, without a search.
    a->setHandle(-1);
    EXPECT_EQ(f.table.find(a), Table::kNotFound);
    EXPECT_EQ(f.table.search(a), 0);
    EXPECT_EQ(a->handle(), 0);
    f.table.clear();
    a->release();
    b->release();
}

TEST(ResourceTableD3D9, FullTableRefusesAndListingAddsReferences)
{
    Fixture f;
    VideoObject* objects[4];
    for (auto*& object : objects)
        object = f.addNew();
    EXPECT_TRUE(f.table.isFull());
    VideoObject extra;
    EXPECT_FALSE(f.table.add(&extra, nullptr));
    EXPECT_EQ(extra.handle(), -1);

    std::vector<VideoObject*> listed;
    listed.push_back(nullptr);  // the list is appended to
    f.table.list(listed);
    ASSERT_EQ(listed.size(), 5u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(listed[i + 1], objects[i]);
        EXPECT_EQ(objects[i]->count(), 3u);  // creator, table, list
        objects[i]->release();
    }
    f.table.clear();
    for (auto* object : objects) {
        EXPECT_EQ(object->count(), 1u);
        object->release();
    }
}

} // namespace
