// The base of the objects that only dress the map: plants, beams, a hovel,
// a dinosaur skeleton, a bonfire, water lilies, ships, piers and free
// particle effects. They offer no action and may stand off their cell's
// reference point by a fractional shift.
#pragma once

#include "game/level/KindAtlases.h"
#include "game/level/LevelObject.h"

namespace pugi {
class xml_node;
}

namespace ruvo {

// In map cells along the column step (x) and the row step (y), each 0..1.
struct DecorationShift {
    float x = 0.0f;
    float y = 0.0f;
};

class LevelDecoration : public LevelObject {
public:
    // The body over the decorations' atlas and its shadow, at cell 0.
    explicit LevelDecoration(Footprint size = Footprint{1, 1});

    // The decoration that a "decoration" element's "type" names, at cell
    // 0; null for a type no kind has.
    static LevelDecoration* create(const pugi::xml_node& element);

    const ActionDesc* getActionDesc(uint32_t) const override { return defaultActionDesc(); }
    uint32_t getActionMask() const override { return 0; }
    // The sprites stand off the point by the shift.
    void setPosition(const LevelPoint& point) override;
    // The element "decoration" with its "shift" and the base's attributes;
    // each kind adds its "type" and its own attributes.
    bool save(pugi::xml_node& node) const override;

    // The square of the shift's length: of two decorations on one cell
    // the nearer to the cell's reference point is drawn first.
    float shiftDistance() const { return shift.x * shift.x + shift.y * shift.y; }

    // The atlases of every decoration: the decorations, then their shadows.
    static KindAtlases& atlases();

    DecorationShift shift;

protected:
    // Plays the animation number base + offset and shows the sprite;
    // nothing when the sprite is missing or its atlas has no such number
    // (a sprite that never played one stays unseen).
    static void showAnimation(velmara::video::Sprite* sprite, uint32_t base, uint32_t offset);
    // A ground picture over the decorations' atlas, drawn in layer 2: the
    // animation number base + offset.
    void makeOwnSprite(uint32_t base, uint32_t offset = 0);
    // Deletes one of the object's sprites, for the kinds that go without.
    static void removeSprite(velmara::video::Sprite*& sprite);
    // Appends the kind's "type".
    static void appendType(pugi::xml_node& node, const char* type);
    // Appends a number as "%u" or "%d" writes it.
    static void appendUnsigned(pugi::xml_node& node, const char* name, uint32_t value);
    static void appendSigned(pugi::xml_node& node, const char* name, int32_t value);

private:
    KindAtlases::Share m_share;
};

} // namespace ruvo
