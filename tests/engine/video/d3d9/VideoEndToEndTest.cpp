// The whole video path on a real window: the video module chooses Direct3D
// 9Ex, the 2D renderer draws sprites from an atlas, a text label and a
// particle emitter into an off-screen target, the target goes onto the back
// buffer, and the pixels are read back. Also the chooser's fallbacks when
// the Direct3D 9 entry points are missing.
#include "engine/filesystem/Providers.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/video/DepthStencilSurface.h"
#include "engine/video/DriverD3D9ExWin32.h"
#include "engine/video/DriverD3D9Win32.h"
#include "engine/video/Font.h"
#include "engine/video/IRender2D.h"
#include "engine/video/RenderTarget.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "platform/system/Library.h"
#include "tests/engine/video/d3d9/D3D9TestSupport.h"
#include "tests/support/MemoryFile.h"
#include "tests/support/MemoryProvider.h"

#include <string>

namespace velmara::video::test {

namespace testing = platform::d3dgl::testing;

namespace {

constexpr uint32_t kGrey = 0xFF202020;
constexpr uint32_t kBlue = 0xFF000080;

uint32_t opaqueWhite(uint32_t, uint32_t, uint32_t)
{
    return 0xFFFFFFFFu;
}

std::string taiImage(const char* name, int x, int y, int width, int height)
{
    return std::string("<image name=\"") + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

// An atlas over the texture with the given "image" elements.
TextureAtlas* makeAtlas(Texture* texture, const std::string& images)
{
    const std::string text = "<?xml version=\"1.0\"?><texture_atlas version=\"1\">" + images + "</texture_atlas>";
    velmara::test::MemoryFile description("atlas.tai", std::vector<uint8_t>(text.begin(), text.end()));
    return new TextureAtlas(texture, &description, nullptr);
}

class VideoEndToEnd : public D3D9WindowTest {
protected:
    void TearDown() override
    {
        if (m_started)
            shutdown();
        D3D9WindowTest::TearDown();
    }

    bool start()
    {
        DriverConfig c = config();
        m_started = initialize(c);
        return m_started;
    }

    bool m_started = false;
};

TEST_F(VideoEndToEnd, SpritesTextAndParticlesThroughAnOffScreenTargetOntoTheBackBuffer)
{
    ASSERT_TRUE(start());
    ASSERT_NE(dynamic_cast<DriverD3D9ExWin32*>(g_driver), nullptr) << "the chooser should take Direct3D 9Ex";
    ASSERT_NE(g_render2D, nullptr);

    // The sprites' atlas: four 8 x 8 frames, red, green, blue and white.
    PatternTexture& spriteTexture = own(new PatternTexture(16, 16, 1, quarters));
    TextureAtlas* spriteAtlas = makeAtlas(&spriteTexture, taiImage("red", 0, 0, 8, 8) + taiImage("green", 8, 0, 8, 8) +
                                                              taiImage("blue", 0, 8, 8, 8) +
                                                              taiImage("white", 8, 8, 8, 8));
    ASSERT_EQ(spriteAtlas->frameCount(), 4u);

    // A font of one glyph, 'a', an opaque white 8 x 8 block.
    PatternTexture& fontTexture = own(new PatternTexture(8, 8, 1, opaqueWhite));
    const Font::GlyphPair glyphs[] = {{u'a', 0}};
    Font* font = new Font(glyphs, 1, makeAtlas(&fontTexture, taiImage("0", 0, 0, 8, 8)));
    TextLabel* label = new TextLabel(font);
    label->setText("aa");
    label->setColor(0xFFFFFF00);
    label->setPosition(40, 8);
    label->rebuild();

    // An emitter of one still particle 16 pixels across at (80, 40).
    velmara::test::MemoryProvider provider;
    provider.addText("particles/dot.emt", "<emitter width=\"0\" height=\"0\" maxparticles=\"1\" maxlifetime=\"100\" "
                                          "startradiusfrom=\"0.16\" startradiusto=\"0.16\" widthscale=\"1\" "
                                          "heightscale=\"1\" flags=\"1\"/>");
    filesystem::addProvider(&provider);
    auto* emitter = new particlesystem::Emitter();
    ASSERT_TRUE(emitter->load("particles/dot.emt"));
    PatternTexture& particleTexture = own(new PatternTexture(4, 4, 1, opaqueWhite));
    emitter->setAtlas(makeAtlas(&particleTexture, taiImage("dot", 0, 0, 4, 4)), 0);
    emitter->position = {80.0f, 40.0f};
    emitter->active = 1;
    emitter->update(0.01f);
    ASSERT_EQ(emitter->liveCount, 1u);

    // The off-screen target, as large as the back buffer.
    const int32_t size[2] = {kWidth, kHeight};
    RenderTarget& target = own(new RenderTarget(size));
    DepthStencilSurface& depth = own(new DepthStencilSurface(size));
    ASSERT_TRUE(registerTexture(&target));
    ASSERT_TRUE(registerDepthStencilSurface(&depth));

    ASSERT_TRUE(beginScene());
    setRenderTarget(&target, &depth);
    clear(kClearColour | kClearDepth, &kGrey, 1.0f);
    Sprite red(spriteAtlas);
    ASSERT_TRUE(red.setFrame(0));
    red.x = 8;
    red.y = 8;
    g_render2D->drawSprite(red, nullptr);
    Sprite green(spriteAtlas);
    ASSERT_TRUE(green.setFrame(1));
    green.x = 24;
    green.y = 8;
    green.alpha = 128;
    g_render2D->drawSprite(green, nullptr);
    Sprite white(spriteAtlas);
    ASSERT_TRUE(white.setFrame(3));
    white.x = 8;
    white.y = 40;
    white.blendMode = 2;  // additive: white stays white over grey
    g_render2D->drawSprite(white, nullptr);
    g_render2D->drawText(*label);
    g_render2D->drawEmitter(*emitter);
    testing::Pixels offScreen;
    ASSERT_TRUE(testing::readRenderTarget(offScreen));

    setRenderTarget(nullptr, nullptr);
    clear(kClearColour | kClearDepth, &kBlue, 1.0f);
    g_render2D->drawScreenQuad(0xFFFFFFFF, &target);
    testing::Pixels shown;
    ASSERT_TRUE(testing::readBackBuffer(shown));
    EXPECT_TRUE(present());

    ASSERT_EQ(offScreen.width, static_cast<unsigned>(kWidth));
    ASSERT_EQ(shown.width, static_cast<unsigned>(kWidth));
    ASSERT_EQ(shown.height, static_cast<unsigned>(kHeight));
    for (const testing::Pixels* pixels : {&offScreen, &shown}) {
        SCOPED_TRACE(pixels == &shown ? "back buffer" : "off-screen target");
        // The red sprite covers exactly [8, 16) x [8, 16).
        EXPECT_TRUE(nearColour(pixels->at(8, 8), 0xFFFF0000));
        EXPECT_TRUE(nearColour(pixels->at(15, 15), 0xFFFF0000));
        EXPECT_TRUE(nearColour(pixels->at(16, 12), kGrey));
        EXPECT_TRUE(nearColour(pixels->at(12, 7), kGrey));
        // The half-transparent green sprite over grey.
        EXPECT_TRUE(nearColour(pixels->at(28, 12), 0xFF109010, 3));
        EXPECT_TRUE(nearColour(pixels->at(32, 12), kGrey));
        // The additive white sprite.
        EXPECT_TRUE(nearColour(pixels->at(12, 44), 0xFFFFFFFF));
        // Two yellow glyphs from (40, 8), 8 pixels apart.
        EXPECT_TRUE(nearColour(pixels->at(41, 9), 0xFFFFFF00));
        EXPECT_TRUE(nearColour(pixels->at(55, 15), 0xFFFFFF00));
        EXPECT_TRUE(nearColour(pixels->at(57, 12), kGrey));
        // The particle, 16 across, centred on (80, 40).
        EXPECT_TRUE(nearColour(pixels->at(73, 33), 0xFFFFFFFF));
        EXPECT_TRUE(nearColour(pixels->at(86, 46), 0xFFFFFFFF));
        EXPECT_TRUE(nearColour(pixels->at(90, 40), kGrey));
        // Untouched target pixels.
        EXPECT_TRUE(nearColour(pixels->at(120, 90), kGrey));
    }

    delete emitter;
    filesystem::removeProvider(&provider);
    label->destroy();
    delete label;
    deleteFont(font);
    delete spriteAtlas;
}

TEST_F(VideoEndToEnd, WithoutTheExtendedEntryPointTheChooserTakesDirect3D9)
{
    platform::registerDirect3D9Library();
    ASSERT_TRUE(platform::hideEntryPoint("d3d9.dll", "Direct3DCreate9Ex"));
    ASSERT_TRUE(start());
    EXPECT_NE(dynamic_cast<DriverD3D9Win32*>(g_driver), nullptr);
    EXPECT_TRUE(isReady());
    ASSERT_TRUE(beginScene());
    clear(kClearColour, &kBlue, 1.0f);
    testing::Pixels pixels;
    ASSERT_TRUE(testing::readBackBuffer(pixels));
    ASSERT_FALSE(pixels.argb.empty());
    EXPECT_TRUE(nearColour(pixels.at(5, 5), kBlue));
    EXPECT_TRUE(present());
}

TEST_F(VideoEndToEnd, WithoutEitherEntryPointTheChooserGoesOnToTheNextDriver)
{
    platform::registerDirect3D9Library();
    ASSERT_TRUE(platform::hideLibrary("d3d9.dll"));
    ASSERT_TRUE(start());
    EXPECT_EQ(dynamic_cast<DriverD3D9Base*>(g_driver), nullptr);
    EXPECT_NE(g_driver, nullptr);
    // Both Direct3D 9 drivers were made, failed and destroyed: no device.
    EXPECT_FALSE(testing::hasDevice());
}

TEST_F(VideoEndToEnd, AFailingDeviceAlsoFallsThrough)
{
    testing::failEveryCreateDevice();
    ASSERT_TRUE(start());
    EXPECT_EQ(dynamic_cast<DriverD3D9Base*>(g_driver), nullptr);
    EXPECT_EQ(testing::createDeviceAttempts(), 6u);  // three for each driver
}

} // namespace

} // namespace velmara::video::test
