// The reader table and the sharing of file textures by name, through
// in-memory files, a made-up image format and a driver that records calls.
#include "engine/filesystem/File.h"
#include "engine/filesystem/IProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DriverStub.h"
#include "engine/video/FileBasedTexture.h"
#include "engine/video/IImageReader.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/TexturesManager.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace velmara;
using namespace velmara::video;
using velmara::test::MemoryFile;
using velmara::test::MemoryProvider;
using Bytes = std::vector<uint8_t>;

// "IMG" + width, height and format bytes; its pixels are the byte 0xAB.
Bytes image(uint8_t width, uint8_t height, Format format)
{
    return Bytes{'I', 'M', 'G', width, height, static_cast<uint8_t>(format)};
}

class TestReader : public IImageReader {
public:
    // The extensions argument is a list of names, each ending in a nul and the list ending in an
    // empty one; the literal adds its own final nul, so "tst\0" lists just "tst" and "a\0b\0"
    // lists "a" and "b".
    explicit TestReader(const char* extensions = "tst\0") : IImageReader(extensions) {}

    // Counts every probe, even refused ones, so tests can tell which readers the manager asked and
    // in what order.
    bool open(filesystem::File* file, ImageInfo& info) override
    {
        ++openCalls;
        char header[6];
        // The extension is checked before any byte is read, so a reader for another format refuses
        // without touching the file; seek(0) makes the header come from the start wherever an
        // earlier reader left the position.
        if (!hasOurExtension(file) || !file->seek(0) || !file->read(header, 6) || std::memcmp(header, "IMG", 3) != 0)
            return false;
        // Bytes go through uint8_t because char may be signed, so a width of 200 would otherwise
        // turn negative.
        info.width = uint8_t(header[3]);
        info.height = uint8_t(header[4]);
        // The made-up format holds a single level only.
        info.levels = 1;
        info.format = static_cast<Format>(uint8_t(header[5]));
        return true;
    }
    // Records the count, the level pointer, the file's open state and the format it is handed,
    // then fills only the first level's pitch bytes with 0xAB; with pitch 8 that is pixels[0] to
    // pixels[7].
    void read(filesystem::File* file, const ImageInfo& info, const LockedLevels::Entry* levels,
              uint32_t count) override
    {
        ++readCalls;
        lastCount = count;
        lastLevels = levels;
        fileOpenWhileRead = file->isOpen();
        lastFormat = info.format;
        if (levels)
            std::memset(levels[0].bits, 0xAB, levels[0].pitch);
    }

    int openCalls = 0;
    int readCalls = 0;
    // Starts non-zero so that reading 0 after reload(nullptr) shows read really set it.
    uint32_t lastCount = 99;
    const LockedLevels::Entry* lastLevels = nullptr;
    bool fileOpenWhileRead = false;
    Format lastFormat = Format::NoFormat;
};

// Keeps every texture passed to registerTexture and answers isTextureRegistered from that list, so
// only textures a test registered itself count as registered.
class RecordingDriver : public DriverStub {
public:
    bool registerTexture(Texture* texture) override
    {
        registered.push_back(texture);
        // Null is still recorded but reported as a failure.
        return texture != nullptr;
    }
    bool isTextureRegistered(Texture* texture) override
    {
        for (Texture* t : registered) {
            if (t == texture)
                return true;
        }
        return false;
    }
    void unregisterTexture(Texture* texture) override { unregistered.push_back(texture); }

    std::vector<Texture*> registered;
    std::vector<Texture*> unregistered;
};

class TexturesManagerTest : public ::testing::Test {
protected:
    // Installs the provider, the reader and the driver as the module's globals, in that order,
    // before each test.
    void SetUp() override
    {
        filesystem::addProvider(&m_provider);
        texturesmanager::registerImageReader(&m_reader);
        g_driver = &m_driver;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        // Both readers are unregistered whether or not a test left them in the table, since some
        // tests remove m_reader or add m_other.
        for (IImageReader* reader : {static_cast<IImageReader*>(&m_reader), static_cast<IImageReader*>(&m_other)})
            texturesmanager::unregisterImageReader(reader);
        filesystem::removeAllProviders();
    }

    MemoryProvider m_provider;
    TestReader m_reader;
    // Lists "a" and "b", so it refuses any ".tst" file by extension.
    TestReader m_other{"a\0b\0"};
    RecordingDriver m_driver;
};

TEST_F(TexturesManagerTest, SameNameSharesOneTextureUntilTheLastRelease)
{
    m_provider.add("pic.tst", image(4, 2, Format::A8R8G8B8));
    Texture* first = texturesmanager::load("pic.tst");
    ASSERT_NE(first, nullptr);
    // The second load of the same name returns the first texture instead of reading the file
    // again.
    EXPECT_EQ(texturesmanager::load("pic.tst"), first);
    // The table counts loads apart from the texture's reference count, which still holds just the
    // table's one reference after two loads.
    EXPECT_EQ(first->count(), 1u);
    m_driver.registerTexture(first);
    first->addRef();  // keeps it alive for the checks below

    // Two loads then one release: the table's count goes from 2 to 1, so nothing is unregistered
    // and the count stays 2, the table's reference plus the test's.
    texturesmanager::release(first);
    EXPECT_TRUE(m_driver.unregistered.empty());
    EXPECT_EQ(first->count(), 2u);

    // The table's count reaches zero: the entry is dropped, the texture is unregistered from the
    // driver and the table's reference is released, 2 down to 1.
    texturesmanager::release(first);
    ASSERT_EQ(m_driver.unregistered.size(), 1u);
    EXPECT_EQ(m_driver.unregistered[0], first);
    EXPECT_EQ(first->count(), 1u);

    // Gone from the table: a further release changes nothing.
    texturesmanager::release(first);
    EXPECT_EQ(first->count(), 1u);
    // Drops the reference the test took.
    first->release();
}

// The file stays open for the texture's reloads while the texture is in
// use, and the last release closes it: a packed file would otherwise keep
// its unpacked bytes after the picture is gone.
TEST_F(TexturesManagerTest, TheLastReleaseClosesTheTexturesFile)
{
    // add returns the in-memory file so the test can watch whether it is open.
    MemoryFile* file = m_provider.add("pic.tst", image(4, 2, Format::A8R8G8B8));
    Texture* texture = texturesmanager::load("pic.tst");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texturesmanager::load("pic.tst"), texture);
    texturesmanager::release(texture);
    EXPECT_TRUE(file->isOpen());
    texturesmanager::release(texture);
    EXPECT_FALSE(file->isOpen());
}

TEST_F(TexturesManagerTest, UnregisteredTextureIsNotUnregisteredOnRelease)
{
    m_provider.add("pic.tst", image(4, 2, Format::A8R8G8B8));
    Texture* texture = texturesmanager::load("pic.tst");
    ASSERT_NE(texture, nullptr);
    // A handle of -1 goes with a texture nothing registered, and such a texture is not
    // unregistered when released.
    EXPECT_EQ(texture->handle(), -1);
    texturesmanager::release(texture);
    EXPECT_TRUE(m_driver.unregistered.empty());
}

TEST_F(TexturesManagerTest, MissingFilesAndUnreadableImagesGiveNull)
{
    m_provider.add("PIC.TST", image(4, 2, Format::A8R8G8B8));
    // Has the right extension but fails the "IMG" check in TestReader::open.
    m_provider.add("junk.tst", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    EXPECT_EQ(texturesmanager::load("absent.tst"), nullptr);
    EXPECT_EQ(texturesmanager::load("PIC.TST"), nullptr);  // extensions are case-sensitive
    EXPECT_EQ(texturesmanager::load("junk.tst"), nullptr);
    EXPECT_EQ(texturesmanager::load(""), nullptr);
    // A null release must be a harmless no-op; the two calls after it return null for a null file.
    texturesmanager::release(nullptr);
    EXPECT_EQ(texturesmanager::createFileBasedTexture(nullptr), nullptr);
    EXPECT_EQ(texturesmanager::findReader(nullptr), nullptr);
}

TEST_F(TexturesManagerTest, TexturesOutsideTheTableAreLeftAlone)
{
    const int32_t size[2] = {8, 8};
    // Made directly, never loaded, so the manager's release must leave its count at 1 and the
    // driver untouched; the test drops its own reference afterwards.
    auto* target = new RenderTarget(size);
    texturesmanager::release(target);
    EXPECT_EQ(target->count(), 1u);
    EXPECT_TRUE(m_driver.unregistered.empty());
    target->release();
}

TEST_F(TexturesManagerTest, FileReachedUnderASecondNameSharesItsTexture)
{
    MemoryFile* file = m_provider.add("pic.tst", image(4, 2, Format::A8R8G8B8));
    // The same MemoryFile is reachable under a second path, so textures are shared by the file
    // reached, not only by the name string.
    m_provider.alias("old/../pic.tst", file);
    Texture* texture = texturesmanager::load("pic.tst");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texturesmanager::load("old/../pic.tst"), texture);
    texture->addRef();
    texturesmanager::release(texture);
    texturesmanager::release(texture);
    EXPECT_EQ(texture->count(), 1u);  // both loads counted, the table's reference gone
    texture->release();
}

TEST_F(TexturesManagerTest, ImageInfoWithTheDeviceSubstituteWhereNeededAndTexelSizes)
{
    m_provider.add("grey.tst", image(16, 4, Format::A8L8));
    m_provider.add("alpha.tst", image(2, 2, Format::A8));
    g_deviceCaps.formatSubstitutes[static_cast<uint32_t>(Format::A8L8)] = Format::A8R8G8B8;
    Texture* texture = texturesmanager::load("grey.tst");
    Texture* alpha = texturesmanager::load("alpha.tst");
    mapEveryFormatToItself(g_deviceCaps);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->format(), Format::A8);  // the device has it
    texturesmanager::release(alpha);
    EXPECT_EQ(texture->format(), Format::A8R8G8B8);
    EXPECT_EQ(texture->width(), 16);
    EXPECT_EQ(texture->height(), 4);
    EXPECT_EQ(texture->levels(), 1u);
    // Texel sizes come from the image size: 1 / 16 for width 16, and half a texel in y is 0.5 / 4
    // = 0.125 for height 4.
    EXPECT_FLOAT_EQ(texture->texelWidth(), 1.0f / 16);
    EXPECT_FLOAT_EQ(texture->halfTexelY(), 0.125f);
    EXPECT_STREQ(texture->getName(), "grey.tst");
    texturesmanager::release(texture);
}

TEST_F(TexturesManagerTest, ReloadReadsIntoTheLockedLevelsAndRestoresTheFileState)
{
    MemoryFile* file = m_provider.add("pic.tst", image(2, 1, Format::A8R8G8B8));
    Texture* texture = texturesmanager::load("pic.tst");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(file->isOpen());  // left open by the reader choice

    uint8_t pixels[8] = {};
    LockedLevels levels = {};
    // A 2 x 1 A8R8G8B8 level is 2 pixels of 4 bytes, so a pitch of 8 covers it.
    levels.entries[0] = {pixels, 8, 0};
    levels.count = 1;
    texture->reload(&levels);
    EXPECT_EQ(m_reader.lastCount, 1u);
    // The reader is handed the record's own entry array, not a copy.
    EXPECT_EQ(m_reader.lastLevels, levels.entries);
    EXPECT_EQ(pixels[7], 0xAB);
    EXPECT_TRUE(file->isOpen());

    // A closed file is opened for the read and closed again.
    file->close();
    texture->reload(&levels);
    EXPECT_TRUE(m_reader.fileOpenWhileRead);
    EXPECT_FALSE(file->isOpen());

    // A null record reaches the reader as a null pointer with a count of 0.
    texture->reload(nullptr);
    EXPECT_EQ(m_reader.lastLevels, nullptr);
    EXPECT_EQ(m_reader.lastCount, 0u);

    // More entries than a record holds are cut to its size.
    levels.count = 40;
    texture->reload(&levels);
    EXPECT_EQ(m_reader.lastCount, LockedLevels::kMaxEntries);
    texturesmanager::release(texture);
}

TEST_F(TexturesManagerTest, ReaderTableKeepsOrderRefusesRepeatsAndASeventeenth)
{
    // Starting from an empty table makes the extension indices below predictable.
    texturesmanager::unregisterImageReader(&m_reader);
    TestReader c("c\0");
    texturesmanager::registerImageReader(&m_other);
    texturesmanager::registerImageReader(&c);
    texturesmanager::registerImageReader(&m_other);
    texturesmanager::registerImageReader(nullptr);
    // m_other contributes two extensions and c one; the repeated m_other and the null reader add
    // nothing.
    ASSERT_EQ(texturesmanager::extensionCount(), 3u);
    EXPECT_STREQ(texturesmanager::extension(0), "a");
    EXPECT_STREQ(texturesmanager::extension(1), "b");
    EXPECT_STREQ(texturesmanager::extension(2), "c");
    EXPECT_EQ(texturesmanager::extension(3), nullptr);

    // Removing the first moves the later ones down.
    texturesmanager::unregisterImageReader(&m_other);
    EXPECT_STREQ(texturesmanager::extension(0), "c");
    EXPECT_EQ(texturesmanager::extensionCount(), 1u);
    texturesmanager::unregisterImageReader(&c);

    std::vector<std::unique_ptr<TestReader>> readers;
    // Seventeen readers of one extension each; the table stops at 16, so the last one is refused.
    for (int i = 0; i < 17; ++i) {
        readers.push_back(std::make_unique<TestReader>("x\0"));
        texturesmanager::registerImageReader(readers.back().get());
    }
    EXPECT_EQ(texturesmanager::extensionCount(), 16u);
    // Unregistering the refused reader as well is harmless, and the table ends empty.
    for (auto& reader : readers)
        texturesmanager::unregisterImageReader(reader.get());
    EXPECT_EQ(texturesmanager::extensionCount(), 0u);
}

TEST_F(TexturesManagerTest, ReadersAreProbedInOrderOnAnOpenedFile)
{
    TestReader second;
    texturesmanager::unregisterImageReader(&m_reader);
    // Registered order is m_other, second, m_reader, so probing stops at second and m_reader is
    // never asked.
    texturesmanager::registerImageReader(&m_other);  // rejects by extension
    texturesmanager::registerImageReader(&second);
    texturesmanager::registerImageReader(&m_reader);
    MemoryFile* file = m_provider.add("pic.tst", image(1, 1, Format::A8R8G8B8));

    EXPECT_EQ(texturesmanager::findReader(file), &second);
    EXPECT_EQ(m_other.openCalls, 1);
    EXPECT_EQ(m_reader.openCalls, 0);
    EXPECT_TRUE(file->isOpen());
    // All probes share one open of the file, and the file is left open for the reader that
    // accepted it.
    EXPECT_EQ(file->opens, 1);
    // second is a local and must leave the table before it is destroyed; the fixture's readers are
    // removed in TearDown.
    texturesmanager::unregisterImageReader(&second);
}

// With nothing but the null driver behind it, a 32-bit image keeps its own
// format and is read into a level of exactly its size.
TEST(TexturesWithTheNullDriver, ThirtyTwoBitImageIsReadInItsOwnFormat)
{
    // This test has no fixture, so it installs and removes the globals itself and zeroes the
    // capability table.
    std::memset(&g_deviceCaps, 0, sizeof(g_deviceCaps));  // as the video module leaves it
    DriverStub stub;
    g_driver = &stub;
    TGAImageReader tga;
    texturesmanager::registerImageReader(&tga);
    MemoryProvider provider;
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 32, 0x28};  // 3 x 2, top row first
    // Appends the 24 pixel bytes 0 to 23, 3 x 2 pixels of 4 bytes each.
    for (uint8_t i = 0; i < 24; ++i)
        file.push_back(i);
    provider.add("sprite.tga", file);
    filesystem::addProvider(&provider);

    Texture* texture = texturesmanager::load("sprite.tga");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->format(), Format::A8R8G8B8);
    // The stub's registerTexture reports success yet leaves the handle at -1.
    EXPECT_TRUE(stub.registerTexture(texture));
    EXPECT_EQ(texture->handle(), -1);

    std::vector<uint8_t> pixels(3 * 2 * 4);
    LockedLevels levels = {};
    // A row of 3 pixels at 4 bytes is a pitch of 12.
    levels.entries[0] = {pixels.data(), 12, 0};
    levels.count = 1;
    texture->reload(&levels);
    // Every byte comes out where it sat in the file, so the read here neither reorders rows nor
    // swaps channels.
    for (uint8_t i = 0; i < 24; ++i)
        EXPECT_EQ(pixels[i], i);

    texturesmanager::release(texture);
    // Teardown mirrors the setup so later tests see no provider, reader or driver from this one.
    filesystem::removeAllProviders();
    texturesmanager::unregisterImageReader(&tga);
    g_driver = nullptr;
}

} // namespace
