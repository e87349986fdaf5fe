// Feeds arbitrary bytes as a localised string table to the windows that lay
// its texts out with markup: every text goes through each of the tooltip's
// setters, as title and body, wrapped and unwrapped, with costs and yields
// from the bytes; the dialog bubble plays the dialog "d" through its lines.
// Fonts and the interface atlas are served from memory so that the layout
// measures real glyphs.
#include "engine/core/CsvTable.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/video/DriverStub.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/StringTable.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelDrop.h"
#include "game/ui/DialogBubble.h"
#include "game/ui/RichText.h"
#include "game/ui/Tooltip.h"
#include "tests/support/MemoryProvider.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using velmara::test::MemoryProvider;
using Bytes = std::vector<uint8_t>;

// An uncompressed 32-bit TGA, every pixel opaque white.
Bytes tga(int width, int height)
{
    // All bytes start as 0xFF, so every pixel is opaque white, then the 18 header bytes are
    // cleared and set: type 2 is uncompressed true colour, width and height are little-endian (64
    // gives 0x40, 0x00), 32 bits per pixel, and descriptor 0x28 holds 8 alpha bits with a top-left
    // origin.
    Bytes bytes(18 + size_t(width) * size_t(height) * 4, 0xFF);
    std::fill_n(bytes.begin(), 18, uint8_t(0));
    bytes[2] = 2;
    bytes[12] = uint8_t(width);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28;
    return bytes;
}

// Every frame starts at the picture's corner, so the frames overlap and differ only in size.
std::string frame(int name, int width, int height)
{
    return "<image name=\"" + std::to_string(name) + "\" x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
           "\" height=\"" + std::to_string(height) + "\"/>";
}

std::string atlas(const std::string& frames)
{
    return "<?xml version=\"1.0\"?><texture_atlas version=\"1\">" + frames + "</texture_atlas>";
}

// Printable ASCII in two words (letters and digits narrower than the rest)
// and Latin-1 in a third.
void addFont(MemoryProvider& provider, const std::string& name, int lineHeight)
{
    provider.add(name + ".tga", tga(64, 64));
    provider.addText(name + ".tai",
                     atlas(frame(0, 9, lineHeight) + frame(1, 13, lineHeight) + frame(2, 20, lineHeight)));
    std::u16string words[3];
    for (char16_t c = u'!'; c <= u'~'; ++c)
        words[(c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ? 0 : 1] += c;
    for (char16_t c = 0xA1; c <= 0xFF; ++c)
        words[2] += c;
    const std::u16string text = words[0] + u' ' + words[1] + u' ' + words[2];
    // The glyph list is the text as UTF-16, low byte first: '!' (0x21) gives 0x21, 0x00.
    Bytes sym;
    for (char16_t c : text) {
        sym.push_back(uint8_t(c & 0xFF));
        sym.push_back(uint8_t(c >> 8));
    }
    provider.add(name + ".sym", sym);
}

// Built once and kept for the whole process; the tooltip and the bubble are created last, after
// the files, image reader and driver are in place.
struct Setup {
    MemoryProvider provider;
    velmara::video::TGAImageReader reader;
    velmara::video::DriverStub driver;
    ruvo::Tooltip* tooltip = nullptr;
    ruvo::DialogBubble* bubble = nullptr;

    Setup()
    {
        addFont(provider, "fonts/plain40_tooltip", 40);
        addFont(provider, "fonts/plain55_tooltip", 55);
        addFont(provider, "fonts/plain32bold", 32);
        std::string frames;
        // Makes 37 frames named 0 to 36, with widths 4 to 10 and heights 3 to 7; frame 12, for
        // example, is 9 by 5.
        for (int i = 0; i <= 36; ++i)
            frames += frame(i, 4 + i % 7, 3 + i % 5);
        provider.add("interface/common.tga", tga(32, 32));
        provider.addText("interface/common.tai", atlas(frames));
        velmara::filesystem::addProvider(&provider);
        velmara::video::texturesmanager::registerImageReader(&reader);
        velmara::video::g_driver = &driver;
        ruvo::createScenarioEvents();
        tooltip = new ruvo::Tooltip();
        bubble = new ruvo::DialogBubble();
    }
};

uint32_t amountAt(const uint8_t* data, size_t size, size_t index)
{
    // An empty input gives 0 for every amount instead of taking an index modulo zero.
    if (size == 0)
        return 0;
    // Indices wrap around the input; byte 200 gives 200 * 2654435761, which wraps in 32 bits to
    // 2606174792.
    const uint8_t byte = data[index % size];
    // Mostly small, now and then one that needs digit groups.
    return byte < 200 ? byte % 13 : uint32_t(byte) * 2654435761u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup* s_setup = new Setup();
    ruvo::Tooltip& tooltip = *s_setup->tooltip;
    ruvo::DialogBubble& bubble = *s_setup->bubble;

    // The table from the last input is dropped first; when the CSV does not parse, the new table
    // stays unfilled.
    ruvo::deleteStrings();
    ruvo::g_strings = new ruvo::StringTable("not found");
    velmara::CsvTable table;
    table.setSeparator(';');
    if (table.parse(reinterpret_cast<const char*>(data), size))
        ruvo::g_strings->fill(table);

    ruvo::ActionDesc desc;
    for (unsigned i = 0; i < ruvo::kResourceCount; ++i) {
        desc.cost[i] = amountAt(data, size, i);
        desc.yield[i] = amountAt(data, size, i + 5);
    }
    desc.workers = amountAt(data, size, 10);
    uint32_t amounts[ruvo::kResourceCount];
    for (unsigned i = 0; i < ruvo::kResourceCount; ++i)
        amounts[i] = amountAt(data, size, i + 11);
    // The low three bits of the first byte pick the cost text's flags, and bit 8 picks the
    // bubble's flag.
    const unsigned choice = size > 0 ? data[0] : 0;

    unsigned texts = 0;
    const velmara::NameTable& names = ruvo::g_strings->table;
    // Takes at most 48 texts in all, bucket by bucket, each chain in its own order.
    for (unsigned bucket = 0; bucket < velmara::NameTable::kBucketCount && texts < 48; ++bucket) {
        for (const velmara::NameTable::Node* node = names.head(bucket); node != nullptr && texts < 48;
             node = node->next, ++texts) {
            const auto* record = static_cast<const velmara::NameTable::TextRecord*>(node->value);
            const velmara::String& text = record->text;
            tooltip.setText(text);
            tooltip.setTitleAndText(record->key, text);
            tooltip.setTitleAndText(text, text);
            tooltip.show(record->key, text, text);
            tooltip.setRichText(text, desc, nullptr);
            tooltip.setCostText(text, amounts, choice & 1, choice & 2, choice & 4);
            // x steps by 37 from -100, and y runs from -50 to 715 with the first byte, so some
            // positions lie left of or above the origin.
            tooltip.setPosition(velmara::video::Point{int32_t(texts * 37) - 100, int32_t(choice) * 3 - 50});
            tooltip.update(0.02f);
            tooltip.draw();
        }
    }

    ruvo::DropContent content;
    // The drop kind comes from the fourth byte, wrapped as above.
    content.kind = amountAt(data, size, 3);
    (void)ruvo::dropText(content);

    bubble.show(velmara::String("d"), (choice & 8) != 0);
    // A left press is queued before each update, at most 40 of them; the loop ends early once the
    // bubble closes.
    for (int click = 0; click < 40 && bubble.isOpen(); ++click) {
        velmara::input::mouse::addButtonEvent(velmara::input::mouse::BUTTON_LEFT, velmara::input::mouse::EVENT_PRESS);
        bubble.update(0.02f);
        bubble.draw();
    }
    // The bubble is closed and queued mouse input dropped, so the next input starts from the same
    // state.
    bubble.close();
    velmara::input::mouse::resetState();
    ruvo::clearScenarioEvents();
    return 0;
}
