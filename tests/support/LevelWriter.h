// Builds level files in code, so that a level test reads as the case it
// checks: a root "level" with its attributes, then child elements in the
// order they were added.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmara::test {

class LevelWriter {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // One child element: name, attributes, optional text and children.
    struct Element {
        std::string name;
        Attributes attributes;
        std::string text;
        std::vector<Element> children;

        Element& set(const std::string& key, const std::string& value);
        Element& set(const std::string& key, long long value);
        Element& set(const std::string& key, double value);
        Element& add(const std::string& childName);
    };

    // A level named "name"; an empty name leaves the attribute out.
    explicit LevelWriter(std::string name = "test_level");

    LevelWriter& attribute(const std::string& key, const std::string& value);
    LevelWriter& removeAttribute(const std::string& key);
    // The root's element name ("level" unless a test wants another).
    LevelWriter& root(const std::string& name);

    // A child of "level"; the reference stays valid until the next add.
    Element& add(const std::string& name);

    // "settings" with the starting stock (rock, wood, food, sandal, mana)
    // and the play time in seconds.
    Element& settings(int rocks, int woods, int food, int sandal, int mana, double playtime);
    Element& roads(const std::string& digits, const std::string& type = "");
    Element& navigation(const std::string& cells);
    Element& music(const std::string& filename);
    Element& sound(const std::string& filename, double panning = 0.0, double volume = 1.0);
    Element& sprite(const std::string& atlas, int frame, const std::string& drawPass, int position);
    // A "resource", "building", "quest" or "drop" child of "tasks".
    Element& task(const std::string& kind, const std::string& type, unsigned count, int grade = -1);
    // A map object at a cell ("building", "tree", ...).
    Element& object(const std::string& element, unsigned position);
    // A worker of the "units" section.
    Element& worker(unsigned position);

    std::string xml() const;
    // The file as bytes, for a memory provider.
    std::vector<uint8_t> bytes() const;

private:
    Element& group(const std::string& name);

    std::string m_root = "level";
    Attributes m_attributes;
    std::vector<Element> m_children;
};

// Text escaped for an attribute value or element text.
std::string escapeXml(const std::string& text);

} // namespace velmara::test
