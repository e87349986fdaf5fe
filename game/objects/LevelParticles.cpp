// Particle decorations.
#include "game/objects/LevelParticles.h"

#include "game/level/FloatAttribute.h"
#include "game/objects/ObjectEmitters.h"

#include <pugixml.hpp>

#include <cmath>

namespace ruvo {

namespace {

constexpr float kNoRotation = 1.1920929e-7f;
constexpr float kBack = 0.9f;

} // namespace

LevelParticles::LevelParticles(const char* fileName_, int32_t pass_, float rotation_)
    : fileName(fileName_), rotation(rotation_), pass(pass_)
{
    // The object shows no sprites of its own; only the emitter is drawn.
    visible = false;
    removeSprite(extraSprite);
    removeSprite(mainSprite);
}

bool LevelParticles::save(pugi::xml_node& node) const
{
    const bool saved = LevelDecoration::save(node);
    appendType(node, "particles");
    // A node that is not an element keeps only the base and "type" data.
    if (node.type() != pugi::node_element)
        return saved;
    node.append_attribute("filename").set_value(fileName.c_str());
    // A rotation this close to zero is not written, so the loader's default stands.
    if (std::fabs(rotation) > kNoRotation)
        appendFloatAttribute(node, "rotation", rotation);
    appendSigned(node, "pass", pass);
    return saved;
}

void LevelParticles::update(float seconds)
{
    if (emitter != nullptr)
        emitter->update(seconds);
    LevelDecoration::update(seconds);
}

void LevelParticles::draw(uint32_t layer)
{
    // Both sides are widened to 64 bits, so a negative pass never matches a layer, where a
    // conversion to unsigned would wrap it to a large layer number.
    if (emitter != nullptr && int64_t(layer) == int64_t(pass))
        emitters::draw(*emitter);
}

void LevelParticles::setPosition(const LevelPoint& point)
{
    if (emitter == nullptr)
        return;
    // With no shift the emitter moves by x = y = -0.9, giving -0.9*60 + -0.9*-28 = -28.8 across
    // and -0.9*15 + -0.9*35 = -45 down from the point.
    const float x = shift.x - kBack;
    const float y = shift.y - kBack;
    emitters::moveTo(*emitter, velmara::Vector2{float(point.x) + x * 60.0f + y * -28.0f,
                                                float(point.y) + x * 15.0f + y * 35.0f});
}

void LevelParticles::refreshSprites()
{
    // The file is loaded only while no emitter exists; a failed load leaves the emitter null, so
    // the next refresh tries again.
    if (emitter == nullptr && !fileName.empty()) {
        auto loaded = std::make_unique<velmara::particlesystem::Emitter>();
        if (loaded->load(fileName))
            emitter = std::move(loaded);
    }
    if (emitter != nullptr) {
        // The stored rotation is applied and the emitter started on every refresh, not only after
        // the first load.
        emitter->directionAngle = rotation;
        emitters::start(*emitter);
    }
    moveToCell(cellIndex);
}

} // namespace ruvo
