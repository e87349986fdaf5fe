// Readers and apply steps of the controller types, and their factory.
#include "engine/particlesystem/ParticleControllers.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/particlesystem/Emitter.h"
#include "engine/particlesystem/FileReads.h"
#include "engine/particlesystem/Particle.h"
#include "engine/video/TextureAtlas.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <new>

namespace velmara::particlesystem {

namespace {

float lifeFraction(const Particle& particle)
{
    // Alive particles have an age below maxLifetime, so inside apply the fraction stays under 1.
    return particle.age / particle.emitter->maxLifetime;
}

// A blend weight of 0..256 from a fraction of 0..1; values the fraction
// cannot reach (a peak time of exactly 1 at the very end) stay in range.
int32_t weightOf(float fraction)
{
    const float w = 256.0f * fraction;
    // The negated test makes NaN give 0; a fraction of 0.5 gives 128.
    if (!(w > 0.0f))
        return 0;
    if (w >= 256.0f)
        return 256;
    return int32_t(w);
}

uint32_t channel(uint32_t colour, int shift)
{
    return (colour >> shift) & 0xFFu;
}

} // namespace

ParticleController* createController(uint32_t type)
{
    switch (type) {
    // Allocation failures return null too, which the loaders treat like an unknown type.
    case ParticleControllerGravity::kType: return new (std::nothrow) ParticleControllerGravity;
    case ParticleControllerChaotic::kType: return new (std::nothrow) ParticleControllerChaotic;
    case ParticleControllerWhirl::kType: return new (std::nothrow) ParticleControllerWhirl;
    case ParticleControllerSpeeder::kType: return new (std::nothrow) ParticleControllerSpeeder;
    case ParticleControllerSizer::kType: return new (std::nothrow) ParticleControllerSizer;
    case ParticleControllerRotator::kType: return new (std::nothrow) ParticleControllerRotator;
    case ParticleControllerColorer::kType: return new (std::nothrow) ParticleControllerColorer;
    case ParticleControllerAlpha::kType: return new (std::nothrow) ParticleControllerAlpha;
    case ParticleControllerAnimator::kType: return new (std::nothrow) ParticleControllerAnimator;
    case ParticleControllerBouncer::kType: return new (std::nothrow) ParticleControllerBouncer;
    default: return nullptr;
    }
}

// Gravity -------------------------------------------------------------------

bool ParticleControllerGravity::loadBin(filesystem::File& file)
{
    return readF32(file, gravity);
}

bool ParticleControllerGravity::loadXml(const pugi::xml_node& node)
{
    gravity = decimalAttribute(node, "gravity", gravity);
    return true;
}

void ParticleControllerGravity::apply(Particle& particle, float dt)
{
    // Bends the direction, not the position: the move in Particle::update multiplies it by speed
    // and dt.
    particle.direction.y += gravity * dt;
}

// Chaotic -------------------------------------------------------------------

bool ParticleControllerChaotic::loadBin(filesystem::File& file)
{
    return readF32(file, force);
}

bool ParticleControllerChaotic::loadXml(const pugi::xml_node& node)
{
    force = decimalAttribute(node, "force", force);
    return true;
}

void ParticleControllerChaotic::apply(Particle& particle, float dt)
{
    const float ra = math::randomFloat();
    const float rb = math::randomFloat();
    // Each axis gets an offset of force·dt times a random value minus 0.5. The first draw goes to
    // y and the second to x.
    particle.direction.x += force * dt * (rb - 0.5f);
    particle.direction.y += force * dt * (ra - 0.5f);
}

// Whirl ---------------------------------------------------------------------

bool ParticleControllerWhirl::loadBin(filesystem::File& file)
{
    return readF32(file, radius) && readF32(file, period);
}

bool ParticleControllerWhirl::loadXml(const pugi::xml_node& node)
{
    radius = decimalAttribute(node, "radius", radius);
    period = decimalAttribute(node, "period", period);
    return true;
}

void ParticleControllerWhirl::apply(Particle& particle, float dt)
{
    float dx = particle.position.x - particle.spawnPosition.x;
    // A particle within epsilon of its spawn x counts as right of it.
    if (std::fabs(dx) < math::kEpsilon)
        dx = 0.1f;
    const float baseAngle = dx >= 0.0f ? 0.0f : math::kPi;
    // Since cos(π + a) is −cos(a), a particle right of its spawn point goes to spawn x +
    // radius·cos(period·dt), and one left of it to spawn x − radius·cos(period·dt). Its y is left
    // to the move.
    particle.position.x = particle.spawnPosition.x + radius * math::cos(baseAngle + period * dt);
}

// Speeder -------------------------------------------------------------------

bool ParticleControllerSpeeder::loadBin(filesystem::File& file)
{
    return readF32(file, birth) && readF32(file, death);
}

bool ParticleControllerSpeeder::loadXml(const pugi::xml_node& node)
{
    birth = decimalAttribute(node, "birth", birth);
    death = decimalAttribute(node, "death", death);
    return true;
}

void ParticleControllerSpeeder::apply(Particle& particle, float)
{
    const float t = lifeFraction(particle);
    float k;
    // With birth 1, death 0.2 and t 0.5, k is 0.6 and speed becomes 0.6 × startSpeed. Speed is
    // recomputed from startSpeed each frame rather than accumulating.
    if (t <= math::kEpsilon)
        k = birth;
    else if (t >= 1.0f)
        k = death;
    else
        k = birth + (death - birth) * t;
    particle.speed = particle.startSpeed * k;
}

// Sizer ---------------------------------------------------------------------

bool ParticleControllerSizer::loadBin(filesystem::File& file)
{
    return readF32(file, birth) && readF32(file, peak) && readF32(file, death) && readF32(file, peaktime) &&
           readU8(file, blink);
}

bool ParticleControllerSizer::loadXml(const pugi::xml_node& node)
{
    birth = decimalAttribute(node, "birth", birth);
    peak = decimalAttribute(node, "peak", peak);
    death = decimalAttribute(node, "death", death);
    peaktime = decimalAttribute(node, "peaktime", peaktime);
    const char* text = node.attribute("blink").value();
    if (*text)
        blink = (*text == '1' || *text == 't' || *text == 'T' || *text == 'y' || *text == 'Y') ? 1 : 0;
    return true;
}

void ParticleControllerSizer::apply(Particle& particle, float)
{
    const float t = lifeFraction(particle);
    float f;
    float end;
    // Before the peak, f falls from 1 at birth to 0 at peaktime, weighting birth against peak.
    // After it, f rises from 0 towards 1, weighting death. A peaktime of 0 always takes the second
    // branch. With birth 0.5, peak 1.5, peaktime 0.25 and t 0.125, f is 0.5 and size is startSize
    // × 1.0.
    if (peaktime > t) {
        f = (peaktime - t) / peaktime;
        end = birth;
    } else {
        f = (t - peaktime) / (1.0f - peaktime);
        end = death;
    }
    // Blink sharpens the weight: f 0.1 gives g 0.4 and f 0.1616, while f 0.5 gives g 2 and f
    // clamped to 1.
    if (blink) {
        const float g = f > 0.75f ? 1.0f : 4.0f * f;
        f = std::fmin(1.0f, 1.01f * g * g);
    }
    // Size is a multiple of startSize, so birth, peak and death are ratios, not pixels.
    particle.size = particle.startSize * (f * end + (1.0f - f) * peak);
}

// Rotator -------------------------------------------------------------------

bool ParticleControllerRotator::loadBin(filesystem::File& file)
{
    return readF32(file, period);
}

bool ParticleControllerRotator::loadXml(const pugi::xml_node& node)
{
    period = decimalAttribute(node, "period", period);
    return true;
}

void ParticleControllerRotator::apply(Particle& particle, float dt)
{
    particle.rotation += period * dt;
}

// Colorer -------------------------------------------------------------------

bool ParticleControllerColorer::loadBin(filesystem::File& file)
{
    return readU32(file, birth) && readU32(file, peak) && readU32(file, death) && readF32(file, peaktime);
}

bool ParticleControllerColorer::loadXml(const pugi::xml_node& node)
{
    birth = unsignedAttribute(node, "birth", birth);
    peak = unsignedAttribute(node, "peak", peak);
    death = unsignedAttribute(node, "death", death);
    peaktime = decimalAttribute(node, "peaktime", peaktime);
    return true;
}

void ParticleControllerColorer::apply(Particle& particle, float)
{
    const float t = lifeFraction(particle);
    uint32_t other;
    int32_t w;
    if (peaktime > t) {
        other = birth;
        w = weightOf((peaktime - t) / peaktime);
    } else {
        other = death;
        w = weightOf((t - peaktime) / (1.0f - peaktime));
    }
    // The particle's alpha byte is kept, so an Alpha controller decides it; only the three lower
    // bytes are blended.
    uint32_t colour = particle.colour & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        // With w 64, a peak channel of 200 and an other channel of 40: (192·200 + 64·40) >> 8 =
        // 160.
        uint32_t value = (uint32_t(256 - w) * channel(peak, shift) + uint32_t(w) * channel(other, shift)) >> 8;
        if (value > 255)
            value = 255;
        colour |= value << shift;
    }
    particle.colour = colour;
}

// Alpha ---------------------------------------------------------------------

bool ParticleControllerAlpha::loadBin(filesystem::File& file)
{
    return readU32(file, birth) && readU32(file, peak) && readU32(file, death) && readF32(file, peaktime) &&
           readF32(file, peakduration);
}

bool ParticleControllerAlpha::loadXml(const pugi::xml_node& node)
{
    birth = unsignedAttribute(node, "birth", birth);
    peak = unsignedAttribute(node, "peak", peak);
    death = unsignedAttribute(node, "death", death);
    peaktime = decimalAttribute(node, "peaktime", peaktime);
    peakduration = decimalAttribute(node, "peakduration", peakduration);
    return true;
}

void ParticleControllerAlpha::apply(Particle& particle, float)
{
    const float t = lifeFraction(particle);
    // The alpha holds at peak over peakduration centred on peaktime; peaktime 0.5 and duration 0.2
    // give a plateau from 0.4 to 0.6.
    const float a0 = peaktime - peakduration * 0.5f;
    const float a1 = a0 + peakduration;
    float alpha;
    if (t > a1) {
        const float f = (t - a1) / (1.0f - a1);
        alpha = float(death) * f + float(peak) * (1.0f - f);
    } else if (t < a0) {
        // With birth 0, peak 255, a0 0.4 and t 0.2, f is 0.5 and alpha is 127.5, stored as 127.
        const float f = (a0 - t) / a0;
        alpha = float(peak) * (1.0f - f) + float(birth) * f;
    } else {
        alpha = float(peak);
    }
    // Truncated towards zero; everything that is not 0..255 as an unsigned
    // integer (negative values and values beyond any integer included) is 255.
    uint32_t value = 255;
    if (alpha > -1.0f && alpha < 256.0f)
        value = uint32_t(int32_t(alpha));
    // Only the top byte changes; the colour's RGB is left as it was.
    particle.colour = (particle.colour & 0x00FFFFFFu) | value << 24;
}

// Bouncer -------------------------------------------------------------------

bool ParticleControllerBouncer::loadBin(filesystem::File& file)
{
    return readF32(file, altitude) && readF32(file, force);
}

bool ParticleControllerBouncer::loadXml(const pugi::xml_node& node)
{
    altitude = decimalAttribute(node, "altitude", altitude);
    force = decimalAttribute(node, "force", force);
    return true;
}

void ParticleControllerBouncer::apply(Particle& particle, float)
{
    // Acts only on a particle whose direction y is negative and whose y is below altitude. After
    // the flip its direction y is positive, so it is left alone until it turns back. Direction
    // (0.5, −1) with force 0.5 becomes (0.25, 0.5).
    if (particle.direction.y < 0.0f && particle.position.y < altitude) {
        particle.direction.y = -particle.direction.y;
        // Only the magnitude of force is used, so a negative force still keeps the flip.
        const float k = std::fabs(force);
        particle.direction.x *= k;
        particle.direction.y *= k;
    }
}

// Animator ------------------------------------------------------------------

bool ParticleControllerAnimator::loadBin(filesystem::File& file)
{
    char field[kNameSize];
    // The name is read into a local field first, so a failed read leaves the held name unchanged.
    if (!readU32(file, fps) || !readBytes(file, field, kNameSize))
        return false;
    // A field without its terminating zero keeps its first 31 characters.
    field[kNameSize - 1] = '\0';
    std::memcpy(name, field, kNameSize);
    // A new name invalidates the cached animation, which is looked up again on the first apply.
    m_animation = nullptr;
    return true;
}

bool ParticleControllerAnimator::loadXml(const pugi::xml_node& node)
{
    fps = unsignedAttribute(node, "fps", fps);
    const char* text = node.attribute("name").value();
    // A missing name gives empty text, which apply treats as no animation.
    size_t length = std::strlen(text);
    if (length > kNameSize - 1)
        length = kNameSize - 1;
    std::memcpy(name, text, length);
    name[length] = '\0';
    m_animation = nullptr;
    return true;
}

void ParticleControllerAnimator::apply(Particle& particle, float)
{
    // Without an atlas there is nothing to look the name up in yet.
    const video::TextureAtlas* atlas = particle.emitter->atlas;
    if (!name[0] || !atlas)
        return;
    // The lookup is cached in the controller, so all particles of its emitter share one lookup per
    // atlas.
    if (!m_animation) {
        m_animation = atlas->findAnimation(name);
        if (!m_animation) {
            // A failed lookup clears the name so it is not searched every frame. It stays off
            // until the controller is loaded again.
            name[0] = '\0';
            return;
        }
    }
    const uint32_t count = m_animation->frameCount;
    if (count == 0)
        return;
    const float position = float(fps) * particle.age;
    // Negative, NaN or out-of-range positions give step 0. With fps 10, age 0.35 gives 3.5 and
    // step 3. With 4 frames, age 0.45 gives step 4, which wraps to the list's first frame.
    const uint64_t step = position >= 0.0f && position < 1.8e19f ? uint64_t(position) : 0;
    const uint32_t listed = m_animation->frames()[step % count];
    // A listed frame the atlas lacks leaves the particle's frame as it is.
    if (listed < atlas->frameCount())
        particle.frame = listed;
}

} // namespace velmara::particlesystem
