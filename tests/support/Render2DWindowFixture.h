// The window, driver and pattern atlases that the 2D renderer's pixel
// comparisons share: a real window on the X display with the Direct3D 9Ex
// driver chosen, and three atlases over textures of their own.
#pragma once

#include "engine/app/Libraries.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/IRender2D.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "engine/windowsystem/WindowSystem.h"
#include "platform/d3dgl/Testing.h"
#include "platform/system/Library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace velmara::test {

using namespace velmara::video;

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 160;
constexpr uint32_t kBackground = 0xFF304860;

// A picture of its own per seed: colour gradients with an alpha that runs
// from transparent to opaque, so blending and filtering have work to do.
class PatternTexture : public Texture {
public:
    PatternTexture(int32_t size, uint32_t seed) : m_seed(seed)
    {
        m_info.width = size;
        m_info.height = size;
        m_info.levels = 1;
        m_info.format = Format::A8R8G8B8;
        updateTexelSize();
    }
    const char* getName() override { return "pattern"; }
    void reload(LockedLevels* levels) override
    {
        if (!levels)
            return;
        for (uint32_t i = 0; i < levels->count; ++i) {
            const LockedLevels::Entry& e = levels->entries[i];
            for (int32_t y = 0; y < m_info.height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(e.bits + size_t(y) * e.pitch);
                for (int32_t x = 0; x < m_info.width; ++x) {
                    const uint32_t a = uint32_t((x * 37 + y * 11 + m_seed * 50) & 0xFF);
                    const uint32_t r = uint32_t((x * 9 + m_seed * 70) & 0xFF);
                    const uint32_t g = uint32_t((y * 13 + m_seed * 30) & 0xFF);
                    const uint32_t b = uint32_t(((x ^ y) * 7 + m_seed * 90) & 0xFF);
                    row[x] = a << 24 | r << 16 | g << 8 | b;
                }
            }
        }
    }

private:
    uint32_t m_seed;
};

class Render2DWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display with OpenGL";
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
        platform::d3dgl::testing::reset();
        ASSERT_TRUE(windowsystem::initialize());
        m_windowSystem = true;
        app::readOsVersion();
        const auto frame = windowsystem::getWindowFrameSize(false);
        ASSERT_TRUE(m_window.create(String(), 14, 0, 0, kWidth + frame.width, kHeight + frame.height, nullptr, 0,
                                    nullptr));
        m_window.clientSize = {static_cast<uint32_t>(kWidth), static_cast<uint32_t>(kHeight)};
        DriverConfig config{32, 16, 0, 0, 1, 60, &m_window};
        ASSERT_TRUE(video::initialize(config));
        m_started = true;
        ASSERT_NE(dynamic_cast<DriverD3D9ExWin32*>(g_driver), nullptr) << "the chooser should take Direct3D 9Ex";
        ASSERT_NE(g_render2D, nullptr);
        for (uint32_t seed = 0; seed < 3; ++seed) {
            m_textures.push_back(new PatternTexture(seed == 2 ? 64 : 32, seed));
            m_atlases.push_back(std::make_unique<TextureAtlas>(m_textures.back(), nullptr, nullptr));
        }
    }

    void TearDown() override
    {
        m_atlases.clear();
        for (Texture* t : m_textures)
            t->release();
        if (m_started)
            video::shutdown();
        if (!m_windowSystem)
            return;
        m_window.destroy();
        platform::restoreHiddenLibraries();
        platform::d3dgl::testing::reset();
        app::freeLibraries();
        windowsystem::shutdown();
    }

    windowsystem::MainWindow m_window;
    bool m_windowSystem = false;
    bool m_started = false;
    std::vector<Texture*> m_textures;
    std::vector<std::unique_ptr<TextureAtlas>> m_atlases;
};

} // namespace velmara::test
