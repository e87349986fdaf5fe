// The fixed-function 2D renderer: turns sprites, quads, sectors, text labels,
// emitters, meshes and rectangles into draw calls of the current driver.
#pragma once

#include "engine/video/Camera2D.h"
#include "engine/video/IDriver.h"
#include "engine/video/IRender2D.h"

#include <cstdint>

namespace velmara::video {

struct AtlasFrame;

class Render2DFFP : public IRender2D {
public:
    // Sprite blend modes with a drawing of their own; any other value
    // blends normally.
    static constexpr uint32_t kBlendMultiply = 1;
    static constexpr uint32_t kBlendAdditive = 2;
    static constexpr uint32_t kBlendSubtractive = 3;
    static constexpr uint32_t kBlendScreen = 4;
    static constexpr uint32_t kBlendIgnoreTextureAlpha = 16;
    static constexpr uint32_t kBlendFlatColour = 32;

    // Quad blend modes (any other value blends normally).
    static constexpr uint32_t kQuadOpaqueTexture = 0;
    static constexpr uint32_t kQuadAdditive = 2;
    static constexpr uint32_t kQuadMultiply = 3;

    // The colour of the box behind drawTextWithBackground.
    static constexpr uint32_t kTextBackground = 0x7F000000;

    // Origin (0, 0); the camera built once and applied to the current target.
    Render2DFFP();
    // Destroys the debug label.
    ~Render2DFFP() override;

    bool resetOrigin() override;
    void setOrigin(const Point& origin) override;
    void drawEmitter(const particlesystem::Emitter& emitter) override;
    void drawText(const TextLabel& label) override;
    void drawSpriteSector(const Sprite& sprite, float startAngle, float endAngle) override;
    void drawSprite(const Sprite& sprite, const Rect* clip) override;
    void drawQuad(const Quad& quad) override;
    void drawMesh(const Mesh& mesh) override;
    void drawScreenQuad(uint32_t colour, Texture* texture) override;
    void drawTextWithBackground(const String& text) override;
    void drawRect(const Rect& rect, uint32_t colour, bool filled) override;
    void setFont(Font* font) override;

    const Point& origin() const { return m_origin; }
    const Camera2D& camera() const { return m_camera; }
    bool isCameraValid() const { return m_cameraValid != 0; }
    TextLabel* debugLabel() const { return m_debugLabel; }

    // The colour arithmetic of the sprite and quad steps, channel by channel,
    // each clamped to 0..255.
    // ((a + 1) x (b + 1) - 1) >> 8.
    static uint32_t multiplyColours(uint32_t a, uint32_t b);
    // b exactly for t = 0, a exactly for t = 255, else
    // ((a + 1)(t + 1) + (b + 1)(256 - t) - 2) >> 8, alpha included.
    static uint32_t blendColours(uint32_t a, uint32_t b, uint8_t t);
    // Red, green and blue multiplied by the colour's own alpha.
    static uint32_t premultiply(uint32_t colour);
    // The vertex colour of a sprite: its colour over white by the tint
    // strength in the colour's top byte, the sprite's alpha, premultiplied
    // for blend modes 1 and 4.
    static uint32_t spriteVertexColour(uint32_t colour, uint8_t alpha, uint32_t blendMode);

private:
    // The frame rectangle and texture coordinates a sprite draws from, with
    // its texture shift and before any clip or flip.
    struct SpriteFrame {
        float left, top, right, bottom;
        float uLeft, vTop, uRight, vBottom;
    };

    // Sizes the camera to the current target when it changed, then sends
    // view, projection and the two texture-coordinate resets.
    void applyCamera();
    // Registers the texture with the driver when it is not, then binds it.
    static void registerAndBind(uint32_t stage, Texture* texture);
    // The frame of the sprite's current atlas with the texture shift.
    static SpriteFrame spriteFrame(const Sprite& sprite, const AtlasFrame& frame);
    static void applyFlip(const Sprite& sprite, SpriteFrame& frame);

    // States per drawable kind.
    static void setSpriteStates(uint32_t blendMode, uint8_t alpha);
    static void setQuadStates(uint32_t blendMode, bool secondTexture);
    static void setTexturedStates();  // text and mesh
    static void setScreenQuadStates(bool textured);
    static void setRectStates(uint32_t colour);
    static void setEmitterStates(uint32_t flags);
    // Stages from first on get their colour and alpha operations disabled.
    static void disableStagesFrom(uint32_t first);
    static void setWorldTranslation(float x, float y);

    Point m_origin = {0, 0};
    Camera2D m_camera;
    uint8_t m_cameraValid = 0;
    TextLabel* m_debugLabel = nullptr;
};

} // namespace velmara::video
