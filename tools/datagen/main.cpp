// datagen: builds the game's own data set in a staging folder.
//
//   datagen <text folder> <staging folder>
//
// The text folder holds "data/" and "localization/", the hand-written XML
// and CSV files of the two packages, copied as they are, and "art/", the
// vector sources of the pictures: "art/<package>/<path>/atlas.xml" with its
// SVG files becomes the atlas "<path>.png" + ".tai" of that package, and
// "art/<package>/<path>.jpg.svg" (or ".dds.svg", ".png.svg") the single
// picture "<path>.jpg". The fonts named in "art/data/fonts/fonts.txt" are
// rasterised from the Debian font packages (a font's line may name a folder
// below "art/" of pictures that replace some of its glyphs), and the tones
// are generated.
#include "tools/datagen/Atlas.h"
#include "tools/datagen/Glyphs.h"
#include "tools/datagen/Media.h"
#include "tools/datagen/Svg.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace datagen;

namespace {

bool g_ok = true;

void fail(const std::string& what)
{
    std::fprintf(stderr, "datagen: %s\n", what.c_str());
    g_ok = false;
}

void check(bool done, const std::string& what)
{
    if (!done)
        fail("cannot write " + what);
}

void copyTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::create_directories(to, error);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    check(!error, to.string() + " (" + error.message() + ")");
}

// One SVG drawn into the format its second extension names.
void buildPicture(const fs::path& source, const std::string& target)
{
    std::ifstream in(source, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Picture picture;
    std::string error;
    if (!in || !renderSvg(text.str(), picture, error)) {
        fail(source.string() + ": " + error);
        return;
    }
    const std::string format = fs::path(target).extension().string();
    if (format == ".jpg")
        check(writeJpeg(target, picture, 90), target);
    else if (format == ".dds")
        check(writeDds(target, picture), target);
    else
        check(writePng(target, picture), target);
}

// Every atlas folder and single picture below art/<package>, into the
// package's staging folder.
void buildArt(const fs::path& art, const fs::path& package)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(art, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path& path = it->path();
        const fs::path relative = fs::relative(path, art);
        if (it->is_directory() && fs::exists(path / "atlas.xml")) {
            std::string failure;
            if (!buildAtlas(path, (package / relative).string(), failure))
                fail(failure);
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && path.extension() == ".svg" && path.stem().has_extension()) {
            buildPicture(path, (package / relative.parent_path() / path.stem()).string());
        }
    }
    if (error)
        fail(art.string() + ": " + error.message());
}

// One font a line: its name, then optionally a folder below art/ whose
// pictures replace some of its glyphs.
void buildFonts(const fs::path& list, const fs::path& art, const std::string& folder)
{
    std::ifstream in(list);
    if (!in) {
        fail(list.string() + ": the list of fonts cannot be read");
        return;
    }
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, pictures;
        words >> name >> pictures;
        if (name.empty())
            continue;
        std::string error;
        if (!buildFont(name, folder + name, error, pictures.empty() ? fs::path() : art / pictures))
            fail(error);
    }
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
    copyTree(texts / "data", stage / "data");
    copyTree(texts / "localization", stage / "localization");

    buildArt(texts / "art" / "data", stage / "data");
    buildArt(texts / "art" / "localization", stage / "localization");
    buildFonts(texts / "art" / "data" / "fonts" / "fonts.txt", texts / "art", data + "fonts/");

    // Tones: the menu and level music, the interface sounds and the level
    // ambiences (a low swell of the sea, a high twitter of birds).
    const uint32_t rate = 44100;
    check(writeOgg(data + "music/menu_loop.ogg", tone(220.0, 2.0, rate, 0.25), rate), "menu_loop.ogg");
    check(writeOgg(data + "music/island_loop.ogg", tone(262.0, 4.0, rate, 0.2), rate), "island_loop.ogg");
    check(writeOgg(data + "sound/ambient_sea.ogg", tone(110.0, 3.0, rate, 0.15), rate), "ambient_sea.ogg");
    check(writeOgg(data + "sound/ambient_birds.ogg", tone(1760.0, 1.5, rate, 0.08), rate), "ambient_birds.ogg");
    const struct {
        const char* name;
        double frequency;
        double seconds;
    } sounds[] = {{"button_push", 880.0, 0.08},      {"window_appear", 660.0, 0.15}, {"window_disappear", 440.0, 0.15},
                  {"dialog_open", 740.0, 0.12},      {"dialog_close", 520.0, 0.12},  {"construct_finish", 990.0, 0.3},
                  {"construct_repair_loop", 300.0, 1.0}, {"problem", 350.0, 0.25}};
    for (const auto& s : sounds)
        check(writeOgg(data + "sound/" + s.name + ".ogg", tone(s.frequency, s.seconds, rate, 0.4), rate), s.name);

    // The level's sounds, short and quiet: a glide that dies away, and a
    // second one after it for the two-note calls (seconds 0: none).
    const struct {
        const char* name;
        double from, to, seconds, decay;
        double thenFrom, thenTo, thenSeconds;
    } level[] = {
        {"worker_chopping_tree", 190.0, 150.0, 0.1, 9.0, 0, 0, 0},  // a knock on wood
        {"construct_repair", 320.0, 260.0, 0.08, 8.0, 0, 0, 0},     // a hammer on a post
        {"worker_kirka", 1500.0, 1400.0, 0.12, 10.0, 0, 0, 0},      // a clink on stone
        {"worker_fishing_1", 800.0, 300.0, 0.12, 4.0, 0, 0, 0},     // a plop
        {"worker_fishing_2", 600.0, 200.0, 0.18, 4.0, 0, 0, 0},
        {"worker_ask_help", 350.0, 600.0, 0.25, 1.0, 0, 0, 0},      // "hey!"
        {"worker_thanks", 587.0, 587.0, 0.1, 1.0, 880.0, 880.0, 0.2},
        {"worker_open_chest", 260.0, 420.0, 0.3, 1.5, 0, 0, 0},     // a creak
        {"praying", 392.0, 392.0, 0.6, 1.5, 0, 0, 0},               // a soft hum
        {"building_destroy", 220.0, 70.0, 0.5, 3.0, 0, 0, 0},       // a crumble
        {"drop", 500.0, 900.0, 0.12, 3.0, 0, 0, 0},                 // a pop
        {"drop_take", 1200.0, 1600.0, 0.08, 2.0, 0, 0, 0},          // a high blip
        {"drop_effect", 880.0, 880.0, 0.12, 1.0, 1320.0, 1320.0, 0.2},
        {"baton_flash", 900.0, 1800.0, 0.2, 2.0, 0, 0, 0},
        {"time_coin_up", 1320.0, 1320.0, 0.06, 1.0, 1760.0, 1760.0, 0.12},  // a coin
        {"time_is_up_start", 440.0, 440.0, 0.15, 1.0, 330.0, 330.0, 0.25},
        {"time_is_up_end", 330.0, 330.0, 0.15, 1.0, 220.0, 220.0, 0.35},
        {"level_task_complette", 660.0, 660.0, 0.12, 1.0, 990.0, 990.0, 0.25},
        {"level_final", 523.0, 523.0, 0.2, 1.0, 784.0, 784.0, 0.4},
        {"achieve", 784.0, 784.0, 0.12, 1.0, 1175.0, 1175.0, 0.3},           // a bright chime
        {"firework_1", 180.0, 60.0, 0.45, 5.0, 0, 0, 0},                     // a bang that rumbles out
    };
    for (const auto& s : level) {
        std::vector<int16_t> samples = sweep(s.from, s.to, s.seconds, rate, 0.3, s.decay);
        if (s.thenSeconds > 0.0) {
            const std::vector<int16_t> then = sweep(s.thenFrom, s.thenTo, s.thenSeconds, rate, 0.3, s.decay);
            samples.insert(samples.end(), then.begin(), then.end());
        }
        check(writeOgg(data + "sound/" + s.name + ".ogg", samples, rate), s.name);
    }

    return g_ok ? 0 : 1;
}
