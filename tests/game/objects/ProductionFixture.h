// The fixture of the production buildings' tests: the data set's pictures
// and balance, a running level that permits the kind up to a grade, and a
// building of the kind added to it at a grade.
#pragma once

#include "engine/core/Random.h"
#include "engine/video/FontCache.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/ObjectAtlases.h"
#include "game/level/ScenarioEvent.h"
#include "tests/support/DataSetPackages.h"
#include "tests/support/SoundRecorder.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

#ifdef RUVO_DATA_DIR

template <class Kind>
class ProductionFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    // The level's maximum grade for the kind: its slot and its value.
    ProductionFixture(uint32_t gradeSlot, int32_t maximum) : m_gradeSlot(gradeSlot), m_maximum(maximum) {}

    void SetUp() override
    {
        packages = std::make_unique<velmara::test::DataSetPackages>(RUVO_DATA_DIR);
        saved = ruvo::g_balance;
        ASSERT_TRUE(ruvo::Settings::load());
        ruvo::createScenarioEvents();
        velmara::math::setRandomSeed(20241210u);
        level.state = ruvo::kLevelRunning;
        level.maximumGrade[m_gradeSlot] = m_maximum;
    }
    void TearDown() override
    {
        level.clear();
        ruvo::releaseObjectAtlases();
        ruvo::deleteScenarioEvents();
        ruvo::g_balance = saved;
        // The panels' fonts were read from the packages that go now.
        velmara::video::FontCache::clear();
        packages.reset();
    }

    Kind* add(uint32_t grade, bool ruined, uint32_t cell)
    {
        auto* building = new Kind(cell);
        building->setGrade(grade);
        building->ruined = ruined;
        building->refreshSprites();
        building->refreshFlags();
        level.addObject(building);
        return building;
    }
    // The production's own frame: update, then simulate, as the level
    // runs its objects.
    static void step(Kind& building, float seconds = kFrame)
    {
        building.update(seconds);
        building.simulate(seconds);
    }

    std::unique_ptr<velmara::test::DataSetPackages> packages;
    velmara::test::SoundRecorder sounds;
    ruvo::BalanceData saved;
    ruvo::Level level;

private:
    uint32_t m_gradeSlot;
    int32_t m_maximum;
};

#endif

} // namespace testsupport
