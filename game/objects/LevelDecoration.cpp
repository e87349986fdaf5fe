// Decorations: the shift, the saved form and the reader of every kind.
#include "game/objects/LevelDecoration.h"

#include "engine/video/Sprite.h"
#include "game/level/FloatAttribute.h"
#include "game/objects/LevelBeam.h"
#include "game/objects/LevelBonfire.h"
#include "game/objects/LevelDinoSceleton.h"
#include "game/objects/LevelHovel.h"
#include "game/objects/LevelNymphaea.h"
#include "game/objects/LevelParticles.h"
#include "game/objects/LevelPier.h"
#include "game/objects/LevelPlant.h"
#include "game/objects/LevelShip.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ruvo {

namespace {

// Indices into the decorations' share: bodies, then shadows.
constexpr uint32_t kBodies = 0;
constexpr uint32_t kShadows = 1;
// Below this a shift component counts as none.
constexpr float kNoShift = 1.1920929e-7f;

bool is(const char* type, const char* key)
{
    // Exact, case-sensitive comparison.
    return std::strcmp(type, key) == 0;
}

float rotationOf(const pugi::xml_node& element)
{
    // A missing "rotation" yields empty text, and readFloat falls back to 0.
    const char* text = element.attribute("rotation").value();
    return readFloat(text, 0.0f);
}

LevelDecoration* makeKind(const pugi::xml_node& element, const char* type, bool horizontal)
{
    // "beam01" gives variant 0, "beam02" variant 1.
    if (is(type, "beam01") || is(type, "beam02"))
        return new LevelBeam(horizontal, is(type, "beam01") ? 0 : 1);
    uint32_t plant = 0;
    // kindOf fills plant only for a plant type.
    if (LevelPlant::kindOf(type, plant))
        return new LevelPlant(plant, element.attribute("sub_type").as_uint(0));
    // The pier reads its number from "subtype"; the ship and the others read "sub_type".
    if (is(type, "pier"))
        return new LevelPier(uint32_t(element.attribute("subtype").as_int(0)));
    if (is(type, "ship"))
        return new LevelShip(uint32_t(element.attribute("sub_type").as_int(0)));
    if (is(type, "dinosaur"))
        return new LevelDinoSceleton;
    if (is(type, "bonfire"))
        return new LevelBonfire;
    if (is(type, "hovel"))
        return new LevelHovel;
    if (is(type, "nymphaea"))
        return new LevelNymphaea(element.attribute("sub_type").as_uint(0));
    // "pass" defaults to 8 when absent.
    if (is(type, "particles"))
        return new LevelParticles(element.attribute("filename").value(), element.attribute("pass").as_int(8),
                                  rotationOf(element));
    // An unknown type makes no object, and create then returns null.
    return nullptr;
}

} // namespace

KindAtlases& LevelDecoration::atlases()
{
    // A click looks through the decorations to what stands behind them.
    static KindAtlases set({"spring/decorations", "spring/decorations_shadow"}, KindAtlases::kPassesClicks);
    return set;
}

LevelDecoration::LevelDecoration(Footprint size) : LevelObject(0, size), m_share(atlases())
{
    // Marks the object as a decoration for the code that checks the flag, such as the chest's
    // glow.
    decoration = true;
    mainSprite = new velmara::video::Sprite(m_share.get(kBodies));
    extraSprite = new velmara::video::Sprite(m_share.get(kShadows));
    extraSprite->mode = velmara::video::Sprite::kModeShadow;
    // Unseen until the kind picks their pictures.
    mainSprite->alpha = 0;
    extraSprite->alpha = 0;
}

LevelDecoration* LevelDecoration::create(const pugi::xml_node& element)
{
    LevelDecoration* decoration =
        makeKind(element, element.attribute("type").value(), element.attribute("horizontal").as_bool(false));
    if (decoration == nullptr)
        return nullptr;
    // x and y are read in turn from the one "shift" text; each is clamped to 0 .. 1, so "0.5 1.7"
    // gives (0.5, 1).
    const pugi::xml_attribute shift = element.attribute("shift");
    if (shift) {
        const char* text = shift.value();
        const float x = readFloat(text, 0.0f);
        const float y = readFloat(text, 0.0f);
        decoration->shift.x = std::clamp(x, 0.0f, 1.0f);
        decoration->shift.y = std::clamp(y, 0.0f, 1.0f);
        // Moves the decoration again so that setPosition applies the new shift.
        decoration->moveToCell(decoration->cellIndex);
    }
    return decoration;
}

void LevelDecoration::setPosition(const LevelPoint& point)
{
    // The offsets are summed before truncating. Example: a shift of (0.5, 0.5) gives dx = trunc(30
    // - 14) = 16 and dy = trunc(7.5 + 17.5) = 25.
    const int32_t dx = int32_t(std::trunc(shift.x * 60.0f + shift.y * -28.0f));
    const int32_t dy = int32_t(std::trunc(shift.x * 15.0f + shift.y * 35.0f));
    LevelObject::setPosition(LevelPoint{point.x + dx, point.y + dy});
}

bool LevelDecoration::save(pugi::xml_node& node) const
{
    // A non-element node gets neither the name nor the shift.
    if (node.type() != pugi::node_element)
        return LevelObject::save(node);
    node.set_name("decoration");
    // A shift too small on both axes is left out and reads back as none.
    if (std::fabs(shift.x) > kNoShift || std::fabs(shift.y) > kNoShift)
        appendFloatPairAttribute(node, "shift", shift.x, shift.y);
    return LevelObject::save(node);
}

void LevelDecoration::showAnimation(velmara::video::Sprite* sprite, uint32_t base, uint32_t offset)
{
    // A number from the file may be anything: one past the 32 bits would
    // wrap round to a picture of another kind.
    if (sprite == nullptr || offset > UINT32_MAX - base)
        return;
    // The alpha is set only when the atlas has the number.
    if (playAnimationNumber(*sprite, base + offset))
        sprite->alpha = 255;
}

void LevelDecoration::makeOwnSprite(uint32_t base, uint32_t offset)
{
    // Deleting the previous picture keeps repeated calls from leaking it.
    delete shadowSprite;
    // The picture uses the decorations' body atlas, not the shadow atlas.
    shadowSprite = new velmara::video::Sprite(m_share.get(kBodies));
    shadowSprite->alpha = 0;
    showAnimation(shadowSprite, base, offset);
}

void LevelDecoration::removeSprite(velmara::video::Sprite*& sprite)
{
    delete sprite;
    // Nulling the pointer lets code that skips null sprites skip this one.
    sprite = nullptr;
}

void LevelDecoration::appendType(pugi::xml_node& node, const char* type)
{
    // Only an element takes the attribute, matching save's own check.
    if (node.type() == pugi::node_element)
        node.append_attribute("type").set_value(type);
}

void LevelDecoration::appendUnsigned(pugi::xml_node& node, const char* name, uint32_t value)
{
    // 16 chars hold any 32-bit value written as "%u" or "%d", with its sign and terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    node.append_attribute(name).set_value(text);
}

void LevelDecoration::appendSigned(pugi::xml_node& node, const char* name, int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    node.append_attribute(name).set_value(text);
}

} // namespace ruvo
