// One of a level's three goals: a goal code, the amount to reach, the
// amount reached, and a flag the task panel clears once it has shown a
// change.
#pragma once

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace ruvo {

// The goal groups of the level file: the element name, the base of its
// codes and its "type" values in index order (the code is base | index + 1;
// a building's also carries its grade).
struct TaskGroup {
    const char* element;
    uint32_t base;
    const char* const* types;
    uint32_t typeCount;
};
constexpr uint32_t kTaskGroupCount = 4;
extern const TaskGroup g_taskVocabulary[kTaskGroupCount];

struct LevelTask {
    uint32_t code = 0;
    uint32_t count = 0;
    uint32_t progress = 0;
    // A new task has not been shown yet: the panel that kept the lines of
    // the level before takes this one's, even of the tasks it leaves out.
    bool changed = true;

    // Reads a goal element ("resource", "building", "quest" or "drop"); an
    // unknown element or "type", or a building "grade" of 16 or more, leaves
    // the task without a code.
    void load(const pugi::xml_node& element);
    void setCount(uint32_t value);
    // Plays the task's sound the moment the goal is reached.
    void setProgress(uint32_t value);
    void markChanged() { changed = true; }
    // What is still to reach; a goal passed by more than its count has
    // nothing left, not the difference wrapped round.
    uint32_t left() const { return count > progress ? count - progress : 0; }
    // A goal of more than one is counted toward: the player follows what
    // is left of it until it is met.
    bool counted() const { return count > 1; }
};

} // namespace ruvo
