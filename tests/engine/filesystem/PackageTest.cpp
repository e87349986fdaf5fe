/*
 * Tests the dpak package format from start to finish. PackageWriter builds a package in memory,
 * the fixture's mount writes it into a temporary folder and opens a PackageProvider on it, and
 * entries are then read through the provider's own find, first and next or through findFile over
 * the global provider list. The helpers make content that is the same for a given seed: textBytes
 * gives repetitive text that compresses, and randomBytes gives noise that hardly does. readWhole
 * opens, reads and closes any File. TearDown empties the global provider list, so a provider
 * registered in one test is not left behind for the next.
 */
#include "engine/filesystem/File.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/filesystem/StorageProvider.h"
#include "platform/system/Files.h"
#include "tests/support/FileSteps.h"
#include "tests/support/TempFolder.h"
#include "tools/dpak/PackageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using dpak::Bytes;
using dpak::PackageWriter;
using testsupport::TempFolder;
using velmara::String;
namespace fs = velmara::filesystem;

// Appends words picked by a seeded mt19937 until at least size bytes exist, so the same seed
// always gives the same compressible text; size 0 returns an empty vector without drawing.
Bytes textBytes(size_t size, unsigned seed)
{
    static const char* words[] = {"<building ", "name=\"farm\" ", "rocks=\"12\" ", "/>\r\n", "woods ", "mana "};
    std::mt19937 random(seed);
    Bytes out;
    while (out.size() < size) {
        // The modulus 6 matches the six words of the table, so a word added to the table also
        // needs this count changed.
        const char* word = words[random() % 6];
        out.insert(out.end(), word, word + std::char_traits<char>::length(word));
    }
    // The last word usually overshoots the size, and resize cuts it back to exactly size bytes.
    out.resize(size);
    return out;
}

// "e0", "e1", ...: built with snprintf, as GCC 12's optimiser warns
// falsely (-Wrestrict) about a literal added to a std::string.
std::string entryName(size_t i)
{
    char name[24];
    std::snprintf(name, sizeof(name), "e%zu", i);
    return name;
}

// Each byte is the low 8 bits of one mt19937 draw, so the output repeats for a seed but has no
// pattern for a compressor to use.
Bytes randomBytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out)
        b = static_cast<uint8_t>(random());
    return out;
}

// The whole content of a file through its interface, or nothing on failure.
bool readWhole(fs::File* file, Bytes& out)
{
    // A null file, for example a findFile miss, turns into a false result here, so callers can
    // assert on one bool.
    if (!file || !file->open())
        return false;
    // assign replaces any earlier content, so a reused vector ends up exactly size() bytes long,
    // and an empty entry leaves it empty.
    out.assign(file->size(), 0);
    bool ok = file->read(out.data(), file->size());
    // The file is closed even when the read failed; the result of close is not checked.
    file->close();
    return ok;
}

class PackageTest : public ::testing::Test {
protected:
    void TearDown() override { fs::removeAllProviders(); }

    // Writes the package into the temp folder under name, with a non-fatal check that the write
    // worked, and returns a provider opened on that path. The provider is not registered; tests
    // that need findFile pass it to addProvider themselves.
    std::unique_ptr<fs::PackageProvider> mount(const PackageWriter& writer, const char* name = "data.dpak")
    {
        std::string path = dir.file(name);
        EXPECT_TRUE(writer.write(path));
        return std::make_unique<fs::PackageProvider>(String(path.c_str()));
    }

    // Holds every package and loose file a test writes; most tests reuse the default name
    // "data.dpak".
    TempFolder dir;
};

TEST_F(PackageTest, TheFormatIsLaidOutByteForByte)
{
    PackageWriter writer;
    // A single stored two-byte entry keeps the expected bytes short enough to write out in full.
    ASSERT_TRUE(writer.add("a", Bytes{'x', 'y'}, dpak::kStored));
    const Bytes expected = {'d', 'p', 'a', 'k', 1, 0, 0, 0, 0, 0, 0, 0,  // magic, u64 count
                            0,                                          // type
                            2, 0, 0, 0, 0, 0, 0, 0,                     // unpacked, reserved
                            2, 0, 0, 0, 0, 0, 0, 0,                     // packed, reserved
                            1, 0, 0, 0, 'a', 'x', 'y'};                 // name length, name, data
    EXPECT_EQ(writer.bytes(), expected);
}

TEST_F(PackageTest, EveryEntryTypeReadsBackThroughFindFile)
{
    const Bytes stored = randomBytes(3000, 1);
    const Bytes lzo = textBytes(70000, 2);
    const Bytes zlib = textBytes(50000, 3);
    PackageWriter writer;
    ASSERT_TRUE(writer.add("gfx/stored.bin", stored, dpak::kStored));
    ASSERT_TRUE(writer.add("levels/lvl1.xml", lzo, dpak::kLzo));
    // An entry whose type number the reader does not know. Below, findFile misses it and
    // first/next skip it, yet indexValid still holds.
    writer.addRaw(3, 4, 4, "unknown/kind", Bytes{1, 2, 3, 4});
    ASSERT_TRUE(writer.add("settings.xml", zlib, dpak::kZlib));
    auto package = mount(writer);
    EXPECT_TRUE(package->indexValid());
    fs::addProvider(package.get());

    Bytes out;
    ASSERT_TRUE(readWhole(fs::findFile(String("gfx/stored.bin")), out));
    EXPECT_EQ(out, stored);
    ASSERT_TRUE(readWhole(fs::findFile(String("levels/lvl1.xml")), out));
    EXPECT_EQ(out, lzo);
    ASSERT_TRUE(readWhole(fs::findFile(String("settings.xml")), out));
    EXPECT_EQ(out, zlib);
    EXPECT_EQ(fs::findFile(String("unknown/kind")), nullptr);

    unsigned count = 0;
    // The count of 3 shows that iteration lists only the three known entry types.
    for (fs::File* file = package->first(); file; file = package->next(file))
        ++count;
    EXPECT_EQ(count, 3u);
}

TEST_F(PackageTest, EntriesReadOneAfterAnotherAndSideBySideKeepTheirOwnBytes)
{
    // Sizes below, at and above the buffers handed from entry to entry, in
    // an order where a kept buffer is too small for the next entry.
    const size_t sizes[] = {300, 5000, 4096, 20, 70000, 4097, 1, 0, 66000, 3000};
    std::vector<Bytes> contents;
    PackageWriter writer;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        contents.push_back(textBytes(sizes[i], unsigned(10 + i)));
        // Odd indices are packed with LZO and even ones with zlib, so consecutive reads switch
        // between the two decoders.
        ASSERT_TRUE(writer.add(entryName(i), contents.back(), i % 2 ? dpak::kLzo : dpak::kZlib));
    }
    auto package = mount(writer);
    fs::addProvider(package.get());
    // The second pass reads every entry again after each one has already been opened and closed
    // once.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(sizes); ++i) {
            SCOPED_TRACE(i);
            Bytes out;
            ASSERT_TRUE(readWhole(fs::findFile(String(entryName(i).c_str())), out));
            EXPECT_EQ(out, contents[i]);
        }
    }
    // Open together, each entry keeps its bytes while the others come and go.
    fs::File* first = fs::findFile(String("e0"));
    fs::File* second = fs::findFile(String("e3"));
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->open());
    ASSERT_TRUE(second->open());
    Bytes other;
    // e9 (3000 bytes) and e1 (5000 bytes) are opened and closed while e0 (300 bytes) stays open,
    // and e3 is closed in between. e0 must still read back its own 300 bytes.
    ASSERT_TRUE(readWhole(fs::findFile(String("e9")), other));
    second->close();
    ASSERT_TRUE(readWhole(fs::findFile(String("e1")), other));
    Bytes out(first->size());
    ASSERT_TRUE(first->read(out.data(), first->size()));
    EXPECT_EQ(out, contents[0]);
    first->close();
}

TEST_F(PackageTest, PiecewiseReadsSeeksAndBounds)
{
    const Bytes data = textBytes(1000, 4);
    for (dpak::EntryType type : {dpak::kStored, dpak::kLzo, dpak::kZlib}) {
        PackageWriter writer;
        ASSERT_TRUE(writer.add("e", data, type));
        // A second entry follows directly, so a read that ran past the end of "e" would find these
        // 0xEE bytes next to it.
        ASSERT_TRUE(writer.add("next", Bytes(10, 0xEE), dpak::kStored));
        auto package = mount(writer);
        fs::File* file = package->find(String("e"));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->size(), 1000u);
        ASSERT_TRUE(file->open());
        uint8_t buffer[16];
        // Seeking to 990 and reading 10 bytes ends exactly at the size of 1000, which is allowed
        // and leaves the position equal to the size.
        ASSERT_TRUE(file->seek(990));
        ASSERT_TRUE(file->read(buffer, 10));
        EXPECT_TRUE(std::equal(buffer, buffer + 10, data.begin() + 990));
        EXPECT_EQ(file->position(), 1000u);
        // Past the end is refused, never served from the next entry.
        ASSERT_TRUE(file->seek(995));
        // 995 + 6 = 1001 is past the size of 1000, so the read is refused as a whole and the
        // position stays at 995.
        EXPECT_FALSE(file->read(buffer, 6)) << "type " << int(type);
        EXPECT_EQ(file->position(), 995u);
        // A zero-length read succeeds even at a non-zero position, while a null buffer with a
        // length of 1 fails.
        EXPECT_TRUE(file->read(buffer, 0));
        EXPECT_FALSE(file->read(nullptr, 1));
        ASSERT_TRUE(file->seek(0));
        ASSERT_TRUE(file->read(buffer, 16));
        EXPECT_TRUE(std::equal(buffer, buffer + 16, data.begin()));
        EXPECT_TRUE(file->close());
        // After close, compressed entries report closed and refuse reads, but a stored entry still
        // reports open.
        if (type != dpak::kStored) {
            EXPECT_FALSE(file->isOpen());
            EXPECT_FALSE(file->read(buffer, 1));
            // Opening again unpacks again.
            Bytes out;
            ASSERT_TRUE(readWhole(file, out));
            EXPECT_EQ(out, data);
        } else {
            EXPECT_TRUE(file->isOpen());
        }
    }
}

TEST_F(PackageTest, OpeningAnOpenEntryRewindsWithoutUnpackingAgain)
{
    PackageWriter writer;
    ASSERT_TRUE(writer.add("e", textBytes(500, 5), dpak::kZlib));
    auto package = mount(writer);
    fs::File* file = package->find(String("e"));
    ASSERT_TRUE(file->open());
    uint8_t buffer[10];
    ASSERT_TRUE(file->read(buffer, 10));
    // Only the rewind can be seen here: after 10 bytes are read, a second open puts the position
    // back at 0.
    ASSERT_TRUE(file->open());
    EXPECT_EQ(file->position(), 0u);
    file->close();
}

TEST_F(PackageTest, NamesAreNormalisedAndReadWhole)
{
    // A 600-character name with a slash at index 100, packed with LZO, must come back unchanged
    // both from find and from path().
    std::string longName(600, 'n');
    longName[100] = '/';
    PackageWriter writer;
    // The writer stores the backslash as a forward slash, and find does not convert its argument,
    // so only the slashed form is found.
    ASSERT_TRUE(writer.add("a\\b.txt", Bytes{'1'}, dpak::kStored));
    ASSERT_TRUE(writer.add("c:/x", Bytes{'2'}, dpak::kStored));
    ASSERT_TRUE(writer.add(longName, Bytes{'3'}, dpak::kLzo));
    ASSERT_TRUE(writer.add("./dot", Bytes{'4'}, dpak::kStored));
    auto package = mount(writer);
    EXPECT_NE(package->find(String("a/b.txt")), nullptr);
    EXPECT_EQ(package->find(String("a\\b.txt")), nullptr);
    // The drive letter is upper-cased when the package is written; lookups are exact, so the
    // lower-case form misses.
    EXPECT_NE(package->find(String("C:/x")), nullptr);
    EXPECT_EQ(package->find(String("c:/x")), nullptr);
    EXPECT_NE(package->find(String("./dot")), nullptr);  // only normalised, not resolved
    fs::File* file = package->find(String(longName.c_str()));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::string(file->path().c_str()), longName);
    Bytes out;
    ASSERT_TRUE(readWhole(file, out));
    EXPECT_EQ(out, Bytes{'3'});
    // Package entries keep the exact case of their names.
    EXPECT_EQ(package->find(String("A/B.TXT")), nullptr);
}

TEST_F(PackageTest, EmptyPackagesAndEmptyEntries)
{
    // A package with no entries is still a valid index, and iterating it yields nothing.
    PackageWriter none;
    auto empty = mount(none, "empty.dpak");
    EXPECT_TRUE(empty->indexValid());
    EXPECT_EQ(empty->first(), nullptr);

    PackageWriter writer;
    // Zero-size entries of each type open and report open, accept a 0-byte read and refuse a
    // 1-byte read.
    ASSERT_TRUE(writer.add("stored0", Bytes(), dpak::kStored));
    ASSERT_TRUE(writer.add("lzo0", Bytes(), dpak::kLzo));
    ASSERT_TRUE(writer.add("zlib0", Bytes(), dpak::kZlib));
    auto package = mount(writer);
    for (const char* name : {"stored0", "lzo0", "zlib0"}) {
        fs::File* file = package->find(String(name));
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->size(), 0u);
        ASSERT_TRUE(file->open()) << name;
        EXPECT_TRUE(file->isOpen()) << name;
        uint8_t byte;
        EXPECT_TRUE(file->read(&byte, 0));
        EXPECT_FALSE(file->read(&byte, 1));
        file->close();
    }
}

TEST_F(PackageTest, ADuplicateNameKeepsTheFirstEntry)
{
    PackageWriter writer;
    ASSERT_TRUE(writer.add("same", Bytes{'a'}, dpak::kStored));
    // The second "same" is a zlib entry holding 'b'; only the first one's 'a' is served, and the
    // entry after the duplicate is still indexed.
    ASSERT_TRUE(writer.add("same", Bytes{'b'}, dpak::kZlib));
    ASSERT_TRUE(writer.add("after", Bytes{'c'}, dpak::kStored));
    auto package = mount(writer);
    EXPECT_TRUE(package->indexValid());
    Bytes out;
    ASSERT_TRUE(readWhole(package->find(String("same")), out));
    EXPECT_EQ(out, Bytes{'a'});
    EXPECT_NE(package->find(String("after")), nullptr);
}

TEST_F(PackageTest, DeclaredSizesThatDisagreeWithTheStreamFailToOpen)
{
    const Bytes data = textBytes(4000, 6);
    Bytes lzo, zlib;
    // The streams are packed by hand so that addRaw can pair them with declared sizes that do not
    // match.
    ASSERT_TRUE(dpak::packLzo(data, lzo));
    ASSERT_TRUE(dpak::packZlib(data, zlib));
    PackageWriter writer;
    auto size = static_cast<uint32_t>(data.size());
    // The declared unpacked size is one too large or one too small for the same LZO stream;
    // opening must fail and leave the entry closed.
    writer.addRaw(1, size + 1, uint32_t(lzo.size()), "lzo+1", lzo);
    writer.addRaw(1, size - 1, uint32_t(lzo.size()), "lzo-1", lzo);
    writer.addRaw(2, size + 1, uint32_t(zlib.size()), "zlib+1", zlib);  // stream ends early
    writer.addRaw(2, size - 1, uint32_t(zlib.size()), "zlib-1", zlib);  // stream does not end
    // The same stream with its true size, as a control that must read back the original 4000
    // bytes.
    writer.addRaw(1, size, uint32_t(lzo.size()), "lzo", lzo);
    auto package = mount(writer);
    for (const char* name : {"lzo+1", "lzo-1", "zlib+1", "zlib-1"}) {
        fs::File* file = package->find(String(name));
        ASSERT_NE(file, nullptr) << name;
        EXPECT_FALSE(file->open()) << name;
        EXPECT_FALSE(file->isOpen()) << name;
    }
    Bytes out;
    ASSERT_TRUE(readWhole(package->find(String("lzo")), out));
    EXPECT_EQ(out, data);

    // The check of every entry finds each of them, and a stored entry
    // shorter than its size, beside a good entry a reader holds open.
    const std::pair<const char*, uint32_t> bad[] = {{"lzo+1", size + 1}, {"lzo-1", size - 1}, {"zlib+1", size + 1},
                                                    {"zlib-1", size - 1}, {"stored", size + 1}, {nullptr, size}};
    // Each row builds its own small package, rewriting one.dpak every round. The nullptr row adds
    // nothing beside the good entry and so must pass every check.
    for (const auto& [name, declared] : bad) {
        SCOPED_TRACE(name ? name : "all good");
        PackageWriter one;
        // The good entry comes first and is opened and seeked to 7 before the checks run.
        // Afterwards it must still be open at position 7.
        one.addRaw(1, size, uint32_t(lzo.size()), "good", lzo);
        if (name != nullptr) {
            // The first letter of the name picks the raw type: 1 with the LZO stream, 2 with the
            // zlib stream, and 0 with the unpacked data for "stored".
            const uint8_t type = name[0] == 'l' ? 1 : name[0] == 'z' ? 2 : 0;
            const Bytes& bytes = type == 1 ? lzo : type == 2 ? zlib : data;
            // For "stored" the declared size is 4001 while the packed size and the data are 4000
            // bytes.
            one.addRaw(type, declared, uint32_t(bytes.size()), name, bytes);
        }
        auto checked = mount(one, "one.dpak");
        fs::File* good = checked->find(String("good"));
        ASSERT_TRUE(good->open());
        ASSERT_TRUE(good->seek(7));
        // A stored entry's sizes are its index's own: they refuse the index.
        EXPECT_EQ(checked->indexValid() && checked->verifyEntries(), name == nullptr);
        EXPECT_TRUE(good->isOpen());
        EXPECT_EQ(good->position(), 7u);
        good->close();
    }
}

TEST_F(PackageTest, APackageThatCannotBeMappedIsReadFromTheFileWithTheSameBytes)
{
    const Bytes stored = randomBytes(5000, 20);
    const Bytes lzo = textBytes(70000, 21);
    const Bytes zlib = textBytes(50000, 22);
    Bytes zlibPacked;
    ASSERT_TRUE(dpak::packZlib(zlib, zlibPacked));
    PackageWriter writer;
    ASSERT_TRUE(writer.add("stored", stored, dpak::kStored));
    ASSERT_TRUE(writer.add("lzo", lzo, dpak::kLzo));
    ASSERT_TRUE(writer.add("zlib", zlib, dpak::kZlib));
    ASSERT_TRUE(writer.add("stored0", Bytes(), dpak::kStored));
    ASSERT_TRUE(writer.add("lzo0", Bytes(), dpak::kLzo));
    ASSERT_TRUE(writer.add("zlib0", Bytes(), dpak::kZlib));
    // The zlib stream with a declared size one byte too large, so the stream ends before the
    // declared size is reached.
    writer.addRaw(2, uint32_t(zlib.size()) + 1, uint32_t(zlibPacked.size()), "zlib+1", zlibPacked);
    ASSERT_TRUE(writer.add("after", Bytes(10, 0xEE), dpak::kStored));
    // The mapped copy of the same package serves as the reference for the unmapped one.
    auto mapped = mount(writer, "mapped.dpak");
    std::unique_ptr<fs::PackageProvider> unmapped;
    {
        // While refused lives, the Map file step is refused, so this mount has to fall back to
        // reading the package from the file. A count of exactly one refusal shows that mount tried
        // to map once.
        testsupport::FailingFileStep refused(platform::FileStep::Map, 0);
        unmapped = mount(writer, "unmapped.dpak");
        ASSERT_EQ(refused.refused(), 1) << "the package was not mapped at mount";
    }
    ASSERT_TRUE(unmapped->indexValid());

    const Bytes after(10, 0xEE);
    const std::pair<const char*, const Bytes*> entries[] = {
        {"stored", &stored}, {"lzo", &lzo}, {"zlib", &zlib}, {"after", &after}};
    for (const auto& [name, expected] : entries) {
        SCOPED_TRACE(name);
        Bytes fromView, fromFile;
        ASSERT_TRUE(readWhole(mapped->find(String(name)), fromView));
        ASSERT_TRUE(readWhole(unmapped->find(String(name)), fromFile));
        EXPECT_EQ(fromView, *expected);
        EXPECT_EQ(fromFile, *expected);
    }
    for (const char* name : {"stored0", "lzo0", "zlib0"}) {
        // out starts with one byte, so an empty result shows that readWhole reset it.
        Bytes out{1};
        ASSERT_TRUE(readWhole(unmapped->find(String(name)), out)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
    // A stream that ends short still fails to open.
    fs::File* damaged = unmapped->find(String("zlib+1"));
    ASSERT_NE(damaged, nullptr);
    // The check of the declared size holds on the file-reading path as well.
    EXPECT_FALSE(damaged->open());

    // Piecewise reads of a stored entry come from their own place in the
    // file and never run into the next entry.
    fs::File* file = unmapped->find(String("stored"));
    ASSERT_TRUE(file->open());
    uint8_t buffer[16];
    // 4990 + 10 = 5000 reaches exactly the end of the 5000-byte entry; 4995 + 6 would go past it,
    // and the "lzo" entry is next in the file.
    ASSERT_TRUE(file->seek(4990));
    ASSERT_TRUE(file->read(buffer, 10));
    EXPECT_TRUE(std::equal(buffer, buffer + 10, stored.begin() + 4990));
    ASSERT_TRUE(file->seek(4995));
    EXPECT_FALSE(file->read(buffer, 6));
    ASSERT_TRUE(file->seek(7));
    ASSERT_TRUE(file->read(buffer, 16));
    EXPECT_TRUE(std::equal(buffer, buffer + 16, stored.begin() + 7));
    file->close();
}

TEST_F(PackageTest, AMissingPackageGivesAnEmptyProvider)
{
    // A path with no file behind it gives a provider with an invalid index and no entries instead
    // of an error.
    fs::PackageProvider package(String(dir.file("missing.dpak").c_str()));
    EXPECT_FALSE(package.indexValid());
    EXPECT_EQ(package.first(), nullptr);
}

TEST_F(PackageTest, APackageMountedAfterAFolderIsSearchedSecond)
{
    // The loose copy sits under "game", the folder the StorageProvider below is rooted at, so both
    // providers offer the same relative path.
    dir.write("game/levels/lvl1.xml", "loose");
    PackageWriter writer;
    ASSERT_TRUE(writer.add("levels/lvl1.xml", Bytes{'p', 'a', 'c', 'k'}, dpak::kZlib));
    ASSERT_TRUE(writer.add("levels/lvl2.xml", Bytes{'t', 'w', 'o'}, dpak::kLzo));
    auto package = mount(writer);
    fs::StorageProvider folder(String(dir.file("game").c_str()));
    // The folder is registered before the package, so findFile asks it first; lvl2 exists only in
    // the package and is found there.
    fs::addProvider(&folder);
    fs::addProvider(package.get());

    Bytes out;
    ASSERT_TRUE(readWhole(fs::findFile(String("levels/lvl1.xml")), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "loose");
    ASSERT_TRUE(readWhole(fs::findFile(String("levels/lvl2.xml")), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "two");

    // The other order puts the package first.
    fs::removeAllProviders();
    // With the package registered first, its "pack" content shadows the loose file.
    fs::addProvider(package.get());
    fs::addProvider(&folder);
    ASSERT_TRUE(readWhole(fs::findFile(String("levels/lvl1.xml")), out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "pack");
}

TEST_F(PackageTest, ThreadsReadingDifferentEntriesGetTheirOwnBytes)
{
    const Bytes a = randomBytes(40000, 7);
    const Bytes b = randomBytes(40000, 8);
    const Bytes c = textBytes(40000, 9);
    PackageWriter writer;
    ASSERT_TRUE(writer.add("a", a, dpak::kStored));
    ASSERT_TRUE(writer.add("b", b, dpak::kStored));
    ASSERT_TRUE(writer.add("c", c, dpak::kZlib));
    auto package = mount(writer);
    std::atomic<int> failures{0};
    // Each thread opens, reads and closes its own entry 20 times. Failures are counted in an
    // atomic, so all three threads can add to it.
    auto reader = [&](const char* name, const Bytes& expected) {
        fs::File* file = package->find(String(name));
        for (int round = 0; round < 20; ++round) {
            if (!file->open()) {
                ++failures;
                return;
            }
            Bytes out(expected.size());
            for (size_t at = 0; at < out.size(); at += 997) {
                // With 40000 bytes in 997-byte chunks there are 40 full chunks and a last one of
                // 120 bytes.
                uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(997, out.size() - at));
                if (!file->read(out.data() + at, chunk))
                    ++failures;
            }
            file->close();
            if (out != expected)
                ++failures;
        }
    };
    // std::cref is needed because std::thread copies its arguments, and the lambda takes the
    // expected bytes by reference.
    std::thread t1(reader, "a", std::cref(a));
    std::thread t2(reader, "b", std::cref(b));
    std::thread t3(reader, "c", std::cref(c));
    t1.join();
    t2.join();
    t3.join();
    EXPECT_EQ(failures, 0);
}

TEST_F(PackageTest, TheFolderPackerRoundTripsEveryFile)
{
    // Four files are written for packing: long runs of one letter, noise, text and an empty file.
    dir.write("src/levels/lvl1.xml", std::string(20000, 'x'));
    const Bytes noise = randomBytes(5000, 10);
    dir.write("src/gfx/noise.bin", std::string(noise.begin(), noise.end()));
    const Bytes text = textBytes(30000, 11);
    dir.write("src/settings.xml", std::string(text.begin(), text.end()));
    dir.write("src/empty", "");
    // A file under ".svn" that the packer leaves out, which is why the count below is 4 and not 5.
    dir.write("src/.svn/entries", "left out");
    for (dpak::Choice choice : {dpak::Choice::kSmallest, dpak::Choice::kStored, dpak::Choice::kLzo,
                                dpak::Choice::kZlib}) {
        std::string error;
        // Each choice packs the same folder again into out.dpak, overwriting the previous package.
        ASSERT_TRUE(dpak::packFolder(dir.file("src"), dir.file("out.dpak"), choice, &error)) << error;
        fs::PackageProvider package(String(dir.file("out.dpak").c_str()));
        EXPECT_TRUE(package.indexValid());
        unsigned count = 0;
        for (fs::File* file = package.first(); file; file = package.next(file)) {
            ++count;
            Bytes out;
            ASSERT_TRUE(readWhole(file, out)) << file->path().c_str();
            // Entry paths are relative to src, so prefixing "src/" finds the matching file on
            // disk.
            std::string disk = testsupport::readAll(dir.file("src/" + std::string(file->path().c_str())));
            EXPECT_EQ(std::string(out.begin(), out.end()), disk) << file->path().c_str();
        }
        EXPECT_EQ(count, 4u);
    }
    std::string error;
    // A missing source folder makes packFolder fail and fill the error text.
    EXPECT_FALSE(dpak::packFolder(dir.file("nothing"), dir.file("x.dpak"), dpak::Choice::kSmallest, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PackageTest, ThePackerPicksTheSmallestForm)
{
    PackageWriter writer;
    // addSmallest returns the type it kept: noise stays stored, while text gets one of the
    // compressed types.
    EXPECT_EQ(writer.addSmallest("noise", randomBytes(4000, 12)), dpak::kStored);
    EXPECT_NE(writer.addSmallest("text", textBytes(4000, 13)), dpak::kStored);
    EXPECT_EQ(writer.entryCount(), 2u);
}

} // namespace
