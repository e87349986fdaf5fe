// A 2D renderer for tests that keeps what each drawSprite call showed: the
// frame, where, in which colour and alpha; where each drawText call put
// its label in which colour; and which emitters were drawn. Installed as the
// current renderer while it lives.
#pragma once

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/video/Video.h"

#include <cstdint>
#include <vector>

namespace velmara::test {

class RecordingRender2D : public video::IRender2D {
public:
    struct Drawn {
        const video::Sprite* sprite;
        uint32_t frame;
        int32_t x;
        int32_t y;
        uint32_t color;
        uint8_t alpha;
    };
    struct DrawnText {
        const video::TextLabel* label;
        int32_t x;
        int32_t y;
        uint32_t color;
    };

    RecordingRender2D() : m_previous(video::g_render2D) { video::g_render2D = this; }
    ~RecordingRender2D() override { video::g_render2D = m_previous; }

    bool resetOrigin() override { return true; }
    void setOrigin(const video::Point&) override {}
    void drawEmitter(const particlesystem::Emitter& emitter) override { emitters.push_back(&emitter); }
    void drawText(const video::TextLabel& label) override
    {
        texts.push_back(DrawnText{&label, label.x(), label.y(), label.color()});
    }
    void drawSpriteSector(const video::Sprite&, float, float) override {}
    void drawSprite(const video::Sprite& sprite, const video::Rect*) override
    {
        drawn.push_back(Drawn{&sprite, sprite.frameIndex, sprite.x, sprite.y, sprite.color, sprite.alpha});
    }
    void drawQuad(const video::Quad&) override {}
    void drawMesh(const video::Mesh&) override {}
    void drawScreenQuad(uint32_t, video::Texture*) override {}
    void drawTextWithBackground(const String&) override {}
    void drawRect(const video::Rect&, uint32_t, bool) override {}
    void setFont(video::Font*) override {}

    // How many calls drew that sprite.
    size_t countOf(const video::Sprite* sprite) const
    {
        size_t count = 0;
        for (const Drawn& entry : drawn)
            count += entry.sprite == sprite;
        return count;
    }

    std::vector<Drawn> drawn;
    std::vector<const particlesystem::Emitter*> emitters;
    std::vector<DrawnText> texts;

private:
    video::IRender2D* m_previous;
};

} // namespace velmara::test
