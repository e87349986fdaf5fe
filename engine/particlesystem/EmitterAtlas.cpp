// The emitter's atlas: installing it and writing the particles' vertices.
#include "engine/particlesystem/Emitter.h"

#include "engine/filesystem/Path.h"
#include "engine/particlesystem/ParticleControllers.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/VertexBuffer.h"

namespace velmara::particlesystem {

// Loads the atlas at the normalised path "particles/" + name through video::loadAtlas; for the
// name "fire" that path is "particles/fire". setAtlas is where the returned atlas becomes the
// emitter's own.
video::TextureAtlas* Emitter::loadAtlas(const char* name)
{
    String path("particles/");
    path.append(name);
    filesystem::normalizePath(path);
    return video::loadAtlas(path);
}

void Emitter::setAtlas(video::TextureAtlas* newAtlas, uint32_t frame)
{
    // Animators keep a record of the old atlas; it goes with the atlas.
    for (uint32_t i = 0; i < controllerCount; ++i) {
        if (controllers[i]->type == ParticleControllerAnimator::kType)
            static_cast<ParticleControllerAnimator*>(controllers[i])->forgetAnimation();
    }
    // Passing the held atlas again must not delete it, because the same pointer is installed on
    // the next line.
    if (atlas != newAtlas)
        delete atlas;
    atlas = newAtlas;
    // With an atlas, a frame past its end becomes 0 (with 4 frames, frame 4 gives 0). Without an
    // atlas, the frame is kept as given.
    frameIndex = atlas && frame >= atlas->frameCount() ? 0 : frame;
}

uint32_t Emitter::atlasFrameCount() const
{
    return atlas ? atlas->frameCount() : 0;
}

void Emitter::writeVertices()
{
    if (!vertexBuffer || !atlas || atlas->frameCount() == 0)
        return;
    // The vertex buffer holds 6 vertices per max particle, so at most maxParticles quads are
    // written even when more particles are live.
    const uint32_t n = liveCount < maxParticles ? liveCount : maxParticles;
    // Locks only the vertices written this frame. A failed lock writes nothing and leaves the
    // buffer as it was.
    video::Vertex* vertices = vertexBuffer->lock(0, n * 6);
    if (!vertices)
        return;
    const video::AtlasFrame* frames = atlas->frames();
    for (uint32_t i = 0; i < n; ++i) {
        const Particle& particle = *live[i];
        // Frames set by owners or controllers are not trusted to exist.
        const video::AtlasFrame& frame = frames[particle.frame < atlas->frameCount() ? particle.frame : 0];
        Vector2 corners[4];
        particle.getCorners(corners);
        // Two triangles, corners 0-1-2 and 2-1-3. Corner 0, (-w/2, +h/2), gets the frame's
        // left/top texture coordinate and corner 3 the right/bottom one.
        const struct {
            int corner;
            float u;
            float v;
        } order[6] = {
            {0, frame.uLeft, frame.vTop},  {1, frame.uLeft, frame.vBottom}, {2, frame.uRight, frame.vTop},
            {2, frame.uRight, frame.vTop}, {1, frame.uLeft, frame.vBottom}, {3, frame.uRight, frame.vBottom},
        };
        video::Vertex* out = vertices + 6 * i;
        for (int k = 0; k < 6; ++k) {
            out[k].x = corners[order[k].corner].x;
            out[k].y = corners[order[k].corner].y;
            out[k].z = 0.0f;
            out[k].colour = particle.colour;
            out[k].u = order[k].u;
            out[k].v = order[k].v;
        }
    }
    vertexBuffer->unlock();
}

} // namespace velmara::particlesystem
