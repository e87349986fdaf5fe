// The floating labels of collected drops: the contents rise from the drop
// while an icon of the main resource flies to its counter in the main bar,
// then pops and fades.
#pragma once

#include "engine/core/Vector2.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class LevelDrop;

class DropLabel {
public:
    static constexpr float kPopSeconds = 0.75f;

    DropLabel();
    ~DropLabel();
    DropLabel(const DropLabel&) = delete;
    DropLabel& operator=(const DropLabel&) = delete;

    // Neither flying nor popping.
    bool isFree() const { return progress >= 1.0f && popTimer <= 0.0f; }
    // Starts the label on a collected resource drop, which it holds and
    // hides until the label ends.
    void begin(LevelDrop* collected);
    // Ends the flight at once: the drop is hidden at the target, released
    // so the level applies it, and given back.
    void finish();
    void step(float dt);
    void draw() const;

    // Where the text began, in level pixels.
    velmara::Vector2 start{0.0f, 0.0f};
    // The main-bar counter the icon flies to, in screen pixels.
    velmara::Vector2 target{0.0f, 0.0f};
    bool hasTarget = false;
    float progress = 1.0f;  // 1: done
    float popTimer = 0.0f;  // > 0 while the end pop runs
    velmara::video::TextLabel text;
    LevelDrop* drop = nullptr;  // one reference while the label runs
    velmara::video::Sprite icon;

private:
    void setTextAlpha(uint8_t alpha);
    void fly();
};

class DropLabels {
public:
    static constexpr unsigned kCount = 32;

    // Loads the labels' font and the drop icons.
    DropLabels();
    // Finishes every label, so no drop stays held.
    ~DropLabels();
    DropLabels(const DropLabels&) = delete;
    DropLabels& operator=(const DropLabels&) = delete;

    // Takes over a drop the player collected: a resource drop is hidden
    // and released when its label ends, any other drop released at once
    // so that it fades out by itself. Nothing for null.
    void add(LevelDrop* drop);
    // Frees every label.
    void reset();
    void update(float seconds);
    void draw() const;

    DropLabel labels[kCount];

private:
    velmara::video::TextureAtlas* m_icons = nullptr;  // owned
};

extern DropLabels* g_dropLabels;

} // namespace ruvo
