// The fragment programs that stand in for the texture environment: the
// stage setups they take give the same pixels as the environment, to the
// bit (rotated geometry, colour gradients, linear filtering, blending and
// the alpha test over a gradient background), and the setups they cannot
// reproduce exactly (other operations and arguments, modifiers, fog,
// projected or four-component coordinates, a projection that changes w,
// three stages) go to the environment. Over an opaque white diffuse colour
// the programs leave the colour out, with the same pixels. Opaque draws
// under a source-alpha blend skip the blend with the same pixels.
#include "DeviceFixture.h"

#include "platform/d3dgl/Gl.h"

#include <cmath>
#include <functional>
#include <initializer_list>

namespace d3dtest {
namespace {

// Width and height of the back buffer in pixels; the background corners at -0.5 and 47.5 in scene
// are kSize - 0.5, so they track this value.
constexpr UINT kSize = 48;
// Four components in coordinate set 0.
constexpr DWORD kSet0Of4 = 2u << 16;

// Vertex for the turned quads. It is always passed with a stride of sizeof(FourSet), 32 bytes.
// Under the default fvf_ (position, colour, two coordinates, 24 bytes) r and q are skipped. Under
// kSet0Of4 all four coordinates are read.
struct FourSet {
    float x, y, z;
    uint32_t colour;
    float u, v, r, q;
};

// Fixture that renders the same scene with stage programs on and off and compares the back buffers
// bit for bit.
class StagePrograms : public DeviceFixture {
protected:
    // Builds a 48x48 device and an 8x8 texture whose alpha varies per texel. Texel (0,0) has alpha
    // 0 and texel (7,7) has 7*31+7*5 = 252, so both the alpha test and the blend see a range of
    // values.
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // Returns before touching device_ when the base fixture skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(makeDevice(true, kSize, kSize));
        usePixelSpace(kSize, kSize);
        useUntexturedStates();
        std::vector<uint32_t> pixels;
        for (uint32_t y = 0; y < 8; ++y) {
            for (uint32_t x = 0; x < 8; ++x)
                pixels.push_back((x * 31 + y * 5) << 24 | (x * 32) << 16 | (y * 29) << 8 | ((x ^ y) * 30));
        }
        texture_ = makeTexture(8, 8, pixels);
        ASSERT_NE(texture_, nullptr);
        // The same texture goes on all three stages, so setups that enable later stages sample
        // real data. Both paths must filter linearly in the same way.
        for (DWORD stage : {0u, 1u, 2u}) {
            device_->SetTexture(stage, texture_);
            device_->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            device_->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        // These blend and alpha-test states are the defaults. scene turns them off for the
        // background and back on for the quads.
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device_->SetRenderState(D3DRS_ALPHAREF, 1);
    }

    // Checks that neither path left a GL error and unbinds the texture before releasing it.
    void TearDown() override
    {
        if (device_ != nullptr) {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            for (DWORD stage : {0u, 1u, 2u})
                device_->SetTexture(stage, nullptr);
        }
        if (texture_ != nullptr)
            texture_->Release();
        // scene switches programs off, so the default is restored for whatever runs next.
        testing::setStagePrograms(true);
        DeviceFixture::TearDown();
    }

    // Writes the three colour states and then the three alpha states of one stage.
    void stage(DWORD index, DWORD colourOp, DWORD colourArg1, DWORD colourArg2, DWORD alphaOp, DWORD alphaArg1,
               DWORD alphaArg2)
    {
        device_->SetTextureStageState(index, D3DTSS_COLOROP, colourOp);
        device_->SetTextureStageState(index, D3DTSS_COLORARG1, colourArg1);
        device_->SetTextureStageState(index, D3DTSS_COLORARG2, colourArg2);
        device_->SetTextureStageState(index, D3DTSS_ALPHAOP, alphaOp);
        device_->SetTextureStageState(index, D3DTSS_ALPHAARG1, alphaArg1);
        device_->SetTextureStageState(index, D3DTSS_ALPHAARG2, alphaArg2);
    }

    // Two turned quads whose corners differ in colour and coordinates
    // (beyond the texture, which wraps), over a gradient background.
    testing::Pixels scene(bool programs, bool& used)
    {
        // Chooses the path for every draw in this scene.
        testing::setStagePrograms(programs);
        // The background is drawn without blending or the alpha test, so it is the same opaque
        // gradient in both runs.
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        // Stage 0 passes the diffuse colour through for the background, and stages 1 and 2 are
        // disabled; restore_ may override any of these for the quads.
        stage(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        for (DWORD later : {1u, 2u})
            stage(later, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        const Vertex background[4] = {{-0.5f, -0.5f, 0, 0xFF2060A0u, 0, 0},
                                      {47.5f, -0.5f, 0, 0xFFA04020u, 1, 0},
                                      {-0.5f, 47.5f, 0, 0xFF40C040u, 0, 1},
                                      {47.5f, 47.5f, 0, 0xFFFFFFFFu, 1, 1}};
        device_->SetFVF(kVertexFvf);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, background, sizeof(Vertex));
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // The setup under test is applied after the background, so it affects only the quads.
        restore_();
        for (int q = 0; q < 2; ++q) {
            // Worked values: q=0 gives centre (17,20) at 0.4 rad, and q=1 gives centre (32,29) at
            // 1.5 rad. The second quad overlaps the first and blends over it.
            const float cx = 17.0f + 15.0f * float(q), cy = 20.0f + 9.0f * float(q), angle = 0.4f + 1.1f * float(q);
            // Corner colours rotate with q, so the quads get different corner assignments. Alphas
            // C0, 60 and 10 leave the blend partial unless white_ makes every corner FFFFFFFF.
            const uint32_t colours[4] = {0xFFFFFFFFu, white_ ? 0xFFFFFFFFu : 0xC080FF40u,
                                         white_ ? 0xFFFFFFFFu : 0x60FF2080u, white_ ? 0xFFFFFFFFu : 0x10FFFFFFu};
            FourSet quad[4];
            for (int i = 0; i < 4; ++i) {
                // Half extents are 13 by 11 before rotation. u runs from -0.3 to 1.4 and v from
                // 0.2 to 1.5, and q4_ is read only when fvf_ declares four components.
                const float dx = (i & 1) ? 13.0f : -13.0f, dy = (i & 2) ? 11.0f : -11.0f;
                quad[i] = FourSet{cx + dx * std::cos(angle) - dy * std::sin(angle),
                                  cy + dx * std::sin(angle) + dy * std::cos(angle),
                                  0.0f,
                                  colours[(i + q) & 3],
                                  float(i & 1) * 1.7f - 0.3f,
                                  float(i >> 1) * 1.3f + 0.2f,
                                  0.0f,
                                  q4_};
            }
            // Set on each quad because the background used kVertexFvf.
            device_->SetFVF(fvf_);
            EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(FourSet)), D3D_OK);
        }
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        testing::Pixels pixels = backBuffer();
        // Both flags describe the last draw, which is the second quad.
        used = testing::lastDrawUsedStageProgram();
        leftOut_ = testing::lastDrawLeftOutDiffuse();
        return pixels;
    }

    // The scene under the stage setup `restore` makes, with the programs and
    // without; whether a program took it.
    void expectSame(const std::function<void()>& setup, bool programExpected)
    {
        // Stored so that scene applies the setup after the background, in both runs.
        restore_ = setup;
        bool used = false;
        const testing::Pixels programs = scene(true, used);
        EXPECT_EQ(used, programExpected);
        // The diffuse colour should be left out only when a program took the draw and every corner
        // is opaque white.
        EXPECT_EQ(leftOut_, programExpected && white_);
        const testing::Pixels environment = scene(false, used);
        // With programs off, no draw may report a program.
        EXPECT_FALSE(used);
        ASSERT_EQ(programs.argb.size(), environment.argb.size());
        unsigned differing = 0;
        for (unsigned y = 0; y < kSize; ++y) {
            for (unsigned x = 0; x < kSize; ++x) {
                // Counts every differing pixel but reports only the first three, so one wrong
                // setup does not flood the log.
                if (programs.at(x, y) != environment.at(x, y) && ++differing <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << std::hex << " program " << programs.at(x, y)
                                  << " environment " << environment.at(x, y);
            }
        }
        EXPECT_EQ(differing, 0u);
    }

    // One stage's operations and arguments.
    struct Setup {
        // Arguments for stage(), in the same order.
        DWORD colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
    };

    // Each setup on stage 0, a program expected to take it.
    void expectEachSame(std::initializer_list<Setup> setups)
    {
        for (const Setup& s : setups) {
            // Tags failures with colourOp*100 + colourArg1*10 + alphaOp. For example, MODULATE (4)
            // with DIFFUSE (0) gives 404, and with TEXTURE (2) gives 424.
            SCOPED_TRACE(s.colourOp * 100 + s.colourArg1 * 10 + s.alphaOp);
            expectSame([&] { stage(0, s.colourOp, s.colourArg1, s.colourArg2, s.alphaOp, s.alphaArg1, s.alphaArg2); },
                       true);
        }
    }

    // Two stages: the second modulates the first one's result by its own
    // texture and keeps the first one's alpha, as the 2D renderer's quads
    // of two textures do.
    void expectTwoStagesSame()
    {
        // Stage 1's SELECTARG1 of current keeps stage 0's alpha while its colour is multiplied by
        // the texture.
        const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT;
        expectSame([&] {
            stage(0, D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T);
            stage(1, D3DTOP_MODULATE, C, T, D3DTOP_SELECTARG1, C, C);
        }, true);
    }

    // Owned by the fixture and released in TearDown after every stage is unbound.
    IDirect3DTexture9* texture_ = nullptr;
    // The stage setup scene applies before the quads; expectSame replaces it on each call.
    std::function<void()> restore_;
    // Vertex format of the quads. Adding kSet0Of4 makes set 0 four-component, and then q4_ reaches
    // the pipeline.
    DWORD fvf_ = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    float q4_ = 1.0f;
    // The turned quads' corners all opaque white; whether the last draw's
    // program left the diffuse colour out.
    bool white_ = false;
    bool leftOut_ = false;
};

TEST_F(StagePrograms, SetupsTheyTakeGiveTheEnvironmentsPixels)
{
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT;
    // Each entry must be taken by a program on stage 0 with the same pixels as the environment.
    expectEachSame({
        {D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T},
        {D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D},
        {D3DTOP_SELECTARG1, T, D, D3DTOP_SELECTARG2, T, D},
        {D3DTOP_SELECTARG2, T, D, D3DTOP_SELECTARG1, T, D},
        {D3DTOP_SELECTARG1, D, T, D3DTOP_DISABLE, T, D},
        {D3DTOP_MODULATE, T, D3DTA_SPECULAR, D3DTOP_MODULATE, D3DTA_TEMP, T},
        {D3DTOP_MODULATE, C, T, D3DTOP_SELECTARG1, T, D},
    });
    expectTwoStagesSame();
}

TEST_F(StagePrograms, OverAnOpaqueWhiteDiffuseTheyLeaveItOutWithTheSamePixels)
{
    // Makes expectSame expect the diffuse colour left out for every setup a program takes.
    white_ = true;
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE;
    expectEachSame({
        {D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T},
        {D3DTOP_SELECTARG1, D, T, D3DTOP_SELECTARG1, D, T},
        {D3DTOP_MODULATE, T, D3DTA_SPECULAR, D3DTOP_DISABLE, T, D},
    });
    expectTwoStagesSame();
    // Lighting makes the colour the stages see: the diffuse one stays in.
    restore_ = [&] {
        stage(0, D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T);
        device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    };
    bool used = false;
    scene(true, used);
    EXPECT_FALSE(leftOut_);
    // Lighting is turned off again so it does not reach TearDown in its on state.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
}

TEST_F(StagePrograms, SetupsTheyCannotReproduceGoToTheEnvironment)
{
    // Each block below expects the environment to take the setup. Blocks that change device state
    // restore it, so the next block tests only its own change.
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE, C = D3DTA_CURRENT;
    {
        SCOPED_TRACE("addition");
        expectSame([&] { stage(0, D3DTOP_ADD, D, T, D3DTOP_MODULATE, D, T); }, false);
    }
    {
        SCOPED_TRACE("texture factor");
        // This value persists past its block, but no later block reads the texture factor.
        device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80406080u);
        expectSame([&] { stage(0, D3DTOP_MODULATE, D3DTA_TFACTOR, T, D3DTOP_MODULATE, D, T); }, false);
    }
    {
        SCOPED_TRACE("complement");
        expectSame([&] { stage(0, D3DTOP_MODULATE, D | D3DTA_COMPLEMENT, T, D3DTOP_MODULATE, D, T); }, false);
    }
    {
        SCOPED_TRACE("alpha replicate");
        expectSame([&] { stage(0, D3DTOP_SELECTARG1, T | D3DTA_ALPHAREPLICATE, D, D3DTOP_MODULATE, D, T); },
                   false);
    }
    {
        SCOPED_TRACE("three stages");
        expectSame([&] {
            stage(0, D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T);
            stage(1, D3DTOP_MODULATE, C, T, D3DTOP_SELECTARG1, C, C);
            stage(2, D3DTOP_MODULATE, C, T, D3DTOP_SELECTARG1, C, C);
        }, false);
    }
    const auto modulate = [&] { stage(0, D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T); };
    {
        SCOPED_TRACE("fog");
        device_->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00u);
        expectSame(modulate, false);
        device_->SetRenderState(D3DRS_FOGENABLE, FALSE);
    }
    {
        SCOPED_TRACE("projected coordinates");
        // Diagonal 0.5, 0.5, 1, 1 halves u and v. With COUNT3 | PROJECTED the coordinates are then
        // divided by their third component.
        D3DMATRIX halve{};
        for (int i = 0; i < 4; ++i)
            halve.m[i][i] = i < 2 ? 0.5f : 1.0f;
        device_->SetTransform(D3DTS_TEXTURE0, &halve);
        device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
        expectSame(modulate, false);
        // Transformed but not projected, q stays 1: a program serves.
        device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        expectSame(modulate, true);
        device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    }
    {
        SCOPED_TRACE("coordinates with a q of their own");
        fvf_ = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 | kSet0Of4;
        // A q of 2 would halve a projected lookup, so the program path has to refuse it.
        q4_ = 2.0f;
        expectSame(modulate, false);
        q4_ = 1.0f;
        fvf_ = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    }
    {
        SCOPED_TRACE("a projection that changes w");
        // w' = 0.25*z + 1. The quads lie at z = 0, so w stays 1 for every vertex, yet the matrix
        // alone sends the draw to the environment. x' = 2x/48 - 1 maps x = 0 to -1 and x = 48 to
        // 1.
        D3DMATRIX projection{};
        projection.m[0][0] = 2.0f / float(kSize);
        projection.m[1][1] = -2.0f / float(kSize);
        projection.m[2][2] = 1.0f;
        projection.m[2][3] = 0.25f;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        projection.m[3][3] = 1.0f;
        device_->SetTransform(D3DTS_PROJECTION, &projection);
        expectSame(modulate, false);
        // Puts back the pixel-space transforms that the projection above replaced.
        usePixelSpace(kSize, kSize);
    }
}

// A quad of one colour scaled over the texture in stage 0 (diffuse times
// texture), over a background, drawn with the programs and without.
class OpaqueDraws : public StagePrograms {
protected:
    // Binds an X8R8G8B8 texture to stage 0, so the alpha byte in the pixel data is ignored. Stage
    // 0 then takes diffuse alpha times an opaque texel.
    void SetUp() override
    {
        StagePrograms::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<uint32_t> pixels;
        for (uint32_t i = 0; i < 64; ++i)
            pixels.push_back((i * 4) << 24 | (i * 3) << 16 | (255 - i * 2) << 8 | (i * 37 & 0xFF));
        noAlpha_ = makeTexture(8, 8, pixels, D3DFMT_X8R8G8B8);
        ASSERT_NE(noAlpha_, nullptr);
        device_->SetTexture(0, noAlpha_);
        // Colour and alpha both modulate diffuse by texture, and stages 1 and 2 are disabled.
        stage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
        for (DWORD later : {1u, 2u})
            stage(later, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT);
    }
    // Unbinds stage 0 before releasing noAlpha_, then lets the base class release texture_.
    void TearDown() override
    {
        if (device_ != nullptr)
            device_->SetTexture(0, nullptr);
        if (noAlpha_ != nullptr)
            noAlpha_->Release();
        StagePrograms::TearDown();
    }

    // Clears to an opaque colour and draws one quad. The opaque flag is read after the draw on the
    // path chosen here.
    testing::Pixels quad(bool programs, uint32_t colour, bool& opaque)
    {
        testing::setStagePrograms(programs);
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF305070u, 1.0f, 0), D3D_OK);
        EXPECT_EQ(device_->BeginScene(), D3D_OK);
        drawQuad(3, 5, 41, 37, colour);
        EXPECT_EQ(device_->EndScene(), D3D_OK);
        testing::Pixels pixels = backBuffer();
        opaque = testing::lastDrawOpaque();
        return pixels;
    }

    // Whether the draw skipped the blend; its pixels must be the blended
    // ones of the texture environment either way.
    bool skipsTheBlend(uint32_t colour)
    {
        // The opaque flag comes from the program run. The environment run must never report one,
        // and both back buffers must match byte for byte.
        bool opaque = false;
        const testing::Pixels programs = quad(true, colour, opaque);
        bool environment = false;
        const testing::Pixels blended = quad(false, colour, environment);
        EXPECT_FALSE(environment);
        EXPECT_EQ(programs.argb, blended.argb);
        return opaque;
    }

    IDirect3DTexture9* noAlpha_ = nullptr;
};

TEST_F(OpaqueDraws, OpaqueColourTimesTextureWithoutAlphaSkipsTheBlend)
{
    // Opaque diffuse alpha times a texture without alpha leaves every fragment at alpha 255.
    EXPECT_TRUE(skipsTheBlend(0xFFC08040u));
    // The alpha test at 255 passes for these.
    const std::pair<DWORD, DWORD> passing[] = {{D3DCMP_GREATER, 254}, {D3DCMP_EQUAL, 255}, {D3DCMP_ALWAYS, 0}};
    // GREATER 254, EQUAL 255 and ALWAYS each keep a fragment at 255, so the opaque path still
    // holds under these tests.
    for (const auto& [func, ref] : passing) {
        SCOPED_TRACE(func);
        device_->SetRenderState(D3DRS_ALPHAFUNC, func);
        device_->SetRenderState(D3DRS_ALPHAREF, ref);
        EXPECT_TRUE(skipsTheBlend(0xFFFFFFFFu));
    }
    // The diffuse alpha alone.
    stage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    device_->SetTexture(0, texture_);
    EXPECT_TRUE(skipsTheBlend(0xFF80FF20u));
}

TEST_F(OpaqueDraws, DrawsThatMayNotBeOpaqueBlend)
{
    {
        SCOPED_TRACE("diffuse alpha");
        // Alpha FE times any texel is below 255.
        EXPECT_FALSE(skipsTheBlend(0xFEC08040u));
    }
    {
        SCOPED_TRACE("texture with alpha");
        // texture_ carries alpha down to 0, as SetUp traced.
        device_->SetTexture(0, texture_);
        EXPECT_FALSE(skipsTheBlend(0xFFC08040u));
        device_->SetTexture(0, noAlpha_);
    }
    {
        SCOPED_TRACE("border");
        // The border colour has alpha 0, so samples past the u edge can be transparent.
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
        device_->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0x00FF0000u);
        EXPECT_FALSE(skipsTheBlend(0xFFC08040u));
        device_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    }
    {
        SCOPED_TRACE("alpha test failing at 255");
        // LESS 0x80 rejects 255, so an opaque draw would fail the test rather than skip the blend.
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
        device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
        EXPECT_FALSE(skipsTheBlend(0xFFC08040u));
        // Restores the alpha test defaults that SetUp set.
        device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device_->SetRenderState(D3DRS_ALPHAREF, 1);
    }
    {
        SCOPED_TRACE("other blend");
        // A destination factor other than inverse source alpha adds the background even under
        // opaque alpha.
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        EXPECT_FALSE(skipsTheBlend(0xFFC08040u));
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    {
        SCOPED_TRACE("alpha from the texture alone");
        // Alpha from texture_ alone can fall below 255 whatever the diffuse alpha is.
        stage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        device_->SetTexture(0, texture_);
        EXPECT_FALSE(skipsTheBlend(0xFFC08040u));
    }
    // After an opaque draw, the next one blends again.
    stage(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE);
    device_->SetTexture(0, noAlpha_);
    // An opaque draw followed by one with alpha 80. The second must blend, so skipping the blend
    // does not carry over to the next draw.
    EXPECT_TRUE(skipsTheBlend(0xFFC08040u));
    EXPECT_FALSE(skipsTheBlend(0x80C08040u));
}

} // namespace
} // namespace d3dtest
