// The driver choice, the fatal box when nothing is left, the defaults the
// module applies, and letting the driver go.
#include "VideoModuleFixture.h"

#include "engine/video/DriverStub.h"
#include "engine/video/RenderTarget.h"
#include "platform/window/MessageBox.h"

#include <string>

namespace velmara::test {
namespace {

using namespace video;
using Op = RecordingDriver::Op;

// What each factory and driver did, in order, across one choice.
std::vector<std::string> g_events;
// How each factory behaves: 'n' returns null, 'e' a driver with an error
// text, 'f' a driver whose initialize fails, 'o' a driver that works.
std::string g_plan = "nnnno";
// Indexed like the factory table; a slot stays null when its factory returned nothing.
RecordingDriver* g_made[5] = {};
const DriverConfig* g_openGLConfig = nullptr;
bool g_capsClearWhenTried = false;
size_t g_initializeCallsAtDestruction[5] = {};

// Each call records the factory name, then builds a driver according to g_plan[index]; for
// example, "nefno" makes slot 1 a driver with an error text and slot 2 a driver whose initialize
// fails.
IDriver* make(int index, const char* name)
{
    g_events.push_back(std::string("make ") + name);
    // The device capabilities are cleared before the first driver.
    g_capsClearWhenTried = g_deviceCaps.maxActiveLights == 0 && g_deviceCaps.maxPointSize == 0.0f;
    const char kind = g_plan[index];
    if (kind == 'n')
        return nullptr;
    auto* driver = new RecordingDriver();
    if (kind == 'e')
        driver->errorText = "Sorry, Can't create Direct3D9.";
    driver->initializeResult = kind != 'f';
    // The callback reads the driver's Initialize count while the driver still exists, so the tests
    // can check it after destruction.
    driver->onDestroy = [name, driver, index] {
        g_events.push_back(std::string("destroy ") + name);
        g_initializeCallsAtDestruction[index] = driver->count(Op::Initialize);
    };
    g_made[index] = driver;
    return driver;
}

IDriver* makeD3D9Ex() { return make(0, "9Ex"); }
IDriver* makeD3D9() { return make(1, "9"); }
IDriver* makeOpenGL10(const DriverConfig& config)
{
    // The address is kept so a test can check that the caller's config object itself was passed
    // on.
    g_openGLConfig = &config;
    return make(2, "GL");
}
IDriver* makeD3D8() { return make(3, "8"); }
IDriver* makeStub() { return make(4, "stub"); }

// The table order is the order in which the factories are tried.
const DriverFactoryTable kPlanned = {makeD3D9Ex, makeD3D9, makeOpenGL10, makeD3D8, makeStub};

class DriverChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        for (auto*& made : g_made)
            made = nullptr;
        g_openGLConfig = nullptr;
        window.clientSize = {640, 480};
        config = {32, 16, 0, 1, 1, 60, &window};
        // Only the table's address is stored, so kPlanned must outlive every choice made with it.
        setDriverFactories(&kPlanned);
    }
    void TearDown() override
    {
        releaseResources();
        setDriverFactories(nullptr);
        platform::endMessageBoxScript();
    }

    // Whether the driver made by factory i was asked to initialise.
    static size_t initializeCalls(int i) { return g_made[i]->count(Op::Initialize); }

    windowsystem::MainWindow window;
    DriverConfig config{};
};

TEST_F(DriverChoiceTest, EveryKindOfFailureIsDestroyedAndTheNextTried)
{
    // Slot 0 returns null, so there is nothing to destroy; slot 1 has an error text and is
    // destroyed without being initialised; slot 2 fails initialize once and is destroyed; slot 3
    // returns null; and the stub works.
    g_plan = "nefno";
    ASSERT_TRUE(createDriver(config));
    const std::vector<std::string> expected = {"make 9Ex", "make 9", "destroy 9", "make GL",
                                               "destroy GL", "make 8", "make stub"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(g_initializeCallsAtDestruction[2], 1u);
    EXPECT_EQ(g_driver, g_made[4]);
    // Every failed driver was deleted, leaving only the chosen one.
    EXPECT_EQ(RecordingDriver::liveCount(), 1);
    EXPECT_EQ(g_openGLConfig, &config);
    EXPECT_TRUE(g_capsClearWhenTried);
}

TEST_F(DriverChoiceTest, ADriverWithAnErrorTextIsNeverInitialised)
{
    g_plan = "eoooo";
    // A sentinel of 99, so reading 0 proves the destroy callback ran and found no Initialize call.
    g_initializeCallsAtDestruction[0] = 99;
    ASSERT_TRUE(createDriver(config));
    EXPECT_EQ(g_events[1], "destroy 9Ex");
    EXPECT_EQ(g_initializeCallsAtDestruction[0], 0u);
    EXPECT_EQ(g_driver, g_made[1]);
    EXPECT_EQ(initializeCalls(1), 1u);
    const auto& calls = g_made[1]->calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, Op::GetErrorText);
    EXPECT_EQ(calls[1].op, Op::Initialize);
    EXPECT_EQ(calls[1].data, (std::vector<uint64_t>{32, 16, 0, 1, 1, 60}));
}

TEST_F(DriverChoiceTest, TheFirstWorkingDriverWinsAndNoLaterFactoryRuns)
{
    g_plan = "ooooo";
    ASSERT_TRUE(createDriver(config));
    EXPECT_EQ(g_events, std::vector<std::string>{"make 9Ex"});
    EXPECT_EQ(g_driver, g_made[0]);
}

TEST_F(DriverChoiceTest, TheRealStubEndsTheChain)
{
    // Null slots are skipped, and the real stub reports one active light.
    const DriverFactoryTable onlyStub = {nullptr, nullptr, nullptr, nullptr, createDriverStub};
    setDriverFactories(&onlyStub);
    ASSERT_TRUE(createDriver(config));
    EXPECT_NE(dynamic_cast<DriverStub*>(g_driver), nullptr);
    EXPECT_EQ(g_deviceCaps.maxActiveLights, 1u);
    EXPECT_EQ(g_backBufferSize[0], 640);
    EXPECT_EQ(g_backBufferSize[1], 480);
}

TEST_F(DriverChoiceTest, NothingLeftShowsTheFatalBoxWithTheModulesOwnText)
{
    // Every factory fails; the script answers the one expected box with IDOK.
    g_plan = "neffn";
    platform::beginMessageBoxScript({platform::IDOK});
    EXPECT_FALSE(createDriverWithFallback(config));
    EXPECT_EQ(g_driver, nullptr);
    EXPECT_EQ(RecordingDriver::liveCount(), 0);
    const auto& boxes = platform::scriptedMessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Crash!");
    EXPECT_EQ(boxes[0].text, u"Can't create video driver.");
    EXPECT_EQ(boxes[0].type, platform::MB_ICONHAND | platform::MB_OK | platform::MB_TOPMOST | platform::MB_TASKMODAL);
    // The saved-resource vectors went with the failure.
    EXPECT_EQ(g_savedTextures, nullptr);
    EXPECT_EQ(g_savedVertexBuffers, nullptr);
    EXPECT_EQ(g_savedIndexBuffers, nullptr);
    EXPECT_EQ(g_savedDepthStencilSurfaces, nullptr);
}

TEST_F(DriverChoiceTest, AChoiceThatSucceedsShowsNoBox)
{
    g_plan = "nnnno";
    platform::beginMessageBoxScript({});
    EXPECT_TRUE(createDriverWithFallback(config));
    EXPECT_TRUE(platform::scriptedMessageBoxCalls().empty());
    g_plan = "nnnnn";
    // A plain choice that fails returns false without any box.
    EXPECT_FALSE(createDriver(config));
    EXPECT_TRUE(platform::scriptedMessageBoxCalls().empty());
    EXPECT_EQ(g_driver, nullptr);
}

TEST_F(DriverChoiceTest, AChosenDriverThatIsNotReadyGetsNoViewportOrDefaults)
{
    g_plan = "ooooo";
    // A lambda with no captures converts to the factory's function pointer.
    const DriverFactoryTable notReady = {[]() -> IDriver* {
                                             auto* driver = new RecordingDriver();
                                             driver->readyResult = false;
                                             g_made[0] = driver;
                                             return driver;
                                         },
                                         nullptr, nullptr, nullptr, nullptr};
    setDriverFactories(&notReady);
    ASSERT_TRUE(createDriver(config));
    // A driver that is not ready still becomes g_driver, and its config and back-buffer size are
    // stored, but it gets no viewport and no defaults.
    EXPECT_EQ(g_made[0]->count(Op::SetViewport), 0u);
    EXPECT_EQ(g_made[0]->count(Op::SetDefaultStates), 0u);
    EXPECT_EQ(g_driverConfig.window, &window);
    EXPECT_EQ(g_backBufferSize[0], 640);
}

TEST_F(DriverChoiceTest, ChoosingClearsTheCachesAndBindings)
{
    g_plan = "ooooo";
    ASSERT_TRUE(createDriver(config));
    auto* target = new RenderTarget(g_backBufferSize);
    setRenderTarget(target, nullptr);
    setRenderState(RenderState::FogEnable, 1);
    g_made[0] = nullptr;
    ASSERT_TRUE(createDriver(config));
    // Choosing again unbinds the render target and resets the cached state that was changed.
    EXPECT_EQ(g_renderTarget, nullptr);
    EXPECT_EQ(g_renderStates[static_cast<uint32_t>(RenderState::FogEnable)], 0u);
    target->release();
}

// The sequence a ready driver receives right after it is chosen.
TEST_F(DriverChoiceTest, DefaultsAreSentInOrderAndCached)
{
    g_plan = "ooooo";
    const DriverFactoryTable withLights = {[]() -> IDriver* {
                                               // The capabilities are set inside the factory, after
                                               // the module has cleared them, so the two lights
                                               // survive and show up as the two setLight calls at
                                               // the end.
                                               g_deviceCaps.maxActiveLights = 2;
                                               g_made[0] = new RecordingDriver();
                                               return g_made[0];
                                           },
                                           nullptr, nullptr, nullptr, nullptr};
    setDriverFactories(&withLights);
    ASSERT_TRUE(createDriver(config));
    const auto& calls = g_made[0]->calls();
    size_t i = 0;
    EXPECT_EQ(calls[i++].op, Op::GetErrorText);
    EXPECT_EQ(calls[i++].op, Op::Initialize);
    EXPECT_EQ(calls[i++].op, Op::IsReady);
    EXPECT_EQ(calls[i].text(), "setViewport(" + std::to_string(reinterpret_cast<uintptr_t>(g_viewport)) + ")");
    // The viewport covers the whole 640 x 480 back buffer from the origin.
    EXPECT_EQ(calls[i++].data, (std::vector<uint64_t>{0, 0, 640, 480}));
    EXPECT_EQ(calls[i++].op, Op::SetDefaultStates);

    // Four stages of 18 stage states and 8 sampler states each.
    const std::vector<uint64_t> stageDefaults = {0, 2, 1, 0, 2, 1, 0, 0, 0, 0, 99, 0, 0, 0, 1, 1, 1, 0xFFFFFFFF};
    const std::vector<uint64_t> samplerDefaults = {0, 0, 0, 1, 1, 0, 0, 0};
    for (uint64_t stage = 0; stage < 4; ++stage) {
        for (uint64_t state = 0; state < 18; ++state, ++i) {
            const uint64_t value = state == 10 ? stage : stageDefaults[state];
            EXPECT_EQ(calls[i].op, Op::SetTextureStageState);
            EXPECT_EQ(calls[i].args, (std::vector<uint64_t>{stage, state, value})) << calls[i].text();
        }
        for (uint64_t state = 0; state < 8; ++state, ++i) {
            EXPECT_EQ(calls[i].op, Op::SetSamplerState);
            EXPECT_EQ(calls[i].args, (std::vector<uint64_t>{stage, state, samplerDefaults[state]}))
                << calls[i].text();
        }
    }
    // Stage 0 then modulates the vertex colour with the texture.
    for (const char* text : {"setTextureStageState(0, 0, 3)", "setTextureStageState(0, 1, 0)",
                             "setTextureStageState(0, 2, 2)", "setTextureStageState(0, 3, 3)",
                             "setTextureStageState(0, 4, 0)", "setTextureStageState(0, 5, 2)"})
        EXPECT_EQ(calls[i++].text(), text);

    // These are the 24 render-state defaults in index order; for example, index 20 is 15 and index
    // 23 is 0, matching the cache checks below.
    const uint64_t renderDefaults[24] = {1, 2, 1, 0, 1, 0, 2, 3, 1, 6, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 15, 0, 0, 0};
    for (uint64_t state = 0; state < 24; ++state, ++i)
        EXPECT_EQ(calls[i].args, (std::vector<uint64_t>{state, renderDefaults[state]})) << calls[i].text();

    // Each of the seven transform kinds is set to identity and then reset, and its identity flag
    // is cached.
    for (uint64_t kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(calls[i].op, Op::SetTransform);
        EXPECT_EQ(calls[i].args[0], kind);
        EXPECT_EQ(calls[i].floats, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        ++i;
        EXPECT_EQ(calls[i++].text(), "resetTransform(" + std::to_string(kind) + ")");
        EXPECT_EQ(g_transformIsIdentity[kind], 1);
    }
    // Four textures are unbound, then one setLight call is made per light reported by the
    // capabilities.
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(calls[i++].text(), "setTexture(" + std::to_string(stage) + ", 0)");
    EXPECT_EQ(calls[i++].text(), "setLight(0, 0)");
    EXPECT_EQ(calls[i++].text(), "setLight(1, 0)");
    // Nothing follows the defaults.
    EXPECT_EQ(i, calls.size());

    EXPECT_EQ(g_renderStates[23], 0u);
    EXPECT_EQ(g_renderStates[20], 15u);
    EXPECT_EQ(g_textureStageStates[0][0], 3u);
    EXPECT_EQ(g_textureStageStates[3][10], 3u);
    EXPECT_EQ(g_textureStageStates[3][17], 0xFFFFFFFFu);
    EXPECT_EQ(g_samplerStates[3][4], 1u);
}

TEST_F(DriverChoiceTest, DepthTestDefaultFollowsTheColourBits)
{
    g_plan = "ooooo";
    // With 0 colour bits the depth-test default is 0, where the 32-bit config in the other tests
    // keeps it on.
    config.colourBits = 0;
    ASSERT_TRUE(createDriver(config));
    EXPECT_EQ(getRenderState(RenderState::DepthTestEnable), 0u);
}

TEST_F(DriverChoiceTest, ReleasingDestroysTheDriverAndFreesTheSavedVectors)
{
    g_plan = "ooooo";
    ASSERT_TRUE(createDriver(config));
    // A successful choice allocates the saved-resource vectors empty.
    ASSERT_NE(g_savedTextures, nullptr);
    EXPECT_TRUE(g_savedTextures->empty());
    releaseResources();
    EXPECT_EQ(g_driver, nullptr);
    EXPECT_EQ(g_events.back(), "destroy 9Ex");
    EXPECT_EQ(g_savedTextures, nullptr);
    EXPECT_EQ(g_savedDepthStencilSurfaces, nullptr);
    // With no driver and no vectors left, the second call finds nothing to free.
    releaseResources();  // twice is harmless
}

TEST_F(DriverChoiceTest, ReleasingAfterAnUnfinishedResetDropsTheSavedReferences)
{
    g_plan = "ooooo";
    ASSERT_TRUE(createDriver(config));
    auto* texture = new RenderTarget(g_backBufferSize);
    g_made[0]->registeredTextures.push_back(texture);
    // The saved reference brings the count to 2, and releasing the module without a restore gives
    // it back.
    saveResources();
    ASSERT_EQ(texture->count(), 2);
    releaseResources();
    EXPECT_EQ(texture->count(), 1);
    texture->release();
}

} // namespace
} // namespace velmara::test
