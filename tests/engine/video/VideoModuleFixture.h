// A video module started on a recording driver, for the module's tests.
#pragma once

#include "engine/video/DriverChoice.h"
#include "engine/video/Video.h"
#include "engine/windowsystem/MainWindow.h"
#include "tests/support/RecordingDriver.h"

#include <gtest/gtest.h>

namespace velmara::test {

// The driver the next call of nextDriverFactory hands out (then cleared).
inline RecordingDriver*& nextRecordingDriver()
{
    static RecordingDriver* driver = nullptr;
    return driver;
}

inline video::IDriver* nextDriverFactory()
{
    RecordingDriver* driver = nextRecordingDriver();
    nextRecordingDriver() = nullptr;
    return driver;
}

// createDriver picks a fresh recording driver as its first choice, over a
// window whose client area is 800 x 600 (no native window behind it).
class VideoModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.clientSize = {800, 600};
        config = {32, 16, 0, 1, 1, 60, &window};
        static const video::DriverFactoryTable table = {nextDriverFactory, nullptr, nullptr, nullptr, nullptr};
        video::setDriverFactories(&table);
        driver = new RecordingDriver();
        nextRecordingDriver() = driver;
        ASSERT_TRUE(video::createDriver(config));
        ASSERT_EQ(video::g_driver, driver);
        driver->clearCalls();
    }

    void TearDown() override
    {
        video::releaseResources();
        video::setDriverFactories(nullptr);
        delete nextRecordingDriver();
        nextRecordingDriver() = nullptr;
    }

    using Op = RecordingDriver::Op;

    windowsystem::MainWindow window;
    video::DriverConfig config{};
    RecordingDriver* driver = nullptr;
};

} // namespace velmara::test
