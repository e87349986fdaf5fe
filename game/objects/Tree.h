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
    // The palms' one record: the "tree" block's "default" action.
    const ActionDesc* getActionDesc(uint32_t bit) const override;
    // Chopping (1) while standing.
    uint32_t getActionMask() const override { return chopped ? 0 : 1; }
    bool progressAction(uint32_t bit, float seconds) override;
    // The wood goes into the stored output and a stump stays behind.
    void completeAction() override;
    // Over the body, the hover glow while the palm can be chopped.
    void draw(uint32_t layer) override;
    // The element "tree", with "choped" once chopped; each palm adds its
    // "type".
    bool save(pugi::xml_node& node) const override;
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
    // The palm kind's "type".
    virtual const char* typeKey() const = 0;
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
    const char* typeKey() const override { return "palm01"; }
    bool setChopped() override { return chopTo(2); }
};

class Palm02 : public Tree {
public:
    explicit Palm02(uint32_t cell = 0, bool chopped = false);
    const char* typeKey() const override { return "palm02"; }
    bool setChopped() override { return chopTo(5); }
};

class Palm03 : public Tree {
public:
    explicit Palm03(uint32_t cell = 0, bool chopped = false);
    const char* typeKey() const override { return "palm03"; }
    bool setChopped() override { return chopTo(8); }
};

} // namespace ruvo
