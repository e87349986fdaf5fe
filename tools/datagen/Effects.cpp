#include "tools/datagen/Effects.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

// White noise from a seed, the same at every build.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed != 0 ? seed : 1) {}
    double next()  // -1..1
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state) / 2147483648.0 - 1.0;
    }
    double between(double low, double high) { return low + (high - low) * (next() + 1.0) / 2.0; }

private:
    uint32_t m_state;
};

enum class Filter { Low, High, Band };

// A second-order filter of the audio cookbook kind.
class Biquad {
public:
    void set(Filter kind, double rate, double frequency, double q)
    {
        const double w = kTwoPi * std::clamp(frequency, 10.0, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2.0 * q), c = std::cos(w);
        double b0 = 0, b1 = 0, b2 = 0;
        if (kind == Filter::Low) {
            b0 = b2 = (1.0 - c) / 2.0;
            b1 = 1.0 - c;
        } else if (kind == Filter::High) {
            b0 = b2 = (1.0 + c) / 2.0;
            b1 = -(1.0 + c);
        } else {
            b0 = alpha;
            b2 = -alpha;
        }
        const double a0 = 1.0 + alpha;
        m_b0 = b0 / a0;
        m_b1 = b1 / a0;
        m_b2 = b2 / a0;
        m_a1 = -2.0 * c / a0;
        m_a2 = (1.0 - alpha) / a0;
    }
    double run(double x)
    {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        return y;
    }

private:
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0, m_z1 = 0, m_z2 = 0;
};

// Rises over attack, then dies away by e every decay seconds.
double envelope(double t, double attack, double decay)
{
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// The last 5 ms of a stretch fade out, so that nothing is cut off.
double tailFade(double t, double length)
{
    return std::clamp((length - t) / 0.005, 0.0, 1.0);
}

// Adds one sample; pan -1 (left) .. 1 (right) at equal power.
void put(Sound& s, size_t i, double value, double pan)
{
    if (i >= s.frames())
        return;
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * M_PI / 4.0;
    s.left[i] += float(value * std::cos(angle) * M_SQRT2);
    s.right[i] += float(value * std::sin(angle) * M_SQRT2);
}

struct Shape {
    double amp = 0.5, attack = 0.002, decay = 0.1, pan = 0.0;
};

// A sine gliding from one frequency to the other over its length.
void partial(Sound& s, double start, double length, double from, double to, const Shape& shape)
{
    const size_t first = s.at(start), count = s.at(length);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        const double f = from * std::pow(to / from, t / length);
        put(s, first + i, std::sin(phase) * shape.amp * envelope(t, shape.attack, shape.decay) * tailFade(t, length),
            shape.pan);
        phase += kTwoPi * f / s.rate;
    }
}

// Filtered noise whose corner or middle glides from one frequency to the other.
void noise(Sound& s, double start, double length, Filter kind, double from, double to, double q, const Shape& shape,
           uint32_t seed)
{
    Noise white(seed);
    Biquad filter, second;
    const size_t first = s.at(start), count = s.at(length);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        if (i % 32 == 0) {
            const double f = from * std::pow(to / from, t / length);
            filter.set(kind, s.rate, f, q);
            second.set(kind, s.rate, f, q);
        }
        const double v = second.run(filter.run(white.next()));
        put(s, first + i, v * shape.amp * envelope(t, shape.attack, shape.decay) * tailFade(t, length), shape.pan);
    }
}

// Frequency modulation: bells with an inharmonic ratio, brighter at the
// strike, mellowing as the modulation dies away faster than the tone.
void bell(Sound& s, double start, double length, double carrier, double ratio, double index, const Shape& shape)
{
    const size_t first = s.at(start), count = s.at(length);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        const double depth = index * std::exp(-t / (shape.decay * 0.4));
        const double v = std::sin(kTwoPi * carrier * t + depth * std::sin(kTwoPi * carrier * ratio * t));
        put(s, first + i, v * shape.amp * envelope(t, shape.attack, shape.decay) * tailFade(t, length), shape.pan);
    }
}

struct Formant {
    double frequency, width, gain;
};
using Vowel = std::vector<Formant>;
const Vowel kVowelA = {{730, 90, 1.0}, {1090, 110, 0.5}, {2440, 160, 0.25}};
const Vowel kVowelE = {{530, 80, 1.0}, {1850, 120, 0.6}, {2500, 160, 0.3}};
const Vowel kVowelU = {{320, 70, 1.0}, {870, 100, 0.35}, {2240, 160, 0.1}};

// A sung vowel: the harmonics of a voice weighted by the vowel's formants,
// its pitch gliding from one frequency to the other with a little vibrato.
void voice(Sound& s, double start, double length, double from, double to, const Vowel& vowel, double release,
           const Shape& shape)
{
    const size_t first = s.at(start), count = s.at(length);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        const double f0 = (from + (to - from) * std::sin(std::min(t / length, 1.0) * M_PI / 2.0)) *
                          (1.0 + 0.012 * std::sin(kTwoPi * 5.5 * t));
        double v = 0.0;
        for (int k = 1; k * f0 < 4500.0; ++k) {
            double weight = 0.0;
            for (const Formant& formant : vowel) {
                const double off = (k * f0 - formant.frequency) / formant.width;
                weight += formant.gain / (1.0 + off * off);
            }
            v += std::sin(k * phase) * weight / std::sqrt(double(k));
        }
        const double level = std::min(t / shape.attack, 1.0) * std::clamp((length - t) / release, 0.0, 1.0);
        put(s, first + i, v * shape.amp * level, shape.pan);
        phase += kTwoPi * f0 / s.rate;
    }
}

// A knock on wood: a click, a thud of filtered noise and the ringing of the
// piece's few low modes.
void knock(Sound& s, double start, double pitch, double amp, double pan, uint32_t seed)
{
    noise(s, start, 0.02, Filter::High, 2500, 2500, 0.7, {amp * 0.9, 0.0005, 0.004, pan}, seed);
    noise(s, start, 0.12, Filter::Band, pitch * 2.0, pitch * 1.6, 1.5, {amp * 1.6, 0.001, 0.03, pan}, seed + 1);
    const double modes[4][3] = {{1.0, 0.5, 0.05}, {2.27, 0.35, 0.035}, {3.9, 0.22, 0.022}, {5.8, 0.12, 0.014}};
    for (const auto& mode : modes)
        partial(s, start, 0.2, pitch * mode[0] * 1.06, pitch * mode[0], {amp * mode[1], 0.0008, mode[2], pan});
}

Sound buttonPush(uint32_t rate)
{
    Sound s(rate, 0.09);
    noise(s, 0.0, 0.02, Filter::High, 3000, 3000, 0.7, {0.5, 0.0003, 0.003}, 11);
    partial(s, 0.0, 0.08, 1900, 1700, {0.5, 0.0005, 0.014});
    partial(s, 0.0, 0.08, 3700, 3500, {0.2, 0.0005, 0.007});
    partial(s, 0.0, 0.08, 260, 200, {0.35, 0.001, 0.02});
    return s;
}

// A whoosh up or down with a soft chime in it.
Sound windowSound(uint32_t rate, bool appear)
{
    Sound s(rate, 0.35);
    const double from = appear ? 500 : 3000, to = appear ? 3200 : 450;
    noise(s, 0.0, 0.33, Filter::Band, from, to, 1.2, {0.8, 0.13, 0.07}, appear ? 21 : 22);
    partial(s, 0.08, 0.25, appear ? 1047 : 1568, appear ? 1047 : 1568, {0.2, 0.005, 0.09});
    partial(s, 0.13, 0.2, appear ? 1568 : 1047, appear ? 1568 : 1047, {0.18, 0.005, 0.08});
    return s;
}

// A bubble's pop, rising to open and falling to close.
Sound dialogSound(uint32_t rate, bool open)
{
    Sound s(rate, 0.16);
    partial(s, 0.0, 0.15, open ? 480 : 1000, open ? 1150 : 420, {0.7, 0.002, 0.04});
    noise(s, 0.0, 0.03, Filter::Band, 2200, 2200, 2.0, {0.25, 0.0005, 0.005}, open ? 31 : 32);
    return s;
}

Sound constructFinish(uint32_t rate)
{
    Sound s(rate, 0.9);
    knock(s, 0.0, 330, 0.5, -0.1, 41);
    knock(s, 0.13, 360, 0.5, 0.1, 43);
    bell(s, 0.27, 0.6, 1319, 3.5, 1.2, {0.3, 0.002, 0.22, -0.2});
    bell(s, 0.33, 0.55, 1976, 3.5, 1.0, {0.25, 0.002, 0.2, 0.2});
    return s;
}

// Hammer blows at an even pace, closed into a loop.
Sound constructRepairLoop(uint32_t rate)
{
    Sound s(rate, 1.4);
    knock(s, 0.02, 300, 0.6, -0.1, 51);
    knock(s, 0.42, 320, 0.5, 0.0, 53);
    knock(s, 0.82, 290, 0.6, 0.1, 55);
    foldLoop(s, s.at(1.2));
    return s;
}

Sound constructRepair(uint32_t rate)
{
    Sound s(rate, 0.16);
    knock(s, 0.0, 340, 0.7, 0.0, 61);
    return s;
}

// "Uh-oh": two falling notes of a reedy tone.
Sound problem(uint32_t rate)
{
    Sound s(rate, 0.5);
    for (int n = 0; n < 2; ++n) {
        const double f = n == 0 ? 622 : 466, at = n * 0.2;
        for (int k = 1; k <= 7; k += 2)
            partial(s, at, 0.22, f * k, f * k * 0.98, {0.35 / k, 0.01, 0.25});
    }
    return s;
}

// A short shower on dry ground: a soft hiss that swells and fades, and
// drops plinking into it here and there.
Sound oroshenie(uint32_t rate)
{
    Sound s(rate, 1.6);
    noise(s, 0.0, 1.6, Filter::Band, 2600, 2100, 0.5, {0.3, 0.35, 0.9}, 91);
    noise(s, 0.0, 1.6, Filter::High, 5200, 4800, 0.7, {0.12, 0.3, 0.8, 0.2}, 92);
    Noise place(93);
    for (int n = 0; n < 14; ++n) {
        const double at = place.between(0.05, 1.35), f = place.between(1400, 2600);
        partial(s, at, 0.06, f, f * 1.6, {0.12, 0.002, 0.015, place.next() * 0.7});
    }
    return s;
}

// An axe's chop: the bite and crack of the blade, a thud, the trunk's
// short hollow ring.
Sound choppingTree(uint32_t rate)
{
    Sound s(rate, 0.22);
    noise(s, 0.0, 0.04, Filter::High, 1500, 1500, 0.7, {1.2, 0.0003, 0.006}, 71);
    noise(s, 0.0, 0.08, Filter::Band, 1900, 1400, 0.8, {1.4, 0.0005, 0.014}, 73);
    noise(s, 0.0, 0.16, Filter::Band, 520, 340, 1.0, {1.3, 0.001, 0.035}, 72);
    const double modes[4][3] = {{190, 0.3, 0.045}, {440, 0.22, 0.03}, {790, 0.16, 0.02}, {1240, 0.1, 0.012}};
    for (const auto& m : modes)
        partial(s, 0.0, 0.22, m[0] * 1.08, m[0], {m[1], 0.0008, m[2]});
    return s;
}

// A pick on stone: the crack, a short metallic clink, grit falling.
Sound kirka(uint32_t rate)
{
    Sound s(rate, 0.3);
    noise(s, 0.0, 0.04, Filter::High, 2000, 2000, 0.7, {1.4, 0.0003, 0.007}, 81);
    noise(s, 0.0, 0.1, Filter::Band, 900, 700, 1.0, {0.6, 0.0005, 0.02}, 82);
    const double modes[4][3] = {{2350, 0.3, 0.05}, {3710, 0.27, 0.04}, {5180, 0.22, 0.03}, {6900, 0.15, 0.02}};
    for (const auto& m : modes)
        partial(s, 0.0, 0.25, m[0], m[0] * 0.995, {m[1], 0.0004, m[2]});
    Noise when(83);
    for (int i = 0; i < 10; ++i) {
        const double at = 0.01 + 0.015 * i + when.between(0.0, 0.01);
        noise(s, at, 0.01, Filter::Band, 3000, 3000, 2.0, {0.35 * (1.0 - i / 11.0), 0.0003, 0.002, when.between(-0.3, 0.3)},
              84 + uint32_t(i));
    }
    return s;
}

// A drop into water: the rising plop and a little splash.
Sound fishing1(uint32_t rate)
{
    Sound s(rate, 0.35);
    partial(s, 0.0, 0.12, 300, 1300, {0.8, 0.002, 0.045});
    noise(s, 0.0, 0.3, Filter::Band, 1500, 1000, 1.0, {0.35, 0.005, 0.07}, 91);
    return s;
}

// The line pulled out of the water: a splash and drips.
Sound fishing2(uint32_t rate)
{
    Sound s(rate, 0.6);
    noise(s, 0.0, 0.5, Filter::Low, 3500, 1500, 0.7, {0.7, 0.01, 0.13}, 101);
    const double drips[3][3] = {{0.12, 700, 1600}, {0.22, 900, 2000}, {0.34, 600, 1400}};
    for (const auto& d : drips)
        partial(s, d[0], 0.1, d[1], d[2], {0.3, 0.002, 0.03});
    return s;
}

// "Hey!": a breath, then an "e" rising to a call.
Sound askHelp(uint32_t rate)
{
    Sound s(rate, 0.45);
    noise(s, 0.0, 0.08, Filter::Band, 1800, 1800, 1.5, {0.3, 0.02, 0.03}, 111);
    voice(s, 0.04, 0.4, 240, 380, kVowelE, 0.12, {0.18, 0.04});
    return s;
}

// "Thank you": a short "a", then a long "u" falling.
Sound thanks(uint32_t rate)
{
    Sound s(rate, 0.5);
    voice(s, 0.0, 0.16, 300, 330, kVowelA, 0.05, {0.16, 0.02});
    voice(s, 0.17, 0.3, 380, 300, kVowelU, 0.12, {0.2, 0.03});
    return s;
}

// A lid creaking open on dry hinges and dropping back against them, then
// the coins inside clinking against one another, a little chime.
Sound openChest(uint32_t rate)
{
    Sound s(rate, 1.0);
    Biquad low, high;
    low.set(Filter::Band, rate, 720, 8.0);
    high.set(Filter::Band, rate, 1550, 8.0);
    double phase = 0.0;
    const double length = 0.46;
    const size_t count = s.at(length);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double pulses = 40 + 50 * std::sin(M_PI * t / length);  // the slips come fast mid-way
        phase += pulses / rate;
        const double pulse = phase >= 1.0 ? 1.0 : 0.0;
        phase -= std::floor(phase);
        const double v = low.run(pulse) + 0.6 * high.run(pulse);
        put(s, i, v * 7.0 * std::min(t / 0.03, 1.0) * std::clamp((length - t) / 0.05, 0.0, 1.0), 0.0);
    }
    knock(s, 0.47, 170, 0.45, 0.0, 121);
    // The coins: short bright bells, a few close together, then two more.
    Noise coins(125);
    const double at[6] = {0.56, 0.6, 0.65, 0.71, 0.8, 0.86};
    for (int i = 0; i < 6; ++i) {
        const double f = coins.between(2600, 4100);
        const double pan = coins.between(-0.3, 0.3);
        noise(s, at[i], 0.01, Filter::High, 6000, 6000, 0.7, {0.18, 0.0002, 0.002, pan}, 126 + uint32_t(i));
        bell(s, at[i], std::min(0.3, 1.0 - at[i]), f, 1.41, 1.2, {0.09 - 0.008 * i, 0.0005, 0.07, pan});
    }
    bell(s, 0.62, 0.37, 1976, 2.0, 0.8, {0.07, 0.002, 0.12, 0.0});
    return s;
}

// A wooden pulley's creak: the slips of dry wood on its axle, a train of
// pulses ringing two hollow resonances, coming faster mid-way.
void creak(Sound& s, double start, double length, double pitch, double amp, double pan)
{
    Biquad low, high;
    low.set(Filter::Band, s.rate, pitch, 9.0);
    high.set(Filter::Band, s.rate, pitch * 2.3, 7.0);
    double phase = 0.0;
    const size_t first = s.at(start), count = s.at(length);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / s.rate;
        phase += (30 + 55 * std::sin(M_PI * t / length)) / s.rate;
        const double pulse = phase >= 1.0 ? 1.0 : 0.0;
        phase -= std::floor(phase);
        const double v = low.run(pulse) + 0.5 * high.run(pulse);
        put(s, first + i, v * amp * std::min(t / 0.04, 1.0) * std::clamp((length - t) / 0.06, 0.0, 1.0), pan);
    }
}

// The quarry's crane at work: the pulley creaks as the jib swings out, the
// rope rattles over it while the hook goes down and comes up, the pulley
// creaks again as the jib swings round; then the block is set down, a
// heavy thud with a stony clack and a little gravel trickling off.
Sound quarryCrane(uint32_t rate)
{
    Sound s(rate, 2.05);
    creak(s, 0.02, 0.42, 620, 28.0, -0.2);
    Noise rattle(301);
    for (int i = 0; i < 26; ++i) {
        const double at = 0.36 + 0.022 * i + rattle.between(0.0, 0.008);
        const double f = rattle.between(1500, 2300);
        const double amp = 2.8 * (0.6 + 0.4 * std::sin(M_PI * i / 26.0));
        noise(s, at, 0.012, Filter::Band, f, f, 3.0, {amp, 0.0004, 0.003, 0.1}, 302 + uint32_t(i));
    }
    creak(s, 1.05, 0.62, 540, 30.0, 0.2);
    const double thud = 1.82;
    noise(s, thud, 0.22, Filter::Low, 260, 120, 0.8, {2.2, 0.002, 0.06}, 331);
    partial(s, thud, 0.22, 78, 46, {0.9, 0.002, 0.07});
    noise(s, thud, 0.06, Filter::Band, 1100, 800, 1.2, {0.9, 0.0005, 0.012}, 332);
    Noise gravel(333);
    for (int i = 0; i < 16; ++i) {
        const double at = thud + 0.02 + 0.19 * std::pow(gravel.between(0.0, 1.0), 1.5);
        const double amp = 0.3 * (2.04 - at) / 0.22;
        const double pan = gravel.between(-0.4, 0.4);
        noise(s, at, 0.01, Filter::Band, 3200, 3200, 2.0, {amp, 0.0003, 0.002, pan}, 334 + uint32_t(i));
    }
    return s;
}

// The two breaths of a donkey's bray: the squeal drawn in ("hee", high and
// thin) and the honk pushed out ("haw", low, open and rough).
const Vowel kBrayIn = {{950, 170, 1.0}, {2150, 230, 0.75}, {3300, 280, 0.35}};
const Vowel kBrayOut = {{640, 130, 1.0}, {1080, 160, 0.8}, {2450, 230, 0.3}};

// One breath of a bray: a reedy voice gliding from one pitch to the other,
// its harmonics shaped by the vowel's formants and falling off slower than a
// singer's (brassy), the pitch wandering a little and the level fluttering
// at 31 Hz by rasp (0 smooth .. 1 a rattle), over a breath of noise.
void brayBreath(Sound& s, double start, double length, double from, double to, const Vowel& vowel, double rasp,
                double amp, uint32_t seed)
{
    Noise wander(seed);
    const size_t first = s.at(start), count = s.at(length);
    double phase = 0.0, drift = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / s.rate, p = t / length;
        drift += (wander.next() * 0.5 - drift) * 0.002;
        const double f0 = from * std::pow(to / from, p) * (1.0 + 0.03 * drift);
        double v = 0.0;
        for (int k = 1; k * f0 < 5000.0; ++k) {
            double weight = 0.0;
            for (const Formant& formant : vowel) {
                const double off = (k * f0 - formant.frequency) / formant.width;
                weight += formant.gain / (1.0 + off * off);
            }
            v += std::sin(k * phase) * weight / std::pow(double(k), 0.3);
        }
        const double flutter = 1.0 - rasp * 0.5 * (1.0 + std::sin(kTwoPi * 31.0 * t));
        const double level = std::min(t / 0.03, 1.0) * std::clamp((length - t) / 0.07, 0.0, 1.0) *
                             (0.7 + 0.3 * std::sin(M_PI * p));
        put(s, first + i, v * amp * flutter * level, 0.0);
        phase += kTwoPi * f0 / s.rate;
    }
    noise(s, start, length, Filter::Band, vowel[1].frequency * 1.4, vowel[1].frequency, 1.2,
          {amp * 0.5, 0.04, length * 0.7}, seed + 1);
}

// The field's donkey at the mill, 1.2 s: hee-haw, hee-haw, the last haw
// sinking away.
Sound arableDonkey(uint32_t rate)
{
    Sound s(rate, 1.22);
    brayBreath(s, 0.0, 0.22, 560, 690, kBrayIn, 0.3, 0.06, 341);
    brayBreath(s, 0.24, 0.3, 240, 175, kBrayOut, 0.7, 0.09, 343);
    brayBreath(s, 0.57, 0.2, 580, 700, kBrayIn, 0.3, 0.06, 345);
    brayBreath(s, 0.8, 0.42, 250, 140, kBrayOut, 0.8, 0.09, 347);
    return s;
}

// A closed mouth's hum: the voice's low first formant, the others faint.
const Vowel kVowelM = {{260, 60, 1.0}, {1000, 140, 0.08}, {2200, 180, 0.03}};

// One gruff syllable: the voice with a growl an octave below it and, for an
// "h", a breath of noise before it.
void gruff(Sound& s, double start, double length, double from, double to, const Vowel& vowel, double amp, bool breath,
           uint32_t seed)
{
    if (breath)
        noise(s, start, 0.07, Filter::Band, 1400, 1200, 1.0, {amp * 1.4, 0.01, 0.03}, seed);
    const double at = start + (breath ? 0.04 : 0.0);
    voice(s, at, length, from, to, vowel, length * 0.3, {amp, 0.02});
    voice(s, at, length, from / 2, to / 2, vowel, length * 0.3, {amp * 0.45, 0.03});
}

// The bandit muttering, 1.2 s: "hmm-hm", a pause, "heh, heh", low and
// rough, falling at the end of each.
Sound banditTalk(uint32_t rate)
{
    Sound s(rate, 1.2);
    gruff(s, 0.0, 0.3, 112, 98, kVowelM, 0.2, false, 401);
    gruff(s, 0.36, 0.18, 120, 100, kVowelM, 0.18, false, 402);
    gruff(s, 0.66, 0.16, 128, 104, kVowelE, 0.15, true, 403);
    gruff(s, 0.9, 0.13, 118, 96, kVowelE, 0.11, true, 404);
    return s;
}

// The trader's chant, 1.2 s: six sung syllables on a lilting line, each
// gliding up a little into the next, "la" and "me" and "lu", the last held
// and falling.
Sound indusTalk(uint32_t rate)
{
    Sound s(rate, 1.2);
    struct Syllable {
        double at, length, from, to;
        const Vowel* vowel;
    };
    const Syllable line[6] = {{0.0, 0.17, 220, 247, &kVowelA}, {0.18, 0.15, 262, 294, &kVowelE},
                              {0.34, 0.17, 247, 277, &kVowelA}, {0.52, 0.15, 294, 330, &kVowelU},
                              {0.68, 0.15, 277, 262, &kVowelE}, {0.84, 0.34, 262, 208, &kVowelA}};
    for (int i = 0; i < 6; ++i) {
        const Syllable& y = line[i];
        // the tongue's "l" before the vowel: a short low hum
        voice(s, y.at, 0.035, y.from * 0.97, y.from, kVowelM, 0.01, {0.1, 0.005, 0.0});
        voice(s, y.at + 0.025, y.length - 0.025, y.from, y.to, *y.vowel, 0.05, {0.15, 0.015, 0.0});
    }
    return s;
}

// A soft chord of hummed "u"s.
Sound praying(uint32_t rate)
{
    Sound s(rate, 1.3);
    const double pitches[3] = {196, 247, 294};
    for (int i = 0; i < 3; ++i)
        voice(s, 0.02 * i, 1.25 - 0.02 * i, pitches[i], pitches[i] * 1.01, kVowelU, 0.45,
              {0.14, 0.3, 0.0, (i - 1) * 0.3});
    return s;
}

// The shaman's prayer, 2 s: a low chanted "o-u-m" over two soft beats of a
// hide drum and a seed rattle shaken between them.
Sound shamanPray(uint32_t rate)
{
    Sound s(rate, 2.0);
    voice(s, 0.05, 0.7, 131, 147, kVowelA, 0.2, {0.16, 0.06});
    voice(s, 0.7, 0.55, 147, 139, kVowelU, 0.18, {0.16, 0.04});
    voice(s, 1.2, 0.75, 139, 123, kVowelM, 0.4, {0.18, 0.04});
    for (double at : {0.0, 1.0}) {
        partial(s, at, 0.4, 110, 70, {0.45, 0.002, 0.12});
        noise(s, at, 0.06, Filter::Low, 600, 300, 0.8, {0.25, 0.001, 0.02}, uint32_t(701 + at * 10));
    }
    for (int i = 0; i < 4; ++i)
        noise(s, 0.45 + 0.1 * i, 0.08, Filter::High, 5000, 5000, 0.8, {0.08, 0.002, 0.025, 0.2}, 710 + i);
    return s;
}

// The market trader's call "hey!": a breath, then an open "e" rising, bright
// and loud.
Sound traderHey1(uint32_t rate)
{
    Sound s(rate, 0.55);
    noise(s, 0.0, 0.07, Filter::Band, 1600, 1400, 1.0, {0.3, 0.01, 0.03}, 721);
    voice(s, 0.05, 0.42, 230, 330, kVowelE, 0.12, {0.2, 0.02});
    return s;
}

// The other call, "hey-ho!": a short "e", then an "a" falling, 0.75 s.
Sound traderHey2(uint32_t rate)
{
    Sound s(rate, 0.75);
    noise(s, 0.0, 0.06, Filter::Band, 1600, 1400, 1.0, {0.26, 0.01, 0.025}, 731);
    voice(s, 0.04, 0.2, 280, 320, kVowelE, 0.06, {0.18, 0.015});
    noise(s, 0.27, 0.05, Filter::Band, 1400, 1200, 1.0, {0.2, 0.01, 0.02}, 732);
    voice(s, 0.3, 0.42, 330, 240, kVowelA, 0.15, {0.2, 0.02});
    return s;
}

// A trade struck: a coin counted onto the counter three times, a wooden
// knock of goods set down, and a pleased "hm-hm".
Sound traderTrade(uint32_t rate)
{
    Sound s(rate, 1.0);
    const double coins[3][2] = {{0.0, 2960}, {0.12, 3320}, {0.22, 2790}};
    for (const auto& c : coins)
        bell(s, c[0], 0.3, c[1], 1.41, 1.2, {0.14, 0.001, 0.08, 0.2});
    knock(s, 0.42, 180, 0.35, -0.2, 741);
    voice(s, 0.55, 0.14, 170, 190, kVowelM, 0.04, {0.16, 0.02});
    voice(s, 0.72, 0.22, 190, 150, kVowelM, 0.08, {0.16, 0.02});
    return s;
}

// A crash: the crack, a rumble and debris knocking down.
Sound buildingDestroy(uint32_t rate)
{
    Sound s(rate, 1.3);
    noise(s, 0.0, 0.06, Filter::High, 1500, 1500, 0.7, {0.8, 0.0005, 0.01}, 131);
    noise(s, 0.0, 1.2, Filter::Low, 400, 120, 0.8, {1.6, 0.01, 0.35}, 132);
    Noise debris(133);
    for (int i = 0; i < 22; ++i) {
        const double at = 0.03 + 0.9 * std::pow(debris.between(0.0, 1.0), 1.6);
        knock(s, at, debris.between(150, 700), 0.35 * (1.0 - at), debris.between(-0.6, 0.6), 134 + uint32_t(i) * 3);
    }
    return s;
}

// A drop appearing: a pop and a few sparkles.
Sound drop(uint32_t rate)
{
    Sound s(rate, 0.3);
    partial(s, 0.0, 0.1, 400, 950, {0.7, 0.002, 0.04});
    const double sparkles[3][2] = {{0.04, 2637}, {0.08, 3136}, {0.12, 3951}};
    for (const auto& sp : sparkles)
        bell(s, sp[0], 0.16, sp[1], 2.0, 0.6, {0.15, 0.001, 0.05, sp[1] > 3000 ? 0.3 : -0.3});
    return s;
}

// A drop taken: two quick bell notes going up.
Sound dropTake(uint32_t rate)
{
    Sound s(rate, 0.4);
    bell(s, 0.0, 0.2, 1319, 2.0, 1.5, {0.4, 0.001, 0.08});
    bell(s, 0.06, 0.34, 1976, 2.0, 1.5, {0.45, 0.001, 0.12});
    return s;
}

// A magic effect: a fast rising arpeggio over a glittering hiss.
Sound dropEffect(uint32_t rate)
{
    Sound s(rate, 0.7);
    const double notes[4] = {1047, 1319, 1568, 2093};
    for (int i = 0; i < 4; ++i)
        bell(s, 0.05 * i, 0.6 - 0.05 * i, notes[i], 3.0, 1.0, {0.25, 0.002, 0.18, -0.45 + 0.3 * i});
    noise(s, 0.0, 0.6, Filter::High, 4000, 7000, 0.7, {0.2, 0.1, 0.15}, 141);
    return s;
}

// A zap of the baton: a falling buzz and crackle.
Sound batonFlash(uint32_t rate)
{
    Sound s(rate, 0.4);
    const size_t count = s.at(0.35);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double f = 1800 * std::pow(300.0 / 1800.0, t / 0.35);
        const double v = std::sin(phase + 4.0 * std::exp(-t / 0.1) * std::sin(phase * 1.5));
        put(s, i, v * 0.5 * envelope(t, 0.003, 0.1) * tailFade(t, 0.35), 0.0);
        phase += kTwoPi * f / rate;
    }
    Noise when(151);
    for (int i = 0; i < 8; ++i)
        noise(s, when.between(0.0, 0.2), 0.01, Filter::High, 3000, 3000, 0.7, {0.4, 0.0002, 0.002}, 152 + uint32_t(i));
    return s;
}

// The coin: a clink, a short note and a ringing higher one.
Sound timeCoinUp(uint32_t rate)
{
    Sound s(rate, 0.5);
    noise(s, 0.0, 0.02, Filter::High, 5000, 5000, 0.7, {0.4, 0.0002, 0.003}, 161);
    for (int k = 1; k <= 5; k += 2) {
        partial(s, 0.0, 0.08, 988.0 * k, 988.0 * k, {0.4 / k, 0.001, 0.2});
        partial(s, 0.075, 0.42, 1319.0 * k, 1319.0 * k, {0.4 / k, 0.001, 0.13 / std::sqrt(double(k))});
    }
    return s;
}

// A clock's tick.
Sound timeIsUpStart(uint32_t rate)
{
    Sound s(rate, 0.12);
    noise(s, 0.0, 0.02, Filter::High, 4000, 4000, 0.7, {0.5, 0.0002, 0.002}, 171);
    partial(s, 0.0, 0.1, 1150, 1100, {0.5, 0.0005, 0.025});
    partial(s, 0.0, 0.1, 2650, 2600, {0.3, 0.0005, 0.015});
    return s;
}

// A gong when the time has run out.
Sound timeIsUpEnd(uint32_t rate)
{
    Sound s(rate, 1.6);
    bell(s, 0.0, 1.55, 196, 1.4, 3.0, {0.5, 0.004, 0.6, -0.1});
    bell(s, 0.0, 1.55, 147, 1.4, 2.0, {0.35, 0.004, 0.7, 0.1});
    return s;
}

// A rocket's whistle up, the bang and the crackle of the sparks.
Sound firework(uint32_t rate)
{
    Sound s(rate, 2.2);
    const size_t whistle = s.at(0.5);
    double phase = 0.0;
    for (size_t i = 0; i < whistle; ++i) {
        const double t = double(i) / rate;
        phase += kTwoPi * (900 + 1400 * t / 0.5) / rate;
        put(s, i, std::sin(phase) * 0.12 * (t / 0.5) * tailFade(t, 0.5), -0.2 + 0.4 * t);
    }
    noise(s, 0.0, 0.5, Filter::High, 3000, 6000, 0.7, {0.12, 0.45, 0.05}, 181);
    noise(s, 0.52, 0.6, Filter::Low, 1500, 300, 0.7, {1.2, 0.002, 0.2}, 182);
    partial(s, 0.52, 0.4, 90, 45, {0.7, 0.002, 0.15});
    Noise sparks(183);
    for (int i = 0; i < 40; ++i) {
        const double at = 0.65 + 1.2 * std::pow(sparks.between(0.0, 1.0), 1.3);
        noise(s, at, 0.012, Filter::High, 3500, 3500, 0.7, {0.35 * (2.0 - at) / 1.4, 0.0002, 0.0015, sparks.between(-0.8, 0.8)},
              184 + uint32_t(i));
    }
    return s;
}

// The surf: two waves a loop, each swelling, breaking and washing back.
Sound ambientSea(uint32_t rate)
{
    const double loop = 12.0, wave = 6.0;
    Sound s(rate, loop + 2.0);
    Noise white[2] = {Noise(191), Noise(192)};
    Biquad body[2], foam[2];
    for (size_t i = 0; i < s.frames(); ++i) {
        const double t = double(i) / rate, p = std::fmod(t, wave) / wave;
        // The wave rises, breaks at 40% of its course and washes out to
        // nothing before the next one.
        const double swell = p < 0.4 ? 0.3 + 0.7 * std::pow(p / 0.4, 2.0) : 0.3 + 0.7 * std::exp(-(p - 0.4) * 5.0);
        const double w = std::max(0.0, (p - 0.35) / 0.65);
        const double wash = std::sin(M_PI / 2.0 * std::min(w / 0.15, 1.0)) * (1.0 - w) * (1.0 - w);
        if (i % 64 == 0) {
            for (int c = 0; c < 2; ++c) {
                body[c].set(Filter::Low, rate, 300 + 900 * swell, 0.6);
                foam[c].set(Filter::Band, rate, 2500 + 1500 * wash, 0.5);
            }
        }
        float* channel[2] = {&s.left[i], &s.right[i]};
        for (int c = 0; c < 2; ++c) {
            const double x = white[c].next();
            *channel[c] = float(body[c].run(x) * swell + foam[c].run(x) * wash * 0.25);
        }
    }
    crossfadeLoop(s, s.at(loop));
    return s;
}

// Birds in the trees: a few calls of three kinds, here and there.
Sound ambientBirds(uint32_t rate)
{
    const double loop = 10.0;
    Sound s(rate, loop + 1.0);
    struct Call {
        double at, pitch, pan;
        int kind, notes;
    };
    const Call calls[] = {{0.4, 3200, -0.6, 0, 4}, {1.9, 4200, 0.5, 1, 6}, {3.1, 2700, -0.2, 2, 2},
                          {4.6, 3400, 0.7, 0, 3},  {6.0, 4000, -0.5, 1, 5}, {7.2, 2900, 0.3, 2, 3},
                          {8.4, 3600, -0.7, 0, 4}};
    for (const Call& call : calls) {
        for (int n = 0; n < call.notes; ++n) {
            const double at = call.at + n * (call.kind == 1 ? 0.07 : 0.13);
            const double f = call.pitch * (1.0 + 0.04 * (n % 2));
            if (call.kind == 0)  // a rising chirp
                partial(s, at, 0.08, f * 0.8, f * 1.3, {0.3, 0.01, 0.03, call.pan});
            else if (call.kind == 1)  // a fast trill
                partial(s, at, 0.05, f * 1.1, f * 0.9, {0.22, 0.005, 0.02, call.pan});
            else  // a falling whistle
                partial(s, at, 0.18, f * 1.4, f * 0.85, {0.3, 0.02, 0.07, call.pan});
        }
    }
    foldLoop(s, s.at(loop));
    return s;
}

// A ghost's blow on a building: the swish of its swing and a soft bonk on
// the wall, a hollow knock over a low thump. The second is a little higher,
// the wall rattling after it.
Sound ghostKick(uint32_t rate, bool second)
{
    Sound s(rate, 0.32);
    noise(s, 0.0, 0.09, Filter::Band, 700, 2000, 1.2, {0.35, 0.05, 0.02}, second ? 761 : 762);
    const double at = 0.07, pitch = second ? 260 : 210;
    knock(s, at, pitch, 0.6, 0.0, second ? 763 : 766);
    partial(s, at, 0.2, pitch * 0.75, pitch * 0.4, {0.5, 0.002, 0.05});
    if (second)
        knock(s, at + 0.09, pitch * 1.3, 0.25, 0.2, 769);
    return s;
}

// A ghost undone, 0.7 s: a puff of air and a soft "wooo" sinking away,
// with two bright little notes as it vanishes.
Sound ghostDamage(uint32_t rate)
{
    Sound s(rate, 0.7);
    noise(s, 0.0, 0.3, Filter::Band, 2400, 700, 0.9, {0.6, 0.004, 0.08}, 771);
    partial(s, 0.0, 0.55, 880, 330, {0.3, 0.03, 0.25});
    partial(s, 0.0, 0.55, 1760, 660, {0.06, 0.03, 0.2});
    bell(s, 0.4, 0.29, 2093, 2.0, 0.6, {0.12, 0.001, 0.07, -0.2});
    bell(s, 0.47, 0.22, 2637, 2.0, 0.6, {0.1, 0.001, 0.06, 0.2});
    return s;
}

// The guardian's bolt, 1 s: a bright crack falling into a zing, a soft
// low boom of thunder rolling off, and a sparkle where it struck.
Sound ruvoFlash(uint32_t rate)
{
    Sound s(rate, 1.0);
    noise(s, 0.0, 0.05, Filter::High, 3000, 3000, 0.7, {0.9, 0.0003, 0.008}, 781);
    partial(s, 0.0, 0.3, 2400, 500, {0.3, 0.002, 0.08});
    Noise crackle(782);
    for (int i = 0; i < 8; ++i)
        noise(s, crackle.between(0.0, 0.15), 0.01, Filter::High, 4000, 4000, 0.7,
              {0.35, 0.0002, 0.002, crackle.between(-0.4, 0.4)}, 783 + uint32_t(i));
    noise(s, 0.02, 0.95, Filter::Low, 500, 120, 0.8, {1.1, 0.03, 0.25}, 791);
    partial(s, 0.02, 0.7, 95, 50, {0.5, 0.01, 0.2});
    bell(s, 0.06, 0.5, 1568, 3.0, 1.0, {0.15, 0.002, 0.14, 0.25});
    return s;
}

// A totem's fire caught, 1.3 s: a whoosh of flame swelling up, its crackle,
// a hide drum's low beat and a warm chime over it.
Sound totemActivated(uint32_t rate)
{
    Sound s(rate, 1.3);
    noise(s, 0.0, 1.25, Filter::Band, 300, 1600, 0.8, {0.7, 0.22, 0.3}, 801);
    noise(s, 0.1, 1.15, Filter::Low, 900, 400, 0.7, {0.4, 0.2, 0.4}, 802);
    Noise crackle(803);
    for (int i = 0; i < 14; ++i) {
        const double at = crackle.between(0.15, 1.1);
        noise(s, at, 0.012, Filter::Band, 3500, 3500, 2.0, {0.3 * (1.25 - at), 0.0003, 0.002, crackle.between(-0.5, 0.5)},
              804 + uint32_t(i));
    }
    partial(s, 0.2, 0.5, 110, 70, {0.6, 0.002, 0.14});
    noise(s, 0.2, 0.06, Filter::Low, 600, 300, 0.8, {0.3, 0.001, 0.02}, 821);
    bell(s, 0.24, 1.05, 587, 2.0, 1.0, {0.18, 0.003, 0.35, -0.2});
    bell(s, 0.3, 0.99, 880, 2.0, 0.8, {0.14, 0.003, 0.3, 0.2});
    return s;
}

// A fish leaping, 0.5 s: a little plop as it jumps, a small splash and a
// smaller plop as it falls back in, a drip.
Sound lakeFish(uint32_t rate)
{
    Sound s(rate, 0.5);
    partial(s, 0.0, 0.08, 450, 1200, {0.6, 0.002, 0.03});
    noise(s, 0.0, 0.15, Filter::Band, 2200, 1400, 1.0, {0.25, 0.003, 0.035}, 831);
    partial(s, 0.24, 0.08, 550, 1500, {0.45, 0.002, 0.025});
    noise(s, 0.24, 0.22, Filter::Band, 2600, 1200, 1.0, {0.3, 0.003, 0.05}, 832);
    partial(s, 0.38, 0.07, 900, 2000, {0.15, 0.002, 0.02, 0.2});
    return s;
}

} // namespace

const std::vector<Effect>& effects()
{
    static const std::vector<Effect> all = {
        {"button_push", false, buttonPush},
        {"window_appear", false, [](uint32_t rate) { return windowSound(rate, true); }},
        {"window_disappear", false, [](uint32_t rate) { return windowSound(rate, false); }},
        {"dialog_open", false, [](uint32_t rate) { return dialogSound(rate, true); }},
        {"dialog_close", false, [](uint32_t rate) { return dialogSound(rate, false); }},
        {"construct_finish", false, constructFinish},
        {"construct_repair_loop", true, constructRepairLoop},
        {"construct_repair", false, constructRepair},
        {"problem", false, problem},
        {"oroshenie", false, oroshenie},
        {"worker_chopping_tree", false, choppingTree},
        {"worker_kirka", false, kirka},
        {"worker_fishing_1", false, fishing1},
        {"worker_fishing_2", false, fishing2},
        {"worker_ask_help", false, askHelp},
        {"worker_thanks", false, thanks},
        {"worker_open_chest", false, openChest},
        {"bandit_talk", false, banditTalk},
        {"indus_talk", false, indusTalk},
        {"quarry_crane", false, quarryCrane},
        {"arable_donkey", false, arableDonkey},
        {"praying", false, praying},
        {"shaman_pray", false, shamanPray},
        {"trader_hey1", false, traderHey1},
        {"trader_hey2", false, traderHey2},
        {"trader_trade", false, traderTrade},
        {"building_destroy", false, buildingDestroy},
        {"drop", false, drop},
        {"drop_take", false, dropTake},
        {"drop_effect", false, dropEffect},
        {"baton_flash", false, batonFlash},
        {"time_coin_up", false, timeCoinUp},
        {"time_is_up_start", false, timeIsUpStart},
        {"time_is_up_end", false, timeIsUpEnd},
        {"firework_1", false, firework},
        {"ghost_kick", false, [](uint32_t rate) { return ghostKick(rate, false); }},
        {"ghost_kick2", false, [](uint32_t rate) { return ghostKick(rate, true); }},
        {"ghost_damage", false, ghostDamage},
        {"ruvo_flash", false, ruvoFlash},
        {"totem_activated", false, totemActivated},
        {"lake_fish", false, lakeFish},
        {"ambient_sea", true, ambientSea},
        {"ambient_birds", true, ambientBirds},
    };
    return all;
}

} // namespace datagen
