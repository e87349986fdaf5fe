// Ghosts over the data set, released by a spawn place of the level file: a
// ghost with nothing to attack fades and gives its spawn back, one flies
// to the building with the shortest route and strikes it on its hit frames
// until it lies in ruins, then takes the next; one whose target gets a
// worker's action turns back; kicks, quiet strikes and the last hit; a
// ghost killed by the player leaves mana and counts once it has faded,
// even without a death animation.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/objects/GhostSpawnPlace.h"
#include "game/objects/LevelDrop.h"
#include "game/objects/LevelGhost.h"
#include "game/objects/LevelQuarry.h"
#include "tests/game/objects/LevelFileFixture.h"
#include "tests/support/MemoryFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;

namespace {

#ifdef RUVO_DATA_DIR

// Four frames for every animation; the attacks hit on their third frame.
std::string ghostAtlasText()
{
    std::string text = "<texture_atlas version=\"1\">";
    for (int i = 0; i < 4; ++i)
        text += "<image name=\"" + std::to_string(i) + "\" x=\"0\" y=\"0\" width=\"40\" height=\"60\"/>";
    for (const char* facing : {"up", "right", "down", "left"}) {
        for (const char* action : {"fly_", "atack_", "death_"}) {
            const bool hits = std::string(action) == "atack_";
            text += std::string("<animation name=\"") + action + facing +
                    "\" fps=\"8\" frames_count=\"4\" frames=\"0 1 2 3\" tags_count=\"" + (hits ? "1" : "0") +
                    "\" tags=\"" + (hits ? "2" : "") + "\"/>";
        }
    }
    return text + "</texture_atlas>";
}

class Ghosts : public testsupport::LevelFileFixture<LevelQuarry> {
protected:
    void SetUp() override
    {
        LevelFileFixture::SetUp();
        const std::string text = ghostAtlasText();
        velmara::test::MemoryFile file("units/test_ghost.tai", std::vector<uint8_t>(text.begin(), text.end()));
        atlas = std::make_unique<velmara::video::TextureAtlas>(nullptr, &file, nullptr);
        file_.settings(100, 100, 0, 0, 0, 600);
        file_.task("resource", "wood", 1000);
        // Ghosts, like the tasks, leave alone what no worker can reach.
        file_.object("building", cell(16, 10)).set("type", "hut").set("grade", 1ll);
        file_.worker(cell(15, 12));
    }
    // Loads the file and runs until the place's first ghost has come.
    LevelGhost* loadAndSpawn()
    {
        load(file_);
        for (int n = 0; n < 30 * 5 && level.ghosts.empty(); ++n)
            frame();
        EXPECT_EQ(level.ghosts.size(), 1u);
        return level.ghosts.empty() ? nullptr : level.ghosts[0];
    }
    // The ghost plays the animations of the test's own atlas.
    void giveAtlas(LevelGhost& ghost)
    {
        velmara::video::TextureAtlas* list[] = {atlas.get()};
        ghost.sprite->assign(1, list);
        ghost.placeSprite();
        ghost.setAnimation();
    }
    // A click on the ghost through the level's input.
    void kick(const LevelGhost& ghost)
    {
        namespace mouse = velmara::input::mouse;
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        level.handleInput(0.0f, toCursor(centre(*ghost.sprite)), Level::kInputDrops | Level::kInputObjects);
    }
    static LevelPoint centre(const velmara::video::Sprite& sprite)
    {
        const velmara::video::AtlasFrame* frame = sprite.currentFrame();
        if (frame == nullptr)
            return LevelPoint{sprite.x, sprite.y};
        return LevelPoint{sprite.x + frame->offsetX + frame->width / 2, sprite.y + frame->offsetY + frame->height / 2};
    }
    LevelPoint toCursor(const LevelPoint& map) const { return LevelPoint{map.x - level.cameraOffset().x, map.y}; }
    // Frames until the condition holds, at most the seconds given.
    template <typename Condition>
    bool runUntil(Condition condition, float seconds)
    {
        for (int n = 0; n < int(seconds * 30.0f); ++n) {
            if (condition())
                return true;
            frame();
        }
        return condition();
    }
    // A quarry of grade 1 at the cell.
    void quarry(uint32_t at) { file_.object("building", at).set("type", "quarry").set("grade", 1ll); }

    LevelWriter file_{"lvl_test"};
    std::unique_ptr<velmara::video::TextureAtlas> atlas;
};

TEST_F(Ghosts, WithNothingToAttackAGhostFadesWhereItCameAndGivesItsSpawnBack)
{
    // The hut is no target, nor is a quarry in ruins.
    file_.object("building", cell(10, 15)).set("type", "quarry").set("destroyed", "true");
    file_.object("ghostspawnplace", cell(6, 12)).set("spawn_period", 10.0).set("spawn_ghost_limit", 1ll);
    LevelGhost* ghost = loadAndSpawn();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->cellIndex, cell(6, 12));
    auto* place = first<GhostSpawnPlace>();
    EXPECT_EQ(place->spawnedCount, 1u);
    const float x = ghost->x;
    const float y = ghost->y;
    frame();
    EXPECT_EQ(ghost->state, uint32_t(kGhostFading));
    EXPECT_EQ(ghost->job.target, nullptr);
    for (int n = 0; n < 10 && !level.ghosts.empty(); ++n) {
        EXPECT_EQ(ghost->x, x);
        EXPECT_EQ(ghost->y, y);
        frame();
    }
    EXPECT_TRUE(level.ghosts.empty());
    EXPECT_EQ(place->spawnedCount, 0u) << "the spawn is given back";
    EXPECT_EQ(level.ghostsKilled, 0u);
    // And with it comes the next one, a period later.
    EXPECT_TRUE(runUntil([&] { return !level.ghosts.empty(); }, 10.5f));
}

TEST_F(Ghosts, AGhostFliesToTheShortestRouteStrikesOnHitFramesUntilTheRuinThenTakesTheNext)
{
    g_balance.ghosts.normal.power = 4;
    // A wall between the place and the quarry nearer as the crow flies:
    // the way round to it is far longer than the one to the other quarry.
    std::string cells(LevelGrid::kCellCount, '0');
    for (int32_t row = 5; row <= 20; ++row)
        cells[cell(8, row)] = '1';
    file_.navigation(cells);
    const uint32_t nearAcross = cell(11, 12);
    const uint32_t downTheRoad = cell(7, 18);
    quarry(nearAcross);
    quarry(downTheRoad);
    // A hut code attacks any of the five kinds; the ghost walks the units' grid.
    file_.object("ghostspawnplace", cell(6, 12))
        .set("target_type", "hut")
        .set("ghost_use_units_navigation_map", "yes")
        .set("spawn_ghost_limit", 1ll);
    LevelGhost* ghost = loadAndSpawn();
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->targetType, 513u);
    giveAtlas(*ghost);
    auto* across = dynamic_cast<LevelQuarry*>(level.objectAtCell(nearAcross));
    auto* down = dynamic_cast<LevelQuarry*>(level.objectAtCell(downTheRoad));
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    frame();
    EXPECT_EQ(ghost->state, uint32_t(kGhostFlying));
    EXPECT_EQ(ghost->job.target, down);

    ASSERT_TRUE(runUntil([&] { return ghost->state == kGhostAttacking; }, 20.0f));
    EXPECT_EQ(sounds.count("sound/ghost_kick.ogg") + sounds.count("sound/ghost_kick2.ogg"), 0);
    EXPECT_EQ(std::string(ghost->sprite->animation->name).rfind("atack_", 0), 0u);
    const float lives = down->lives;
    ASSERT_GT(lives, 0.0f);
    ASSERT_TRUE(runUntil([&] { return down->ruined; }, 30.0f));
    // One kick sound a strike; the last strike is the one that ruined it.
    const int strikes = int((lives + 3.0f) / 4.0f);
    EXPECT_EQ(sounds.count("sound/ghost_kick.ogg") + sounds.count("sound/ghost_kick2.ogg"), strikes);
    EXPECT_EQ(sounds.count("sound/building_destroy.ogg"), 1);
    // The same frame's search takes the next building, round the wall.
    EXPECT_EQ(ghost->state, uint32_t(kGhostFlying));
    EXPECT_EQ(ghost->job.target, across);
}

TEST_F(Ghosts, AGhostWhoseTargetGetsAWorkersActionTurnsBackToSearching)
{
    quarry(cell(10, 12));
    quarry(cell(10, 17));
    file_.object("ghostspawnplace", cell(6, 12)).set("spawn_ghost_limit", 1ll);
    LevelGhost* ghost = loadAndSpawn();
    ASSERT_NE(ghost, nullptr);
    frame();
    auto* target = dynamic_cast<LevelQuarry*>(ghost->job.target);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->cellIndex, cell(10, 12));
    for (int n = 0; n < 10; ++n)
        frame();
    ASSERT_EQ(ghost->state, uint32_t(kGhostFlying));
    // A repair, say: while it runs the building is no target.
    target->startAction(64);
    frame();
    EXPECT_EQ(ghost->state, uint32_t(kGhostIdle));
    EXPECT_EQ(ghost->job.target, nullptr) << "the reference goes with it";
    EXPECT_TRUE(ghost->path.empty());
    frame();
    EXPECT_EQ(ghost->state, uint32_t(kGhostFlying));
    ASSERT_NE(ghost->job.target, nullptr);
    EXPECT_EQ(ghost->job.target->cellIndex, cell(10, 17));
}

TEST_F(Ghosts, QuietHitsTakeLivesOrdinaryOnesSlowTheGhostAndTheLastLifeKills)
{
    auto* ghost = new LevelGhost(cell(6, 12));
    level.addGhost(ghost);
    giveAtlas(*ghost);
    ghost->lives = 5;
    ghost->applyDamage(1, true);
    EXPECT_EQ(ghost->lives, 4u);
    EXPECT_EQ(ghost->appearFactor, 1.0f);
    ghost->applyDamage(1, false);
    ghost->applyDamage(2, false);
    EXPECT_EQ(ghost->lives, 1u);
    EXPECT_NEAR(ghost->appearFactor, 0.4f, 1e-6f);
    // The sprite runs slower while the ghost recovers at 0.3 a second.
    const float before = ghost->sprite->animationTime;
    ghost->animate(0.1f);
    EXPECT_NEAR(ghost->sprite->animationTime - before, 0.04f, 1e-6f);
    ghost->update(1.0f);
    EXPECT_NEAR(ghost->appearFactor, 0.7f, 1e-6f);
    EXPECT_EQ(sounds.count("sound/ghost_damage.ogg"), 0);

    // Exactly the lives left is a kill.
    ghost->applyDamage(1, true);
    EXPECT_EQ(ghost->lives, 0u);
    EXPECT_EQ(ghost->state, uint32_t(kGhostDying));
    EXPECT_EQ(ghost->appearFactor, 1.0f);
    EXPECT_STREQ(ghost->sprite->animation->name, "death_down");
    EXPECT_EQ(sounds.count("sound/ghost_damage.ogg"), 1);
    EXPECT_FALSE(ghost->isHittable()) << "faint while it dies";
    // The death animation (half a second) takes the opacity down, then the
    // ghost fades and leaves.
    ghost->animate(0.25f);
    ghost->update(0.0f);
    EXPECT_NEAR(ghost->opacity, 0.5f, 1e-6f);
    ghost->animate(0.3f);
    EXPECT_EQ(ghost->state, uint32_t(kGhostFading));
    for (int n = 0; n < 30 && !level.ghosts.empty(); ++n)
        level.stepGhosts(kFrame);
    EXPECT_TRUE(level.ghosts.empty());
    EXPECT_EQ(level.ghostsKilled, 1u);
}

TEST_F(Ghosts, AKickedGhostWithoutDeathAnimationFadesAwayAndItsManaComesIntoTheStock)
{
    g_balance.ghosts.user_kick_power = 2;
    quarry(cell(12, 12));
    file_.object("ghostspawnplace", cell(6, 12)).set("spawn_ghost_limit", 1ll);
    LevelGhost* ghost = loadAndSpawn();
    ASSERT_NE(ghost, nullptr);
    ASSERT_EQ(ghost->lives, 3u);
    ASSERT_GT(ghost->settings.mana, 0u);
    ASSERT_TRUE(runUntil([&] { return ghost->state == kGhostFlying && ghost->opacity >= 0.5f; }, 5.0f));
    kick(*ghost);
    EXPECT_EQ(ghost->lives, 1u);
    EXPECT_EQ(sounds.count("sound/baton_flash.ogg"), 1);
    EXPECT_TRUE(level.drops.empty());
    // Caught between two facings it has no death animation to play: it
    // fades at once rather than wait for an end that never comes.
    ghost->direction = IntPoint{1, 1};
    kick(*ghost);
    EXPECT_EQ(ghost->lives, 0u);
    EXPECT_EQ(level.statistics[10], 1u);
    EXPECT_EQ(ghost->state, uint32_t(kGhostFading));
    ASSERT_EQ(level.drops.size(), 1u);
    LevelDrop* drop = level.drops[0];
    EXPECT_EQ(drop->content.amounts[kResourceMana], ghost->settings.mana);
    const uint32_t mana = ghost->settings.mana;

    ASSERT_TRUE(runUntil([&] { return level.ghosts.empty(); }, 3.0f)) << "a dead ghost leaves the map";
    EXPECT_EQ(level.ghostsKilled, 1u);
    EXPECT_EQ(first<GhostSpawnPlace>()->spawnedCount, 1u) << "a killed ghost is no spawn given back";
    // The drop, once it has landed, is taken by passing the cursor over it.
    for (int n = 0; n < 60 && !level.drops.empty(); ++n) {
        const LevelPoint cursor = toCursor(centre(level.drops[0]->sprite));
        level.update(kFrame, &cursor);
        level.simulate(kFrame);
    }
    EXPECT_TRUE(level.drops.empty());
    EXPECT_EQ(level.stock[kResourceMana], mana);
}

#endif

} // namespace
