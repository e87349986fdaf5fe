/*
 * Tests the table g_messagesHandlers, which pairs windows with WindowMessagesHandler objects, and
 * windowProcedure, which dispatches through it. The tests cover the table's lifetime, refused and
 * duplicate registrations, the limit of sixteen pairs, and removal that shifts later pairs down.
 * They also cover dispatch to every pair of a window, a handler leaving in the middle of dispatch,
 * and registration from the creation parameter of WM_NCCREATE. The HandlerTable fixture allocates
 * a fresh empty table before each test and frees it after.
 */
#include "engine/windowsystem/WindowSystem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmara::windowsystem;
using platform::HWND;

namespace {

// Gives distinct non-null handle values with no real window behind them: fake(1) is 0x100 and
// fake(2) is 0x200.
HWND fake(uintptr_t n)
{
    return reinterpret_cast<HWND>(n * 0x100);
}

// Records each message id it sees. If unregisterSelf is set it removes itself during the call.
// When takes is set it writes result into the call and reports the message handled.
struct Recorder : WindowMessagesHandler {
    explicit Recorder(bool takes = false, int32_t result = 0) : takes(takes), result(result) {}
    bool handleMessage(MessageCall& call) override
    {
        seen.push_back(call.message->message);
        if (unregisterSelf)
            unregisterMessagesHandler(this);
        if (takes)
            call.result = result;
        return takes;
    }
    bool takes;
    int32_t result;
    bool unregisterSelf = false;
    std::vector<platform::UINT> seen;
};

class HandlerTable : public ::testing::Test {
protected:
    void SetUp() override { allocateMessagesHandlers(); }
    void TearDown() override { freeMessagesHandlers(); }
};

TEST(HandlerTableLifetime, NothingRegistersWithoutATable)
{
    // Frees first so that no table exists, whatever earlier tests left behind. Registering and
    // unregistering then both fail.
    freeMessagesHandlers();
    Recorder r;
    EXPECT_FALSE(registerMessagesHandler(fake(1), &r));
    EXPECT_FALSE(unregisterMessagesHandler(&r));
    EXPECT_EQ(g_messagesHandlers, nullptr);
    ASSERT_TRUE(allocateMessagesHandlers());
    ASSERT_NE(g_messagesHandlers, nullptr);
    EXPECT_EQ(g_messagesHandlers->count, 0u);
    freeMessagesHandlers();
    EXPECT_EQ(g_messagesHandlers, nullptr);
    freeMessagesHandlers();  // twice is harmless
}

TEST_F(HandlerTable, DuplicatesAreKeptOnceAndTheSeventeenthIsRefused)
{
    Recorder r[17];
    // A null window or a null handler is refused.
    EXPECT_FALSE(registerMessagesHandler(nullptr, &r[0]));
    EXPECT_FALSE(registerMessagesHandler(fake(1), nullptr));
    EXPECT_TRUE(registerMessagesHandler(fake(1), &r[0]));
    // The same pair again answers true but is stored once.
    EXPECT_TRUE(registerMessagesHandler(fake(1), &r[0]));
    EXPECT_EQ(g_messagesHandlers->count, 1u);
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(registerMessagesHandler(fake(1), &r[i]));
    EXPECT_EQ(g_messagesHandlers->count, 16u);
    // The table holds 16 pairs, so a seventeenth new pair is refused.
    EXPECT_FALSE(registerMessagesHandler(fake(1), &r[16]));
    // A pair already present still answers true in a full table.
    EXPECT_TRUE(registerMessagesHandler(fake(1), &r[5]));
    EXPECT_EQ(g_messagesHandlers->count, 16u);
}

TEST_F(HandlerTable, UnregisterRemovesTheFirstPairAndMovesTheRestDown)
{
    Recorder a;
    Recorder b;
    registerMessagesHandler(fake(1), &a);
    registerMessagesHandler(fake(2), &b);
    registerMessagesHandler(fake(3), &a);
    // Only the first pair of a is removed: (1,a), (2,b), (3,a) becomes (2,b), (3,a), with the rest
    // moved down one place.
    EXPECT_TRUE(unregisterMessagesHandler(&a));
    ASSERT_EQ(g_messagesHandlers->count, 2u);
    EXPECT_EQ(g_messagesHandlers->pairs[0].window, fake(2));
    EXPECT_EQ(g_messagesHandlers->pairs[1].window, fake(3));
    EXPECT_EQ(g_messagesHandlers->pairs[1].handler, &a);

    registerMessagesHandler(fake(4), &a);
    // This call removes every pair of a: (2,b), (3,a), (4,a) becomes (2,b). Both removal calls
    // answer false once nothing is left to remove.
    EXPECT_TRUE(unregisterMessagesHandlerEverywhere(&a));
    ASSERT_EQ(g_messagesHandlers->count, 1u);
    EXPECT_EQ(g_messagesHandlers->pairs[0].handler, &b);
    EXPECT_FALSE(unregisterMessagesHandler(&a));
    EXPECT_FALSE(unregisterMessagesHandlerEverywhere(&a));
}

TEST_F(HandlerTable, DispatchReachesEveryHandlerOfTheWindowAndOrsResults)
{
    Recorder declines;
    Recorder takes(true, 7);
    Recorder elsewhere(true, 9);
    registerMessagesHandler(fake(1), &declines);
    registerMessagesHandler(fake(2), &elsewhere);
    registerMessagesHandler(fake(1), &takes);
    // Every pair of fake(1) is called in order, so the declining handler does not stop dispatch.
    // The taking handler's 7 is returned, and the handler of fake(2) hears nothing.
    EXPECT_EQ(windowProcedure(fake(1), 0x400, 0, 0), 7);
    EXPECT_EQ(declines.seen.size(), 1u);
    EXPECT_EQ(takes.seen.size(), 1u);
    EXPECT_TRUE(elsewhere.seen.empty());

    // Nobody takes it: the default procedure answers (TRUE for WM_NCCREATE).
    Recorder onlyDeclines;
    registerMessagesHandler(fake(3), &onlyDeclines);
    // When no handler takes the message, the default procedure answers: 1 for WM_NCCREATE, and 0
    // for 0x400 on a window with no pairs.
    EXPECT_EQ(windowProcedure(fake(3), platform::WM_NCCREATE, 0, 0), 1);
    EXPECT_EQ(onlyDeclines.seen.size(), 1u);
    // A window without any pair goes there too.
    EXPECT_EQ(windowProcedure(fake(9), platform::WM_NCCREATE, 0, 0), 1);
    EXPECT_EQ(windowProcedure(fake(9), 0x400, 0, 0), 0);
}

TEST_F(HandlerTable, AHandlerThatLeavesWhileHandlingDoesNotHideTheNextOne)
{
    Recorder leaving;
    leaving.unregisterSelf = true;
    Recorder next(true, 3);
    registerMessagesHandler(fake(1), &leaving);
    registerMessagesHandler(fake(1), &next);
    // The leaving handler removes itself at index 0, which moves next down into its place.
    // Dispatch still reaches next, so 3 is returned and one pair remains.
    EXPECT_EQ(windowProcedure(fake(1), 0x400, 0, 0), 3);
    EXPECT_EQ(leaving.seen.size(), 1u);
    EXPECT_EQ(next.seen.size(), 1u);
    EXPECT_EQ(g_messagesHandlers->count, 1u);
}

TEST_F(HandlerTable, CreationParameterRegistersTheWindowObject)
{
    Recorder object(true, 1);
    platform::CREATESTRUCTW create{};
    // The pointer is cast to the base type before it is stored, so it reads back as a
    // WindowMessagesHandler*.
    create.lpCreateParams = static_cast<WindowMessagesHandler*>(&object);
    auto lParam = reinterpret_cast<platform::LPARAM>(&create);
    // WM_NCCREATE with a handler in lpCreateParams registers it for fake(5) before dispatch, so
    // the object hears this same message and its result 1 is returned.
    EXPECT_EQ(windowProcedure(fake(5), platform::WM_NCCREATE, 0, lParam), 1);
    ASSERT_EQ(object.seen.size(), 1u);
    EXPECT_EQ(object.seen[0], platform::WM_NCCREATE);
    ASSERT_EQ(g_messagesHandlers->count, 1u);
    EXPECT_EQ(g_messagesHandlers->pairs[0].window, fake(5));

    // Without a parameter nothing is registered.
    create.lpCreateParams = nullptr;
    // A null parameter registers nothing and the count stays 1.
    windowProcedure(fake(6), platform::WM_NCCREATE, 0, lParam);
    EXPECT_EQ(g_messagesHandlers->count, 1u);
}

} // namespace
