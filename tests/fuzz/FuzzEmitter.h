// Shared by the emitter targets: loads the input as "particles/f.emt", then
// runs what a loaded emitter does: start, prewarm when asked, updates that
// spawn, move and write vertices. Atlases are at hand for the emitter's
// name, frame and animator records to reach: "a" of four frames and two
// animations, and "particle", the data set's one-frame atlas the shipped
// emitters name.
#pragma once

#include "engine/core/Random.h"
#include "engine/particlesystem/Emitter.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmara::test {

inline void fuzzEmitter(std::vector<uint8_t> bytes)
{
    static FuzzFiles& s_files = [] () -> FuzzFiles& {
        FuzzFiles& files = fuzzFiles();
        files.put("particles/a.tga", tgaPicture(4, 4));
        files.put("particles/a.tai", std::string("<texture_atlas version=\"1\">"
                                                 "<image x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                                                 "<image x=\"2\" y=\"0\" width=\"2\" height=\"2\"/>"
                                                 "<image x=\"0\" y=\"2\" width=\"2\" height=\"2\"/>"
                                                 "<image x=\"2\" y=\"2\" width=\"2\" height=\"2\"/>"
                                                 "<animation name=\"s\" frames_count=\"3\" frames=\"3 9 1\"/>"
                                                 "<animation name=\"e\" frames_count=\"0\"/>"
                                                 "</texture_atlas>"));
        files.put("particles/particle.tga", tgaPicture(8, 8));
        return files;
    }();
    s_files.put("particles/f.emt", std::move(bytes));

    math::setRandomSeed(1);
    particlesystem::Emitter emitter;
    if (!emitter.load("particles/f.emt"))
        return;
    emitter.position = {100.0f, 100.0f};
    emitter.active = 1;
    // Prewarming is 256 updates: only small emitters, to keep runs quick.
    if ((emitter.flags & particlesystem::Emitter::kPrewarm) && emitter.maxParticles <= 64)
        emitter.prewarm();
    for (float dt : {0.0f, 0.016f, 0.25f, 1.0f, 0.016f})
        emitter.update(dt);
}

} // namespace velmara::test
