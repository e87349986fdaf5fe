// A character on the map whom a worker has to talk with, the bandit or the
// indus: a speech cloud shows his price and his reward, he talks with a
// puff of particles and a sound, fades out over the last of the talk and
// leaves the map once his reward has dropped.
#pragma once

#include "engine/particlesystem/Emitter.h"
#include "game/level/KindAtlases.h"
#include "game/objects/LevelExchanger.h"
#include "game/ui/ExchangePanel.h"

#include <cstdint>

namespace ruvo {

// What tells one kind of character from the other.
struct ExchangeCharacterKind {
    // A run of atlases of the kind's set.
    struct Atlases {
        uint32_t first;
        uint32_t count;
    };

    KindAtlases& (*atlases)();
    Atlases main;
    Atlases extra;
    const char* emitter;    // the talk's particles
    const char* talkSound;
    const float* rate;      // progress per second of one worker's talk
    float talkStart;        // the progress at which he starts talking
    const ExchangerKind<3>* balance;  // the workers' places
};

class LevelExchangeCharacter : public LevelExchanger {
public:
    // How high over his feet the speech cloud's tail starts.
    static constexpr int32_t kPanelLift = 50;
    // From this progress on he fades out and stops talking.
    static constexpr float kFadeStart = 0.85f;
    static constexpr uint32_t kAtlasesAtMost = 4;

    LevelExchangeCharacter(uint32_t cell, IntPoint direction, const ExchangeCharacterKind& kind);

    // His feet stand in the middle of the cell whose point this is, the
    // talk's particles with them.
    void setPosition(const LevelPoint& point) override;
    // The cloud filled, placed and shown when the stock has just come to
    // cover his price or the player points at him; the idle animations.
    void update(float seconds) override;
    // Over the standing pictures the talk's particles; over the whole map
    // his cloud.
    void draw(uint32_t layer) override;
    // The talk: its animation and sound, the particles from the talk start
    // and the fade over the last part.
    bool progressAction(uint32_t bit, float seconds) override;
    // The reward is his stored output, and he leaves the map after it.
    void completeAction() override;
    // A talk called off leaves him standing as before it.
    void cancelAction() override;
    void applySettings() override { action.rate = *m_kind.rate; }

    // The talk animation has been started.
    bool dialogStarted = false;
    ExchangePanel panel;
    // The level's stock covers the price.
    bool affordable = false;
    velmara::particlesystem::Emitter emitter;
    bool talking = false;

private:
    // "_left", "_down" or "_right".
    const char* facingSuffix() const;
    // The animation of that name and his facing on both sprites.
    void playFaced(const char* name, bool loop);
    void playIdle();
    // Particles from the start, or none from now on.
    void setTalking(bool on);
    // The affordability and the cloud's show timer.
    void watchStock();
    void setAlpha(uint8_t alpha);

    const ExchangeCharacterKind& m_kind;
    KindAtlases::Share m_share;
    bool m_emitterLoaded = false;
};

} // namespace ruvo
