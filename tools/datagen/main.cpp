// datagen: builds the game's own data set in a staging folder.
//
//   datagen <text folder> <staging folder>
//
// The text folder holds "data/" and "localization/", the hand-written XML
// and CSV files of the two packages; they are copied as they are. The
// pictures (plain shapes and colour fields), fonts and tones are generated
// next to them. The staging folder then holds "data/" and "localization/",
// one package each.
#include "tools/datagen/Media.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace datagen;

namespace {

bool g_ok = true;

void check(bool done, const std::string& what)
{
    if (!done) {
        std::fprintf(stderr, "datagen: cannot write %s\n", what.c_str());
        g_ok = false;
    }
}

// An atlas of count frames of size w x h in a row-major grid, each frame a
// coloured tile with an outline, named "0", "1", ...
void gridAtlas(const std::string& base, unsigned count, int w, int h, uint32_t colour)
{
    unsigned columns = count < 8 ? count : 8;
    unsigned rows = (count + columns - 1) / columns;
    Picture picture(int(columns) * w, int(rows) * h, 0x00000000);
    std::vector<AtlasFrame> frames;
    for (unsigned i = 0; i < count; ++i) {
        int x = int(i % columns) * w;
        int y = int(i / columns) * h;
        uint32_t shade = colour + ((i * 0x0B0705u) & 0x003F3F3Fu);
        picture.fillRect(x + 1, y + 1, w - 2, h - 2, shade);
        picture.outline(x, y, w, h, 0xFF202020);
        frames.push_back({std::to_string(i), x, y, w, h});
    }
    check(writePng(base + ".png", picture), base + ".png");
    check(writeAtlasDescription(base + ".tai", frames), base + ".tai");
}

// One picture, one frame over all of it.
void singleAtlas(const std::string& base, const Picture& picture)
{
    check(writePng(base + ".png", picture), base + ".png");
    check(writeAtlasDescription(base + ".tai", {{"0", 0, 0, picture.width, picture.height}}), base + ".tai");
}

// The printable ASCII characters, one glyph frame each: a box whose bar
// sits at a height taken from the character, so lines of text show.
void font(const std::string& base, int height)
{
    const int glyphHeight = height / 2 > 6 ? height / 2 : 6;
    const int glyphWidth = glyphHeight * 3 / 5 + 2;
    const unsigned first = 33;
    const unsigned last = 126;
    const unsigned count = last - first + 1;
    const unsigned columns = 16;
    Picture picture(int(columns) * glyphWidth, int((count + columns - 1) / columns) * glyphHeight, 0x00000000);
    std::vector<AtlasFrame> frames;
    std::u16string words;
    for (unsigned i = 0; i < count; ++i) {
        int x = int(i % columns) * glyphWidth;
        int y = int(i / columns) * glyphHeight;
        picture.outline(x + 1, y + 1, glyphWidth - 2, glyphHeight - 2, 0xFFFFFFFF);
        int bar = 2 + int((first + i) % unsigned(glyphHeight - 4 > 1 ? glyphHeight - 4 : 1));
        picture.fillRect(x + 1, y + bar, glyphWidth - 2, 1, 0xFFFFFFFF);
        frames.push_back({std::to_string(i), x, y, glyphWidth, glyphHeight});
        if (!words.empty())
            words += u' ';
        words += char16_t(first + i);
    }
    check(writePng(base + ".png", picture), base + ".png");
    check(writeAtlasDescription(base + ".tai", frames), base + ".tai");
    check(writeFontDescription(base + ".sym", words), base + ".sym");
}

// A logo: a colour field with a ring and three bars.
Picture logo(int w, int h, uint32_t field, uint32_t mark)
{
    Picture picture(w, h, field);
    int radius = (h < w ? h : w) / 4;
    picture.fillCircle(w / 3, h / 2, radius, mark);
    picture.fillCircle(w / 3, h / 2, radius * 2 / 3, field);
    for (int i = 0; i < 3; ++i)
        picture.fillRect(w / 2 + i * (w / 10), h / 2 - radius + i * radius / 2, w / 14, radius * 2 - i * radius / 2, mark);
    return picture;
}

// An arrow pointing to the top-left corner, the hot spot.
Picture cursorPicture(int size, uint32_t colour)
{
    Picture picture(size, size, 0x00000000);
    for (int row = 0; row < size * 3 / 4; ++row)
        picture.fillRect(0, row, row * 2 / 3 + 1, 1, colour);
    picture.fillRect(size / 4, size / 3, size / 6, size / 2, colour);
    return picture;
}

void copyTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to, error);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    check(!error, to.string() + " (" + error.message() + ")");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: datagen <text folder> <staging folder>\n");
        return 2;
    }
    const fs::path texts = argv[1];
    const fs::path stage = argv[2];
    const std::string data = (stage / "data").string() + "/";
    const std::string localization = (stage / "localization").string() + "/";
    copyTree(texts / "data", stage / "data");
    copyTree(texts / "localization", stage / "localization");

    // Splash logos (logos/logos.xml names them).
    singleAtlas(data + "logos/studio", logo(640, 360, 0xFF1B3A5C, 0xFFF2C14E));
    singleAtlas(data + "logos/engine", logo(512, 256, 0xFF2E5E3A, 0xFFE8E8E8));

    // Loading screen and interface atlases.
    Picture background(1366, 768, 0xFF33261A);
    for (int band = 0; band < 8; ++band)
        background.fillRect(0, band * 96, 1366, 48, 0xFF3F3020 + uint32_t(band) * 0x000A0604);
    check(writeJpeg(data + "interface/loading_background.jpg", background, 85), "loading_background.jpg");
    gridAtlas(data + "interface/loading", 4, 64, 32, 0xFF806040);
    gridAtlas(data + "interface/common", 32, 48, 48, 0xFF405070);
    gridAtlas(data + "interface/common2", 16, 48, 48, 0xFF507040);
    gridAtlas(data + "interface/ingame", 64, 32, 32, 0xFF604050);
    gridAtlas(data + "interface/mainmenu", 16, 96, 48, 0xFF705030);
    gridAtlas(data + "interface/mainmenu2", 16, 96, 48, 0xFF307050);
    gridAtlas(data + "interface/dust", 8, 32, 32, 0xC0A09070);
    {
        Picture cursors(128, 32, 0x00000000);
        std::vector<AtlasFrame> frames;
        const uint32_t colours[4] = {0xFFFFFFFF, 0xFFFFD040, 0xFF80C0FF, 0xFFFF6060};
        for (int i = 0; i < 4; ++i) {
            Picture arrow = cursorPicture(32, colours[i]);
            for (int row = 0; row < 32; ++row)
                for (int column = 0; column < 32; ++column)
                    for (int c = 0; c < 4; ++c)
                        cursors.rgba[(size_t(row) * 128 + size_t(i * 32 + column)) * 4 + size_t(c)] =
                            arrow.rgba[(size_t(row) * 32 + size_t(column)) * 4 + size_t(c)];
            frames.push_back({std::to_string(i), i * 32, 0, 32, 32});
        }
        check(writePng(data + "interface/cursors.png", cursors), "cursors.png");
        check(writeAtlasDescription(data + "interface/cursors.tai", frames), "cursors.tai");
    }
    gridAtlas(data + "interface/cursor_flash", 4, 32, 32, 0x80FFFFFF);
    Picture clouds(256, 256, 0x00FFFFFF);
    for (int i = 0; i < 6; ++i)
        clouds.fillCircle(30 + i * 40, 60 + (i % 3) * 60, 24, 0x60FFFFFF);
    check(writeDds(data + "interface/clouds.dds", clouds), "clouds.dds");
    Picture particle(32, 32, 0x00FFFFFF);
    particle.fillCircle(16, 16, 12, 0x80FFFFFF);
    particle.fillCircle(16, 16, 6, 0xFFFFFFFF);
    check(writeDds(data + "particles/particle.dds", particle), "particle.dds");

    // Fonts by the names the screens ask for.
    const struct {
        const char* name;
        int height;
    } fonts[] = {{"plain32bold", 32},    {"plain40_tooltip", 40}, {"plain55_tooltip", 55}, {"title75_ui", 75},
                 {"plain40b_ui", 40},    {"title64_ui", 64},      {"plain55b_ui", 55},     {"plain56b_menu", 56}};
    for (const auto& f : fonts)
        font(data + "fonts/" + f.name, f.height);

    // The localised game logo of the main menu.
    singleAtlas(localization + "localized/logo", logo(400, 160, 0x00000000, 0xFFF2C14E));

    // Tones: the menu music and the interface sounds.
    const uint32_t rate = 44100;
    check(writeOgg(data + "music/menu_loop.ogg", tone(220.0, 2.0, rate, 0.25), rate), "menu_loop.ogg");
    const struct {
        const char* name;
        double frequency;
        double seconds;
    } sounds[] = {{"button_push", 880.0, 0.08},      {"window_appear", 660.0, 0.15}, {"window_disappear", 440.0, 0.15},
                  {"dialog_open", 740.0, 0.12},      {"dialog_close", 520.0, 0.12},  {"construct_finish", 990.0, 0.3},
                  {"construct_repair_loop", 300.0, 1.0}};
    for (const auto& s : sounds)
        check(writeOgg(data + "sound/" + s.name + ".ogg", tone(s.frequency, s.seconds, rate, 0.4), rate), s.name);

    return g_ok ? 0 : 1;
}
