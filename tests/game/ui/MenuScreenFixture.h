// The data set's packages, the stub video driver and the string table for
// the menu screens, profiles in a temporary users folder, and frames driven
// through the engine's input queues.
#pragma once

#include "engine/app/IniFile.h"
#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Widget.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/DriverStub.h"
#include "engine/video/FontCache.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "game/app/FileList.h"
#include "game/app/GameSettings.h"
#include "game/app/Profiles.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/ScreenState.h"
#include "game/app/StringTable.h"
#include "game/level/ObjectAtlases.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace menutest {

namespace filesystem = velmara::filesystem;
namespace video = velmara::video;
namespace input = velmara::input;

// Base fixture for the menu screens: SetUp registers the packages, image readers, stub driver and
// strings, points profiles at a temporary users folder and resets the game globals, and TearDown
// undoes these in roughly reverse order.
class MenuScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both package paths are fixed at build time from RUVO_DATA_DIR; the providers are owned
        // by this fixture and stay registered until removeAllProviders in TearDown.
        data = std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/data.dpak"));
        localization =
            std::make_unique<filesystem::PackageProvider>(velmara::String(RUVO_DATA_DIR "/localization.dpak"));
        filesystem::addProvider(data.get());
        filesystem::addProvider(localization.get());
        video::texturesmanager::registerImageReader(&dds);
        video::texturesmanager::registerImageReader(&jpg);
        video::texturesmanager::registerImageReader(&png);
        video::g_driver = &driver;
        // Strings are loaded only after both providers are added, so the localization package is
        // already readable.
        ruvo::loadLocalizationStrings();
        folder.makeFolder("users");
        // The users folder is the per-test temporary folder with a trailing slash.
        ruvo::g_usersFolder = (folder.path() + "/users/").c_str();
        ruvo::g_profiles.clear();
        // Reserving the full capacity keeps the vector from reallocating, so references returned
        // by addNamed stay valid while the count stays within kProfileCapacity.
        ruvo::g_profiles.reserve(ruvo::kProfileCapacity);
        ruvo::g_currentProfileIndex = 0;
        velmara::app::inifile::clear();
        ruvo::setIniDefaults();
        ruvo::g_renderTargetWidth = 1366;
        ruvo::g_renderTargetHeight = 768;
        // Current and next state both start at 2, so a test can check that g_nextGameState is
        // still 2 to see that no screen asked for a change.
        ruvo::g_gameState = 2;
        ruvo::g_nextGameState = 2;
        ruvo::g_selectedLevel = nullptr;
        // Three level entries are named from the index, for example i = 0 gives "levels/lvl01.xml"
        // and i = 2 gives "levels/lvl03.xml".
        ruvo::g_levelList.count = 3;
        for (unsigned i = 0; i < 3; ++i) {
            char path[32];
            std::snprintf(path, sizeof(path), "levels/lvl%02u.xml", i + 1);
            ruvo::g_levelList.entries[i] = velmara::String(path);
        }
        input::keyboard::resetState();
        input::mouse::resetState();
    }
    void TearDown() override
    {
        input::keyboard::resetState();
        input::mouse::resetState();
        // The level count is set back to zero so no later test sees these entries.
        ruvo::g_levelList.count = 0;
        ruvo::g_selectedLevel = nullptr;
        ruvo::g_profiles.clear();
        velmara::app::inifile::clear();
        ruvo::releaseObjectAtlases();
        video::FontCache::clear();
        ruvo::deleteStrings();
        video::g_driver = nullptr;
        video::texturesmanager::unregisterImageReader(&png);
        video::texturesmanager::unregisterImageReader(&jpg);
        video::texturesmanager::unregisterImageReader(&dds);
        filesystem::removeAllProviders();
    }

    // A profile of that name at the end of the list.
    ruvo::Profile& addNamed(const char* name)
    {
        EXPECT_TRUE(ruvo::addProfile());
        ruvo::g_profiles.back().setName(name);
        return ruvo::g_profiles.back();
    }

    // What the engine forgets between two frames.
    static void nextFrame()
    {
        // Only the queued events and the mouse delta are cleared, not the button state, so a
        // button held by leftPress stays down across frames until leftRelease.
        input::keyboard::g_keyEvents.count = 0;
        input::keyboard::g_chars.count = 0;
        input::mouse::g_buttonEvents.count = 0;
        input::mouse::g_delta = platform::POINT{0, 0};
    }
    static void pressKey(uint32_t virtualKey) { input::keyboard::addKeyEvent(virtualKey, true); }
    static void typeUnit(uint16_t unit) { input::keyboard::pushChar(unit); }
    static void leftPress()
    {
        input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, input::mouse::EVENT_PRESS);
        // The event is seen in the current frame only, while the held state lasts until it is
        // changed.
        input::mouse::setButtonState(input::mouse::BUTTON_LEFT, 1);
    }
    static void leftRelease()
    {
        // The release is queued with an event type of 0 and clears the held state.
        input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, 0);
        input::mouse::setButtonState(input::mouse::BUTTON_LEFT, 0);
    }
    static void leftDoubleClick()
    {
        // Only an event is queued; the held state stays as the last press or release left it.
        input::mouse::addButtonEvent(input::mouse::BUTTON_LEFT, input::mouse::EVENT_DOUBLE_CLICK);
    }
    // The middle of a widget in screen pixels.
    static velmara::ui::Point centreOf(const velmara::ui::Widget* widget)
    {
        const velmara::ui::Point at = widget->getAbsolutePosition();
        return velmara::ui::Point{at.x + widget->size.width / 2, at.y + widget->size.height / 2};
    }

    // These members outlive TearDown, which unregisters the readers and the driver before the
    // members are destroyed.
    std::unique_ptr<filesystem::PackageProvider> data;
    std::unique_ptr<filesystem::PackageProvider> localization;
    video::DDSImageReader dds;
    video::JPGImageReader jpg;
    video::PNGImageReader png;
    video::DriverStub driver;
    testsupport::TempFolder folder;
};

} // namespace menutest
