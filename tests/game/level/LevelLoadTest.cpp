// The staged loader over level files built in code and served from memory.
#include "engine/core/String.h"
#include "engine/filesystem/Providers.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelBuilding.h"
#include "game/level/LevelBuildingProblemVisualFixer.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelHut.h"
#include "game/objects/LevelPlaceUnderConstruction.h"
#include "game/objects/LevelArable.h"
#include "game/objects/LevelGrove.h"
#include "game/objects/LevelProductionBuildings.h"
#include "game/objects/LevelQuarry.h"
#include "game/objects/LevelRoadBlockers.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelWorker.h"
#include "game/objects/Tree.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ruvo;
using velmara::test::cell;
using velmara::test::LevelWriter;
using velmara::test::MemoryProvider;

namespace {

// The path most tests serve their file under and load from.
const char* const kPath = "levels/lvl90.xml";

class LevelLoad : public ::testing::Test {
protected:
    // Registering the in-memory provider routes the loader's file lookups to the files these tests
    // serve.
    void SetUp() override { velmara::filesystem::addProvider(&provider); }
    void TearDown() override
    {
        // A staged load that failed midway leaves its parsed document behind, so TearDown destroys
        // it before the provider goes away.
        Level::destroyDocument(&document);
        velmara::filesystem::removeProvider(&provider);
    }

    // One overload serves a writer's bytes and the other serves raw text, both under kPath.
    void serve(const LevelWriter& writer) { provider.add(kPath, writer.bytes()); }
    void serve(const std::string& text) { provider.addText(kPath, text); }

    bool load(const LevelWriter& writer)
    {
        serve(writer);
        // A whole load in one call, running every stage.
        return level.load(velmara::String(kPath));
    }

    // One stage; false when it failed.
    bool step() { return level.loadByIterations(&path, &document, &progress); }

    // Stages until one fails or all are done; the progress values seen.
    std::vector<float> run()
    {
        std::vector<float> seen;
        // The loop stops at the first failed stage or at progress 1, and a failed stage adds no
        // value.
        while (progress < 1.0f && step())
            seen.push_back(progress);
        return seen;
    }

    MemoryProvider provider;
    Level level;
    // The path handed to each stage. A test can point it at another served file.
    velmara::String path{kPath};
    // Carries the parsed XML from stage to stage. It is null before the first stage and again
    // after the last stage succeeds.
    pugi::xml_document* document = nullptr;
    // Each stage advances this value from 0 towards 1.
    float progress = 0.0f;
};

// A file that gives every stage something to read.
LevelWriter fullLevel()
{
    LevelWriter writer("lvl90");
    writer.attribute("camera_position", "0.25");
    // tasks[0] is later read with count 150 after a full load and code 0x101 after the last stage.
    // Its code is still 0 after the tenth stage.
    writer.settings(50, 40, 30, 20, 10, 600);
    writer.add("maximum_grade").set("hut", 2ll).set("quarry", 1ll);
    writer.music("music/level.ogg");
    writer.sound("sound/birds.ogg", -0.5, 0.75);
    writer.sprite("levels/rocks.tai", 2, "objects", 100);
    writer.roads("111");
    writer.navigation("0101");
    writer.add("clouds").set("opacity", 50ll).set("wind", "0.5 -0.25");
    writer.object("tree", 120).set("type", "palm01");
    writer.add("dialogs").add("startup").set("id", "lvl90_start");
    writer.worker(200);
    writer.task("resource", "rock", 150);
    return writer;
}

TEST_F(LevelLoad, ElevenStagesEachReadTheirPartOnceWithTheProgressValuesInOrder)
{
    serve(fullLevel());
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    std::vector<float> seen;
    for (float end : expected) {
        ASSERT_TRUE(step()) << "stage ending at " << end;
        seen.push_back(progress);
        // What each stage reads is there after it, and what the next reads is not.
        if (end == 0.2f) {
            EXPECT_EQ(level.name, "lvl90");
            EXPECT_TRUE(level.musicFile.empty());
        }
        if (end == 0.3f) {
            EXPECT_EQ(level.musicFile, "music/level.ogg");
            EXPECT_TRUE(level.ambientSounds[0].filename.empty());
        }
        if (end == 0.4f) {
            EXPECT_EQ(level.ambientSounds[0].filename, "sound/birds.ogg");
        }
        if (end == 0.55f) {
            EXPECT_FLOAT_EQ(level.camera.position, 0.25f);
            EXPECT_EQ(level.blocked[1], 0);
        }
        if (end == 0.6f) {
            EXPECT_EQ(level.blocked[1], 1);
        }
        if (end == 0.7f) {
            EXPECT_EQ(level.objects.size(), 1u);
            EXPECT_TRUE(level.startupDialog.empty());
        }
        if (end == 0.8f) {
            EXPECT_EQ(level.startupDialog, "lvl90_start");
            EXPECT_TRUE(level.workers.empty());
        }
        if (end == 0.9f) {
            EXPECT_EQ(level.workers.size(), 1u);
            EXPECT_EQ(level.tasks[0].code, 0u);
            EXPECT_NE(document, nullptr);
        }
    }
    // The stages report their progress values in this exact order, with no stage repeated.
    EXPECT_EQ(seen, std::vector<float>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(level.tasks[0].code, 0x101u);
    // The last stage frees the document.
    EXPECT_EQ(document, nullptr);
    // Loaded: a further call neither fails nor reads the file again.
    const int lookups = provider.lookups[kPath];
    EXPECT_TRUE(step());
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(level.objects.size(), 1u);
    EXPECT_EQ(level.workers.size(), 1u);
    EXPECT_EQ(provider.lookups[kPath], lookups);
}

TEST_F(LevelLoad, TheDataSetsFirstLevelLoadsInElevenStages)
{
    // The file comes from the game's data set, found relative to the test data directory, and is
    // read whole in binary so that its text reaches the parser unchanged.
    std::ifstream file(VELMARA_TEST_DATA "/../../data/data/levels/lvl01.xml", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    provider.addText("levels/lvl01.xml", text);
    path = "levels/lvl01.xml";
    EXPECT_EQ(run(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.55f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}));
    EXPECT_EQ(level.name, "lvl01");
    EXPECT_EQ(level.playTime, 240.0f);
    EXPECT_EQ(level.startupDialog, "lvl01_dlg01");
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(level.musicFile, "music/island_loop.ogg");
    EXPECT_EQ(level.ambientSounds[0].filename, "sound/ambient_sea.ogg");
    EXPECT_EQ(level.ambientSounds[1].filename, "sound/ambient_birds.ogg");
    EXPECT_EQ(level.maximumGrade[0], 2);

    // What stands on the island.
    unsigned huts = 0, sites = 0, palms = 0, stumps = 0, rocks = 0, dryPalms = 0;
    for (const LevelObject* object : level.objects) {
        if (const auto* hut = dynamic_cast<const LevelHut*>(object)) {
            EXPECT_EQ(hut->grade, 1u);
            EXPECT_FALSE(hut->ruined);
            ++huts;
        }
        sites += dynamic_cast<const LevelPlaceUnderConstruction*>(object) != nullptr;
        if (const auto* tree = dynamic_cast<const Tree*>(object))
            ++(tree->chopped ? stumps : palms);
        rocks += dynamic_cast<const LevelStoneDam*>(object) != nullptr;
        dryPalms += dynamic_cast<const LevelDryTree*>(object) != nullptr;
    }
    EXPECT_EQ(huts, 1u);
    EXPECT_EQ(sites, 1u);
    EXPECT_EQ(palms, 9u);
    EXPECT_EQ(stumps, 1u);
    EXPECT_EQ(rocks, 2u);
    EXPECT_EQ(dryPalms, 1u);
    EXPECT_EQ(level.workers.size(), 3u);

    // Every footprint lies on the map and no two share a cell; no worker
    // starts on one, nor on a blocked cell. (A footprint may lie on the
    // blocked rim of the map, which the narrowest screen does not show: the
    // object stands there, nobody walks there.)
    std::vector<const LevelObject*> owner(Level::kCellCount, nullptr);
    for (const LevelObject* object : level.objects) {
        // A footprint reaches left and up from the object's cell. That cell is its bottom-right
        // corner, so the column and row are counted down by dx and dy.
        const GridCell at = LevelGrid::cellFromIndex(object->cellIndex);
        for (uint32_t dy = 0; dy < object->footprint.height; ++dy) {
            for (uint32_t dx = 0; dx < object->footprint.width; ++dx) {
                const int32_t column = at.column - int32_t(dx);
                const int32_t row = at.row - int32_t(dy);
                // The footprint is asserted to lie on the map before its cell index is computed.
                ASSERT_TRUE(LevelGrid::isValidCell(column, row)) << object->cellIndex;
                const uint32_t cell = LevelGrid::cellIndex(column, row);
                EXPECT_EQ(owner[cell], nullptr) << "cell " << cell;
                owner[cell] = object;
            }
        }
    }
    // A worker may stand neither on any object's footprint nor on a blocked cell.
    for (const LevelWorker* worker : level.workers) {
        EXPECT_EQ(owner[worker->cellIndex], nullptr) << worker->cellIndex;
        EXPECT_EQ(level.blocked[worker->cellIndex], 0) << worker->cellIndex;
    }

    // One road: 23 tiles, each joined to a neighbour; the blockers lie on it.
    unsigned roadCells = 0;
    for (uint32_t cell = 0; cell < Level::kCellCount; ++cell) {
        // Cells with code 0 carry no road. Every road cell's code lies above 128 and at most 153.
        if (level.roads[cell] == 0)
            continue;
        ++roadCells;
        EXPECT_GT(level.roads[cell], 128) << cell;
        EXPECT_LE(level.roads[cell], 153) << cell;
    }
    EXPECT_EQ(roadCells, 23u);
    for (const LevelObject* object : level.objects) {
        // A road blocker must stand on a road cell.
        if (dynamic_cast<const LevelRoadBlocker*>(object) != nullptr) {
            EXPECT_NE(level.roads[object->cellIndex], 0) << object->cellIndex;
        }
    }
    // The stony outcrop among the blocked cells, written one map row a line;
    // the road is open all along.
    for (uint32_t cell = 0; cell < Level::kCellCount; ++cell) {
        // No road cell is blocked, so workers can walk the whole road.
        if (level.roads[cell] != 0) {
            EXPECT_EQ(level.blocked[cell], 0) << cell;
        }
    }
    EXPECT_EQ(level.blocked[LevelGrid::cellIndex(5, 15)], 1);
    EXPECT_EQ(level.blocked[LevelGrid::cellIndex(6, 16)], 1);

    // Wood, the palms chopped and the path cleared; the palms' count is the
    // map's.
    EXPECT_EQ(level.tasks[0].code, 0x102u);
    EXPECT_EQ(level.tasks[0].count, 60u);
    EXPECT_EQ(level.tasks[1].code, 775u);
    EXPECT_EQ(level.tasks[1].count, 9u);
    EXPECT_EQ(level.tasks[2].code, 774u);
    EXPECT_EQ(level.tasks[2].count, 1u);
    EXPECT_EQ(level.startingStock[1], 25);
    // The percentage is scaled to a byte in integer arithmetic: 35 * 255 / 100 = 8925 / 100, which
    // is 89.
    EXPECT_EQ(level.cloudAlpha, 35 * 255 / 100);
}

TEST_F(LevelLoad, TheMainMenusLevelIsAHutAmongPalms)
{
    std::ifstream file(VELMARA_TEST_DATA "/../../data/data/interface/menu.xml", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    provider.addText("interface/menu.xml", text);
    // The menu's level loads in one call, like any level file.
    ASSERT_TRUE(level.load(velmara::String("interface/menu.xml")));
    EXPECT_EQ(level.name, "menu");
    ASSERT_EQ(level.objects.size(), 6u);
    unsigned huts = 0;
    for (const LevelObject* object : level.objects)
        huts += dynamic_cast<const LevelHut*>(object) != nullptr;
    EXPECT_EQ(huts, 1u);
    // The menu's level sets no task, so every task code is 0.
    for (const LevelTask& task : level.tasks)
        EXPECT_EQ(task.code, 0u);
}

TEST_F(LevelLoad, TreesAndRoadBlockersAreMadeOnlyForTheirKnownTypes)
{
    LevelWriter writer;
    // An element with no type, or with the type "tree", makes no object. The same goes for the
    // road blocker of type "rocks". That leaves five objects from eight elements, sorted by cell.
    writer.object("tree", 10);  // no type
    writer.object("tree", 11).set("type", "tree");
    // "choped" is the attribute as spelled in the files. A chopped palm is loaded both as chopped
    // and as decoration.
    writer.object("tree", 12).set("type", "palm03").set("choped", "yes");
    writer.object("tree", 13).set("type", "palm01").set("choped", "no");
    writer.object("road_blocker", 20).set("type", "stones");
    writer.object("road_blocker", 21).set("type", "rocks");
    writer.object("road_blocker", 22).set("type", "drypalm03");
    writer.object("road_blocker", 23).set("type", "drypalm01").set("horizontal", "true");
    ASSERT_TRUE(load(writer));
    ASSERT_EQ(level.objects.size(), 5u);
    const auto* stump = dynamic_cast<const Palm03*>(level.objects[0]);
    ASSERT_NE(stump, nullptr);
    EXPECT_TRUE(stump->chopped);
    EXPECT_TRUE(stump->decoration);
    const auto* standing = dynamic_cast<const Palm01*>(level.objects[1]);
    ASSERT_NE(standing, nullptr);
    EXPECT_FALSE(standing->chopped);
    EXPECT_FALSE(standing->decoration);
    EXPECT_NE(dynamic_cast<const LevelStoneDam*>(level.objects[2]), nullptr);
    const auto* vertical = dynamic_cast<const LevelDryTree*>(level.objects[3]);
    ASSERT_NE(vertical, nullptr);
    // drypalm03 gives kind 2 and drypalm01 gives kind 0. horizontal is false unless the attribute
    // is set.
    EXPECT_EQ(vertical->kind, 2u);
    EXPECT_FALSE(vertical->horizontal);
    const auto* horizontal = dynamic_cast<const LevelDryTree*>(level.objects[4]);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_EQ(horizontal->kind, 0u);
    EXPECT_TRUE(horizontal->horizontal);
}

// The fuzzer starts from this seed: it must reach every stage.
TEST_F(LevelLoad, TheFuzzSeedWithEveryElementLoadsWhole)
{
    // The seed file sits relative to the test data directory and is served as text under kPath.
    std::ifstream file(VELMARA_TEST_DATA "/../fuzz/seeds/level/every_stage.xml", std::ios::binary);
    ASSERT_TRUE(file.good());
    serve(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    // Eleven progress values means every stage succeeded.
    EXPECT_EQ(run().size(), 11u);
    EXPECT_EQ(level.objects.size(), 8u);
    EXPECT_EQ(level.workers.size(), 2u);
    EXPECT_EQ(level.soldiers.size(), 1u);
    EXPECT_EQ(level.tasks[1].count, 1u);  // the one tree on the map
    EXPECT_NE(level.fogLayer, nullptr);
}

TEST_F(LevelLoad, LoadRunsEveryStageAndFailsWhereAStageFails)
{
    EXPECT_TRUE(load(fullLevel()));
    EXPECT_EQ(level.name, "lvl90");
    EXPECT_EQ(level.tasks[0].count, 150u);

    Level other;
    // A path no provider serves fails the load.
    EXPECT_FALSE(other.load(velmara::String("levels/missing.xml")));
    // A staged load without a path fails at once.
    EXPECT_FALSE(other.loadByIterations(nullptr, &document, &progress));
}

// Each broken file fails at its stage, with the progress where it was.
TEST_F(LevelLoad, BrokenFilesFailAtTheirStageWithTheProgressUnchanged)
{
    // Each case gives the file's text and the progress reached when a stage fails. That is 0 when
    // parsing fails in the first stage.
    struct Case {
        const char* what;
        std::string text;
        float failsAt;
    };
    LevelWriter noName("");
    LevelWriter wrongRoot;
    wrongRoot.root("levels");
    LevelWriter music;
    music.add("music");
    LevelWriter sound;
    sound.sound("sound/a.ogg");
    // The first sound element has a file, but the second gives only a volume. That is enough for
    // the stage that reads sounds, ending at 0.4, to fail with progress left at 0.3.
    sound.add("sound").set("volume", 1.0);
    // The first 200 bytes of a whole file, cut off partway through, so the parse fails.
    const std::string cut = fullLevel().xml().substr(0, 200);
    const Case cases[] = {
        {"not xml", "no markup at all <", 0.0f},
        {"cut short", cut, 0.0f},
        {"empty file", "", 0.0f},
        {"another root", wrongRoot.xml(), 0.1f},
        {"no name", noName.xml(), 0.1f},
        {"an overlong name", LevelWriter(std::string(96, 'n')).xml(), 0.1f},
        {"music without a file", music.xml(), 0.2f},
        {"a sound without a file", sound.xml(), 0.3f},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh level, so one case's failure cannot carry into the next.
        Level fresh;
        provider.addText(kPath, c.text);
        pugi::xml_document* doc = nullptr;
        float p = 0.0f;
        while (p < 1.0f && fresh.loadByIterations(&path, &doc, &p)) {
        }
        EXPECT_EQ(p, c.failsAt) << c.what;
        // A failed stage keeps failing: the caller abandons the level.
        EXPECT_FALSE(fresh.loadByIterations(&path, &doc, &p)) << c.what;
        // The failed load leaves its document behind, and it is freed here rather than in
        // TearDown.
        Level::destroyDocument(&doc);
    }
}

TEST_F(LevelLoad, ANameOfNinetyFiveCharactersFits)
{
    EXPECT_TRUE(load(LevelWriter(std::string(95, 'n'))));
    EXPECT_EQ(level.name.length(), 95u);
}

TEST_F(LevelLoad, SettingsDefaultToNothingAndNegativeOrNonNumbersReadAsZero)
{
    // A file with no settings leaves the stock, play time and fog at zero or off.
    ASSERT_TRUE(load(LevelWriter()));
    for (int32_t amount : level.startingStock)
        EXPECT_EQ(amount, 0);
    EXPECT_EQ(level.playTime, 0.0f);
    EXPECT_FALSE(level.fog);
    EXPECT_EQ(level.fogLayer, nullptr);

    Level hostile;
    LevelWriter writer;
    // The six numbers are read the way fullLevel's settings are. Negative amounts become 0,
    // including the one near the int32 minimum, while 7 and 3 are kept. Any non-empty fog text,
    // "T" here, turns fog on and creates its layer.
    writer.settings(-5, 7, -2147483647, 0, 3, -10).set("problem", 2ll).set("units_sick", "yes").set("fog", "T");
    // A negative grade reads as 0. The key "ruvo" sets slot 4.
    writer.add("maximum_grade").set("hut", -3ll).set("ruvo", 4ll);
    provider.add("levels/hostile.xml", writer.bytes());
    ASSERT_TRUE(hostile.load(velmara::String("levels/hostile.xml")));
    EXPECT_EQ(hostile.startingStock[0], 0);
    EXPECT_EQ(hostile.startingStock[1], 7);
    EXPECT_EQ(hostile.startingStock[2], 0);
    EXPECT_EQ(hostile.startingStock[4], 3);
    EXPECT_EQ(hostile.playTime, 0.0f);
    EXPECT_EQ(hostile.problem, 2);
    EXPECT_TRUE(hostile.unitsSick);
    EXPECT_TRUE(hostile.fog);
    EXPECT_NE(hostile.fogLayer, nullptr);
    EXPECT_EQ(hostile.maximumGrade[0], 0);
    EXPECT_EQ(hostile.maximumGrade[4], 4);

    Level notANumber;
    LevelWriter nan;
    // A playtime of "nan" reads as 0 rather than a NaN.
    nan.add("settings").set("playtime", "nan");
    provider.add("levels/nan.xml", nan.bytes());
    ASSERT_TRUE(notANumber.load(velmara::String("levels/nan.xml")));
    EXPECT_EQ(notANumber.playTime, 0.0f);
}

TEST_F(LevelLoad, OnlyTheFirstFourSoundsAreUsed)
{
    LevelWriter writer;
    for (int i = 0; i < 5; ++i)
        writer.sound("sound/s" + std::to_string(i) + ".ogg", 0.1 * i, 0.5);
    // The sixth element, with no panning or volume, falls beyond the kept slots as well.
    writer.add("sound").set("filename", "sound/plain.ogg");
    ASSERT_TRUE(load(writer));
    for (unsigned i = 0; i < Level::kAmbientCount; ++i)
        EXPECT_EQ(level.ambientSounds[i].filename, ("sound/s" + std::to_string(i) + ".ogg").c_str());
    // The fourth sound's panning is 0.1 * 3.
    EXPECT_FLOAT_EQ(level.ambientSounds[3].panning, 0.3f);
    EXPECT_FLOAT_EQ(level.ambientSounds[3].volume, 0.5f);
}

TEST_F(LevelLoad, BackgroundSpritesReadTheirPassCaseSensitivelyAndTheObjectsPassIsInCellOrder)
{
    LevelWriter writer;
    writer.sprite("a", 0, "", 0);
    writer.sprite("b", 0, "objects", 300);
    writer.sprite("c", 0, "Objects", 0);
    writer.sprite("d", 0, "objects", -7);
    writer.sprite("e", 0, "road", 0);
    writer.sprite("f", 0, "objects", 500).set("min_alpha", 0.5).set("max_alpha", 1.0).set("alpha_speed", "inf");
    writer.sprite("g", 0, "objects_posteffects", 0);
    ASSERT_TRUE(load(writer));
    // All seven records are kept, even those whose pass text matched none.
    ASSERT_EQ(level.backgroundSprites.size(), 7u);
    std::vector<int32_t> passes;
    std::vector<int32_t> positions;
    for (const BackgroundSprite& record : level.backgroundSprites) {
        passes.push_back(record.pass);
        positions.push_back(record.position);
        // No atlas is served: the record stays, without a picture.
        EXPECT_EQ(record.sprite, nullptr);
    }
    // The pass text is matched case-sensitively. "objects" gives 32 and "Objects" gives 1, the
    // same as the empty text. "road" gives 2 and "objects_posteffects" gives 64.
    EXPECT_EQ(passes, (std::vector<int32_t>{1, 32, 1, 32, 2, 32, 64}));
    // A negative position is cell 0; the objects pass's records are sorted.
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 0, 0, 300, 0, 500, 0}));
    EXPECT_FLOAT_EQ(level.backgroundSprites[5].minAlpha, 0.5f);
    // An alpha speed of "inf" is read as 0.
    EXPECT_EQ(level.backgroundSprites[5].alphaSpeed, 0.0f);
}

TEST_F(LevelLoad, TheCameraPositionIsClampedAndAnUnreadableOneLeavesTheCamera)
{
    // Out-of-range values are clamped into 0 to 1. "nan" and "junk" both end at 0.
    const std::pair<const char*, float> cases[] = {{"1.5", 1.0f}, {"-0.2", 0.0f}, {"0.75", 0.75f}, {"nan", 0.0f},
                                                   {"junk", 0.0f}};
    for (const auto& [text, expected] : cases) {
        Level fresh;
        provider.add(kPath, LevelWriter().attribute("camera_position", text).bytes());
        ASSERT_TRUE(fresh.load(path)) << text;
        EXPECT_EQ(fresh.camera.position, expected) << text;
        // The camera's target is set to the same value as its position, so the camera does not
        // glide at start.
        EXPECT_EQ(fresh.camera.target, expected) << text;
    }
}

TEST_F(LevelLoad, RoadTextsFillAtMostEveryCellAndSkipWhiteSpace)
{
    LevelWriter longer;
    // 500 road digits are more than the map needs. Every cell gets a road and the rest are ignored
    // without failing the load.
    longer.roads(std::string(500, '1'));
    ASSERT_TRUE(load(longer));
    for (int32_t code : level.roads)
        EXPECT_GE(code, 128);

    // Row 0 holds cells 0..2; cell 0 alone and cell 2 after a break.
    Level shorter;
    LevelWriter writer;
    // Newlines, spaces, carriage returns and tabs are skipped between cells, so the characters 1,
    // 0, 1 and x fill cells 0 to 3.
    writer.roads("1\n  0\r\n\t1x").set("type", "roads/none.tai");
    provider.add("levels/short.xml", writer.bytes());
    ASSERT_TRUE(shorter.load(velmara::String("levels/short.xml")));
    EXPECT_GE(shorter.roads[0], 128);
    EXPECT_EQ(shorter.roads[1], 0);
    EXPECT_GE(shorter.roads[2], 128);
    // A character that is no digit is no road.
    EXPECT_EQ(shorter.roads[3], 0);
    for (uint32_t cell = 4; cell < Level::kCellCount; ++cell)
        EXPECT_EQ(shorter.roads[cell], 0) << cell;
    // Neither atlas is served: no road picture, and nothing else breaks.
    EXPECT_EQ(shorter.roadSprite, nullptr);
    // The load still asked the provider for at least one file, and it did not fail when the atlas
    // was missing.
    EXPECT_GE(provider.lookups.size(), 1u);
}

TEST_F(LevelLoad, NavigationBlocksEveryCharacterButZeroAndLeavesTheRestWalkable)
{
    LevelWriter writer;
    // White space is skipped, so 0, a, 1, 0 and # fill cells 0 to 4. Only '0' leaves a cell
    // walkable.
    writer.navigation("0a1\n0 #");
    ASSERT_TRUE(load(writer));
    const uint8_t expected[] = {0, 1, 1, 0, 1};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(level.blocked[i], expected[i]) << i;
    for (uint32_t cell = 5; cell < Level::kCellCount; ++cell)
        EXPECT_EQ(level.blocked[cell], 0) << cell;

    Level huge;
    LevelWriter longer;
    // 100,000 characters far exceed the map. Every cell is blocked and the rest are ignored.
    longer.navigation(std::string(100000, '1'));
    provider.add("levels/long.xml", longer.bytes());
    ASSERT_TRUE(huge.load(velmara::String("levels/long.xml")));
    for (uint8_t cell : huge.blocked)
        EXPECT_EQ(cell, 1);
}

TEST_F(LevelLoad, CloudOpacityIsAPercentHeldToTheByteAndTheWindTwoNumbers)
{
    // Opacity is a percentage scaled by 255 / 100 and held between 0 and 255. 50 gives 127, 1000
    // and the value beyond int32 give 255, and -5 gives 0.
    const std::pair<const char*, int> cases[] = {{"50", 127}, {"100", 255}, {"1000", 255}, {"-5", 0},
                                                 {"99999999999", 255}};
    for (const auto& [text, alpha] : cases) {
        Level fresh;
        LevelWriter writer;
        writer.add("clouds").set("opacity", text).set("wind", "0.5 -0.25");
        provider.add(kPath, writer.bytes());
        ASSERT_TRUE(fresh.load(path));
        EXPECT_EQ(fresh.cloudAlpha, alpha) << text;
        EXPECT_FLOAT_EQ(fresh.windX, 0.5f);
        EXPECT_FLOAT_EQ(fresh.windY, -0.25f);
    }
    Level plain;
    LevelWriter writer;
    // Without an opacity the clouds are fully opaque, and a wind of "inf" leaves both components
    // at 0.
    writer.add("clouds").set("wind", "inf");
    provider.add(kPath, writer.bytes());
    ASSERT_TRUE(plain.load(path));
    EXPECT_EQ(plain.cloudAlpha, 255);
    EXPECT_EQ(plain.windX, 0.0f);
    EXPECT_EQ(plain.windY, 0.0f);
}

TEST_F(LevelLoad, ObjectsComeFromTheFactorySortedByCellAndOffMapOnesAreLeftOut)
{
    LevelWriter writer;
    writer.object("tree", 300).set("type", "palm01");
    writer.object("building", 204).set("type", "hut").set("grade", 2ll);
    // Without a position an object lands on cell 0. Cell 467 is kept, but 468, -1 and the number
    // beyond 32 bits are dropped.
    writer.add("tree").set("type", "palm02");            // no position: cell 0
    writer.object("tree", 468).set("type", "palm01");    // off the map
    writer.add("tree").set("type", "palm01").set("position", "-1");  // off the map
    writer.add("tree").set("type", "palm01").set("position", "99999999999");  // off the map
    // The unknown building type and the unknown element each make no object.
    writer.object("building", 10).set("type", "castle");
    writer.object("unknown_thing", 5);
    writer.object("place_under_construction", 467).set("decoration", "true");
    writer.object("building", 150).set("type", "quarry").set("destroyed", "1");
    ASSERT_TRUE(load(writer));
    std::vector<uint32_t> cells;
    for (const LevelObject* object : level.objects) {
        cells.push_back(object->cellIndex);
        EXPECT_EQ(object->level, &level);
    }
    // The objects come out sorted by cell, whatever their order in the file.
    EXPECT_EQ(cells, (std::vector<uint32_t>{0, 150, 204, 300, 467}));
    const auto* hut = dynamic_cast<const LevelBuilding*>(level.objects[2]);
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(hut->grade, 2u);
    EXPECT_FALSE(hut->ruined);
    const auto* quarry = dynamic_cast<const LevelQuarry*>(level.objects[1]);
    ASSERT_NE(quarry, nullptr);
    // A destroyed quarry is read as ruined, at grade 1.
    EXPECT_EQ(quarry->grade, 1u);
    EXPECT_TRUE(quarry->ruined);
    EXPECT_TRUE(level.objects[4]->decoration);
    EXPECT_FALSE(level.objects[0]->decoration);
}

TEST_F(LevelLoad, TheLevelsProblemStrikesTheProductionBuildingsItHolds)
{
    // problem: which of arable, grove, quarry get one.
    const std::pair<int, std::vector<bool>> cases[] = {
        {0, {false, false, false}}, {1, {true, true, true}}, {2, {true, true, false}},
        {3, {true, true, true}},    {4, {false, false, false}},
    };
    for (const auto& [kind, struck] : cases) {
        Level fresh;
        fresh.problem = kind;
        // The buildings are handed to the level through addObject. It is addObject that gives them
        // the level's problem.
        LevelBuilding* buildings[] = {new LevelArable(1), new LevelGrove(2), new LevelQuarry(3)};
        LevelHut* hut = new LevelHut(4);
        for (LevelBuilding* building : buildings)
            fresh.addObject(building);
        fresh.addObject(hut);
        for (unsigned i = 0; i < 3; ++i) {
            EXPECT_EQ(buildings[i]->problem != nullptr, struck[i]) << kind << " " << i;
            if (buildings[i]->problem != nullptr) {
                const ProblemRecord* record = problemRecordOf(uint32_t(kind));
                ASSERT_NE(record, nullptr);
                EXPECT_EQ(buildings[i]->problem->color, record->color);
                // A struck building takes its colour from the problem's record, and its timer
                // starts at -0.1.
                EXPECT_EQ(buildings[i]->problem->timer, -0.1f);
            }
        }
        EXPECT_EQ(hut->problem, nullptr);
        // A null object is ignored, leaving four objects.
        fresh.addObject(nullptr);
        EXPECT_EQ(fresh.objects.size(), 4u);
    }
}

TEST_F(LevelLoad, AProblemSettingThatNamesNoKindStrikesNoBuildingAndAKindIsPlacedOverIt)
{
    // None of these texts names a problem kind: not a number, a negative, 0, 4, a value beyond 32
    // bits, empty or a lone space. No building gets a problem.
    const char* const settings[] = {"abc", "-1", "0", "4", "99999999999", "", " "};
    for (const char* text : settings) {
        Level read;
        LevelWriter writer;
        writer.add("settings").set("problem", text);
        writer.object("building", 150).set("type", "arable");
        writer.object("building", 200).set("type", "quarry");
        provider.add("levels/problem.xml", writer.bytes());
        ASSERT_TRUE(read.load(velmara::String("levels/problem.xml"))) << text;
        ASSERT_EQ(read.objects.size(), 2u) << text;
        for (const LevelObject* object : read.objects)
            EXPECT_EQ(static_cast<const LevelBuilding*>(object)->problem, nullptr) << text;
    }
    Level read;
    LevelWriter writer;
    writer.add("settings").set("problem", "2");
    writer.object("building", 150).set("type", "arable");
    writer.object("building", 200).set("type", "quarry");
    provider.add("levels/problem.xml", writer.bytes());
    ASSERT_TRUE(read.load(velmara::String("levels/problem.xml")));
    const auto* field = static_cast<const LevelBuilding*>(read.objects[0]);
    ASSERT_NE(field->problem, nullptr);
    EXPECT_EQ(static_cast<const LevelBuilding*>(read.objects[1])->problem, nullptr);  // no drought in a quarry
    ASSERT_NE(field->problem->fixer, nullptr);
    // The problem's fixer is placed at the struck field's centre.
    const LevelPoint center = field->getCenter();
    EXPECT_EQ(field->problem->fixer->x, center.x);
    EXPECT_EQ(field->problem->fixer->y, center.y);
}

TEST_F(LevelLoad, WorkersWaitForRescueInCellOrderAndSoldiersFaceTheirDirection)
{
    LevelWriter writer;
    writer.worker(201);
    writer.worker(200);
    writer.worker(468);
    writer.worker(201);
    // A negative position drops the worker instead of reading as cell 0, and so does cell 468.
    writer.worker(0).set("position", "-2");  // off the map, not cell 0
    LevelWriter::Element& soldiers = writer.add("soldiers");
    soldiers.add("soldier").set("position", 30ll).set("direction", "left");
    soldiers.add("soldier").set("position", 10ll).set("direction", "Left");
    soldiers.add("soldier").set("position", 20ll).set("direction", "right");
    soldiers.add("soldier").set("position", 1000ll);
    soldiers.add("soldier").set("position", "-3");
    ASSERT_TRUE(load(writer));
    ASSERT_EQ(level.workers.size(), 3u);
    // Workers are sorted by cell, and duplicates on one cell are all kept.
    EXPECT_EQ(level.workers[0]->cellIndex, 200u);
    EXPECT_EQ(level.workers[1]->cellIndex, 201u);
    EXPECT_EQ(level.workers[2]->cellIndex, 201u);
    for (const LevelWorker* worker : level.workers) {
        EXPECT_EQ(worker->state, kWorkerNew);
        EXPECT_EQ(worker->level, &level);
    }
    // Every loaded worker is still new, so none counts as free.
    EXPECT_EQ(level.countFreeWorkers(), 0u);
    ASSERT_EQ(level.soldiers.size(), 3u);
    EXPECT_EQ(level.soldiers[0]->cellIndex, 10u);
    // Only the exact lower-case "left" and "right" are directions. Anything else faces up.
    // Positions 1000 and -3 are off the map and dropped.
    EXPECT_EQ(level.soldiers[0]->direction.y, -1);  // "Left" is no direction: up
    EXPECT_EQ(level.soldiers[1]->direction.x, 1);
    EXPECT_EQ(level.soldiers[2]->direction.x, -1);
}

TEST_F(LevelLoad, ThousandsOfWorkersOutOfAHutsReachLoadWaitingAndOneInReachIsRescued)
{
    // The hut's one work cell lies beside it; a worker stands a few rows
    // below, and twenty thousand more on a cell walled in by the navigation:
    // rescued one by one as each is added, they would take minutes.
    const BalanceData saved = g_balance;
    WorkCell work;
    work.shift = IntPoint{1, 0};
    work.internalShift = velmara::Vector2{0.5f, 0.5f};
    // The hut's work points are emptied and replaced by one point to its right, so there is
    // exactly one cell to reach.
    g_balance.objects.hut.points.count = 0;
    g_balance.objects.hut.points.append(work);

    const uint32_t hut = cell(12, 12);
    const uint32_t near = cell(12, 15);
    const uint32_t shut = cell(20, 17);
    std::string navigation(Level::kCellCount, '0');
    // The neighbours of the shut cell are written as '1' into a navigation text that is open
    // elsewhere. The offset of one in the links is undone, as in the jobs tests.
    for (const uint32_t link : level.unitsGrid[shut].neighbours) {
        ASSERT_NE(link, 0u);
        navigation[link - 1] = '1';
    }
    LevelWriter writer;
    writer.navigation(navigation);
    writer.object("building", hut).set("type", "hut");
    const unsigned kShut = 20000;
    for (unsigned i = 0; i < kShut; ++i)
        writer.worker(shut);
    writer.worker(near);
    const bool loaded = load(writer);
    // The balance is restored before the ASSERT, which could return early and leave the changed
    // hut to later tests.
    g_balance = saved;
    ASSERT_TRUE(loaded);

    ASSERT_EQ(level.workers.size(), kShut + 1);
    // The loaded workers are kept sorted by row and then by distance.
    EXPECT_TRUE(Level::isSortedByRowThenDistance(level.workers));
    unsigned waiting = 0;
    for (const LevelWorker* worker : level.workers) {
        EXPECT_EQ(worker->level, &level);
        if (worker->cellIndex == near) {
            // Only the worker that can reach the hut's work cell is rescued and made idle. The
            // walled-in ones stay new.
            EXPECT_EQ(worker->state, kWorkerIdle);
        } else {
            waiting += worker->state == kWorkerNew;
        }
    }
    EXPECT_EQ(waiting, kShut);
    EXPECT_EQ(level.countFreeWorkers(), 1u);
}

TEST_F(LevelLoad, TasksThatCountTheMapTakeTheirCountFromItWhateverTheFileSays)
{
    LevelWriter writer;
    writer.task("quest", "bandits", 5);
    writer.task("quest", "chop_trees", 9);
    writer.task("quest", "build_all_places", 0);
    // Only three tasks are kept, so a fourth is dropped.
    writer.task("quest", "remove_obstructions", 7);  // a fourth: ignored
    writer.object("tree", 10).set("type", "palm01");
    writer.object("tree", 11).set("type", "palm02").set("decoration", "1");
    writer.object("tree", 12).set("type", "palm03");
    writer.object("place_under_construction", 40);
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(level.tasks[0].code, 770u);
    // No exchanger stands on the map, so the bandits' count is 0 rather than the file's 5, and the
    // task is marked changed.
    EXPECT_EQ(level.tasks[0].count, 0u);
    EXPECT_TRUE(level.tasks[0].changed);
    // Only palms that are not decoration count towards chop_trees, so two of the three do. One
    // site counts towards build_all_places.
    EXPECT_EQ(level.tasks[1].count, 2u);
    EXPECT_EQ(level.tasks[2].count, 1u);

    const std::pair<const char*, uint32_t> quests[] = {
        {"remove_obstructions", 1}, {"break_all_stockades", 1}, {"repair_all_objects", 1},
        {"rescue_workers", 2},      {"ghosts", 6},              {"chests", 0},
    };
    // Each quest is loaded alone with a file count of 6. All but ghosts take their count from the
    // map. Ghosts keeps the file's 6, and chests finds none.
    for (const auto& [type, count] : quests) {
        Level fresh;
        LevelWriter file;
        file.task("quest", type, 6);
        file.worker(100);
        file.worker(101);
        file.object("building", 50).set("type", "hut").set("destroyed", "true");
        provider.add(kPath, file.bytes());
        ASSERT_TRUE(fresh.load(path)) << type;
        EXPECT_EQ(fresh.tasks[0].count, count) << type;
    }
}

TEST_F(LevelLoad, ExchangersGiveTheirTasksTheirCountAndBanditsStillToMeetAreNotMetOnTheFirstFrame)
{
    LevelWriter writer;
    writer.task("quest", "bandits", 9);
    writer.task("quest", "induses", 9);
    writer.task("quest", "chests", 9);
    writer.object("exchanger", 20).set("type", "bandit");
    writer.object("exchanger", 21).set("type", "bandit");
    writer.object("exchanger", 22).set("type", "bandit").set("decoration", "true");
    writer.object("exchanger", 23).set("type", "indus");
    writer.object("exchanger", 24).set("type", "chest");
    writer.object("exchanger", 27).set("type", "chest").set("decoration", "true");
    // Exchanger types are matched case-sensitively. "Chest" and an exchanger with no type make
    // nothing, so six objects remain.
    writer.object("exchanger", 25).set("type", "Chest");  // no such type
    writer.object("exchanger", 26);
    ASSERT_TRUE(load(writer));
    ASSERT_EQ(level.objects.size(), 6u);
    // The objects are sorted by cell, so the chest at 24 comes before the one at 27.
    EXPECT_EQ(level.objects[4]->cellIndex, 24u);
    // Decorations are left out of each quest's count: two bandits, one indus and one chest.
    EXPECT_EQ(level.tasks[0].count, 2u);
    EXPECT_EQ(level.tasks[1].count, 1u);
    EXPECT_EQ(level.tasks[2].count, 1u);
    EXPECT_EQ(level.countChests(true), 0u);

    // The player's first order: the level runs, and nothing is met yet.
    LevelObject* order = level.objects[0];
    // The reference matches the one the job queue holds for a queued target.
    order->addRef();
    level.jobs.push_back(LevelJob{order, 1, 1});
    const LevelPoint cursor{0, 0};
    // Two frames run with a job queued. The level stays running and no task gains progress.
    level.update(0.1f, &cursor);
    level.update(0.1f, &cursor);
    EXPECT_EQ(level.state, kLevelRunning);
    EXPECT_EQ(level.tasks[0].progress, 0u);
    EXPECT_EQ(level.tasks[1].progress, 0u);
    EXPECT_EQ(level.tasks[2].progress, 0u);
    // Opening the chest meets its task; it stays on the map, open.
    level.objects[4]->startAction(1);
    level.objects[4]->completeAction();
    level.update(0.1f, &cursor);
    EXPECT_EQ(level.tasks[2].progress, 1u);
    EXPECT_EQ(level.countChests(true), 1u);
    EXPECT_EQ(level.objects[4]->getActionMask(), 0u);
}

TEST_F(LevelLoad, TheFinishedLoadLeavesNoStatisticsAndNoKills)
{
    serve(fullLevel());
    // Values left from before the load must be wiped by the time it finishes.
    level.statistics[3] = 9;
    level.ghostsKilled = 4;
    run();
    EXPECT_EQ(progress, 1.0f);
    for (uint32_t value : level.statistics)
        EXPECT_EQ(value, 0u);
    EXPECT_EQ(level.ghostsKilled, 0u);
}

TEST_F(LevelLoad, HostileValuesLoadWhatIsSound)
{
    // Forty '&' characters, which come back as a name of 40 characters.
    LevelWriter writer(std::string(40, '&'));
    // The largest 32-bit count is kept as it is.
    writer.task("resource", "rock", 4294967295u);
    // A grade far past the building codes yields code 0 instead of failing the load.
    writer.task("building", "hut", 1, 99999);
    // A drop task with a 5000-character type, an empty startup dialog, a script without content
    // and stray text in the units list all load without failing.
    writer.add("tasks").add("drop").set("type", std::string(5000, 'x'));
    writer.add("dialogs").add("startup");
    writer.add("scripts").add("situation").add("trigger").set("type", "level_start");
    writer.add("units").text = "text in a list";
    // 20,000 newlines are all skipped as white space, so no cell gets a road.
    writer.add("roads").text = std::string(20000, '\n');
    ASSERT_TRUE(load(writer));
    EXPECT_EQ(level.name.length(), 40u);
    EXPECT_EQ(level.tasks[0].count, 4294967295u);
    EXPECT_EQ(level.tasks[1].code, 0u);  // a grade past the building codes
    EXPECT_TRUE(level.startupDialog.empty());
    for (int32_t road : level.roads)
        EXPECT_EQ(road, 0);
}

TEST_F(LevelLoad, ClearingReleasesEverythingAndTheLevelCanBeUsedAgain)
{
    ASSERT_TRUE(load(fullLevel()));
    // Clearing releases the objects, workers and fog layer.
    level.clear();
    EXPECT_TRUE(level.objects.empty());
    EXPECT_TRUE(level.workers.empty());
    EXPECT_EQ(level.fogLayer, nullptr);
    // A second clear on an already empty level must not fail.
    level.clear();
}

} // namespace
