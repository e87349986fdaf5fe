// The module's side of a device reset: saved resources and restored states.
#include "VideoModuleFixture.h"

#include "engine/video/DepthStencilSurface.h"
#include "engine/video/IndexBuffer.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/VertexBuffer.h"

namespace velmara::test {
namespace {

using namespace video;

// Builds one resource of each kind with a single reference each and lists it in the driver's
// registrations, which are what saving reads.
class DeviceResetTest : public VideoModuleTest {
protected:
    void SetUp() override
    {
        VideoModuleTest::SetUp();
        const int32_t size[2] = {64, 32};
        texture = new RenderTarget(size);
        surface = new DepthStencilSurface(size);
        vertices = new VertexBuffer(4, false);
        indices = new IndexBuffer(6);
        driver->registeredTextures = {texture};
        driver->registeredDepthStencilSurfaces = {surface};
        driver->registeredVertexBuffers = {vertices};
        driver->registeredIndexBuffers = {indices};
    }
    void TearDown() override
    {
        // Each release drops the reference taken by new; every test that saves also restores or
        // leaves the saved reference to the module, so the counts balance here.
        texture->release();
        surface->release();
        vertices->release();
        indices->release();
        VideoModuleTest::TearDown();
    }

    // Drops what the driver holds, as a device reset does.
    void forgetRegistrations()
    {
        // Only the driver's lists are cleared; the module's saved vectors keep their entries.
        driver->registeredTextures.clear();
        driver->registeredDepthStencilSurfaces.clear();
        driver->registeredVertexBuffers.clear();
        driver->registeredIndexBuffers.clear();
    }

    RenderTarget* texture = nullptr;
    DepthStencilSurface* surface = nullptr;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
};

TEST_F(DeviceResetTest, SavingListsEachKindInOrderAndTakesOneReferenceEach)
{
    EXPECT_FALSE(hasSavedResources());
    // Saving lists buffers first, then textures and surfaces, and adds one reference to each saved
    // object, taking every count from 1 to 2.
    saveResources();
    ASSERT_EQ(driver->totalCount(), 4u);
    EXPECT_EQ(driver->calls()[0].op, Op::ListVertexBuffers);
    EXPECT_EQ(driver->calls()[1].op, Op::ListIndexBuffers);
    EXPECT_EQ(driver->calls()[2].op, Op::ListTextures);
    EXPECT_EQ(driver->calls()[3].op, Op::ListDepthStencilSurfaces);
    EXPECT_TRUE(hasSavedResources());
    EXPECT_EQ(texture->count(), 2);
    EXPECT_EQ(surface->count(), 2);
    EXPECT_EQ(vertices->count(), 2);
    EXPECT_EQ(indices->count(), 2);
    EXPECT_EQ(*g_savedTextures, std::vector<Texture*>{texture});
}

TEST_F(DeviceResetTest, EachKindAloneCountsAsSaved)
{
    // Only the surface is left registered, and that alone makes hasSavedResources true.
    driver->registeredTextures.clear();
    driver->registeredVertexBuffers.clear();
    driver->registeredIndexBuffers.clear();
    saveResources();
    EXPECT_TRUE(hasSavedResources());
    restoreResources();
    EXPECT_FALSE(hasSavedResources());
}

TEST_F(DeviceResetTest, RestoringRegistersEachKindInOrderAndDropsTheSavedReference)
{
    saveResources();
    forgetRegistrations();
    driver->clearCalls();
    // Restoring registers in the same order saving listed, then releases the saved reference, so
    // every count returns to 1.
    restoreResources();
    const auto& calls = driver->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, Op::RegisterVertexBuffer);
    EXPECT_EQ(calls[0].pointer, static_cast<const void*>(vertices));
    EXPECT_EQ(calls[1].op, Op::RegisterIndexBuffer);
    EXPECT_EQ(calls[2].op, Op::RegisterTexture);
    // The texture is compared through a Texture* pointer because converting RenderTarget* to its
    // base may change the address.
    EXPECT_EQ(calls[2].pointer, static_cast<const void*>(static_cast<Texture*>(texture)));
    EXPECT_EQ(calls[3].op, Op::RegisterDepthStencilSurface);
    EXPECT_FALSE(hasSavedResources());
    EXPECT_TRUE(g_savedTextures->empty());
    EXPECT_EQ(texture->count(), 1);
    EXPECT_EQ(surface->count(), 1);
    EXPECT_EQ(vertices->count(), 1);
    EXPECT_EQ(indices->count(), 1);
    EXPECT_TRUE(isTextureRegistered(texture));
}

TEST_F(DeviceResetTest, SavingAgainTakesInOnlyWhatWasRegisteredSince)
{
    saveResources();
    forgetRegistrations();
    // Registered while the device stayed lost.
    auto* late = new VertexBuffer(8, true);
    ASSERT_TRUE(registerVertexBuffer(late));
    // vertices is listed again although it is already saved; the check below shows it is neither
    // stored twice nor given a second extra reference.
    driver->registeredVertexBuffers.push_back(vertices);  // listed twice over
    saveResources();
    // Entries from the first save keep their place and new ones follow.
    EXPECT_EQ(*g_savedVertexBuffers, (std::vector<VertexBuffer*>{vertices, late}));
    EXPECT_EQ(vertices->count(), 2);
    EXPECT_EQ(late->count(), 2);

    forgetRegistrations();
    driver->clearCalls();
    restoreResources();
    // Both buffers are registered once each, and each drops its saved reference.
    EXPECT_EQ(driver->count(Op::RegisterVertexBuffer), 2u);
    EXPECT_EQ(late->count(), 1);
    EXPECT_EQ(vertices->count(), 1);
    late->release();
}

TEST_F(DeviceResetTest, AnObjectOnlyTheSavedListStillHeldIsFreedByTheRestore)
{
    int32_t size[2] = {4, 4};
    auto* orphan = new RenderTarget(size);
    driver->registeredTextures.push_back(orphan);
    saveResources();
    forgetRegistrations();
    // After this release the saved list holds the last reference.
    orphan->release();  // its owner let go during the reset
    // Even with registration failing, the restore releases the saved reference, which frees the
    // object here.
    driver->registerTextureResult = false;
    restoreResources();  // must not touch it afterwards (the sanitizer would see)
    EXPECT_FALSE(hasSavedResources());
}

TEST_F(DeviceResetTest, RestoreStatesResendsOnlyTheValuesThatDifferFromTheDefaults)
{
    // AlphaBlendEnable is set to its default value 1, so it is not expected among the resent
    // calls.
    setRenderState(RenderState::AlphaTestEnable, 1);
    setRenderState(RenderState::AntialiasedLines, 1);
    setRenderState(RenderState::AlphaBlendEnable, 1);  // the default
    setTextureStageState(0, TextureStageState::ColourOperation, 4);
    setTextureStageState(3, TextureStageState::ConstantColour, 0x80808080);
    setSamplerState(2, SamplerState::MinificationFilter, 2);
    setSamplerState(3, SamplerState::MaxMipLevel, 5);
    setTransform(TransformType::World, Matrix4{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 9, 9, 0, 1}});
    driver->clearCalls();

    restoreStates();
    const auto& calls = driver->calls();
    // Everything after the last default (stage 3 unbound; this driver has
    // no lights) is the restore.
    size_t first = 0;
    // The default sequence ends with the unbinding of stage 3 when there are no lights, so the
    // calls after the last setTexture(3, 0) are the restore.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].text() == "setTexture(3, 0)")
            first = i + 1;
    }
    ASSERT_NE(first, 0u);
    std::vector<std::string> resent;
    for (size_t i = first; i < calls.size(); ++i)
        resent.push_back(calls[i].text());
    // Render states come first in index order; then, stage by stage, the changed stage states are
    // followed by the changed sampler states: stage 0 has only a stage state, stage 2 only a
    // sampler state, and stage 3 has one of each. 0x80808080 prints as 2155905152.
    const std::vector<std::string> expected = {
        "setRenderState(3, 1)",
        "setRenderState(23, 1)",
        "setTextureStageState(0, 0, 4)",
        "setSamplerState(2, 4, 2)",
        "setTextureStageState(3, 17, 2155905152)",
        "setSamplerState(3, 7, 5)",
    };
    EXPECT_EQ(resent, expected);
    EXPECT_EQ(driver->count(Op::SetDefaultStates), 1u);
    EXPECT_EQ(getRenderState(RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(g_textureStageStates[0][0], 4u);
    // Transforms stay at their defaults.
    EXPECT_EQ(getTransform(TransformType::World)->m[12], 0.0f);
    // The identity flag for the world transform is set again, matching the default it was reset
    // to.
    EXPECT_EQ(g_transformIsIdentity[0], 1);
}

TEST_F(DeviceResetTest, RestoreStatesAfterNoChangeResendsNothing)
{
    restoreStates();
    const auto& calls = driver->calls();
    ASSERT_FALSE(calls.empty());
    // With nothing changed, the default sequence is the last thing sent.
    EXPECT_EQ(calls.back().text(), "setTexture(3, 0)");
}

} // namespace
} // namespace velmara::test
