// What the tests of the banners, the loading screen and the statistics
// window share: a renderer that also keeps the full-screen quads, the
// strings they show, and a label's text read back.
#pragma once

#include "engine/core/CsvTable.h"
#include "engine/video/TextLabel.h"
#include "game/app/StringTable.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ruvo::test {

class ScreenRecorder : public velmara::test::RecordingRender2D {
public:
    void drawScreenQuad(uint32_t color, velmara::video::Texture*) override { screenQuads.push_back(color); }
    std::vector<uint32_t> screenQuads;
};

// The label's text as UTF-8 for the characters below 0x80, "?" for others.
inline std::string labelText(const velmara::video::TextLabel& label)
{
    std::string text;
    if (const char16_t* units = label.text()) {
        for (; *units != 0; ++units)
            text.push_back(*units < 0x80 ? static_cast<char>(*units) : '?');
    }
    return text;
}

// The game's string table from CSV rows ("key;value\r\n").
inline void useStrings(const char* csv)
{
    deleteStrings();
    g_strings = new StringTable("not found");
    velmara::CsvTable table;
    table.setSeparator(';');
    ASSERT_TRUE(table.parse(csv, std::strlen(csv)));
    ASSERT_TRUE(g_strings->fill(table));
}

} // namespace ruvo::test
