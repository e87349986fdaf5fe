// Damaged packages: each must be refused or its entry fail to open, with
// nothing read or written outside its buffers (the sanitizers watch).
#include "engine/filesystem/File.h"
#include "engine/filesystem/PackageProvider.h"
#include "tests/support/TempFolder.h"
#include "tools/dpak/PackageWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using dpak::Bytes;
using dpak::PackageWriter;
using testsupport::TempFolder;
using velmara::String;
namespace fs = velmara::filesystem;

Bytes sample(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>("abcab\n"[random() % 6]);
    return out;
}

void putU32(Bytes& bytes, size_t at, uint32_t value)
{
    if (at + 4 > bytes.size()) {
        ADD_FAILURE() << "field at " << at << " lies past the package";
        return;
    }
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class PackageDamageTest : public ::testing::Test {
protected:
    std::unique_ptr<fs::PackageProvider> load(const Bytes& bytes)
    {
        std::string path = dir.file("damaged.dpak");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::make_unique<fs::PackageProvider>(String(path.c_str()));
    }

    // Opens and reads every indexed entry; counts those that read whole.
    static unsigned readEverything(fs::PackageProvider& package)
    {
        unsigned good = 0;
        for (fs::File* file = package.first(); file; file = package.next(file)) {
            if (!file->open())
                continue;
            Bytes out(file->size());
            if (file->read(out.data(), file->size()))
                ++good;
            uint8_t byte;
            EXPECT_FALSE(file->read(&byte, 1));  // nothing past the end
            file->close();
        }
        return good;
    }

    TempFolder dir;
};

TEST_F(PackageDamageTest, TruncationAtEveryByteKeepsOnlyWholeEntries)
{
    PackageWriter writer;
    const Bytes a = sample(300, 1), b = sample(400, 2), c = sample(500, 3);
    ASSERT_TRUE(writer.add("stored", a, dpak::kStored));
    ASSERT_TRUE(writer.add("lzo", b, dpak::kLzo));
    ASSERT_TRUE(writer.add("zlib", c, dpak::kZlib));
    const Bytes whole = writer.bytes();

    // Where each entry ends in the file.
    std::vector<size_t> ends;
    size_t offset = 12;
    for (int i = 0; i < 3; ++i) {
        uint32_t packed = whole[offset + 9] | whole[offset + 10] << 8 | whole[offset + 11] << 16;
        uint32_t nameLength = whole[offset + 17];
        offset += 21 + nameLength + packed;
        ends.push_back(offset);
    }
    ASSERT_EQ(ends.back(), whole.size());

    for (size_t length = 0; length < whole.size(); ++length) {
        auto package = load(Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_FALSE(package->indexValid()) << length;
        unsigned whole_entries = 0;
        for (size_t end : ends)
            whole_entries += end <= length ? 1 : 0;
        unsigned indexed = 0;
        for (fs::File* file = package->first(); file; file = package->next(file))
            ++indexed;
        ASSERT_EQ(indexed, whole_entries) << length;
        EXPECT_EQ(readEverything(*package), whole_entries) << length;
    }
}

TEST_F(PackageDamageTest, WrongMagicIsRefused)
{
    PackageWriter writer;
    ASSERT_TRUE(writer.add("a", sample(10, 4), dpak::kStored));
    for (size_t at = 0; at < 4; ++at) {
        Bytes bytes = writer.bytes();
        bytes[at] ^= 0x20;
        auto package = load(bytes);
        EXPECT_FALSE(package->indexValid());
        EXPECT_EQ(package->first(), nullptr);
    }
}

TEST_F(PackageDamageTest, CountsThatCannotFitEndTheIndexQuickly)
{
    PackageWriter writer;
    ASSERT_TRUE(writer.add("a", sample(50, 5), dpak::kZlib));
    writer.setDeclaredCount(UINT64_MAX);
    auto start = std::chrono::steady_clock::now();
    auto package = load(writer.bytes());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(package->indexValid());
    EXPECT_EQ(readEverything(*package), 1u);  // what came before stays usable

    PackageWriter fewer;
    ASSERT_TRUE(fewer.add("a", sample(5, 6), dpak::kStored));
    ASSERT_TRUE(fewer.add("b", sample(5, 7), dpak::kStored));
    // One entry fewer than there are: the last one's bytes are left over.
    fewer.setDeclaredCount(1);
    auto one = load(fewer.bytes());
    EXPECT_FALSE(one->indexValid());
    EXPECT_EQ(one->find(String("b")), nullptr);
}

TEST_F(PackageDamageTest, LyingLengthsCannotRunPastTheEndOrWrapBack)
{
    PackageWriter writer;
    ASSERT_TRUE(writer.add("first", sample(20, 8), dpak::kStored));
    ASSERT_TRUE(writer.add("second", sample(20, 9), dpak::kStored));
    const Bytes good = writer.bytes();
    const size_t second = 12 + 21 + 5 + 20;

    // A packed size that would wrap a 32-bit offset back to the first header.
    Bytes wrapping = good;
    putU32(wrapping, second + 9, static_cast<uint32_t>(0x100000000ull - (second + 21 + 6)));
    Bytes loop = wrapping;
    putU32(loop, 4, 0xFFFFFFFF);
    for (const Bytes& bytes : {wrapping, loop}) {
        auto package = load(bytes);
        EXPECT_FALSE(package->indexValid());
        EXPECT_NE(package->find(String("first")), nullptr);
        EXPECT_EQ(package->find(String("second")), nullptr);
    }

    // Packed size one past the end of the file.
    Bytes pastEnd = good;
    putU32(pastEnd, second + 9, 21);
    EXPECT_EQ(load(pastEnd)->find(String("second")), nullptr);

    // A name longer than the file.
    Bytes longName = good;
    putU32(longName, second + 17, 0xFFFFFFF0);
    auto package = load(longName);
    EXPECT_FALSE(package->indexValid());
    EXPECT_NE(package->find(String("first")), nullptr);
}

// A stored entry's bytes are the entry: one that claims more than it
// stores, or less, is damage the index shows, and what came before it
// stays readable.
TEST_F(PackageDamageTest, AStoredEntryWhoseSizesDifferRefusesTheIndex)
{
    for (const uint32_t claimed : {40u, 11u, 9u, 5u}) {
        SCOPED_TRACE(claimed);
        PackageWriter writer;
        ASSERT_TRUE(writer.add("before", sample(30, 12), dpak::kStored));
        writer.addRaw(0, claimed, 10, "liar", sample(10, 10));
        ASSERT_TRUE(writer.add("tail", sample(30, 12), dpak::kStored));
        auto package = load(writer.bytes());
        EXPECT_FALSE(package->indexValid());
        EXPECT_EQ(package->find(String("liar")), nullptr);
        EXPECT_EQ(readEverything(*package), 1u);
    }
}

TEST_F(PackageDamageTest, UnpackedSizesNoStreamCouldReachAreRefusedUnallocated)
{
    const Bytes data = sample(100, 13);
    Bytes lzo, zlib;
    ASSERT_TRUE(dpak::packLzo(data, lzo));
    ASSERT_TRUE(dpak::packZlib(data, zlib));
    PackageWriter writer;
    writer.addRaw(1, 0xFFFFFFFF, uint32_t(lzo.size()), "lzo", lzo);
    writer.addRaw(2, 0xFFFFFFFF, uint32_t(zlib.size()), "zlib", zlib);
    writer.addRaw(2, 0x7FFFFFFF, 0, "nothing", Bytes());
    auto package = load(writer.bytes());
    for (const char* name : {"lzo", "zlib", "nothing"}) {
        fs::File* file = package->find(String(name));
        ASSERT_NE(file, nullptr);
        EXPECT_FALSE(file->open()) << name;
        EXPECT_FALSE(file->isOpen()) << name;
    }
}

TEST_F(PackageDamageTest, BrokenStreamsFailToOpen)
{
    const Bytes data = sample(2000, 14);
    Bytes lzo, zlib;
    ASSERT_TRUE(dpak::packLzo(data, lzo));
    ASSERT_TRUE(dpak::packZlib(data, zlib));
    PackageWriter writer;
    auto size = static_cast<uint32_t>(data.size());
    // Streams cut short, with the packed size telling the cut length.
    writer.addRaw(1, size, uint32_t(lzo.size() / 2), "lzo-cut", Bytes(lzo.begin(), lzo.begin() + long(lzo.size() / 2)));
    writer.addRaw(2, size, uint32_t(zlib.size() / 2), "zlib-cut",
                  Bytes(zlib.begin(), zlib.begin() + long(zlib.size() / 2)));
    // A packed size smaller than the stream: the decoder sees a cut stream.
    writer.addRaw(1, size, uint32_t(lzo.size() - 1), "lzo-less", Bytes(lzo.begin(), lzo.end() - 1));
    // Garbage in place of a stream.
    writer.addRaw(1, size, 64, "lzo-noise", Bytes(64, 0xFF));
    writer.addRaw(2, size, 64, "zlib-noise", Bytes(64, 0x5A));
    writer.addRaw(1, size, 0, "lzo-none", Bytes());
    writer.addRaw(2, size, 0, "zlib-none", Bytes());
    // A stream followed by bytes the decoder must not swallow.
    Bytes lzoMore = lzo;
    lzoMore.push_back(0);
    writer.addRaw(1, size, uint32_t(lzoMore.size()), "lzo-more", lzoMore);
    auto package = load(writer.bytes());
    EXPECT_TRUE(package->indexValid());
    for (const char* name :
         {"lzo-cut", "zlib-cut", "lzo-less", "lzo-noise", "zlib-noise", "lzo-none", "zlib-none", "lzo-more"}) {
        fs::File* file = package->find(String(name));
        ASSERT_NE(file, nullptr) << name;
        EXPECT_FALSE(file->open()) << name;
        EXPECT_FALSE(file->isOpen()) << name;
    }
}

TEST_F(PackageDamageTest, EveryFlippedByteOfAStreamIsHandledCleanly)
{
    const Bytes data = sample(600, 15);
    Bytes lzo, zlib;
    ASSERT_TRUE(dpak::packLzo(data, lzo));
    ASSERT_TRUE(dpak::packZlib(data, zlib));
    for (int kind = 1; kind <= 2; ++kind) {
        const Bytes& stream = kind == 1 ? lzo : zlib;
        PackageWriter writer;
        for (size_t at = 0; at < stream.size(); ++at) {
            Bytes broken = stream;
            broken[at] ^= static_cast<uint8_t>(0x01 << (at % 8));
            std::string name = "e";
            name += std::to_string(at);
            writer.addRaw(static_cast<uint8_t>(kind), uint32_t(data.size()), uint32_t(broken.size()), name, broken);
        }
        auto package = load(writer.bytes());
        ASSERT_TRUE(package->indexValid());
        unsigned opened = 0;
        for (fs::File* file = package->first(); file; file = package->next(file)) {
            if (!file->open())
                continue;
            // A damaged LZO stream may still decode to the declared size;
            // it is then served as it decoded, within the buffer.
            ++opened;
            Bytes out(file->size());
            EXPECT_TRUE(file->read(out.data(), file->size()));
            file->close();
            // zlib's checksum lets through only flips of unused padding bits.
            if (kind == 2) {
                EXPECT_EQ(out, data) << file->path().c_str();
            }
        }
        if (kind == 2) {
            EXPECT_LT(opened, 3u);
        }
    }
}

} // namespace
