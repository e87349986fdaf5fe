// Vector pictures: SVG text rendered by librsvg onto a Cairo surface.
#pragma once

#include "tools/datagen/Media.h"

#include <map>
#include <string>

namespace datagen {

// Every "${name}" in text replaced by its value; an unknown name is left as
// it is, so that the SVG parser reports it.
std::string substitute(const std::string& text, const std::map<std::string, std::string>& values);

// The SVG at its intrinsic size in pixels (its width and height attributes),
// straight (not premultiplied) RGBA. False with error set when it does not
// parse or has no size.
bool renderSvg(const std::string& svg, Picture& out, std::string& error);

} // namespace datagen
