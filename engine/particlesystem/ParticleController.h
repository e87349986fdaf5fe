// The base of the behaviour controllers that shape particles over their life.
#pragma once

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace velmara::filesystem {
class File;
}

namespace velmara::particlesystem {

struct Particle;

// A controller reads its parameters from either form of an emitter file
// and is applied, in its emitter's list order, to every living particle.
class ParticleController {
public:
    explicit ParticleController(uint8_t type) : type(type) {}
    virtual ~ParticleController() = default;

    ParticleController(const ParticleController&) = delete;
    ParticleController& operator=(const ParticleController&) = delete;

    // The parameters in table order, 4 bytes a number (little-endian), 1 a
    // flag, 32 a name; false when the file ends inside the record.
    virtual bool loadBin(filesystem::File& file) = 0;
    // Attributes that are missing or empty keep their defaults.
    virtual bool loadXml(const pugi::xml_node& node) = 0;
    virtual void apply(Particle& particle, float dt) = 0;

    uint8_t type;
};

// A new controller with its defaults for a type code 1 to 10; null else.
ParticleController* createController(uint32_t type);

} // namespace velmara::particlesystem
