// The ten controller types: gravity, drift, sway, speed, size, rotation,
// colour, alpha, frame animation and bouncing.
#pragma once

#include "engine/particlesystem/ParticleController.h"

namespace velmara::video {
struct AtlasAnimation;
class TextureAtlas;
}

namespace velmara::particlesystem {

// direction y += gravity * dt.
class ParticleControllerGravity : public ParticleController {
public:
    static constexpr uint8_t kType = 1;
    ParticleControllerGravity() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float gravity = 1.0f;
};

// A random push of the direction, force * dt at most half a unit each way.
class ParticleControllerChaotic : public ParticleController {
public:
    static constexpr uint8_t kType = 2;
    ParticleControllerChaotic() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float force = 1.0f;
};

// Holds x at radius from the spawn x, on the side the particle is on.
class ParticleControllerWhirl : public ParticleController {
public:
    static constexpr uint8_t kType = 3;
    ParticleControllerWhirl() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float radius = 1.0f;
    float period = 1.0f;
};

// Speed as a factor of the start speed, from birth to death.
class ParticleControllerSpeeder : public ParticleController {
public:
    static constexpr uint8_t kType = 4;
    ParticleControllerSpeeder() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float birth = 1.0f;
    float death = 1.0f;
};

// Size as a factor of the start size: birth, up to peak at peaktime, death.
class ParticleControllerSizer : public ParticleController {
public:
    static constexpr uint8_t kType = 5;
    ParticleControllerSizer() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float birth = 0.0f;
    float peak = 1.0f;
    float death = 0.0f;
    float peaktime = 0.5f;
    uint8_t blink = 0;  // the change happens in the first quarter of each phase
};

// rotation += period * dt.
class ParticleControllerRotator : public ParticleController {
public:
    static constexpr uint8_t kType = 6;
    ParticleControllerRotator() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float period = 1.0f;
};

// Red, green and blue blended between birth, peak and death; alpha kept.
class ParticleControllerColorer : public ParticleController {
public:
    static constexpr uint8_t kType = 7;
    ParticleControllerColorer() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    uint32_t birth = 0xFFFFFFFFu;
    uint32_t peak = 0xFFFFFFFFu;
    uint32_t death = 0xFFFFFFFFu;
    float peaktime = 0.5f;
};

// The alpha byte: birth, a plateau of peak around peaktime, death.
class ParticleControllerAlpha : public ParticleController {
public:
    static constexpr uint8_t kType = 8;
    ParticleControllerAlpha() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    uint32_t birth = 0;
    uint32_t peak = 255;
    uint32_t death = 0;
    float peaktime = 0.5f;
    float peakduration = 0.5f;
};

// Shows the frames of a named animation of the emitter's atlas by age.
class ParticleControllerAnimator : public ParticleController {
public:
    static constexpr uint8_t kType = 9;
    static constexpr unsigned kNameSize = 32;
    ParticleControllerAnimator() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    // Drops the cached record: the emitter calls it before its atlas goes.
    void forgetAnimation() { m_animation = nullptr; }

    uint32_t fps = 20;
    char name[kNameSize] = {};  // at most 31 characters; longer names are cut

private:
    const video::AtlasAnimation* m_animation = nullptr;
};

// Turns a particle rising above the altitude back down, scaled by force.
class ParticleControllerBouncer : public ParticleController {
public:
    static constexpr uint8_t kType = 10;
    ParticleControllerBouncer() : ParticleController(kType) {}
    bool loadBin(filesystem::File& file) override;
    bool loadXml(const pugi::xml_node& node) override;
    void apply(Particle& particle, float dt) override;

    float altitude = 0.0f;
    float force = 1.0f;
};

} // namespace velmara::particlesystem
