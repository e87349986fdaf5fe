// Costs, yields and drops as marked-up texts.
#include "game/ui/RichText.h"

#include "engine/core/Text.h"
#include "engine/video/TextLabel.h"
#include "game/app/StringTable.h"
#include "game/level/Level.h"
#include "game/objects/LevelDrop.h"

namespace ruvo {

namespace {

// Every entry gets a trailing space or newline, and dropLastSeparator removes the one after the
// last entry.
void appendEntry(velmara::String& text, const velmara::String& entry, bool sameLine)
{
    text.append(entry);
    text.append(sameLine ? ' ' : '\n');
}

// The separator after the last entry goes.
void dropLastSeparator(velmara::String& text)
{
    // Text with no entries stays empty; otherwise exactly one character, the final separator, is
    // erased.
    if (!text.empty())
        text.erase(text.length() - 1, 1);
}

} // namespace

velmara::String richAmount(char letter, const char* colour, uint32_t amount)
{
    // Letter first, then the colour markup, the formatted number and the closing colour mark.
    velmara::String entry;
    entry.append(letter);
    entry.append(colour);
    entry.append(formatNumber(amount));
    entry.append(kEndColour);
    return entry;
}

velmara::String costText(const uint32_t (&costs)[kResourceCount], uint32_t workers, const Level* level,
                         bool sameLine)
{
    velmara::String text;
    // kListOrder fixes the order of the entries; resources costing nothing are left out.
    for (ResourceIndex resource : kListOrder) {
        const uint32_t cost = costs[resource];
        if (cost == 0)
            continue;
        // With no level there is no stock to compare against, so every cost shows in the covered
        // colour.
        const bool covered = level == nullptr || level->stock[resource] >= cost;
        appendEntry(text, richAmount(kResourceLetters[resource], covered ? kCoveredColour : kShortColour, cost),
                    sameLine);
    }
    // A single worker is never listed; from two upward the count is checked against the level's
    // free workers, or counted as covered without a level.
    if (workers > 1) {
        const bool enough = level == nullptr || level->countFreeWorkers() >= workers;
        appendEntry(text, richAmount(kWorkersLetter, enough ? kCoveredColour : kShortColour, workers), sameLine);
    }
    dropLastSeparator(text);
    return text;
}

velmara::String yieldText(const uint32_t (&amounts)[kResourceCount], bool sameLine)
{
    velmara::String text;
    for (ResourceIndex resource : kListOrder) {
        if (amounts[resource] != 0)
            appendEntry(text, richAmount(kResourceLetters[resource], kYieldColour, amounts[resource]), sameLine);
    }
    dropLastSeparator(text);
    return text;
}

velmara::String dropText(const DropContent& content)
{
    if (content.kind != 0) {
        // The character 96 + code; a code that names no single UTF-16
        // character (past U+FFFF, or a surrogate) shows nothing.
        const uint32_t code = 96u + content.kind;
        // The first test also catches huge kinds before the sum wraps: 0xFFFFFFFF would make code
        // 95, but it exceeds 65439 and is rejected. Kind 5 gives code 101.
        if (content.kind > 0xFFFFu - 96u || (code >= 0xD800u && code <= 0xDFFFu))
            return velmara::String();
        const char16_t wide[2] = {static_cast<char16_t>(code), 0};
        // A single character below U+10000 needs at most three UTF-8 bytes plus the terminator.
        char narrow[4];
        velmara::wideToUtf8(narrow, sizeof(narrow), wide);
        return velmara::String(narrow);
    }
    // yieldText takes a reference to a uint32_t array of kResourceCount, so the amounts are copied
    // into one.
    uint32_t amounts[kResourceCount];
    for (unsigned i = 0; i < kResourceCount; ++i)
        amounts[i] = content.amounts[i];
    // Drop amounts are always laid out on one line.
    return yieldText(amounts, true);
}

void buildCostText(velmara::video::TextLabel& label, const uint32_t (&costs)[kResourceCount], uint32_t workers,
                   const Level* level, bool sameLine)
{
    // Each builder only puts the matching text into the label, replacing what it held.
    label.setText(costText(costs, workers, level, sameLine));
}

void buildYieldText(const uint32_t (&amounts)[kResourceCount], bool sameLine, velmara::video::TextLabel& label)
{
    label.setText(yieldText(amounts, sameLine));
}

void buildDropText(velmara::video::TextLabel& label, const DropContent& content)
{
    label.setText(dropText(content));
}

} // namespace ruvo
