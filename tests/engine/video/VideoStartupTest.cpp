// Starting and stopping the video module: driver first, then the renderer.
#include "VideoModuleFixture.h"

#include "engine/video/IRender2D.h"
#include "platform/window/MessageBox.h"

namespace velmara::test {
namespace {

using namespace video;

// Unlike the fixture's nextDriverFactory, this makes a new driver on each call and leaves it in
// nextRecordingDriver, where the test can find the driver the module chose. The module owns the
// driver, and shutdown deletes it.
IDriver* workingDriver()
{
    auto* driver = new RecordingDriver();
    nextRecordingDriver() = driver;  // kept for the test to read
    return driver;
}

class VideoStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.clientSize = {320, 200};
        config = {32, 16, 0, 1, 1, 60, &window};
    }
    void TearDown() override
    {
        // Here shutdown also runs after a test has already called it. Ending the message box
        // script keeps any leftover scripted answer away from the next test.
        shutdown();
        setDriverFactories(nullptr);
        nextRecordingDriver() = nullptr;
        platform::endMessageBoxScript();
    }

    windowsystem::MainWindow window;
    DriverConfig config{};
};

// initialize creates the driver through the table and then the renderer. shutdown clears both
// pointers, and the driver's onDestroy callback together with liveCount shows that the driver was
// deleted.
TEST_F(VideoStartupTest, InitialiseChoosesTheDriverThenMakesTheRenderer)
{
    const DriverFactoryTable table = {workingDriver, nullptr, nullptr, nullptr, nullptr};
    setDriverFactories(&table);
    ASSERT_TRUE(video::initialize(config));
    ASSERT_NE(nextRecordingDriver(), nullptr);
    EXPECT_EQ(g_driver, nextRecordingDriver());
    ASSERT_NE(g_render2D, nullptr);
    EXPECT_EQ(getRender2D(), g_render2D);
    EXPECT_EQ(g_render2D->count(), 1);

    bool destroyed = false;
    nextRecordingDriver()->onDestroy = [&destroyed] { destroyed = true; };
    shutdown();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(g_render2D, nullptr);
    EXPECT_EQ(g_driver, nullptr);
    EXPECT_EQ(RecordingDriver::liveCount(), 0);
}

TEST_F(VideoStartupTest, WithNoDriverThereIsNoRendererEither)
{
    // With every factory null no driver can be made: initialize fails and shows exactly one
    // message box, which the script answers with OK, and no renderer is made.
    const DriverFactoryTable none = {nullptr, nullptr, nullptr, nullptr, nullptr};
    setDriverFactories(&none);
    platform::beginMessageBoxScript({platform::IDOK});
    EXPECT_FALSE(video::initialize(config));
    EXPECT_EQ(g_render2D, nullptr);
    EXPECT_EQ(g_driver, nullptr);
    EXPECT_EQ(platform::scriptedMessageBoxCalls().size(), 1u);
}

} // namespace
} // namespace velmara::test
