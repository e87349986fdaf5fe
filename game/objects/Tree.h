// The palms that workers chop for wood: one class per palm kind over the
// common tree, which shows the kind's standing or stump animation.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

class Tree : public LevelObject {
public:
    // A stump from the start when chopped; a decoration then.
    Tree(uint32_t cell, bool chopped);
    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The reader of a "tree" element: the palm of its "type" ("palm01",
    // "palm02", "palm03"), standing or, with "choped", a stump; null for any
    // other type. The element factory places it.
    static Tree* create(const pugi::xml_node& element);

    // Shows the stump and makes the tree a decoration; true.
    virtual bool setChopped() = 0;

    // The atlases of every tree: the palms, then their shadows.
    static KindAtlases& atlases();

    bool chopped = false;

protected:
    // Both sprites play the animation of that number.
    void showAnimation(uint32_t number);
    // The stump of that animation number, and the flags it sets.
    bool chopTo(uint32_t stump);

private:
    KindAtlases::Share m_share;
};

// Each palm kind: its standing and stump animation numbers.
class Palm01 : public Tree {
public:
    explicit Palm01(uint32_t cell = 0, bool chopped = false);
    bool setChopped() override { return chopTo(2); }
};

class Palm02 : public Tree {
public:
    explicit Palm02(uint32_t cell = 0, bool chopped = false);
    bool setChopped() override { return chopTo(5); }
};

class Palm03 : public Tree {
public:
    explicit Palm03(uint32_t cell = 0, bool chopped = false);
    bool setChopped() override { return chopTo(8); }
};

} // namespace ruvo
