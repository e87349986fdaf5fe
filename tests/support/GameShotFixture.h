// The window, driver and data set that the shots of the game's pictures
// share: a real window on the X display with the video started over it, the
// image readers registered, the data set's packages added and the game's
// off-screen target made; a frame drawn into that target and read back.
#pragma once

#include "engine/filesystem/PackageProvider.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/DDSImageReader.h"
#include "engine/video/JPGImageReader.h"
#include "engine/video/PNGImageReader.h"
#include "engine/video/TexturesManager.h"
#include "engine/video/Video.h"
#include "game/app/GameApp.h"
#include "game/app/RenderTargetGlobals.h"
#include "platform/d3dgl/Testing.h"
#include "tests/support/NearColour.h"
#include "tests/support/VideoWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmara::test {

class GameShotFixture : public ::testing::Test {
protected:
    // Skips without a display. Otherwise opens a window whose inside is
    // width by height pixels, starts the video over it, registers the image
    // readers and makes the game's target; `dataDir` holds the data set's
    // packages. False when the test is skipped or failed.
    bool open(int32_t width, int32_t height, const std::string& dataDir)
    {
        start(width, height, dataDir);
        return !IsSkipped() && !HasFatalFailure();
    }

    // Adds a package of the data set (a file name in `dataDir`) after the
    // files the game already reads.
    void addPackage(const char* name)
    {
        m_packages.push_back(std::make_unique<filesystem::PackageProvider>(String((m_dataDir + "/" + name).c_str())));
        filesystem::addProvider(m_packages.back().get());
    }

    // Undoes what open and addPackage did; a caller's TearDown first lets go
    // of what it drew with.
    void TearDown() override
    {
        if (m_video.started())
            ruvo::GameApp::releaseRenderTarget();
        m_video.stopVideo();
        video::texturesmanager::unregisterImageReader(&m_png);
        video::texturesmanager::unregisterImageReader(&m_jpg);
        video::texturesmanager::unregisterImageReader(&m_dds);
        filesystem::removeAllProviders();
        m_video.close();
    }

    // One frame of draw calls into the game's target cleared to
    // `clearColour`, read back; empty when the scene does not begin.
    template <typename Draw>
    platform::d3dgl::testing::Pixels shoot(uint32_t clearColour, Draw draw)
    {
        return shootAfterClear(video::kClearColour | video::kClearDepth, clearColour, draw);
    }

    // One frame as the game draws it: only the target's depth is cleared,
    // so what earlier frames left shows wherever this one draws nothing.
    template <typename Draw>
    platform::d3dgl::testing::Pixels shootOverLastFrame(Draw draw)
    {
        return shootAfterClear(video::kClearDepth, 0, draw);
    }

private:
    template <typename Draw>
    platform::d3dgl::testing::Pixels shootAfterClear(uint32_t flags, uint32_t clearColour, Draw draw)
    {
        platform::d3dgl::testing::Pixels pixels;
        if (!video::beginScene())
            return pixels;
        video::setRenderTarget(ruvo::g_renderTarget, ruvo::g_depthSurface);
        video::clear(flags, &clearColour, 1.0f);
        draw();
        platform::d3dgl::testing::readRenderTarget(pixels);
        video::setRenderTarget(nullptr, nullptr);
        video::present();
        return pixels;
    }

    void start(int32_t width, int32_t height, const std::string& dataDir)
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with OpenGL";
        m_dataDir = dataDir;
        ASSERT_TRUE(std::filesystem::exists(m_dataDir + "/data.dpak")) << "the packages are built with ruvo";
        ASSERT_NO_FATAL_FAILURE(m_video.open(width, height));
        video::texturesmanager::registerImageReader(&m_png);
        video::texturesmanager::registerImageReader(&m_jpg);
        video::texturesmanager::registerImageReader(&m_dds);
        ruvo::GameApp::createRenderTarget();
    }

    VideoWindow m_video;
    std::string m_dataDir;
    std::vector<std::unique_ptr<filesystem::PackageProvider>> m_packages;
    video::PNGImageReader m_png;
    video::JPGImageReader m_jpg;
    video::DDSImageReader m_dds;
};

} // namespace velmara::test
