// The soldier: its facing from the level file, the animations of its
// states, the run along a path to an idle stand, the fade of a leaving
// soldier and the cheer at the level's win.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ScenarioEvent.h"
#include "game/objects/LevelSoldier.h"
#include "tests/support/InterfaceArt.h"
#include "tests/support/LevelPlacing.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

using namespace ruvo;
using velmara::test::cell;

namespace {

class Soldier : public ::testing::Test {
protected:
    void SetUp() override
    {
        createScenarioEvents();
        // The balance is copied before the run speed is changed so that TearDown can put it back
        // and later tests see the original values.
        saved = g_balance;
        // The run test's timings rest on this speed: with 0.25 s steps, the three-cell path takes
        // six steps to finish.
        g_balance.unit.speed.run = 2.0f;
        // Every animation a soldier plays, half a second long.
        std::string animations;
        for (const char* state : {"idle", "run"})
            for (const char* side : {"_up", "_right", "_down", "_left"})
                animations += animation(std::string(state) + side);
        animations += animation("victory");
        // One atlas text serves all four names, the body and shadow of both soldier kinds, so any
        // of them finds every animation.
        const std::string tai = velmara::test::InterfaceArt::atlasText(1, {}, animations);
        for (const char* name : {"units/soldier1", "units/soldier2", "units/soldier1_shadow", "units/soldier2_shadow"})
            art.addAtlas(name, tai);
        // The level starts running; the win test later switches it to the completion state to make
        // soldiers cheer.
        level.state = kLevelRunning;
    }
    void TearDown() override
    {
        // The level is cleared before the balance is restored, so no soldier outlives the values
        // it was made with.
        level.clear();
        g_balance = saved;
        deleteScenarioEvents();
    }
    static std::string animation(const std::string& name)
    {
        return "<animation name=\"" + name + "\" fps=\"2\" frames_count=\"1\" frames=\"0\"/>";
    }
    static std::string playing(const velmara::video::Sprite* sprite)
    {
        // An empty name stands for "no animation", so a missing one fails a comparison instead of
        // dereferencing null.
        return sprite->animation != nullptr ? sprite->animation->name : "";
    }
    LevelSoldier* read(const char* direction)
    {
        pugi::xml_document document;
        pugi::xml_node element = document.append_child("soldier");
        element.append_attribute("position").set_value(cell(10, 10));
        if (direction != nullptr)
            element.append_attribute("direction").set_value(direction);
        LevelSoldier* soldier = LevelSoldier::create(element);
        // Adding the soldier to the level lets level.update and stepSoldiers reach it.
        level.addSoldier(soldier);
        return soldier;
    }

    velmara::test::InterfaceArt art;
    BalanceData saved;
    Level level;
};

TEST_F(Soldier, ItFacesItsDirectionAndWithoutOneUpAtItsCellsCentre)
{
    LevelSoldier* up = read(nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(playing(up->bodySprite), "idle_up");
    EXPECT_EQ(playing(up->shadowSprite), "idle_up");
    // Cell (10, 10) puts its centre at 10.5 on both axes.
    EXPECT_FLOAT_EQ(up->x, 10.5f);
    EXPECT_FLOAT_EQ(up->y, 10.5f);
    EXPECT_EQ(up->bodySprite->x, up->tileToScreen().x);
    EXPECT_EQ(playing(read("left")->bodySprite), "idle_left");
    EXPECT_EQ(playing(read("down")->bodySprite), "idle_down");
    // The capitalised "Left" is not read as left; the soldier gets the y of -1 that the default up
    // facing has.
    EXPECT_EQ(read("Left")->direction.y, -1);
    EXPECT_EQ(LevelSoldier::create(pugi::xml_node()), nullptr);
    // An ended animation starts again.
    level.update(0.6f, nullptr);
    EXPECT_EQ(playing(up->bodySprite), "idle_up");
}

TEST_F(Soldier, ItRunsItsPathAndStandsFacingItsLastStep)
{
    LevelSoldier* soldier = read("down");
    // Two cells right, then one down; the path is walked from its end.
    soldier->path.append({cell(12, 11), cell(12, 10), cell(11, 10), cell(10, 10)});
    soldier->state = kSoldierRunning;
    soldier->setAnimation();
    level.stepSoldiers(0.25f);
    EXPECT_EQ(playing(soldier->bodySprite), "run_right");
    EXPECT_EQ(soldier->bodySprite->x, soldier->tileToScreen().x);
    for (int n = 0; n < 3; ++n)
        level.stepSoldiers(0.25f);
    EXPECT_EQ(playing(soldier->bodySprite), "run_down");
    level.stepSoldiers(0.25f);
    EXPECT_EQ(soldier->state, kSoldierRunning);
    level.stepSoldiers(0.25f);
    EXPECT_EQ(soldier->state, kSoldierStanding);
    EXPECT_EQ(soldier->cellIndex, cell(12, 11));
    EXPECT_EQ(playing(soldier->bodySprite), "idle_down");

    // Ending a run to the right, it stands facing right.
    soldier->path.clear();
    soldier->path.append({cell(13, 11), cell(12, 11)});
    soldier->state = kSoldierRunning;
    // One 1.0 s step covers the single cell, so the run ends within this call.
    level.stepSoldiers(1.0f);
    EXPECT_EQ(soldier->state, kSoldierStanding);
    EXPECT_EQ(playing(soldier->bodySprite), "idle_right");
    EXPECT_EQ(playing(soldier->shadowSprite), "idle_right");
}

TEST_F(Soldier, ALeavingSoldierFadesAndOneThatStaysCheersAtTheWin)
{
    LevelSoldier* leaving = read("right");
    LevelSoldier* staying = read("left");
    leaving->fading = true;
    level.stepSoldiers(0.5f);
    level.update(0.0f, nullptr);
    // After half a second of fading, the alpha is 127, about half of 255; the staying soldier
    // keeps 255.
    EXPECT_EQ(leaving->bodySprite->alpha, 127);
    EXPECT_EQ(leaving->shadowSprite->alpha, 127);
    EXPECT_EQ(staying->bodySprite->alpha, 255);

    level.state = kLevelCompletionImage;
    // At the completion state, only the soldier that is not fading switches to cheering.
    level.stepSoldiers(0.25f);
    EXPECT_EQ(staying->state, kSoldierCheering);
    EXPECT_EQ(playing(staying->bodySprite), "victory");
    EXPECT_EQ(leaving->state, kSoldierStanding) << "a leaving soldier goes on fading";
    level.stepSoldiers(0.25f);
    // The next step removes the faded soldier, leaving just the one that stays.
    ASSERT_EQ(level.soldiers.size(), 1u);
    EXPECT_EQ(level.soldiers[0], staying);
}

} // namespace
