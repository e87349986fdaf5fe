// A particle emitter loaded from an ".emt" file, with its particles, its
// controllers and the vertices the 2D renderer draws.
#pragma once

#include "engine/core/String.h"
#include "engine/core/Vector2.h"
#include "engine/particlesystem/Particle.h"

#include <cstdint>

namespace pugi {
class xml_node;
}

namespace velmara::filesystem {
class File;
}

namespace velmara::video {
class TextureAtlas;
class VertexBuffer;
}

namespace velmara::particlesystem {

class ParticleController;

// Owners load it, set the position, the direction angle and active, clear
// the accumulator and the age when they start it (prewarming it when flag
// kPrewarm is set), update it every frame and read the live count. The
// game's fireworks derive from it and replace update.
class Emitter {
public:
    static constexpr uint32_t kMaxLive = 2048;
    static constexpr uint32_t kMaxControllers = 16;
    // The atlas base name after "particles/", as the binary form holds it.
    static constexpr uint32_t kMaxAtlasName = 63;

    static constexpr uint32_t kBurst = 0x1;
    static constexpr uint32_t kRandomRotation = 0x10;
    static constexpr uint32_t kAdditive = 0x20;
    static constexpr uint32_t kPrewarm = 0x40;
    static constexpr uint32_t kLimitedDuration = 0x100;
    static constexpr uint32_t kRandomFrame = 0x200;

    // The 32-bit value of the binary form's first four bytes 00 65 6D 74.
    static constexpr uint32_t kBinaryMagic = 0x746D6500u;
    static constexpr uint32_t kBinaryHeaderSize = 128;

    Emitter();
    virtual ~Emitter();

    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // path is the full name, for example "particles/totem_fire.emt". On
    // false the emitter holds no pool and its updates do nothing.
    bool load(const String& path);
    bool load_Xml(filesystem::File& file);
    bool load_Bin(filesystem::File& file);
    // From the first "controller" element on, through its siblings of that
    // name; false at an unknown type, keeping the controllers before it.
    bool loadCtrls_Xml(const pugi::xml_node& first);
    // count records, each a type byte and that type's parameters; false at
    // an unknown type or a record the file ends in.
    bool loadCtrls_Bin(filesystem::File& file, uint32_t count);

    // Spawns, moves and removes particles, then writes their vertices.
    virtual void update(float dt);
    // Brings a just-started emitter to its steady state at once.
    void prewarm();
    // Forgets particles, controllers, parameters, vertex buffer and atlas.
    void clear();
    // Installs atlas (owned from now on, null for none), deleting the one
    // held; a frame index the atlas does not have becomes 0.
    void setAtlas(video::TextureAtlas* newAtlas, uint32_t frame);
    // Takes ownership on success; false for null or with 16 held.
    bool addController(ParticleController* controller);
    // One particle more at a random place of the spawn rectangle.
    void spawn();

    float spawnAccumulator = 0.0f;  // seconds
    float spawnInterval = 0.0f;     // seconds: max lifetime / (max particles + 1)
    float age = 0.0f;               // seconds since started (limited duration)
    uint8_t active = 0;             // spawns only while set

    Particle* pool = nullptr;       // 2 x max particles records, owned
    Particle* sharedPool = nullptr; // used instead of pool when set; never set here
    uint32_t ringIndex = 0;         // the next pool record to hand out

    Particle* live[kMaxLive] = {};
    uint32_t liveCount = 0;
    uint32_t maxParticles = 0;      // at most kMaxLive

    float directionAngle = 0.0f;    // radians, the centre of the start directions
    Vector2 position = {0.0f, 0.0f};
    float width = 0.0f;             // the spawn rectangle, pixels
    float height = 0.0f;
    float depth = 0.0f;             // read and scaled, used by nothing
    uint32_t flags = 0;
    float maxLifetime = 0.0f;       // seconds
    float maxSpeed = 0.0f;          // pixels per second
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float startSpeedFrom = 0.0f;    // pixels per second
    float startSpeedTo = 0.0f;
    float startSizeFrom = 0.0f;     // pixels
    float startSizeTo = 0.0f;
    float startDirectionSpread = 0.0f;  // radians

    ParticleController* controllers[kMaxControllers] = {};
    uint32_t controllerCount = 0;

    video::TextureAtlas* atlas = nullptr;  // owned
    uint32_t frameIndex = 0;               // the frame new particles show

    video::VertexBuffer* vertexBuffer = nullptr;  // max particles x 6 vertices

protected:
    // Pool, timing and vertex buffer for the parameters just read (or set
    // by a derived emitter that fills its particles itself).
    bool prepare();
    // Six vertices for each live particle, into the vertex buffer.
    void writeVertices();

private:
    void freePool();
    uint32_t atlasFrameCount() const;
    // The atlas "particles/" + name, or null when it cannot be loaded.
    static video::TextureAtlas* loadAtlas(const char* name);
};

} // namespace velmara::particlesystem
