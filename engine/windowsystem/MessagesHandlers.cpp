// The message-handler table and the window procedure that feeds it.
#include "engine/windowsystem/WindowSystem.h"

#include "platform/window/Window.h"

namespace velmara::windowsystem {

// Pairs stay in registration order, and dispatchMessage visits them in that order.
MessagesHandlerTable* g_messagesHandlers = nullptr;

bool allocateMessagesHandlers()
{
    if (g_messagesHandlers == nullptr)
        g_messagesHandlers = new MessagesHandlerTable{};
    // count is reset even for a table that already existed, dropping all its pairs.
    g_messagesHandlers->count = 0;
    return true;
}

void freeMessagesHandlers()
{
    if (g_messagesHandlers == nullptr)
        return;
    g_messagesHandlers->count = 0;
    delete g_messagesHandlers;
    g_messagesHandlers = nullptr;
}

bool registerMessagesHandler(platform::HWND window, WindowMessagesHandler* handler)
{
    MessagesHandlerTable* table = g_messagesHandlers;
    if (table == nullptr || window == nullptr || handler == nullptr)
        return false;
    // An identical pair is not added twice and still counts as success; one handler may pair with
    // several windows, and one window with several handlers.
    for (uint32_t i = 0; i < table->count; ++i) {
        if (table->pairs[i].window == window && table->pairs[i].handler == handler)
            return true;
    }
    // A full table refuses the pair, and that window's messages then never reach this handler.
    if (table->count >= MAX_MESSAGES_HANDLERS)
        return false;
    table->pairs[table->count++] = MessagesHandlerPair{window, handler};
    return true;
}

namespace {

void removeAt(MessagesHandlerTable* table, uint32_t index)
{
    // Shifts later pairs down one place, keeping their order.
    for (uint32_t i = index + 1; i < table->count; ++i)
        table->pairs[i - 1] = table->pairs[i];
    --table->count;
}

} // namespace

bool unregisterMessagesHandler(WindowMessagesHandler* handler)
{
    MessagesHandlerTable* table = g_messagesHandlers;
    if (table == nullptr)
        return false;
    for (uint32_t i = 0; i < table->count; ++i) {
        if (table->pairs[i].handler == handler) {
            removeAt(table, i);
            return true;
        }
    }
    return false;
}

bool unregisterMessagesHandlerEverywhere(WindowMessagesHandler* handler)
{
    bool removed = false;
    // Each call rescans from the start and removes one pair, so the loop ends once none of the
    // handler's pairs is left.
    while (unregisterMessagesHandler(handler))
        removed = true;
    return removed;
}

bool dispatchMessage(MessageCall& call)
{
    bool handled = false;
    uint32_t i = 0;
    // The table is read afresh after each call: a handler may register or
    // unregister pairs while it handles the message.
    while (g_messagesHandlers != nullptr && i < g_messagesHandlers->count) {
        // Copied, because the slot may hold another pair once the handler returns.
        MessagesHandlerPair pair = g_messagesHandlers->pairs[i];
        if (pair.window == call.message->hwnd)
            handled |= pair.handler->handleMessage(call);
        MessagesHandlerTable* table = g_messagesHandlers;
        // When the pair left its place (its handler unregistered it, or an
        // earlier pair went), the next pair has moved into this slot.
        bool stillHere = table != nullptr && i < table->count && table->pairs[i].window == pair.window &&
                         table->pairs[i].handler == pair.handler;
        // Example: pairs A, B, C with i at 0; A's handler unregisters A, slot 0 now holds B, so i
        // stays 0 and B runs next. A pair appended during dispatch is reached in the same pass.
        if (stillHere)
            ++i;
    }
    return handled;
}

platform::LRESULT windowProcedure(platform::HWND window, platform::UINT message, platform::WPARAM wParam,
                                  platform::LPARAM lParam)
{
    // lpCreateParams is the last argument of CreateWindowExW: MainWindow::create passes itself,
    // while Widget::create passes null, which registers nothing. Registering here lets WM_NCCREATE
    // itself be dispatched to the handler.
    if (message == platform::WM_NCCREATE && lParam != 0) {
        const auto* create = reinterpret_cast<const platform::CREATESTRUCTW*>(lParam);
        if (create->lpCreateParams != nullptr)
            registerMessagesHandler(window, static_cast<WindowMessagesHandler*>(create->lpCreateParams));
    }
    platform::MSG record{window, message, wParam, lParam, 0, platform::POINT{0, 0}};
    MessageCall call{&record, 0};
    if (dispatchMessage(call))
        return call.result;
    // Messages no handler took get the default processing.
    return platform::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace velmara::windowsystem
