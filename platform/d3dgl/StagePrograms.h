// GLSL fragment programs in place of OpenGL's texture environment for the
// texture-stage setups they reproduce to the bit: up to two active stages
// whose colour operations select or modulate and whose alpha operations
// select, modulate or pass the current alpha, over the diffuse colour, the
// current result and the stage's texture, with no argument modifiers. The
// vertex side stays fixed-function, so positions, colours and coordinates
// arrive as they would for the texture environment; the programs sample
// with the coordinates as they come, which equals the environment's
// projective lookup when q is exactly 1 (the caller's part to ensure), and
// do the same multiplications, so every fragment comes out the same, at a
// fraction of the environment's cost on a software rasteriser. A program is
// built once per setup and kept until the device's context goes.
#pragma once

#include "platform/d3dgl/Gl.h"
#include "platform/d3dgl/Values.h"

#include <cstdint>
#include <vector>

namespace platform::d3dgl {

class StagePrograms {
public:
    // The most active stages a program covers.
    static constexpr unsigned kMostStages = 2;

    // One stage's operations and arguments, as Direct3D holds them.
    struct Stage {
        DWORD colourOp, colourArg1, colourArg2;
        DWORD alphaOp, alphaArg1, alphaArg2;
    };

    StagePrograms() = default;
    StagePrograms(const StagePrograms&) = delete;
    StagePrograms& operator=(const StagePrograms&) = delete;

    // The key of `count` active stages (count ≥ 1) a program reproduces;
    // false for a setup that needs the texture environment.
    static bool keyOf(const Stage* stages, unsigned count, uint64_t& key);
    // Added to a key of keyOf: the diffuse colour is opaque white at every
    // vertex, so the program leaves it out (a product with 1 changes
    // nothing) and reads no colour to interpolate.
    static constexpr uint64_t kWhiteDiffuse = uint64_t(1) << 63;
    // The program for a key of keyOf, built on first use with the context
    // current; 0 when it could not be built (then the texture environment
    // serves).
    GLuint program(uint64_t key);
    // Deletes every program; the device's context must be current.
    void release();
    unsigned builtCount() const { return static_cast<unsigned>(programs_.size()); }

private:
    struct Built {
        uint64_t key;
        GLuint program;
    };
    static GLuint build(uint64_t key);

    std::vector<Built> programs_;
};

} // namespace platform::d3dgl
