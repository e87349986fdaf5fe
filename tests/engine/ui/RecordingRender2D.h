// A 2D renderer that only writes down what the widgets ask it to draw.
#pragma once

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

#include <cstdint>
#include <vector>

namespace velmara::test {

// Implements every call of the 2D renderer interface, but only drawText and drawSprite leave a
// record in draws; every other call does nothing, so a test sees just the sprites and labels, in
// the order they were asked for.
class RecordingRender2D : public video::IRender2D {
public:
    // One record per drawText or drawSprite call, filled from the object's fields at the moment of
    // the call, so later changes to the sprite or label do not alter it.
    struct Draw {
        const void* object;  // the sprite or the label
        bool text;
        uint32_t frame;      // the sprite's frame index
        int32_t x;
        int32_t y;
        uint8_t alpha;
        uint32_t color;
        bool clipped;
        video::Rect clip;
    };

    bool resetOrigin() override { return true; }
    void setOrigin(const video::Point&) override {}
    void drawEmitter(const particlesystem::Emitter&) override {}
    void drawText(const video::TextLabel& label) override
    {
        // A label has no frame, and its alpha is the top byte of its colour: 0x80FF0000 records
        // alpha 0x80. Text is never recorded as clipped.
        draws.push_back(Draw{&label, true, 0, label.x(), label.y(), uint8_t(label.color() >> 24), label.color(),
                             false, {}});
    }
    void drawSpriteSector(const video::Sprite&, float, float) override {}
    void drawSprite(const video::Sprite& sprite, const video::Rect* clip) override
    {
        // The clip rectangle is copied only when one is given; with a null clip, clipped is false
        // and clip is an empty Rect.
        draws.push_back(Draw{&sprite, false, sprite.frameIndex, sprite.x, sprite.y, sprite.alpha, sprite.color,
                             clip != nullptr, clip ? *clip : video::Rect{}});
    }
    void drawQuad(const video::Quad&) override {}
    void drawMesh(const video::Mesh&) override {}
    void drawScreenQuad(uint32_t, video::Texture*) override {}
    void drawTextWithBackground(const String&) override {}
    void drawRect(const video::Rect&, uint32_t, bool) override {}
    void setFont(video::Font*) override {}

    // The draws of one object, in order.
    std::vector<Draw> of(const void* object) const
    {
        std::vector<Draw> out;
        // Matches by address only, so a test must pass the same sprite or label object that was
        // drawn.
        for (const Draw& d : draws)
            if (d.object == object)
                out.push_back(d);
        return out;
    }

    std::vector<Draw> draws;
};

} // namespace velmara::test
