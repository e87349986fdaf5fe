// The generated sounds: the score reader, the seam of a rendered loop, and
// effects that are more than a tone.
#include "tools/datagen/Effects.h"
#include "tools/datagen/Score.h"
#include "tools/datagen/ScoreSynth.h"
#include "tools/datagen/Sound.h"
#include "tools/datagen/Voices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace datagen;

namespace {

constexpr const char* kScore = R"(# two parts
tempo 120
meter 4/4
loop
part lead 73 volume 90 pan -20
part kit drums
lead: v80 c4:4 e4 g4:8 f#4 bb3:4 | c4+e4+g4:2 - |
lead: ( c5:8 r )x2 a4:2. r:4 # a comment after a note
kit: 36:4 38 36 38
)";

TEST(ScoreReader, ReadsPartsNotesChordsHoldsAndRepeats)
{
    Score score;
    std::string error;
    ASSERT_TRUE(readScore(kScore, score, error)) << error;
    EXPECT_EQ(score.tempo, 120.0);
    EXPECT_TRUE(score.loop);
    ASSERT_EQ(score.parts.size(), 2u);
    const ScorePart& lead = score.parts[0];
    EXPECT_EQ(lead.program, 73);
    EXPECT_EQ(lead.volume, 90);
    EXPECT_EQ(lead.pan, -20);
    EXPECT_TRUE(score.parts[1].drums);

    const uint32_t quarter = Score::kTicksPerWhole / 4;
    ASSERT_GE(lead.notes.size(), 8u);
    EXPECT_EQ(lead.notes[0].key, 60);
    EXPECT_EQ(lead.notes[0].velocity, 80);
    EXPECT_EQ(lead.notes[1].start, quarter);  // the length carries on
    EXPECT_EQ(lead.notes[1].key, 64);
    EXPECT_EQ(lead.notes[3].key, 66);  // f#4: the '#' of a note is no comment
    EXPECT_EQ(lead.notes[3].length, quarter / 2);
    EXPECT_EQ(lead.notes[4].key, 58);
    // The chord's three notes start together and are held a second half.
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_EQ(lead.notes[i].start, 4 * quarter);
        EXPECT_EQ(lead.notes[i].length, 4 * quarter);
    }
    // The repeated eighth, then the dotted half.
    ASSERT_EQ(lead.notes.size(), 11u);
    EXPECT_EQ(lead.notes[8].start, 8 * quarter);
    EXPECT_EQ(lead.notes[9].start, 9 * quarter);
    EXPECT_EQ(lead.notes[9].key, 72);
    EXPECT_EQ(lead.notes[10].start, 10 * quarter);
    EXPECT_EQ(lead.notes[10].length, 3 * quarter);
    EXPECT_EQ(lead.length, 14 * quarter);
    EXPECT_EQ(score.length(), 14 * quarter);
    EXPECT_DOUBLE_EQ(score.secondsOf(score.length()), 7.0);
}

TEST(ScoreReader, SaysWhereAMalformedScoreGoesWrong)
{
    const struct {
        const char* text;
        const char* line;
        const char* says;
    } cases[] = {
        {"tempo fast\n", "line 1:", "tempo"},
        {"part a 0\nb: c4\n", "line 2:", "no part named \"b\""},
        {"part a 0\na: c4 h4\n", "line 2:", "\"h4\""},
        {"part a 0\na: c4:3\n", "line 2:", "a length is"},
        {"part a 0\na: c4:4 a9:8 c4\n", "line 2:", "\"a9:8\""},
        {"meter 4/4\npart a 0\na: c4:4 d4 e4 |\n", "line 3:", "bar line falls 1440 ticks into bar 1"},
        {"part a 0\na: ( c4:4 c4\n", "at the end:", "never closed"},
        {"part a 0\na: c4 )x2\n", "line 2:", "no \"(\""},
        {"part a 0\na: - c4\n", "line 2:", "nothing to hold"},
        {"part a 0\npart a 1\n", "line 2:", "declared twice"},
        {"part a 200\n", "line 1:", "program"},
        {"part a 0 pan 99\n", "line 1:", "pan 99"},
        {"part a 0\na: v0 c4\n", "line 2:", "velocity"},
        {"part a 0\na: ( ( ( ( r:1 )x64 )x64 )x64 )x64\n", "line 2:", "longer than 256 bars"},
        {"tempo 100\n", "at the end:", "no notes"},
        {"", "at the end:", "no notes"},
    };
    for (const auto& c : cases) {
        Score score;
        std::string error;
        EXPECT_FALSE(readScore(c.text, score, error)) << c.text;
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
}

// How far a sample of the left channel is from where the two before it
// were heading: small where a sound flows on, large at a break.
double jolt(const Sound& sound, size_t i)
{
    const size_t n = sound.frames();
    const double a = sound.left[(i + n - 2) % n], b = sound.left[(i + n - 1) % n];
    return std::fabs(sound.left[i % n] - (2.0 * b - a));
}

// The largest jolt between two frames.
double largestJolt(const Sound& sound, size_t from, size_t to)
{
    double largest = 0.0;
    for (size_t i = from; i < to; ++i)
        largest = std::max(largest, jolt(sound, i));
    return largest;
}

TEST(ScoreSynth, ALoopComesRoundWithoutABreak)
{
    // Low sustained strings: they still sound in full when the piece ends.
    Score score;
    std::string error;
    ASSERT_TRUE(readScore("tempo 120\nloop\npart s 48 reverb 90\ns: c3+g3+e4:1 d3+a3+f4:1\n", score, error))
        << error;
    Sound sound;
    ASSERT_TRUE(ScoreSynth(RUVO_SOUNDFONT, 44100).render(score, sound, error)) << error;
    ASSERT_EQ(sound.frames(), 44100u * 4u);
    const size_t n = sound.frames();
    // Coming round from the last frame to the first jolts the sound no more
    // than it flows within its last tenth of a second.
    const double within = largestJolt(sound, n - 4410, n);
    EXPECT_GT(within, 0.0);
    EXPECT_LE(std::max(jolt(sound, n), jolt(sound, n + 1)), within);
}

TEST(SoundLoops, FoldingAddsTheTailOntoTheStart)
{
    Sound sound(100, 0.13);
    for (size_t i = 0; i < sound.frames(); ++i)
        sound.left[i] = sound.right[i] = float(i);
    foldLoop(sound, 10);
    ASSERT_EQ(sound.frames(), 10u);
    EXPECT_EQ(sound.left[0], 0.0f + 10.0f);
    EXPECT_EQ(sound.left[2], 2.0f + 12.0f);
    EXPECT_EQ(sound.left[3], 3.0f);

    // A cross-fade starts the loop where its end left off.
    Sound steady(100, 0.15);
    for (size_t i = 0; i < steady.frames(); ++i)
        steady.left[i] = steady.right[i] = float(i % 7);
    crossfadeLoop(steady, 10);
    ASSERT_EQ(steady.frames(), 10u);
    EXPECT_FLOAT_EQ(steady.left[0], float(10 % 7));
}

// How strong the frequency is in the sound, by a plain Fourier sum over all
// of it (a short sound starts and ends in silence: no window is needed, and
// one would hide the strike at its start).
double strength(const std::vector<float>& samples, uint32_t rate, double frequency)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        re += samples[i] * std::cos(2.0 * M_PI * frequency * double(i) / rate);
        im += samples[i] * std::sin(2.0 * M_PI * frequency * double(i) / rate);
    }
    return std::hypot(re, im);
}

// The share of the sound's power (in 25 Hz steps up to 10 kHz) that lies
// within 100 Hz of its strongest frequency: all of it for a pure tone.
double strongestShare(const std::vector<float>& samples, uint32_t rate)
{
    std::vector<double> power;
    for (double f = 25.0; f <= 10000.0; f += 25.0)
        power.push_back(std::pow(strength(samples, rate, f), 2.0));
    const size_t top = size_t(std::max_element(power.begin(), power.end()) - power.begin());
    double near = 0.0, total = 0.0;
    for (size_t i = 0; i < power.size(); ++i) {
        total += power[i];
        near += i + 4 >= top && i <= top + 4 ? power[i] : 0.0;
    }
    return near / total;
}

const Effect& effectNamed(const std::string& name)
{
    for (const Effect& effect : effects()) {
        if (effect.name == name)
            return effect;
    }
    ADD_FAILURE() << name;
    return effects().front();
}

TEST(Effects, AChopAndAStrikeOnStoneAreNoTones)
{
    const uint32_t rate = 22050;
    const Sound chop = effectNamed("worker_chopping_tree").make(rate);
    const Sound strike = effectNamed("worker_kirka").make(rate);
    // Short enough for a frame of a work animation.
    EXPECT_LT(chop.frames(), rate / 4);
    EXPECT_LT(strike.frames(), rate / 2);
    // Their power spreads over many frequencies, where a tone's is all in one.
    Sound tone(rate, 0.2);
    for (size_t i = 0; i < tone.frames(); ++i)
        tone.left[i] = float(std::sin(2.0 * M_PI * 190.0 * double(i) / rate) * std::exp(-double(i) / (0.05 * rate)));
    EXPECT_GT(strongestShare(tone.left, rate), 0.9);
    EXPECT_LT(strongestShare(chop.left, rate), 0.6) << strongestShare(chop.left, rate);
    EXPECT_LT(strongestShare(strike.left, rate), 0.6) << strongestShare(strike.left, rate);
    // The chop is dull, the strike bright.
    const auto low = [&](const Sound& s) { return strength(s.left, rate, 200.0) + strength(s.left, rate, 450.0); };
    const auto high = [&](const Sound& s) { return strength(s.left, rate, 2350.0) + strength(s.left, rate, 3700.0); };
    EXPECT_GT(low(chop), high(chop));
    EXPECT_GT(high(strike), low(strike));
}

// A one-shot effect is heard and has died away by its end: one that rings
// past its length would be cut off with a click.
TEST(Effects, TheOneShotsSoundAndDieAwayBeforeTheirEnd)
{
    const uint32_t rate = 22050;
    for (const Effect& effect : effects()) {
        if (effect.loop)
            continue;
        const Sound sound = effect.make(rate);
        const size_t n = sound.frames(), tail = 3;
        ASSERT_GT(n, tail) << effect.name;
        float peak = 0.0f, end = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const float level = std::max(std::abs(sound.left[i]), std::abs(sound.right[i]));
            peak = std::max(peak, level);
            if (i >= n - tail)
                end = std::max(end, level);
        }
        EXPECT_GT(peak, 0.05f) << effect.name;
        EXPECT_LT(end, peak * 0.02f) << effect.name;
    }
}

TEST(Effects, TheLoopingOnesComeRoundWithoutABreak)
{
    for (const Effect& effect : effects()) {
        if (!effect.loop)
            continue;
        const Sound sound = effect.make(22050);
        const size_t n = sound.frames();
        ASSERT_GT(n, 22050u) << effect.name;
        EXPECT_LE(std::max(jolt(sound, n), jolt(sound, n + 1)), largestJolt(sound, n - 2205, n) + 1e-6) << effect.name;
    }
}

} // namespace

// The subtitles are read as they are said: only the rows of the prefix, the
// line breaks as blanks, the colour markup gone; a row with nothing to say
// is no voice.
TEST(Voices, SubtitleRowsReadAsTheyAreSaid)
{
    const std::string csv = "app_name;Ruvo\r\n"
                            "cmx_intro_1;We came\\nby sea.\r\n"
                            "cmx_intro_2;^974Gold^ and \\\\ stone\r\n"
                            "cmx_empty;\\n\r\n"
                            "cmx_;no picture\r\n"
                            "cmx_last;No line end";
    const auto rows = datagen::spokenRows(csv, "cmx_");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::make_pair(std::string("cmx_intro_1"), std::string("We came by sea.")));
    EXPECT_EQ(rows[1].second, "Gold and \\ stone");
    EXPECT_EQ(rows[2], std::make_pair(std::string("cmx_"), std::string("no picture")));
    EXPECT_EQ(rows[3].second, "No line end");
}
