// Level files written from code.
#include "tests/support/LevelWriter.h"

#include <cstdint>
#include <cstdio>

namespace velmara::test {

namespace {

// Replaces an existing key's value in place and appends new keys: setting a=1, b=2, then a=3
// writes a="3" b="2".
void setAttribute(LevelWriter::Attributes& attributes, const std::string& key, const std::string& value)
{
    for (auto& pair : attributes) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    attributes.emplace_back(key, value);
}

// Values are escaped and keys are written as given; every value sits in double quotes, so
// apostrophes need no escaping.
void writeAttributes(std::string& out, const LevelWriter::Attributes& attributes)
{
    for (const auto& [key, value] : attributes) {
        out += ' ';
        out += key;
        out += "=\"";
        out += escapeXml(value);
        out += '"';
    }
}

// Indents two spaces per level. An element with neither text nor children closes itself. Text
// follows the start tag directly, so text "5" without children gives <x>5</x> on one line; the end
// tag gets indentation only when children put it on its own line.
void writeElement(std::string& out, const LevelWriter::Element& element, int depth)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += '<';
    out += element.name;
    writeAttributes(out, element.attributes);
    if (element.text.empty() && element.children.empty()) {
        out += "/>\n";
        return;
    }
    out += '>';
    out += escapeXml(element.text);
    if (!element.children.empty()) {
        out += "\n";
        for (const auto& child : element.children)
            writeElement(out, child, depth + 1);
        out.append(static_cast<size_t>(depth) * 2, ' ');
    }
    out += "</";
    out += element.name;
    out += ">\n";
}

} // namespace

// Only the four characters that could end a quoted value or start markup are replaced; all other
// bytes pass through.
std::string escapeXml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

LevelWriter::Element& LevelWriter::Element::set(const std::string& key, const std::string& value)
{
    setAttribute(attributes, key, value);
    return *this;
}

LevelWriter::Element& LevelWriter::Element::set(const std::string& key, long long value)
{
    return set(key, std::to_string(value));
}

LevelWriter::Element& LevelWriter::Element::set(const std::string& key, double value)
{
    char text[64];
    // %g keeps six significant digits: 0.5 gives "0.5", 1234567.0 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return set(key, std::string(text));
}

// The reference points into children, so it holds only until another child is added to the same
// element.
LevelWriter::Element& LevelWriter::Element::add(const std::string& childName)
{
    children.push_back(Element{childName, {}, {}, {}});
    return children.back();
}

LevelWriter::LevelWriter(std::string name)
{
    // An empty name leaves the root without a name attribute.
    if (!name.empty())
        m_attributes.emplace_back("name", std::move(name));
}

LevelWriter& LevelWriter::attribute(const std::string& key, const std::string& value)
{
    setAttribute(m_attributes, key, value);
    return *this;
}

LevelWriter& LevelWriter::removeAttribute(const std::string& key)
{
    // Removes every entry with that key.
    std::erase_if(m_attributes, [&](const auto& pair) { return pair.first == key; });
    return *this;
}

LevelWriter& LevelWriter::root(const std::string& name)
{
    m_root = name;
    return *this;
}

LevelWriter::Element& LevelWriter::add(const std::string& name)
{
    m_children.push_back(Element{name, {}, {}, {}});
    return m_children.back();
}

// Returns the first top-level child with that name, or makes one, so all tasks or all units gather
// under a single element.
LevelWriter::Element& LevelWriter::group(const std::string& name)
{
    for (auto& child : m_children)
        if (child.name == name)
            return child;
    return add(name);
}

LevelWriter::Element& LevelWriter::settings(int rocks, int woods, int food, int sandal, int mana, double playtime)
{
    // The attributes come out in this order; playtime is formatted with %g.
    return add("settings")
        .set("rocks", static_cast<long long>(rocks))
        .set("woods", static_cast<long long>(woods))
        .set("food", static_cast<long long>(food))
        .set("sandal", static_cast<long long>(sandal))
        .set("mana", static_cast<long long>(mana))
        .set("playtime", playtime);
}

LevelWriter::Element& LevelWriter::roads(const std::string& digits, const std::string& type)
{
    Element& element = add("roads");
    element.text = digits;
    if (!type.empty())
        element.set("type", type);
    return element;
}

LevelWriter::Element& LevelWriter::navigation(const std::string& cells)
{
    Element& element = add("navigation");
    element.text = cells;
    return element;
}

LevelWriter::Element& LevelWriter::music(const std::string& filename)
{
    return add("music").set("filename", filename);
}

LevelWriter::Element& LevelWriter::sound(const std::string& filename, double panning, double volume)
{
    return add("sound").set("filename", filename).set("panning", panning).set("volume", volume);
}

LevelWriter::Element& LevelWriter::sprite(const std::string& atlas, int frame, const std::string& drawPass,
                                          int position)
{
    // draw_pass is written between frame and position, and only when it is non-empty.
    Element& element = add("sprite").set("atlas", atlas).set("frame", static_cast<long long>(frame));
    if (!drawPass.empty())
        element.set("draw_pass", drawPass);
    return element.set("position", static_cast<long long>(position));
}

LevelWriter::Element& LevelWriter::task(const std::string& kind, const std::string& type, unsigned count, int grade)
{
    Element& element = group("tasks").add(kind).set("type", type).set("count", static_cast<long long>(count));
    // A negative grade leaves the attribute out.
    if (grade >= 0)
        element.set("grade", static_cast<long long>(grade));
    return element;
}

LevelWriter::Element& LevelWriter::object(const std::string& element, unsigned position)
{
    return add(element).set("position", static_cast<long long>(position));
}

LevelWriter::Element& LevelWriter::worker(unsigned position)
{
    return group("units").add("unit").set("position", static_cast<long long>(position));
}

std::string LevelWriter::xml() const
{
    // With no children the root closes itself; otherwise its children start at depth 1, indented
    // two spaces.
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + m_root;
    writeAttributes(out, m_attributes);
    if (m_children.empty())
        return out + "/>\n";
    out += ">\n";
    for (const auto& child : m_children)
        writeElement(out, child, 1);
    return out + "</" + m_root + ">\n";
}

std::vector<uint8_t> LevelWriter::bytes() const
{
    const std::string text = xml();
    // The chars of the XML text unchanged, as a file reader would see them.
    return {text.begin(), text.end()};
}

} // namespace velmara::test
