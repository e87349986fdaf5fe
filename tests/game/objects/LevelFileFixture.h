// The fixture of the map objects' tests that play a small level file: the
// data set and its balance, level files served from memory, the mouse, one
// level frame as the game runs it, a click on an object through the
// level's input, and an object's saved form.
#pragma once

#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "tests/game/objects/SavedForm.h"
#include "tests/game/objects/ProductionFixture.h"
#include "tests/support/LevelPlacing.h"
#include "tests/support/LevelWriter.h"
#include "tests/support/MemoryProvider.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace testsupport {

#ifdef RUVO_DATA_DIR

template <class Kind>
class LevelFileFixture : public ProductionFixture<Kind> {
protected:
    using Base = ProductionFixture<Kind>;
    LevelFileFixture() : Base(0, 0) {}
    void SetUp() override
    {
        Base::SetUp();
        velmara::filesystem::addProvider(&levels);
        velmara::input::mouse::resetState();
    }
    void TearDown() override
    {
        velmara::input::mouse::resetState();
        velmara::filesystem::removeProvider(&levels);
        Base::TearDown();
    }

    // Loads and starts the level written.
    void load(const velmara::test::LevelWriter& file, const char* path = "levels/lvl_test.xml")
    {
        levels.add(path, file.bytes());
        ASSERT_TRUE(this->level.load(velmara::String(path)));
        this->level.start();
    }
    void frame()
    {
        this->level.update(Base::kFrame, nullptr);
        this->level.simulate(Base::kFrame);
    }
    template <typename T>
    T* first() const
    {
        for (ruvo::LevelObject* object : this->level.objects)
            if (auto* found = dynamic_cast<T*>(object))
                return found;
        return nullptr;
    }
    // A click on the object's entrance cell through the level's input.
    void click(const ruvo::LevelObject& object)
    {
        namespace mouse = velmara::input::mouse;
        mouse::addButtonEvent(mouse::BUTTON_LEFT, mouse::EVENT_PRESS);
        const ruvo::LevelPoint map = velmara::test::pixelOf(object.entranceCell());
        this->level.handleInput(0.0f, ruvo::LevelPoint{map.x - this->level.cameraOffset().x, map.y},
                                ruvo::Level::kInputDrops | ruvo::Level::kInputObjects);
    }
    static std::string saved(const ruvo::LevelObject& object) { return savedForm(object); }

    velmara::test::MemoryProvider levels;
};

#endif

} // namespace testsupport
