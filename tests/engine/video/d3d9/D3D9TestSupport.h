// Shared set-up of the Direct3D 9 driver tests: a real window on the X
// display, the library table, and small engine resources with known pixels.
#pragma once

#include "engine/video/IDriver.h"
#include "engine/video/LockedLevels.h"
#include "engine/video/Texture.h"
#include "engine/video/Vertex.h"
#include "engine/windowsystem/MainWindow.h"
#include "platform/d3dgl/Testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmara::video::test {

// A texture whose every level is filled from a function of the pixel
// position: top row first, A8R8G8B8 (or another 32-bit format).
class PatternTexture : public Texture {
public:
    using Pattern = uint32_t (*)(uint32_t x, uint32_t y, uint32_t level);

    PatternTexture(int32_t width, int32_t height, uint32_t levels, Pattern pattern,
                   Format format = Format::A8R8G8B8);

    const char* getName() override { return "pattern"; }
    void reload(LockedLevels* levels) override;

    // A single colour over the whole texture.
    void fill(uint32_t argb);

    uint32_t reloads = 0;
    uint32_t lastLevelCount = 0;

private:
    Pattern m_pattern;
    uint32_t m_solid = 0;
    bool m_useSolid = false;
};

// One opaque colour per quarter: top-left red, top-right green,
// bottom-left blue, bottom-right white (per level the same).
uint32_t quarters(uint32_t x, uint32_t y, uint32_t level);

// The four corners of a triangle strip covering the pixels [x0, x1) x
// [y0, y1) of a target of the given size, with identity transforms.
void quadVertices(Vertex out[4], float x0, float y0, float x1, float y1, int32_t targetWidth,
                  int32_t targetHeight, uint32_t argb);

// A colour channel matches within the tolerance.
::testing::AssertionResult nearColour(uint32_t actual, uint32_t expected, int tolerance = 2);

// Opens the window system, the library table and a window with a client
// area of kWidth x kHeight. Skips when there is no X display.
class D3D9WindowTest : public ::testing::Test {
public:
    static constexpr int32_t kWidth = 128;
    static constexpr int32_t kHeight = 96;

protected:
    void SetUp() override;
    void TearDown() override;

    // The game's configuration with this window.
    DriverConfig config();
    // Makes the driver current (g_driver) and keeps it for TearDown.
    template <class Driver>
    Driver* makeDriver()
    {
        auto* driver = new Driver();
        adopt(driver);
        return driver;
    }
    void adopt(IDriver* driver);
    // Keeps an engine object until after the driver is gone, so that the
    // driver never outlives what it holds; the test drops nothing itself.
    template <class Object>
    Object& own(Object* object)
    {
        m_owned.push_back(object);
        return *object;
    }
    // Destroys the kept driver now.
    void destroyDriver();

    // Lighting off, identity transforms and the given stage-0 set-up on a
    // driver with its default states.
    void prepareFlatDrawing(IDriver* driver, bool textured);
    void drawQuad(IDriver* driver, float x0, float y0, float x1, float y1, uint32_t argb, int32_t targetWidth = kWidth,
                  int32_t targetHeight = kHeight);

    platform::d3dgl::testing::Pixels backBuffer();
    platform::d3dgl::testing::Pixels renderTarget();

    windowsystem::MainWindow m_window;
    IDriver* m_driver = nullptr;
    std::vector<Unknown*> m_owned;
    bool m_windowSystem = false;
};

} // namespace velmara::video::test
