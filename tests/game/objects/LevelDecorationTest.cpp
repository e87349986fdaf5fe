// The decorations over the data set's pictures: what a level element makes
// of each kind, its saved form, its pictures and footprint, and what the
// particle effects and the bonfire draw.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelBeam.h"
#include "game/objects/LevelBonfire.h"
#include "game/objects/LevelParticles.h"
#include "game/objects/LevelPlant.h"
#include "game/objects/LevelShip.h"
#include "tests/game/objects/LevelFileFixture.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/RecordingRender2D.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

using namespace ruvo;

namespace {

#ifdef RUVO_DATA_DIR

// Fixture for decorations built straight from single XML elements; its helpers parse an element,
// downcast the result and count what one draw layer actually shows.
class LevelDecorationTest : public testsupport::LevelFileFixture<LevelDecoration> {
protected:
    // Builds the object with LevelObject::create from the document's first child, so the caller
    // owns it through the returned pointer; create returning null for an unknown element gives an
    // empty pointer, which the last tests rely on. A parse failure is reported with the offending
    // text but does not stop the call.
    static std::unique_ptr<LevelObject> read(const std::string& text)
    {
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        return std::unique_ptr<LevelObject>(LevelObject::create(document.first_child()));
    }
    template <typename T>
    static T* as(const std::unique_ptr<LevelObject>& object)
    {
        // A dynamic_cast, so an object of another class comes back as null rather than a wrong
        // pointer.
        return dynamic_cast<T*>(object.get());
    }
    static std::string animationOf(const velmara::video::Sprite* sprite)
    {
        // A missing sprite and a sprite without an animation give different strings ("no sprite"
        // and "none"), so a test can tell the two cases apart.
        if (sprite == nullptr)
            return "no sprite";
        return sprite->animation != nullptr ? sprite->animation->name : "none";
    }
    // The sprites and emitters drawn in one layer.
    static size_t drawnIn(LevelObject& object, uint32_t layer)
    {
        // The recorder collects what the object's draw call hands to the renderer in the chosen
        // layer.
        velmara::test::RecordingRender2D render;
        object.draw(layer);
        // Each emitter counts once, but a sprite counts only with a non-zero alpha, so a sprite
        // drawn fully transparent is treated as not shown.
        size_t shown = render.emitters.size();
        for (const auto& entry : render.drawn)
            shown += entry.sprite->alpha != 0;
        return shown;
    }
};

// Reading then saving must reproduce each string exactly, so both attribute order and number
// formatting are checked. Elements omit attributes that are at their defaults, and the pier keeps
// its own "subtype" spelling.
TEST_F(LevelDecorationTest, EveryKindSavesBackWhatItWasReadFrom)
{
    // In the order the saved form writes the attributes.
    const char* const elements[] = {
        R"(<decoration shift="0.250000 0.500000" position="297" decoration="true" type="blush04" sub_type="2"/>)",
        R"(<decoration position="30" decoration="true" type="beam01" horizontal="true"/>)",
        R"(<decoration position="31" decoration="true" type="beam02" horizontal="false"/>)",
        R"(<decoration position="32" decoration="true" type="reed" sub_type="1"/>)",
        R"(<decoration position="33" decoration="true" type="hovel"/>)",
        R"(<decoration position="34" decoration="true" type="dinosaur"/>)",
        R"(<decoration position="35" decoration="true" type="bonfire"/>)",
        R"(<decoration position="36" decoration="true" type="nymphaea" sub_type="3"/>)",
        R"(<decoration position="37" decoration="true" type="ship" sub_type="7"/>)",
        R"(<decoration position="38" decoration="true" type="pier" subtype="2"/>)",
        R"(<decoration position="39" decoration="true" type="particles" filename="particles/cure.emt" rotation="1.57" pass="16"/>)",
        R"(<decoration position="40" decoration="true" type="particles" filename="" pass="8"/>)",
    };
    // An element whose kind fails to build stops the loop at the null check instead of crashing in
    // saved().
    for (const char* element : elements) {
        const auto object = read(element);
        ASSERT_NE(object, nullptr) << element;
        EXPECT_EQ(saved(*object), element);
    }
    // Written with a point whatever the locale.
    testsupport::CommaLocale comma;
    // The comma-locale pass re-saves only the two elements carrying fractions (the shift of
    // element 0 and the rotation of element 10), since only those would show a decimal comma.
    if (!comma.active())
        GTEST_SKIP() << "no German locale can be built here";
    EXPECT_EQ(saved(*read(elements[0])), elements[0]);
    EXPECT_EQ(saved(*read(elements[10])), elements[10]);
}

// Each shift axis is clamped into 0..1: 1.5 becomes 1.0 and -0.2 becomes 0.0.
TEST_F(LevelDecorationTest, TheShiftIsClampedToTheCellAndNoShiftIsWrittenAsNone)
{
    const auto shifted = read(R"(<decoration type="hovel" shift="1.5 -0.2" position="232"/>)");
    ASSERT_NE(shifted, nullptr);
    const auto* hovel = as<LevelDecoration>(shifted);
    EXPECT_EQ(hovel->shift.x, 1.0f);
    EXPECT_EQ(hovel->shift.y, 0.0f);
    // One whole column step off the cell's point.
    const GridPoint point = LevelGrid::cellToScreen(232);
    // A shift of 1 on x moves the picture by a whole column step, here 60 pixels right and 15 down
    // from the cell's screen point.
    EXPECT_EQ(hovel->mainSprite->x, point.x + 60);
    EXPECT_EQ(hovel->mainSprite->y, point.y + 15);
    EXPECT_EQ(saved(*hovel),
              R"(<decoration shift="1.000000 0.000000" position="232" decoration="true" type="hovel"/>)");
    const auto unshifted = read(R"(<decoration type="hovel" shift="0 0" position="232"/>)");
    EXPECT_EQ(unshifted->mainSprite->x, point.x);
    // A shift of zero on both axes is left out of the saved form.
    EXPECT_EQ(saved(*unshifted), R"(<decoration position="232" decoration="true" type="hovel"/>)");
}

TEST_F(LevelDecorationTest, EachKindShowsItsPicturesOnItsFootprint)
{
    // Without a horizontal attribute the beam stands upright on a 1 by 2 footprint; "yes" also
    // counts as horizontal and turns it to 2 by 1.
    const auto beam = read(R"(<decoration type="beam02" position="232"/>)");
    EXPECT_EQ(animationOf(beam->mainSprite), "11");
    EXPECT_EQ(animationOf(beam->extraSprite), "9");
    EXPECT_EQ(beam->footprint.width, 1u);
    EXPECT_EQ(beam->footprint.height, 2u);
    const auto lying = read(R"(<decoration type="beam01" horizontal="yes" position="232"/>)");
    EXPECT_EQ(animationOf(lying->mainSprite), "8");
    EXPECT_EQ(lying->footprint.width, 2u);
    EXPECT_EQ(lying->footprint.height, 1u);

    const auto bush = read(R"(<decoration type="blush04" sub_type="2" position="232"/>)");
    EXPECT_EQ(animationOf(bush->mainSprite), "49");
    EXPECT_EQ(animationOf(bush->extraSprite), "42");

    // Unknown sub types are the two-masted ship, which takes its cells.
    for (const char* sub : {"0", "7"}) {
        const auto ship = read(std::string(R"(<decoration type="ship" position="232" sub_type=")") + sub + "\"/>");
        EXPECT_EQ(animationOf(ship->mainSprite), "0") << sub;
        EXPECT_EQ(animationOf(ship->extraSprite), "0") << sub;
        EXPECT_EQ(ship->footprint.width, 2u);
        EXPECT_EQ(ship->footprint.height, 3u);
        EXPECT_TRUE(ship->visible);
    }
    // The dugout, sub type 4, occupies a single column and is not visible.
    const auto dugout = read(R"(<decoration type="ship" sub_type="4" position="232"/>)");
    EXPECT_EQ(animationOf(dugout->mainSprite), "13");
    EXPECT_EQ(animationOf(dugout->extraSprite), "2");
    EXPECT_EQ(dugout->footprint.width, 1u);
    EXPECT_FALSE(dugout->visible);

    // Ground pictures: the skeleton's dug sand, a pier that only shows on
    // the ground, lilies whose body is never seen.
    const auto dinosaur = read(R"(<decoration type="dinosaur" position="232"/>)");
    EXPECT_EQ(animationOf(dinosaur->shadowSprite), "4");
    const auto pier = read(R"(<decoration type="pier" subtype="5" position="232"/>)");
    EXPECT_EQ(animationOf(pier->shadowSprite), "14");
    EXPECT_FALSE(pier->visible);
    // The pier draws its one ground sprite and nothing in the shadow or body layers.
    EXPECT_EQ(drawnIn(*pier, kLayerGround), 1u);
    EXPECT_EQ(drawnIn(*pier, kLayerShadow) + drawnIn(*pier, kLayerBody), 0u);
    const auto lilies = read(R"(<decoration type="nymphaea" sub_type="7" position="232"/>)");
    EXPECT_EQ(animationOf(lilies->shadowSprite), "61");
    EXPECT_EQ(lilies->extraSprite, nullptr);
    EXPECT_EQ(drawnIn(*lilies, kLayerGround), 1u);
    EXPECT_EQ(drawnIn(*lilies, kLayerBody), 0u);
    EXPECT_EQ(lilies->getActionMask(), 0u);
    EXPECT_TRUE(lilies->decoration);
}

TEST_F(LevelDecorationTest, SubTypesPastThePicturesShowNothingAndUnknownTypesBuildNothing)
{
    // 39 + 4294967290 and 54 + 4294967295 would wrap round to other
    // kinds' pictures.
    for (const char* element : {R"(<decoration type="plant01" sub_type="100" position="232"/>)",
                                R"(<decoration type="cactus" sub_type="4294967290" position="232"/>)",
                                R"(<decoration type="nymphaea" sub_type="4294967295" position="232"/>)"}) {
        const auto object = read(element);
        ASSERT_NE(object, nullptr) << element;
        // Refreshing and updating first checks that no later step picks up a picture for the
        // out-of-range sub type.
        object->refreshSprites();
        object->update(0.5f);
        EXPECT_EQ(animationOf(object->mainSprite), "none") << element;
        for (uint32_t layer : {kLayerGround, kLayerShadow, kLayerBody})
            EXPECT_EQ(drawnIn(*object, layer), 0u) << element << " layer " << layer;
    }
    // Only decoration kinds build, and the type match is case-sensitive: a tree type, "Reed" with
    // a capital and a missing type all give null.
    EXPECT_EQ(read(R"(<decoration type="palm01" position="232"/>)"), nullptr);
    EXPECT_EQ(read(R"(<decoration type="Reed" position="232"/>)"), nullptr);
    EXPECT_EQ(read(R"(<decoration position="232"/>)"), nullptr);
}

TEST_F(LevelDecorationTest, ParticlesDrawInTheirPassAndTheBonfireSmokesOverItsFire)
{
    // With no pass attribute, the particles draw only in the body layer.
    const auto plain = read(R"(<decoration type="particles" filename="particles/cure.emt" position="232"/>)");
    auto* particles = as<LevelParticles>(plain);
    ASSERT_NE(particles->emitter, nullptr);
    // Thirty frames of updates give the emitter time to produce live particles before drawing is
    // counted.
    for (int n = 0; n < 30; ++n)
        particles->update(kFrame);
    ASSERT_GT(particles->emitter->liveCount, 0u);
    EXPECT_EQ(drawnIn(*particles, kLayerBody), 1u);
    for (uint32_t layer : {kLayerGroundInterface, kLayerGround, kLayerShadow, kLayerPostEffect})
        EXPECT_EQ(drawnIn(*particles, layer), 0u) << layer;
    // Back from the cell's point by 0.9 of a cell each way.
    const GridPoint point = LevelGrid::cellToScreen(232);
    // With a 60 by 15 column step and a 28 by 35 row step, this puts the emitter 28.8 pixels left
    // and 45 pixels up from the cell's point.
    EXPECT_FLOAT_EQ(particles->emitter->position.x, float(point.x) - 0.9f * 60.0f + 0.9f * 28.0f);
    EXPECT_FLOAT_EQ(particles->emitter->position.y, float(point.y) - 0.9f * 15.0f - 0.9f * 35.0f);

    // No filename means no emitter at all, and then nothing is drawn in any layer.
    const auto empty = read(R"(<decoration type="particles" pass="8" position="232"/>)");
    EXPECT_EQ(as<LevelParticles>(empty)->emitter, nullptr);
    for (uint32_t layer : {kLayerGroundInterface, kLayerGround, kLayerShadow, kLayerBody, kLayerPostEffect})
        EXPECT_EQ(drawnIn(*empty, layer), 0u) << layer;

    const auto fire = read(R"(<decoration type="bonfire" shift="0.5 0.5" position="232"/>)");
    auto* bonfire = as<LevelBonfire>(fire);
    // Sixty frames let the smoke emitter fill up; the smoke sits exactly at the bonfire sprite's
    // point, so it rises from the fire whatever the shift.
    for (int n = 0; n < 60; ++n)
        bonfire->update(kFrame);
    ASSERT_GT(bonfire->smoke.liveCount, 0u);
    EXPECT_EQ(bonfire->smoke.position.x, float(bonfire->mainSprite->x));
    EXPECT_EQ(bonfire->smoke.position.y, float(bonfire->mainSprite->y));
    EXPECT_EQ(drawnIn(*bonfire, kLayerBody), 2u);  // the fire and its smoke
    EXPECT_EQ(drawnIn(*bonfire, kLayerGround), 1u);  // its ring of stones
}

#endif

} // namespace
