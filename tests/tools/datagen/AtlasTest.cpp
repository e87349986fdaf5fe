// The SVG-to-atlas path of the data set's generator: pictures drawn from
// SVG text, packed onto a page, and described with offsets and animations.
#include "tools/datagen/Atlas.h"
#include "tools/datagen/Svg.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace datagen {

namespace {

// A w x h SVG of one opaque colour.
std::string square(int w, int h, const char* colour)
{
    // The same w and h set both the SVG's size and the rectangle's, so the rectangle covers every
    // pixel.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"" + colour + "\"/></svg>";
}

TEST(Svg, SubstituteReplacesKnownNamesAndKeepsOthers)
{
    // Adjacent references are each replaced, and a name used twice is replaced both times.
    EXPECT_EQ(substitute("fill=\"${a}\" x=\"${b}${a}\"", {{"a", "#f00"}, {"b", "3"}}), "fill=\"#f00\" x=\"3#f00\"");
    // An unknown name and an unclosed "${" are both left exactly as written.
    EXPECT_EQ(substitute("${missing} ${", {{"a", "1"}}), "${missing} ${");
}

TEST(Svg, RendersAtItsSizeWithStraightColours)
{
    Picture picture;
    std::string error;
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"6\">"
                            "<rect width=\"5\" height=\"6\" fill=\"#ff0000\"/>"
                            "<rect x=\"5\" width=\"5\" height=\"6\" fill=\"#0000ff\" fill-opacity=\"0.5\"/></svg>";
    ASSERT_TRUE(renderSvg(svg, picture, error)) << error;
    EXPECT_EQ(picture.width, 10);
    EXPECT_EQ(picture.height, 6);
    EXPECT_EQ(picture.argbAt(0, 0), 0xFFFF0000u);
    // Half-covered blue keeps its full blue, not a premultiplied half.
    const uint32_t blue = picture.argbAt(8, 3);
    // A fill opacity of 0.5 gives an alpha near 128; the tolerance of 2 allows for rounding in the
    // renderer.
    EXPECT_NEAR(int(blue >> 24), 128, 2);
    EXPECT_EQ(blue & 0xFFFFFF, 0x0000FFu);

    // Broken XML fails with a message, and an svg element without a size also fails.
    EXPECT_FALSE(renderSvg("<svg", picture, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(renderSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", picture, error));
}

TEST(Atlas, PackPlacesEveryFrameWithoutOverlapAndKeepsItsPixels)
{
    std::vector<FramePicture> pictures;
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF808080};
    const int sizes[][2] = {{30, 10}, {12, 40}, {50, 20}, {8, 8}, {64, 16}};
    for (int i = 0; i < 5; ++i)
        pictures.push_back({std::to_string(i), Picture(sizes[i][0], sizes[i][1], colours[i]), i, 2 * i});
    const PackedAtlas atlas = pack(pictures, 2, 128);
    ASSERT_EQ(atlas.frames.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const AtlasFrame& f = atlas.frames[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(f.name, std::to_string(i));
        EXPECT_EQ(f.width, sizes[i][0]);
        EXPECT_EQ(f.height, sizes[i][1]);
        EXPECT_EQ(f.offsetX, -int(i));
        EXPECT_EQ(f.offsetY, -2 * int(i));
        ASSERT_LE(f.x + f.width, atlas.page.width);
        ASSERT_LE(f.y + f.height, atlas.page.height);
        EXPECT_EQ(atlas.page.argbAt(f.x, f.y), colours[i]);
        // Checking opposite corners shows that each frame was copied whole and at its own size.
        EXPECT_EQ(atlas.page.argbAt(f.x + f.width - 1, f.y + f.height - 1), colours[i]);
        // The padding around the frame stays clear.
        EXPECT_EQ(atlas.page.argbAt(f.x - 1, f.y) >> 24, 0u);
        for (size_t j = 0; j < i; ++j) {
            const AtlasFrame& g = atlas.frames[j];
            // Two rectangles are apart when one lies wholly to the left of, right of, above or
            // below the other.
            EXPECT_TRUE(f.x + f.width <= g.x || g.x + g.width <= f.x || f.y + f.height <= g.y ||
                        g.y + g.height <= f.y)
                << "frames " << i << " and " << j << " overlap";
        }
    }
}

class AtlasFolder : public ::testing::Test {
protected:
    // Builds the atlas of the folder "art" into "out/atlas"; its description
    // is then in tai.
    bool build(std::string& error)
    {
        // Each call rebuilds from the current files in "art", so a test can rewrite atlas.xml and
        // build again.
        if (!buildAtlas(folder.file("art"), folder.file("out/atlas"), error))
            return false;
        // load_file returns a parse result that converts to false when the .tai file is missing or
        // malformed.
        return bool(tai.load_file(folder.file("out/atlas.tai").c_str()));
    }

    testsupport::TempFolder folder;
    pugi::xml_document tai;
};

TEST_F(AtlasFolder, FramesVariablesOriginsAndAnimationsReachTheDescription)
{
    folder.write("art/tile.svg", square(16, 8, "${colour}"));
    // "still" plus three frames named 5, 6 and 7 make four images. The cycle alternates red and
    // blue across 5, 6 and 7, and "still" keeps the atlas-wide green. Only "still" has its own
    // origin; the others use 8 8.
    folder.write("art/atlas.xml", "<atlas origin=\"8 8\">"
                                  "<set name=\"colour\" value=\"#00ff00\"/>"
                                  "<frame name=\"still\" svg=\"tile.svg\" origin=\"1 2\"/>"
                                  "<frames count=\"3\" first=\"5\" svg=\"tile.svg\">"
                                  "<set name=\"colour\" cycle=\"#ff0000|#0000ff\"/></frames>"
                                  "<animation name=\"walk_down\" fps=\"8\" frames=\"5 6 7 still\" tags=\"2\"/>"
                                  "</atlas>");
    std::string error;
    ASSERT_TRUE(build(error)) << error;
    const pugi::xml_node root = tai.child("texture_atlas");
    EXPECT_EQ(root.attribute("version").as_int(), 1);
    std::vector<pugi::xml_node> images;
    for (pugi::xml_node image : root.children("image"))
        images.push_back(image);
    ASSERT_EQ(images.size(), 4u);
    EXPECT_STREQ(images[0].attribute("name").value(), "still");
    // The origin "1 2" comes back negated as offsets -1 and -2.
    EXPECT_EQ(images[0].attribute("offset_x").as_int(), -1);
    EXPECT_EQ(images[0].attribute("offset_y").as_int(), -2);
    EXPECT_STREQ(images[3].attribute("name").value(), "7");
    // Frame 7 has no origin of its own, so it takes the atlas origin 8 8 and gets offset_x -8.
    EXPECT_EQ(images[3].attribute("offset_x").as_int(), -8);
    EXPECT_EQ(images[3].attribute("width").as_int(), 16);
    EXPECT_EQ(images[3].attribute("height").as_int(), 8);

    const pugi::xml_node walk = root.child("animation");
    EXPECT_STREQ(walk.attribute("name").value(), "walk_down");
    EXPECT_EQ(walk.attribute("fps").as_double(), 8.0);
    EXPECT_EQ(walk.attribute("frames_count").as_int(), 4);
    // The frame names "5 6 7 still" become the image indices 1, 2, 3 and 0, in the order the
    // images were written.
    EXPECT_STREQ(walk.attribute("frames").value(), "1 2 3 0");
    EXPECT_STREQ(walk.attribute("tags").value(), "2");

    // The page holds each frame's colour at its described place.
    std::vector<FramePicture> pictures;
    std::vector<AtlasAnimation> animations;
    ASSERT_TRUE(readFramePictures(folder.file("art"), pictures, animations, error)) << error;
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].picture.argbAt(3, 3), 0xFF00FF00u);
    EXPECT_EQ(pictures[1].picture.argbAt(3, 3), 0xFFFF0000u);
    EXPECT_EQ(pictures[2].picture.argbAt(3, 3), 0xFF0000FFu);
    EXPECT_EQ(pictures[3].picture.argbAt(3, 3), 0xFFFF0000u);
}

// A trimmed frame starts at its first row of ink and keeps its origin on the
// same pixel of the drawing; an empty frame keeps one row.
TEST_F(AtlasFolder, TrimmedFramesLoseTheirBlankTopRowsAndKeepTheirOrigin)
{
    folder.write("art/low.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">"
                                "<rect x=\"2\" y=\"12\" width=\"6\" height=\"8\" fill=\"#ff0000\"/></svg>");
    folder.write("art/blank.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\"/>");
    // The ink in low.svg starts at row 12. Trimming cuts 12 rows, which leaves height 8 and an
    // origin of 18 - 12 = 6. The blank picture keeps one of its 20 rows, and its origin 18 - 19 =
    // -1.
    folder.write("art/atlas.xml", "<atlas origin=\"5 18\" trim=\"top\">"
                                  "<frame name=\"low\" svg=\"low.svg\"/>"
                                  "<frame name=\"blank\" svg=\"blank.svg\"/></atlas>");
    std::vector<FramePicture> pictures;
    std::vector<AtlasAnimation> animations;
    std::string error;
    ASSERT_TRUE(readFramePictures(folder.file("art"), pictures, animations, error)) << error;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].picture.width, 10);
    EXPECT_EQ(pictures[0].picture.height, 8);
    EXPECT_EQ(pictures[0].originY, 6);
    EXPECT_EQ(pictures[0].picture.argbAt(2, 0), 0xFFFF0000u);
    // Column 1 lies left of the rectangle, which starts at x 2, so that pixel is fully
    // transparent.
    EXPECT_EQ(pictures[0].picture.argbAt(1, 7), 0u);
    EXPECT_EQ(pictures[1].picture.height, 1);
    EXPECT_EQ(pictures[1].originY, -1);

    // Without the attribute nothing is cut.
    folder.write("art/atlas.xml", "<atlas origin=\"5 18\"><frame name=\"low\" svg=\"low.svg\"/></atlas>");
    pictures.clear();
    ASSERT_TRUE(readFramePictures(folder.file("art"), pictures, animations, error)) << error;
    EXPECT_EQ(pictures[0].picture.height, 20);
    EXPECT_EQ(pictures[0].originY, 18);
}

TEST_F(AtlasFolder, FaultsNameTheirSource)
{
    std::string error;
    folder.write("art/atlas.xml", "<atlas><frame name=\"0\" svg=\"absent.svg\"/></atlas>");
    // A missing SVG fails the build, and the message names the file.
    EXPECT_FALSE(build(error));
    EXPECT_NE(error.find("absent.svg"), std::string::npos) << error;

    folder.write("art/tile.svg", square(4, 4, "#fff"));
    // The animation refers to frame "9", which does not exist, and the error names the animation
    // "run".
    folder.write("art/atlas.xml", "<atlas><frame name=\"0\" svg=\"tile.svg\"/>"
                                  "<animation name=\"run\" frames=\"0 9\"/></atlas>");
    EXPECT_FALSE(build(error));
    EXPECT_NE(error.find("run"), std::string::npos) << error;

    // A root other than <atlas> fails the build.
    folder.write("art/atlas.xml", "<frames/>");
    EXPECT_FALSE(build(error));
}

} // namespace

} // namespace datagen
