/*
 * Tests the inifile settings table and its text format. parse and parseLine read "key = value"
 * lines into g_table, an array of bucket chains of Node objects whose value points at an Entry.
 * setValue and the typed setters raise g_dirty on a change, and the getters convert stored text.
 * save and load move the table to and from a StorageFile. The IniFile fixture clears the table
 * around each test and offers helpers that read one value or count entries by walking every chain,
 * and IniFileOnDisk adds a temporary folder. The on-disk tests fix the saved byte layout, the line
 * length bound and folder creation. They also check that a save that fails at any step, or a
 * process killed during it, leaves the old file whole and loadable.
 */
#include "engine/app/IniFile.h"
#include "engine/core/Crc.h"
#include "engine/filesystem/StorageFile.h"
#include "tests/support/FileSteps.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace ini = velmara::app::inifile;

// Every test starts and ends with an empty table.
class IniFile : public ::testing::Test {
protected:
    // clear also resets g_dirty, as DirtyFlag shows.
    void SetUp() override { ini::clear(); }
    void TearDown() override { ini::clear(); }

    // parse takes a pointer and a length, so text with zero bytes inside is passed whole.
    static void parse(const std::string& text) { ini::parse(text.data(), text.size()); }
    static bool line(const std::string& text)
    {
        // parseLine takes begin and end pointers. It returns true for lines it accepts, including
        // comments and sections, and false for lines it rejects.
        return ini::parseLine(text.data(), text.data() + text.size());
    }
    static std::string value(const char* key)
    {
        const ini::Node* node = ini::findValue(key);
        // "<absent>" keeps a missing key apart from a key whose value is empty.
        return node ? static_cast<const ini::Entry*>(node->value)->value.c_str() : "<absent>";
    }
    static unsigned entryCount()
    {
        unsigned n = 0;
        // Each bucket head starts a chain linked through next, so following next from every head
        // reaches every entry once.
        for (const ini::Node* head : ini::g_table)
            for (const ini::Node* node = head; node; node = node->next)
                ++n;
        return n;
    }
};

TEST_F(IniFile, LineTokens)
{
    // Leading blanks are skipped, the value ends at whitespace, and ';' starts a comment.
    EXPECT_TRUE(line(" volume = 0.5 ; note"));
    EXPECT_EQ(value("volume"), "0.5");
    EXPECT_TRUE(line("name = \"two words\""));
    EXPECT_EQ(value("name"), "two words");
    // Unquoted, only the first word is kept, and a later line with the same key replaces the
    // value.
    EXPECT_TRUE(line("name = two words"));
    EXPECT_EQ(value("name"), "two");
    // Tabs separate as spaces do, and an unquoted value stops at '=', giving "x".
    EXPECT_TRUE(line("tabbed\t=\tx=y"));
    EXPECT_EQ(value("tabbed"), "x");
    // A quote inside a word is kept as written; only a leading quote opens a quoted token.
    EXPECT_TRUE(line("q = a\"b\""));
    EXPECT_EQ(value("q"), "a\"b\"");
    // Quoted keys may hold spaces.
    EXPECT_TRUE(line("\"odd key\" = 1"));
    EXPECT_EQ(value("odd key"), "1");
    // An unterminated quote ends at the line's end.
    EXPECT_TRUE(line("open = \"a b"));
    EXPECT_EQ(value("open"), "a b");
}

TEST_F(IniFile, LinesThatSetNothing)
{
    EXPECT_TRUE(line("; comment = 1"));
    EXPECT_TRUE(line("[section]"));
    // A key that runs to the line's end is rejected, while "bare " below, with a blank after it,
    // is stored with an empty value.
    EXPECT_FALSE(line("key"));
    EXPECT_FALSE(line("\"key\""));
    EXPECT_FALSE(line(""));
    // A line with no key before '=' is rejected.
    EXPECT_FALSE(line(" = ; "));
    EXPECT_EQ(entryCount(), 0u);
    // Accepted comments and sections store nothing, and neither they nor rejected lines touch
    // g_dirty.
    EXPECT_EQ(ini::g_dirty, 0);

    // Blanks before '[' make the token a key rather than a section header.
    EXPECT_TRUE(line("  [x] = 1"));
    EXPECT_EQ(value("[x]"), "1");
    EXPECT_TRUE(line("key ="));
    EXPECT_EQ(value("key"), "");
    EXPECT_TRUE(line("bare "));
    EXPECT_EQ(value("bare"), "");
}

TEST_F(IniFile, LineBreaks)
{
    // CR LF, LF and lone CR all end lines, empty lines are skipped, and the last line needs no
    // break.
    parse("a = 1\r\nb = 2\r\n\r\nc = 3");
    EXPECT_EQ(value("a"), "1");
    EXPECT_EQ(value("b"), "2");
    EXPECT_EQ(value("c"), "3");
    ini::clear();
    parse("a = 1\nb = 2\n\nc = 3\n");
    EXPECT_EQ(value("a"), "1");
    EXPECT_EQ(value("c"), "3");
    EXPECT_EQ(entryCount(), 3u);
    ini::clear();
    // LF followed by CR counts as two breaks with an empty line between them.
    parse("a = 1\n\rb = 2\rc = 3");
    EXPECT_EQ(value("b"), "2");
    EXPECT_EQ(value("c"), "3");
    ini::clear();
    parse("only = line");
    EXPECT_EQ(value("only"), "line");
    // Values read by parse leave g_dirty at 0.
    EXPECT_EQ(ini::g_dirty, 0);
}

TEST_F(IniFile, ZeroBytesMakeTheirLineJunk)
{
    // The 23 bytes are "a\0b = 1\r\n", "v = x\0y\r\n" and "c = 2". Each of the first two lines has
    // a zero byte, so both are dropped whole, key side or value side alike.
    parse(std::string("a\0b = 1\r\nv = x\0y\r\nc = 2", 23));
    EXPECT_EQ(value("c"), "2");
    EXPECT_EQ(entryCount(), 1u);
}

TEST_F(IniFile, ParseKeepsKeysTheTextLacks)
{
    ini::setFloat("snd_volume", 0.75f);
    ini::setBool("scr_vsync", true);
    parse("scr_vsync = false\r\nextra = 1\r\n");
    EXPECT_EQ(value("snd_volume"), "0.750000");
    EXPECT_FALSE(ini::getBool("scr_vsync"));
    EXPECT_EQ(ini::getInt("extra"), 1);
    EXPECT_EQ(entryCount(), 3u);
    // Entries the text lacks stay, and the ones it sets are overwritten. g_dirty is 0 afterwards
    // even though the setters above raised it.
    EXPECT_EQ(ini::g_dirty, 0);
}

TEST_F(IniFile, DirtyFlag)
{
    ini::setValue("k", "v");
    EXPECT_EQ(ini::g_dirty, 1);
    ini::g_dirty = 0;
    // Storing the same value again is no change and leaves g_dirty at 0. A different value raises
    // it and replaces the entry in place.
    ini::setValue("k", "v");
    EXPECT_EQ(ini::g_dirty, 0);
    ini::setValue("k", "w");
    EXPECT_EQ(ini::g_dirty, 1);
    EXPECT_EQ(value("k"), "w");
    EXPECT_EQ(entryCount(), 1u);
    ini::clear();
    EXPECT_EQ(ini::g_dirty, 0);
    EXPECT_EQ(ini::findValue("k"), nullptr);
}

TEST_F(IniFile, KeysAreCaseSensitive)
{
    ini::setValue("Key", "1");
    ini::setValue("key", "2");
    EXPECT_EQ(value("Key"), "1");
    EXPECT_EQ(value("key"), "2");
    // Lookup compares exactly, with no case folding.
    EXPECT_EQ(ini::findValue("KEY"), nullptr);
}

TEST_F(IniFile, TypedValues)
{
    // getBool is true only for exactly "true": capitals, "1", "yes", a trailing blank and the
    // empty string are all false.
    for (const char* v : {"True", "1", "yes", "true ", ""}) {
        ini::setValue("flag", v);
        EXPECT_FALSE(ini::getBool("flag")) << v;
    }
    ini::setBool("flag", true);
    EXPECT_EQ(value("flag"), "true");
    EXPECT_TRUE(ini::getBool("flag"));
    ini::setBool("flag", false);
    EXPECT_EQ(value("flag"), "false");
    EXPECT_FALSE(ini::getBool("absent"));

    EXPECT_EQ(ini::getInt("absent"), 0);
    EXPECT_EQ(ini::getFloat("absent"), 0.0f);
    // getInt skips leading blanks, stops at the first non-digit and saturates at INT_MAX or
    // INT_MIN, as strtol-style parsing with clamping would.
    ini::setValue("n", "  -42abc");
    EXPECT_EQ(ini::getInt("n"), -42);
    ini::setValue("n", "99999999999999999999");
    EXPECT_EQ(ini::getInt("n"), INT_MAX);
    ini::setValue("n", "-99999999999999999999");
    EXPECT_EQ(ini::getInt("n"), INT_MIN);
    ini::setInt("n", INT_MIN);
    EXPECT_EQ(value("n"), "-2147483648");
    ini::setInt("n", 16311);
    EXPECT_EQ(ini::getInt("n"), 16311);

    ini::setFloat("f", 0.45f);
    // setFloat writes six decimals, and that text reads back to the same float.
    EXPECT_EQ(value("f"), "0.450000");
    EXPECT_EQ(ini::getFloat("f"), 0.45f);
    ini::setValue("f", "1e300");
    // Text beyond float range reads as infinity rather than being clamped, and trailing junk after
    // a number is ignored.
    EXPECT_TRUE(std::isinf(ini::getFloat("f")));
    ini::setValue("f", " 2.5x");
    EXPECT_EQ(ini::getFloat("f"), 2.5f);
}

TEST_F(IniFile, NewKeysGoToTheEndOfTheirBucket)
{
    // The 100 keys fill many buckets. Every chain must list its keys in insertion order, with
    // previous links mirroring next and an empty extra field.
    for (int i = 0; i < 100; ++i) {
        std::string key = "k";
        key += std::to_string(i);
        ini::setValue(key.c_str(), "v");
    }
    unsigned seen = 0;
    for (const ini::Node* head : ini::g_table) {
        int last = -1;
        const ini::Node* previous = nullptr;
        for (const ini::Node* node = head; node; node = node->next) {
            const ini::Entry* entry = static_cast<const ini::Entry*>(node->value);
            const int index = std::stoi(entry->key.c_str() + 1);
            EXPECT_GT(index, last);
            EXPECT_EQ(node->previous, previous);
            // node->key is the entry's own key text, the same pointer, not a separate copy.
            EXPECT_EQ(node->key, entry->key.c_str());
            EXPECT_TRUE(entry->extra.empty());
            last = index;
            previous = node;
            ++seen;
        }
    }
    EXPECT_EQ(seen, 100u);
}

// Settings files in a temporary folder, removed afterwards.
class IniFileOnDisk : public IniFile {
protected:
    void SetUp() override
    {
        IniFile::SetUp();
        // mkdtemp fills in the XXXXXX in place, so pattern then names the created folder.
        char pattern[] = "/tmp/velmara-ini-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        // remove_all deletes the folder together with any files the test left in it.
        std::filesystem::remove_all(folder_);
        IniFile::TearDown();
    }
    std::string path(const char* name) const { return folder_ + "/" + name; }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    bool save(const std::string& path)
    {
        velmara::filesystem::StorageFile file(velmara::String(path.c_str()), nullptr);
        return ini::save(&file);
    }

    std::string folder_;
};

// The keys of the game and their defaults: six buckets, one key each.
void setGameDefaults()
{
    ini::setBool("game_cursor", true);
    ini::setFloat("snd_volume", 0.75f);
    ini::setBool("scr_windowed", false);
    ini::setFloat("mus_volume", 0.45f);
    ini::setBool("scr_vsync", true);
    ini::setInt("user_profile", 16311);
}

// Two keys of one bucket, the first added first.
void keysOfOneBucket(std::string* first, std::string* second)
{
    // The bucket is taken as the low four bits of crc32 over the key's bytes. Keys "b0", "b1" and
    // so on are tried until one lands in the same bucket as "a".
    const unsigned bucket = velmara::crc32(1, "a") & 15;
    *first = "a";
    for (int i = 0;; ++i) {
        *second = "b";
        *second += std::to_string(i);
        if ((velmara::crc32(second->size(), second->data()) & 15) == bucket)
            return;
    }
}

TEST_F(IniFileOnDisk, SavedBytesFollowTheBuckets)
{
    setGameDefaults();
    ASSERT_TRUE(save(path("ruvogame.ini")));
    // Buckets are written in table order, so user_profile comes first though it was set last. Each
    // line is key, tab, "= ", value and CR LF.
    EXPECT_EQ(read(path("ruvogame.ini")),
        "user_profile\t= 16311\r\n"
        "game_cursor\t= true\r\n"
        "snd_volume\t= 0.750000\r\n"
        "scr_windowed\t= false\r\n"
        "mus_volume\t= 0.450000\r\n"
        "scr_vsync\t= true\r\n");
    // A save that succeeds clears g_dirty.
    EXPECT_EQ(ini::g_dirty, 0);
}

TEST_F(IniFileOnDisk, QuotesAndNewestFirstInABucket)
{
    std::string older;
    std::string newer;
    keysOfOneBucket(&older, &newer);
    ini::setValue(older.c_str(), "a b");
    ini::setValue(newer.c_str(), "ab");
    ASSERT_TRUE(save(path("q.ini")));
    // Within one bucket the newer key is written before the older one. A value with a space is
    // written in quotes.
    EXPECT_EQ(read(path("q.ini")), newer + "\t= ab\r\n" + older + "\t= \"a b\"\r\n");

    ini::clear();
    // Tabs, '=' and ';' also force quotes, and an empty value is written bare after "= ".
    for (const char* v : {"t\tab", "x=y", "x;y", ""}) {
        ini::setValue("k", v);
        ASSERT_TRUE(save(path("v.ini")));
        const std::string expected = *v ? "k\t= \"" + std::string(v) + "\"\r\n" : "k\t= \r\n";
        EXPECT_EQ(read(path("v.ini")), expected) << v;
    }
}

TEST_F(IniFileOnDisk, SavedFileReadsBackToTheSameTable)
{
    setGameDefaults();
    ini::setValue("name", "two words");
    ini::setValue("percent", "%1 and %2");
    ini::setValue("a%1", "captured?");
    ASSERT_TRUE(save(path("r.ini")));
    // '%' in keys and values is written out unchanged.
    EXPECT_NE(read(path("r.ini")).find("a%1\t= captured?\r\n"), std::string::npos);

    ini::clear();
    velmara::filesystem::StorageFile file(velmara::String(path("r.ini").c_str()), nullptr);
    ASSERT_TRUE(ini::load(&file));
    // The file is still open after load returns.
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(value("name"), "two words");
    EXPECT_EQ(value("percent"), "%1 and %2");
    EXPECT_EQ(value("a%1"), "captured?");
    EXPECT_EQ(value("snd_volume"), "0.750000");
    EXPECT_EQ(ini::getInt("user_profile"), 16311);
    // Six defaults plus the three keys added above.
    EXPECT_EQ(entryCount(), 9u);
    EXPECT_EQ(ini::g_dirty, 0);
}

TEST_F(IniFileOnDisk, EntriesThatCannotBeWrittenFailTheSave)
{
    ini::setValue("short", "ok");
    ini::setValue("long", std::string(600, 'x').c_str());
    // The 600-character line cannot be written. The file still gets the lines that fit, save
    // returns false and g_dirty stays 1.
    EXPECT_FALSE(save(path("long.ini")));
    EXPECT_EQ(ini::g_dirty, 1);
    EXPECT_EQ(read(path("long.ini")), "short\t= ok\r\n");

    // The longest line that fits: 511 characters with its CR LF.
    ini::clear();
    // "k\t= " is 4 bytes and CR LF 2 more, so 505 'y's give exactly 511. One more 'y' makes 512,
    // which fails.
    ini::setValue("k", std::string(511 - 6, 'y').c_str());
    EXPECT_TRUE(save(path("edge.ini")));
    EXPECT_EQ(read(path("edge.ini")).size(), 511u);
    ini::setValue("k", std::string(511 - 5, 'y').c_str());
    EXPECT_FALSE(save(path("edge.ini")));

    // A line break in a value would read back as two lines.
    ini::clear();
    ini::setValue("k", "line\r\nbreak");
    ini::setValue("short", "ok");
    EXPECT_FALSE(save(path("break.ini")));
    // The entry with a line break is left out like the overlong one, and the rest are still
    // written.
    EXPECT_EQ(read(path("break.ini")), "short\t= ok\r\n");
    EXPECT_EQ(ini::g_dirty, 1);
}

TEST_F(IniFileOnDisk, SaveCreatesFoldersAndReportsAFailedCreate)
{
    ini::setValue("k", "v");
    // Missing folders on the path are created.
    ASSERT_TRUE(save(path("deep/er/s.ini")));
    EXPECT_EQ(read(path("deep/er/s.ini")), "k\t= v\r\n");

    write(path("plain"), "x");
    ini::setValue("k", "w");
    // "plain" is a file, so no folder can be made there. The save fails and keeps g_dirty, and a
    // null file fails too.
    EXPECT_FALSE(save(path("plain/s.ini")));
    EXPECT_EQ(ini::g_dirty, 1);
    EXPECT_FALSE(ini::save(nullptr));
}

// The file as the last good save left it: every key of setGameDefaults.
const char kDefaultsText[] = "user_profile\t= 16311\r\n"
                             "game_cursor\t= true\r\n"
                             "snd_volume\t= 0.750000\r\n"
                             "scr_windowed\t= false\r\n"
                             "mus_volume\t= 0.450000\r\n"
                             "scr_vsync\t= true\r\n";

TEST_F(IniFileOnDisk, ASaveThatFailsHalfWayKeepsTheOldFile)
{
    setGameDefaults();
    ASSERT_TRUE(save(path("ruvogame.ini")));
    ini::setFloat("snd_volume", 0.25f);
    ini::setBool("game_cursor", false);
    using platform::FileStep;
    // A disk full at the third line, then a flush and a rename that fail.
    const std::pair<FileStep, int> failures[] = {{FileStep::Write, 2}, {FileStep::Write, 0},
                                                 {FileStep::Flush, 0}, {FileStep::Move, 0}};
    for (const auto& [step, passing] : failures) {
        // The named step passes `passing` times and is then refused. refused() proves the failure
        // really happened.
        testsupport::FailingFileStep failing(step, passing);
        EXPECT_FALSE(save(path("ruvogame.ini")));
        EXPECT_GE(failing.refused(), 1);
        EXPECT_EQ(ini::g_dirty, 1);
        // After every failure the target holds the last good bytes and no .tmp file remains.
        EXPECT_EQ(read(path("ruvogame.ini")), kDefaultsText);
        EXPECT_FALSE(std::filesystem::exists(path("ruvogame.ini.tmp")));
    }

    // The old file loads; the values in memory are saved once the disk has room.
    const std::string newText = [] {
        std::string text(kDefaultsText);
        // The first "true" in the text is game_cursor's, matching the two values changed above.
        text.replace(text.find("true"), 4, "false");
        text.replace(text.find("0.750000"), 8, "0.250000");
        return text;
    }();
    // Once nothing is refused, the same in-memory values save and g_dirty clears.
    ASSERT_TRUE(save(path("ruvogame.ini")));
    EXPECT_EQ(read(path("ruvogame.ini")), newText);
    EXPECT_EQ(ini::g_dirty, 0);
}

TEST_F(IniFileOnDisk, AProcessKilledBeforeTheRenameLeavesALoadableOldFile)
{
    setGameDefaults();
    ASSERT_TRUE(save(path("ruvogame.ini")));
    ini::setFloat("snd_volume", 0.25f);
    // Killed while writing, with the temporary file just emptied.
    ASSERT_TRUE(testsupport::killedAtFileStep(platform::FileStep::Write, [this] { save(path("ruvogame.ini")); }));
    EXPECT_EQ(read(path("ruvogame.ini")), kDefaultsText);
    // Killed with every byte written, before the rename.
    ASSERT_TRUE(testsupport::killedAtFileStep(platform::FileStep::Move, [this] { save(path("ruvogame.ini")); }));
    EXPECT_EQ(read(path("ruvogame.ini")), kDefaultsText);
    // The .tmp file keeps the new values, but the target still holds the old ones.
    EXPECT_NE(read(path("ruvogame.ini.tmp")).find("0.250000"), std::string::npos);

    ini::clear();
    velmara::filesystem::StorageFile file(velmara::String(path("ruvogame.ini").c_str()), nullptr);
    ASSERT_TRUE(ini::load(&file));
    EXPECT_EQ(value("snd_volume"), "0.750000");
    // Only the six old entries load, and nothing comes from the .tmp file.
    EXPECT_EQ(entryCount(), 6u);
}

TEST_F(IniFileOnDisk, LoadKeepsDefaultsTheFileLacks)
{
    setGameDefaults();
    // The second line uses spaces instead of a tab, and both forms read.
    write(path("old.ini"), "scr_windowed\t= true\r\nmus_volume = 0.1\r\n");
    velmara::filesystem::StorageFile file(velmara::String(path("old.ini").c_str()), nullptr);
    ASSERT_TRUE(ini::load(&file));
    EXPECT_TRUE(ini::getBool("scr_windowed"));
    EXPECT_EQ(ini::getFloat("mus_volume"), 0.1f);
    EXPECT_EQ(ini::getFloat("snd_volume"), 0.75f);
    EXPECT_TRUE(ini::getBool("scr_vsync"));
    EXPECT_TRUE(ini::getBool("game_cursor"));
    EXPECT_EQ(ini::g_dirty, 0);
}

TEST_F(IniFileOnDisk, FailedLoadLeavesTheTable)
{
    setGameDefaults();
    ini::g_dirty = 0;
    velmara::filesystem::StorageFile missing(velmara::String(path("none.ini").c_str()), nullptr);
    // A missing file and a null file both fail without touching the table.
    EXPECT_FALSE(ini::load(&missing));
    EXPECT_FALSE(ini::load(nullptr));
    EXPECT_EQ(entryCount(), 6u);
    EXPECT_EQ(value("snd_volume"), "0.750000");
}

TEST_F(IniFileOnDisk, LargeFilesAreReadWhole)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "key" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
    // More than 8192 bytes, the size at which load moves to a heap buffer.
    ASSERT_GT(text.size(), 8192u);
    write(path("big.ini"), text);
    velmara::filesystem::StorageFile file(velmara::String(path("big.ini").c_str()), nullptr);
    ASSERT_TRUE(ini::load(&file));
    EXPECT_EQ(entryCount(), 1000u);
    EXPECT_EQ(ini::getInt("key999"), 999);

    // Exactly 8192 bytes goes to the heap buffer, one less stays on the stack.
    for (size_t size : {8191u, 8192u}) {
        ini::clear();
        std::string exact = "last = end";
        // Leading line breaks pad the file to exactly size bytes, so the only entry ends at the
        // buffer's last byte with no line break after it.
        exact.insert(0, size - exact.size(), '\n');
        write(path("exact.ini"), exact);
        velmara::filesystem::StorageFile f(velmara::String(path("exact.ini").c_str()), nullptr);
        ASSERT_TRUE(ini::load(&f)) << size;
        EXPECT_EQ(value("last"), "end") << size;
    }
}

} // namespace
