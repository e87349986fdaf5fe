// Feeds arbitrary bytes to the font loader as the ".sym" description of a
// font whose atlas has 190 glyph frames named "0" to "189" (as the data
// set's fonts; a small picture stands in for theirs, the frames lying past
// it), then looks up every UTF-16 code unit's glyph and advance.
// The sanitizers catch any read or write outside the description, the
// names or the glyph map; a loaded font's glyphs all lie in its atlas.
#include "engine/video/Font.h"
#include "engine/video/TextureAtlas.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int kFrames = 190;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::string atlasDescription()
{
    std::string text = "<texture_atlas version=\"1\">";
    for (int i = 0; i < kFrames; ++i) {
        const int width = 4 + i % 29;
        text += "<image name=\"" + std::to_string(i) + "\" x=\"" + std::to_string(i % 16 * 32) + "\" y=\"" +
                std::to_string(i / 16 * 32) + "\" width=\"" + std::to_string(width) + "\" height=\"32\"/>";
    }
    return text + "</texture_atlas>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velmara::test::FuzzFiles& s_files = [] () -> velmara::test::FuzzFiles& {
        velmara::test::FuzzFiles& files = velmara::test::fuzzFiles();
        files.put("fonts/f.tga", velmara::test::tgaPicture(32, 32));
        files.put("fonts/f.tai", atlasDescription());
        return files;
    }();
    s_files.put("fonts/f.sym", data, size);

    velmara::video::Font* font = velmara::video::Font::load("fonts/f");
    if (!font)
        return 0;
    check(font->atlas() != nullptr && font->atlas()->frameCount() == kFrames);
    int64_t sum = font->lineHeight() + int64_t(font->defaultAdvance());
    for (uint32_t c = 0; c < 0x10000; ++c) {
        const uint16_t glyph = font->glyph(char16_t(c));
        check(glyph == velmara::video::Font::kNoGlyph || glyph < kFrames);
        sum += font->advance(char16_t(c));
    }
    velmara::video::deleteFont(font);
    if (sum == 0x7FFFFFFFFFFFLL)
        __builtin_trap();
    return 0;
}
