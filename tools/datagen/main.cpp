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
// below "art/" of pictures that replace some of its glyphs). The scores
// "music/<name>.txt" (Score.h) are played into "music/<name>.ogg", the
// jingles "jingles/<name>.txt" into "sound/<name>.ogg", on the General MIDI
// soundfont found when the build was configured; the other sounds are
// synthesised (Effects.h). Each comics subtitle "cmx_<picture>" of the
// strings file is spoken into "sound/vo/cmx_<picture>.ogg" (Voices.h).
#include "tools/datagen/Atlas.h"
#include "tools/datagen/Effects.h"
#include "tools/datagen/Glyphs.h"
#include "tools/datagen/Media.h"
#include "tools/datagen/Score.h"
#include "tools/datagen/ScoreSynth.h"
#include "tools/datagen/Svg.h"
#include "tools/datagen/Voices.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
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

constexpr uint32_t kRate = 44100;
constexpr double kMusicPeak = 0.85;
constexpr double kJinglePeak = 0.7;
constexpr double kEffectPeak = 0.7;
constexpr double kAmbiencePeak = 0.35;

// One sound to make and write: an empty text when it went well, else what
// went wrong.
using Job = std::function<std::string()>;

// Every "<name>.txt" score of the folder, as "<name>.ogg" in the target.
void addScores(std::vector<Job>& jobs, const fs::path& folder, const std::string& target, double peak)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".txt")
            continue;
        const fs::path path = entry.path();
        const std::string out = target + path.stem().string() + ".ogg";
        jobs.push_back([path, out, peak]() -> std::string {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            Score score;
            std::string failure;
            if (!in || !readScore(text.str(), score, failure))
                return path.string() + ": " + (failure.empty() ? "cannot be read" : failure);
            Sound sound;
            if (!ScoreSynth(RUVO_SOUNDFONT, kRate).render(score, sound, failure))
                return path.string() + ": " + failure;
            return writeOgg(out, toPcm16(sound, peak), kRate) ? "" : "cannot write " + out;
        });
    }
    if (error)
        fail(folder.string() + ": " + error.message());
}

void addEffects(std::vector<Job>& jobs, const std::string& target)
{
    for (const Effect& effect : effects()) {
        jobs.push_back([&effect, target]() -> std::string {
            const std::string out = target + effect.name + ".ogg";
            const double peak = effect.name.rfind("ambient_", 0) == 0 ? kAmbiencePeak : kEffectPeak;
            return writeOgg(out, toPcm16(effect.make(kRate), peak), kRate) ? "" : "cannot write " + out;
        });
    }
}

// The jobs on a few threads: the music takes the longest.
void runJobs(const std::vector<Job>& jobs)
{
    std::atomic<size_t> next{0};
    std::vector<std::string> failures(jobs.size());
    auto work = [&]() {
        for (size_t i = next++; i < jobs.size(); i = next++)
            failures[i] = jobs[i]();
    };
    const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < count; ++i)
        threads.emplace_back(work);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures) {
        if (!failure.empty())
            fail(failure);
    }
}

constexpr double kVoicePeak = 0.8;

// The voice-overs one after another: eSpeak NG speaks one text at a time.
void buildVoices(const fs::path& strings, const std::string& target)
{
    std::ifstream in(strings, std::ios::binary);
    std::ostringstream csv;
    csv << in.rdbuf();
    if (!in) {
        fail(strings.string() + ": cannot be read");
        return;
    }
    const auto rows = spokenRows(csv.str(), "cmx_");
    if (rows.empty())
        return;
    Speaker speaker;
    if (!speaker.ready()) {
        fail(speaker.error());
        return;
    }
    std::error_code error;
    fs::create_directories(target, error);
    for (const auto& [key, text] : rows) {
        Sound voice;
        if (!speaker.say(text, kRate, voice)) {
            fail(key + ": " + speaker.error());
            continue;
        }
        const std::string out = target + key + ".ogg";
        check(writeOgg(out, toPcm16(voice, kVoicePeak), kRate), out);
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

    // The music played from our scores, the jingles too, and the sounds
    // synthesised.
    std::vector<Job> jobs;
    addScores(jobs, texts / "music", data + "music/", kMusicPeak);
    addScores(jobs, texts / "jingles", data + "sound/", kJinglePeak);
    addEffects(jobs, data + "sound/");
    runJobs(jobs);
    buildVoices(texts / "localization" / "localized" / "strings.csv", data + "sound/vo/");

    return g_ok ? 0 : 1;
}
