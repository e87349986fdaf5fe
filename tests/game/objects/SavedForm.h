// A map object's saved form as the level writes it: its element alone,
// without a declaration or indentation.
#pragma once

#include "game/level/LevelObject.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace testsupport {

inline std::string savedForm(const ruvo::LevelObject& object)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("x");
    EXPECT_TRUE(object.save(node));
    std::ostringstream text;
    document.print(text, "", pugi::format_raw | pugi::format_no_declaration);
    return text.str();
}

} // namespace testsupport
