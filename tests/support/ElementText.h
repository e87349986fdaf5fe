// A saved element as one line of text, so that a save test compares what
// was written in one expectation.
#pragma once

#include <pugixml.hpp>

#include <string>

namespace velmara::test {

// The element's name, then " key=value" for each attribute in order.
inline std::string elementText(const pugi::xml_node& node)
{
    std::string text = node.name();
    for (const pugi::xml_attribute attribute : node.attributes())
        text += std::string(" ") + attribute.name() + "=" + attribute.value();
    return text;
}

} // namespace velmara::test
