// The reader base (extension lists) and how each reader picks its files by
// extension before it looks at the header.
#include "engine/video/DDSImageReader.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TGAImageReader.h"
#include "engine/video/WEBPImageReader.h"
#include "tests/engine/video/ReaderTestHelpers.h"
#include "tests/support/ImageWriters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace velmara::test {
namespace {

// A reader with only the base's extension handling: open always fails and read does nothing, so
// the tests exercise the name list alone.
class ListReader : public video::IImageReader
{
public:
    explicit ListReader(const char* list) : IImageReader(list) {}
    bool open(filesystem::File*, video::ImageInfo&) override { return false; }
    void read(filesystem::File*, const video::ImageInfo&, const video::LockedLevels::Entry*, uint32_t) override {}
};

TEST(ImageReaderExtensions, AreCountedUpToTheFirstEmptyName)
{
    // The list is a run of NUL-separated names ended by an empty name. The literal's own
    // terminator supplies that final empty name, giving two entries, and asking past them returns
    // null.
    ListReader two("jpg\0jpeg\0");
    EXPECT_EQ(two.extensionCount(), 2u);
    EXPECT_STREQ(two.extension(0), "jpg");
    EXPECT_STREQ(two.extension(1), "jpeg");
    EXPECT_EQ(two.extension(2), nullptr);

    // A leading NUL is an empty first name, so the list ends at once and "tga" behind it is never
    // seen.
    ListReader none("\0tga\0");
    EXPECT_EQ(none.extensionCount(), 0u);
    EXPECT_EQ(none.extension(0), nullptr);
    EXPECT_FALSE(none.findExtension("tga"));
}

TEST(ImageReaderExtensions, MatchWholeNamesByteForByte)
{
    // Matching is exact and case-sensitive: capitals, a prefix, a longer name, the empty string
    // and null all fail.
    ListReader r("jpg\0jpeg\0");
    EXPECT_TRUE(r.findExtension("jpeg"));
    EXPECT_FALSE(r.findExtension("JPG"));
    EXPECT_FALSE(r.findExtension("jp"));
    EXPECT_FALSE(r.findExtension("jpgx"));
    EXPECT_FALSE(r.findExtension(""));
    EXPECT_FALSE(r.findExtension(nullptr));
}

TEST(ImageReaderExtensions, EachReaderListsItsOwn)
{
    EXPECT_STREQ(video::TGAImageReader().extension(0), "tga");
    EXPECT_STREQ(video::PNGImageReader().extension(0), "png");
    EXPECT_STREQ(video::WEBPImageReader().extension(0), "webp");
    EXPECT_STREQ(video::DDSImageReader().extension(0), "dds");
    // The JPEG reader lists two names.
    video::JPGImageReader jpg;
    EXPECT_EQ(jpg.extensionCount(), 2u);
    EXPECT_STREQ(jpg.extension(1), "jpeg");
}

Bytes smallJpeg()
{
    // These are real JPEG bytes, so any rejection can only come from the file name.
    return writeJpeg(8, 8, makePicture(8, 8, 3, 1), JpegOptions{});
}

TEST(ImageReaderChoice, JpegIsTakenUnderBothNamesButNotInCapitals)
{
    video::JPGImageReader reader;
    MemoryFile a("images/a.jpeg", smallJpeg());
    EXPECT_TRUE(openWith(reader, a).ok);
    MemoryFile b("images/b.jpg", smallJpeg());
    EXPECT_TRUE(openWith(reader, b).ok);
    // Capitals fail here just as they do in findExtension.
    MemoryFile c("images/c.JPG", smallJpeg());
    EXPECT_FALSE(openWith(reader, c).ok);
    // The extension is what follows the first "." of the file name.
    MemoryFile d("images/d.jpg.bak", smallJpeg());
    EXPECT_FALSE(openWith(reader, d).ok);
}

TEST(ImageReaderChoice, EveryOtherReaderRejectsAFileByItsExtension)
{
    // A rejected PNG goes on to the next readers, which turn it down by name
    // even though the bytes might pass their header checks.
    std::unique_ptr<video::IImageReader> readers[] = {
        std::make_unique<video::TGAImageReader>(), std::make_unique<video::WEBPImageReader>(),
        std::make_unique<video::DDSImageReader>(), std::make_unique<video::JPGImageReader>()};
    // reads is reset for each reader, and staying at 0 shows the name check turns the file away
    // before any header byte is read.
    MemoryFile png("a.png", smallJpeg());
    for (auto& reader : readers) {
        png.reads = 0;
        EXPECT_FALSE(openWith(*reader, png).ok);
        EXPECT_EQ(png.reads, 0) << reader->extension(0);
    }
}

} // namespace
} // namespace velmara::test
