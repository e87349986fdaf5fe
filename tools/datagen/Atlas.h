// Texture atlases of drawn pictures: frames packed onto one page and the
// ".tai" description beside it, from a folder of SVG sources.
#pragma once

#include "tools/datagen/Media.h"

#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

// One frame's picture and the point of it that sits on the sprite's position.
struct FramePicture {
    std::string name;
    Picture picture;
    int originX = 0;
    int originY = 0;
};

struct PackedAtlas {
    Picture page;
    std::vector<AtlasFrame> frames;  // in the order of the pictures
};

// Shelves of frames, tallest first, with padding transparent pixels around
// each, on a page at most maxWidth wide (wider only for a wider frame).
PackedAtlas pack(const std::vector<FramePicture>& pictures, int padding, int maxWidth = 2048);

bool writeAtlas(const std::string& base, const PackedAtlas& atlas, const std::vector<AtlasAnimation>& animations);

// The atlas described by folder/"atlas.xml", its SVG files beside it;
// written as base".png" and base".tai". False with error set on any fault.
//
//   <atlas origin="x y" trim="top">                   trim: blank rows above
//                                                      each frame's ink dropped
//     <set name="colour" value="#aa8844"/>            defaults for ${colour}
//     <frame name="0" svg="button.svg" origin="x y">
//       <set name="shade" value="#807060"/>
//     </frame>
//     <frames count="16" first="0" svg="tile.svg">   names first.., ${i} = 0..
//       <set name="shade" cycle="#a #b #c"/>          value i modulo the list
//       <set name="icon" cycle="p|q" step="4"/>        value i / 4 modulo the list
// A cycle list is split at "|" when it has one, else at blanks.
//     </frames>
//     <animation name="walk_down" fps="8" frames="w0 w1 w2 w3" tags="2"/>
//   </atlas>
bool buildAtlas(const std::filesystem::path& folder, const std::string& base, std::string& error);

// The pictures and animations folder/"atlas.xml" describes, unpacked.
bool readFramePictures(const std::filesystem::path& folder, std::vector<FramePicture>& pictures,
                       std::vector<AtlasAnimation>& animations, std::string& error);

} // namespace datagen
