// The widget tree: links and the references they hold, look-ups, and what
// outlives what (run under the address sanitizer, a dangling parent shows).
#include "engine/ui/Widget.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace velmara;
using ui::Point;
using ui::Widget;
using test::Probe;


// A second addChild of an already listed child neither lists it again nor takes another reference.
TEST(WidgetTree, AddingTwiceKeepsOneEntryAndOneReference)
{
    auto* parent = new Widget;
    auto* child = new Widget;
    parent->addChild(child);
    parent->addChild(child);
    EXPECT_EQ(parent->children().size(), 1u);
    // Two references: the one from new and the one the child list took on the first add.
    EXPECT_EQ(child->count(), 2u);
    // addChild alone leaves the parent link unset.
    EXPECT_EQ(child->parent(), nullptr);
    // Releasing the parent drops the list's reference, which leaves only the creator's.
    parent->release();
    EXPECT_EQ(child->count(), 1u);
    child->release();
}

TEST(WidgetTree, RemovedChildLosesItsParentAndOutlivesIt)
{
    auto* parent = new Widget;
    auto* child = new Widget;
    child->position = Point{3, 4};
    parent->position = Point{100, 200};
    // setParent both lists the child and sets its parent link, taking one reference.
    Widget::setParent(child, parent);
    EXPECT_EQ(child->count(), 2u);
    // The absolute position adds the parent's: 100 + 3 = 103.
    EXPECT_EQ(child->getAbsolutePosition().x, 103);

    // removeChild clears the link and drops the list's reference, so the count goes back to 1.
    parent->removeChild(child);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->count(), 1u);
    parent->release();

    // With the link left behind, each of these would read the freed parent.
    EXPECT_EQ(child->getAbsolutePosition().x, 3);
    EXPECT_FLOAT_EQ(child->getEffectiveAlpha(), 1.0f);
    child->onEvent(ui::EVENT_CLICKED, nullptr);
    child->release();
}

TEST(WidgetTree, RemovingAChildListedElsewhereKeepsItsParent)
{
    auto* owner = new Widget;
    auto* other = new Widget;
    auto* child = new Widget;
    Widget::setParent(child, owner);
    other->addChild(child);
    other->removeChild(child);
    // The link belongs to owner, so a removal by other leaves it in place.
    EXPECT_EQ(child->parent(), owner);
    other->removeChild(child);  // absent: nothing
    // The creator's and owner's references remain: the first removeChild dropped other's, and the
    // second one found nothing to remove.
    EXPECT_EQ(child->count(), 2u);
    child->release();
    other->release();
    owner->release();
}

TEST(WidgetTree, SetParentMovesTheChildAndItsReference)
{
    auto* a = new Widget;
    auto* b = new Widget;
    auto* child = new Widget;
    Widget::setParent(child, a);
    child->release();  // now only a keeps it
    EXPECT_EQ(child->count(), 1u);

    // The count stays at 1 because b takes a reference as a drops its own.
    Widget::setParent(child, b);
    EXPECT_EQ(child->parent(), b);
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_EQ(child->count(), 1u);

    Widget::setParent(child, b);  // the same parent: nothing
    EXPECT_EQ(b->children().size(), 1u);
    EXPECT_EQ(child->count(), 1u);

    a->release();
    // b holds the child's last reference, so the child is freed along with b.
    b->release();  // takes the child with it
}

TEST(WidgetTree, SetParentToNoneDropsTheOldParentsReference)
{
    auto* parent = new Widget;
    auto* child = new Probe;
    // One reference from new plus this addRef; setParent adds the third.
    child->addRef();
    Widget::setParent(child, parent);
    EXPECT_EQ(child->count(), 3u);
    // A null parent unlists the child and drops the old parent's reference: 3 goes to 2.
    Widget::setParent(child, nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->count(), 2u);
    EXPECT_TRUE(parent->children().empty());
    child->release();
    child->release();
    parent->release();
}

TEST(WidgetTree, ParentsReleaseTheirChildrenLastFirst)
{
    auto* root = new Widget;
    auto* kept = new Widget;
    Widget::setParent(kept, root);
    for (int i = 0; i < 3; ++i) {
        auto* w = new Widget;
        Widget::setParent(w, root);
        // Each loop widget is then held only by root's list, so removeAllChildren frees it.
        w->release();
    }
    // kept plus the three loop widgets: four descendants.
    EXPECT_EQ(root->countDescendants(), 4u);
    EXPECT_EQ(kept->count(), 2u);

    // Each child is unlinked and released: the loop widgets reach zero, and kept drops to its
    // creator's reference.
    root->removeAllChildren();
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(kept->count(), 1u);
    root->release();
    kept->release();
}

TEST(WidgetTree, DestroyingAParentClearsTheLinksOfChildrenThatOutliveIt)
{
    auto* root = new Widget;
    auto* child = new Widget;
    Widget::setParent(child, root);
    // root held a single reference, so this frees it, and its destruction clears the child's link
    // and drops the list's reference.
    root->release();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->count(), 1u);
    child->release();
}

TEST(WidgetTree, DestroyingAChildThatStillHasAParentUnlistsIt)
{
    // Only a wrong count gets here; the parent must not keep the address.
    auto* parent = new Widget;
    auto* child = new Widget;
    Widget::setParent(child, parent);
    // The second release brings the count to zero while the child is still listed, so the child is
    // destroyed with its parent holding it.
    child->release();
    child->release();
    EXPECT_TRUE(parent->children().empty());
    parent->release();
}

TEST(WidgetTree, LoopsAreRefused)
{
    auto* root = new Widget;
    auto* mid = new Widget;
    auto* leaf = new Widget;
    Widget::setParent(mid, root);
    Widget::setParent(leaf, mid);

    // A widget as its own child, an ancestor under its descendant, and a widget as its own parent
    // are each refused.
    root->addChild(root);
    leaf->addChild(root);
    Widget::setParent(root, leaf);
    Widget::setParent(mid, mid);
    EXPECT_TRUE(leaf->children().empty());
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(mid->parent(), root);
    // root keeps only its creator's reference: none of the refused links took one.
    EXPECT_EQ(root->count(), 1u);

    root->update(0.1f, Point{0, 0});  // ends: no loop to walk
    leaf->release();
    mid->release();
    root->release();
}

// findChild checks the widget itself first, then each child's whole subtree before the next child,
// so deep (under first) is found before second.
TEST(WidgetTree, FindChildIsDepthFirstAndSelfFirst)
{
    auto* root = new Widget;
    auto* first = new Widget;
    auto* deep = new Widget;
    auto* second = new Widget;
    root->name = "x";
    deep->name = "btn_menu";
    second->name = "btn_menu";
    Widget::setParent(first, root);
    Widget::setParent(deep, first);
    Widget::setParent(second, root);

    EXPECT_EQ(root->findChild("x"), root);
    EXPECT_EQ(root->findChild("btn_menu"), deep);
    // findMenuButton returns the same widgets that findChild("btn_menu") does here, starting with
    // the widget itself.
    EXPECT_EQ(root->findMenuButton(), deep);
    EXPECT_EQ(second->findMenuButton(), second);
    EXPECT_EQ(root->findChild("none"), nullptr);
    // Counts the widgets below root, not root itself: first, deep and second.
    EXPECT_EQ(root->countDescendants(), 3u);

    for (Widget* w : {first, deep, second})
        w->release();
    root->release();
}

TEST(WidgetTree, AChildMayRemoveItselfDuringItsUpdate)
{
    // Leaving unlinks itself inside its own update, dropping the list's reference while root is
    // still walking its children.
    struct Leaving : Probe {
        void update(float dt, Point cursor) override
        {
            Probe::update(dt, cursor);
            Widget::setParent(this, nullptr);  // drops the list's reference
        }
    };
    auto* root = new Widget;
    auto* leaving = new Leaving;
    auto* after = new Probe;
    Widget::setParent(leaving, root);
    Widget::setParent(after, root);
    // After these releases, each child is held only by root's list.
    leaving->release();
    after->release();

    root->update(0.1f, Point{0, 0});  // the leaving child dies after its update
    EXPECT_EQ(root->children().size(), 1u);
    root->release();
}

TEST(WidgetTree, CursorArrivesInEachParentsCoordinates)
{
    auto* root = new Widget;
    auto* mid = new Widget;
    auto* leaf = new Probe;
    root->position = Point{10, 20};
    mid->position = Point{1, 2};
    Widget::setParent(mid, root);
    Widget::setParent(leaf, mid);

    // Each level subtracts its own position: 50 - 10 - 1 = 39 and 60 - 20 - 2 = 38.
    root->update(0.0f, Point{50, 60});
    EXPECT_EQ(leaf->lastCursor.x, 39);
    EXPECT_EQ(leaf->lastCursor.y, 38);

    // The "no cursor" point stays far outside instead of wrapping around.
    root->update(0.0f, ui::NO_CURSOR);
    EXPECT_EQ(leaf->lastCursor.x, INT32_MIN);
    root->position = Point{-10, -20};
    // 2147483647 - (-10) would overflow, so the value is held at INT32_MAX; mid's x of 1 then
    // takes it to INT32_MAX - 1.
    root->update(0.0f, Point{INT32_MAX, INT32_MAX});
    EXPECT_EQ(leaf->lastCursor.x, INT32_MAX - 1);  // held at the top, then one step in

    mid->release();
    leaf->release();
    root->release();
}

TEST(WidgetTree, EffectiveAlphaAndAbsolutePositionClimbTheTree)
{
    auto* root = new Widget;
    auto* child = new Widget;
    Widget::setParent(child, root);
    root->alpha = 0.5f;
    root->opacity = 0.5f;
    child->alpha = 0.8f;
    // Alpha and opacity multiply up the tree: 0.8 × 0.5 × 0.5 = 0.2.
    EXPECT_FLOAT_EQ(child->getEffectiveAlpha(), 0.2f);
    root->position = Point{5, 6};
    child->position = Point{-1, 1};
    // 5 + (-1) = 4 and 6 + 1 = 7.
    EXPECT_EQ(child->getAbsolutePosition().x, 4);
    EXPECT_EQ(child->getAbsolutePosition().y, 7);

    child->size = ui::Size{10, 5};
    // isInside takes a point in the widget's own coordinates and the box is half-open: for size 10
    // x 5 it covers x 0..9 and y 0..4.
    EXPECT_TRUE(child->isInside(Point{0, 0}));
    EXPECT_TRUE(child->isInside(Point{9, 4}));
    EXPECT_FALSE(child->isInside(Point{10, 4}));
    EXPECT_FALSE(child->isInside(Point{0, 5}));
    EXPECT_FALSE(child->isInside(Point{-1, 0}));
    child->release();
    root->release();
}

} // namespace
