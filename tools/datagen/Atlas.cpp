/*
 * Builds a texture atlas from a folder: atlas.xml lists frames, each drawn from an SVG file after
 * substituting named values, then the frames are packed onto one page and written as a PNG plus a
 * description. Control runs buildAtlas, readFramePictures, readManifest (drawFrame and, with
 * trim="top", trimTop for each frame), then pack and writeAtlas. Animations name frames read
 * earlier in the same manifest, so every frame element must come before the animations that use
 * it. The manifest's order sets each frame's index, which is also its default name.
 */
#include "tools/datagen/Atlas.h"

#include "tools/datagen/Svg.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace fs = std::filesystem;

namespace datagen {

namespace {

using Values = std::map<std::string, std::string>;

bool readText(const fs::path& path, std::string& out)
{
    // Binary mode keeps line ends untranslated, and the whole file is read through rdbuf in one
    // step.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// A cycle list: split at "|" when it has one (path data holds blanks),
// else at blanks.
std::vector<std::string> cycleOf(const std::string& text)
{
    // Examples: "a b c" gives three items, "M0 0 L1 1|M2 2" gives two with their blanks kept, and
    // "a|" gives "a" and an empty item.
    if (text.find('|') == std::string::npos)
        return words(text);
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t bar; (bar = text.find('|', at)) != std::string::npos; at = bar + 1)
        out.push_back(text.substr(at, bar - at));
    out.push_back(text.substr(at));
    return out;
}

void readOrigin(const pugi::xml_node& node, int& x, int& y)
{
    const std::vector<std::string> parts = words(node.attribute("origin").as_string(""));
    // Only exactly two words count; otherwise x and y keep what the caller passed in, which is how
    // a node inherits the root's origin.
    if (parts.size() == 2) {
        x = std::atoi(parts[0].c_str());
        y = std::atoi(parts[1].c_str());
    }
}

// The <set> children of node over the inherited values; index picks from a
// cycle list.
Values readValues(const pugi::xml_node& node, const Values& inherited, size_t index)
{
    Values values = inherited;
    for (pugi::xml_node set = node.child("set"); set; set = set.next_sibling("set")) {
        const std::string name = set.attribute("name").as_string("");
        if (set.attribute("cycle")) {
            const std::vector<std::string> list = cycleOf(set.attribute("cycle").as_string(""));
            // A step of at least 1 avoids dividing by zero; with a three-item list and step 2,
            // indexes 0-1 pick item 0, 2-3 item 1, 4-5 item 2 and 6 item 0 again.
            const size_t step = std::max(1u, set.attribute("step").as_uint(1));
            // An empty cycle leaves the inherited value, and a later set of the same name
            // overrides an earlier one.
            if (!list.empty())
                values[name] = list[(index / step) % list.size()];
        } else {
            values[name] = set.attribute("value").as_string("");
        }
    }
    return values;
}

// Drops the rows above the first one with any ink, keeping at least one, and
// moves the origin with them, so that the frame's top is the top of what is
// drawn (a tooltip over the frame then stands just above the picture).
void trimTop(FramePicture& frame)
{
    Picture& picture = frame.picture;
    const size_t rowBytes = size_t(picture.width) * 4;
    int blank = 0;
    // Stopping one row short keeps at least one row: a fully blank picture of height 5 drops 4
    // rows, and one of height 0 or 1 drops none.
    for (; blank + 1 < picture.height; ++blank) {
        const uint8_t* row = picture.rgba.data() + size_t(blank) * rowBytes;
        bool ink = false;
        // Byte 3 of each RGBA pixel is its alpha.
        for (size_t i = 3; i < rowBytes && !ink; i += 4)
            ink = row[i] != 0;
        if (ink)
            break;
    }
    if (blank == 0)
        return;
    picture.rgba.erase(picture.rgba.begin(), picture.rgba.begin() + std::ptrdiff_t(size_t(blank) * rowBytes));
    picture.height -= blank;
    // The origin moves up with the cut so the drawing stays put relative to it: 3 blank rows and
    // originY 20 give originY 17.
    frame.originY -= blank;
}

bool drawFrame(const fs::path& folder, const std::string& svgName, const Values& values, FramePicture& frame,
               std::string& error)
{
    std::string svg;
    if (!readText(folder / svgName, svg)) {
        error = (folder / svgName).string() + ": cannot be read";
        return false;
    }
    if (!renderSvg(substitute(svg, values), frame.picture, error)) {
        error = (folder / svgName).string() + " (frame " + frame.name + "): " + error;
        return false;
    }
    return true;
}

bool readManifest(const fs::path& folder, std::vector<FramePicture>& pictures, std::vector<AtlasAnimation>& animations,
                  std::string& error)
{
    const fs::path path = folder / "atlas.xml";
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    const pugi::xml_node root = document.child("atlas");
    // A parse error and a missing <atlas> root share this message; the text in brackets is
    // pugixml's description of the parse result.
    if (!parsed || !root) {
        error = path.string() + ": not an atlas description (" + parsed.description() + ")";
        return false;
    }
    int originX = 0, originY = 0;
    readOrigin(root, originX, originY);
    const bool trim = std::string(root.attribute("trim").as_string("")) == "top";
    // Root defaults are read at index 0, so a cycle on the root always yields its first item.
    const Values defaults = readValues(root, {}, 0);
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        const std::string kind = node.name();
        if (kind == "frame") {
            FramePicture frame;
            // Without a name attribute the frame is named by its index in the list, such as "4"
            // for the fifth picture.
            frame.name = node.attribute("name").as_string(std::to_string(pictures.size()).c_str());
            frame.originX = originX;
            frame.originY = originY;
            readOrigin(node, frame.originX, frame.originY);
            Values values = readValues(node, defaults, 0);
            // Set after readValues, so a <set name="name"> cannot override the frame's real name.
            values["name"] = frame.name;
            if (!drawFrame(folder, node.attribute("svg").as_string(""), values, frame, error))
                return false;
            if (trim)
                trimTop(frame);
            pictures.push_back(std::move(frame));
        } else if (kind == "frames") {
            const unsigned count = node.attribute("count").as_uint(0);
            // Numbering defaults to continue from the pictures so far; an explicit first can
            // repeat earlier names, and lookups by name then find the earliest.
            const unsigned first = node.attribute("first").as_uint(unsigned(pictures.size()));
            for (unsigned i = 0; i < count; ++i) {
                FramePicture frame;
                frame.name = std::to_string(first + i);
                frame.originX = originX;
                frame.originY = originY;
                readOrigin(node, frame.originX, frame.originY);
                // The frame's position i in the group selects from cycles; "i" and "name" are
                // written afterwards and so win over any set of those names.
                Values values = readValues(node, defaults, i);
                values["i"] = std::to_string(i);
                values["name"] = frame.name;
                if (!drawFrame(folder, node.attribute("svg").as_string(""), values, frame, error))
                    return false;
                if (trim)
                    trimTop(frame);
                pictures.push_back(std::move(frame));
            }
        } else if (kind == "animation") {
            AtlasAnimation animation;
            animation.name = node.attribute("name").as_string("");
            animation.fps = node.attribute("fps").as_double(10.0);
            for (const std::string& name : words(node.attribute("frames").as_string(""))) {
                // A linear search over the frames read so far; with duplicate names the first
                // match wins.
                const auto found = std::find_if(pictures.begin(), pictures.end(),
                                                [&name](const FramePicture& p) { return p.name == name; });
                if (found == pictures.end()) {
                    error = path.string() + ": animation " + animation.name + " names no frame " + name +
                            " (frames come before their animations)";
                    return false;
                }
                animation.frames.push_back(unsigned(found - pictures.begin()));
            }
            for (const std::string& tag : words(node.attribute("tags").as_string("")))
                animation.tags.push_back(unsigned(std::stoul(tag)));
            // Checked after the frame names are resolved, so a bad frame name is reported before a
            // missing name or empty list.
            if (animation.name.empty() || animation.frames.empty()) {
                error = path.string() + ": an animation needs a name and frames";
                return false;
            }
            animations.push_back(std::move(animation));
        }
    }
    if (pictures.empty()) {
        error = path.string() + ": no frames";
        return false;
    }
    return true;
}

} // namespace

PackedAtlas pack(const std::vector<FramePicture>& pictures, int padding, int maxWidth)
{
    PackedAtlas atlas;
    atlas.frames.resize(pictures.size());
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Tallest first, so each shelf's first frame is its tallest; the stable sort keeps manifest
    // order among equal heights.
    std::stable_sort(order.begin(), order.end(), [&pictures](size_t a, size_t b) {
        return pictures[a].picture.height > pictures[b].picture.height;
    });
    int width = 0;
    long area = 0;
    for (const FramePicture& p : pictures) {
        // Every size here includes padding on both sides.
        width = std::max(width, p.picture.width + 2 * padding);
        area += long(p.picture.width + 2 * padding) * long(p.picture.height + 2 * padding);
    }
    // Roughly square pages, never narrower than the widest frame.
    int side = 64;
    // The side doubles from 64 until its square covers the padded area or it reaches maxWidth: an
    // area of 20000 stops at 256, since 128² is only 16384.
    while (side < maxWidth && long(side) * long(side) < area)
        side *= 2;
    width = std::max(width, side);

    int x = 0, y = 0, shelf = 0;
    for (size_t index : order) {
        const Picture& p = pictures[index].picture;
        const int w = p.width + 2 * padding;
        // A frame that does not fit starts a new shelf below the tallest frame of the current one.
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        AtlasFrame& frame = atlas.frames[index];
        frame.name = pictures[index].name;
        // x and y give the picture's own corner inside its padded slot.
        frame.x = x + padding;
        frame.y = y + padding;
        frame.width = p.width;
        frame.height = p.height;
        // Offsets are the origin negated, so an origin of (10, 30) becomes an offset of (-10,
        // -30).
        frame.offsetX = -pictures[index].originX;
        frame.offsetY = -pictures[index].originY;
        x += w;
        shelf = std::max(shelf, p.height + 2 * padding);
    }
    // The height is at least 1 so an empty list still gives a one-row transparent page.
    atlas.page = Picture(width, std::max(y + shelf, 1), 0x00000000);
    for (size_t i = 0; i < pictures.size(); ++i)
        atlas.page.blit(pictures[i].picture, atlas.frames[i].x, atlas.frames[i].y);
    return atlas;
}

bool writeAtlas(const std::string& base, const PackedAtlas& atlas, const std::vector<AtlasAnimation>& animations)
{
    // The && means no description is written when the PNG fails.
    return writePng(base + ".png", atlas.page) && writeAtlasDescription(base + ".tai", atlas.frames, animations);
}

bool readFramePictures(const fs::path& folder, std::vector<FramePicture>& pictures,
                       std::vector<AtlasAnimation>& animations, std::string& error)
{
    return readManifest(folder, pictures, animations, error);
}

bool buildAtlas(const fs::path& folder, const std::string& base, std::string& error)
{
    std::vector<FramePicture> pictures;
    std::vector<AtlasAnimation> animations;
    if (!readFramePictures(folder, pictures, animations, error))
        return false;
    const int padding = 2;
    // Either output failing gives the same message naming only the base path.
    if (!writeAtlas(base, pack(pictures, padding), animations)) {
        error = base + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace datagen
