#include "tools/datagen/ScoreSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace datagen {

namespace {

constexpr int kDrumChannel = 9;

struct Event {
    size_t frame;
    int on;  // note-offs before note-ons of the same frame
    int channel;
    int key;
    int velocity;
};

struct SettingsDeleter {
    void operator()(fluid_settings_t* settings) const { delete_fluid_settings(settings); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* synth) const { delete_fluid_synth(synth); }
};

// A player's hand: velocities that differ a little from note to note, the
// same at every build.
int humanised(int velocity, size_t index)
{
    uint32_t h = uint32_t(index) * 2654435761u;
    h ^= h >> 15;
    return std::clamp(velocity + int(h % 9) - 4, 1, 127);
}

// Where a non-looping piece has died away: past its last sample above a
// thousandth of its peak, with a short fade to silence.
void trimSilence(Sound& sound)
{
    float loudest = 0.0f;
    for (size_t i = 0; i < sound.frames(); ++i)
        loudest = std::max({loudest, std::fabs(sound.left[i]), std::fabs(sound.right[i])});
    size_t end = sound.frames();
    while (end > 0 && std::fabs(sound.left[end - 1]) < loudest * 1e-3f && std::fabs(sound.right[end - 1]) < loudest * 1e-3f)
        --end;
    const size_t fade = std::min(end, size_t(sound.rate / 50));
    for (size_t i = 0; i < fade; ++i) {
        const float w = float(i) / float(fade);
        sound.left[end - 1 - i] *= w;
        sound.right[end - 1 - i] *= w;
    }
    sound.left.resize(end);
    sound.right.resize(end);
}

} // namespace

bool ScoreSynth::render(const Score& score, Sound& out, std::string& error) const
{
    if (score.parts.size() > 16) {
        error = "a score has at most 16 parts";
        return false;
    }
    // FluidSynth's log is the process's: quietened once, whichever thread
    // plays first.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(new_fluid_settings());
    if (!settings) {
        error = "FluidSynth makes no settings";
        return false;
    }
    fluid_settings_setnum(settings.get(), "synth.sample-rate", double(m_rate));
    fluid_settings_setnum(settings.get(), "synth.gain", 0.5);
    // Only the instruments the score plays are read from the soundfont.
    fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.45);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.7);
    // The chorus costs time even when no part sends to it.
    const bool chorus = std::any_of(score.parts.begin(), score.parts.end(), [](const ScorePart& p) { return p.chorus > 0; });
    fluid_settings_setint(settings.get(), "synth.chorus.active", chorus ? 1 : 0);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
    if (!synth) {
        error = "FluidSynth makes no synthesiser";
        return false;
    }
    if (fluid_synth_sfload(synth.get(), m_soundfont.c_str(), 1) == FLUID_FAILED) {
        error = "the soundfont " + m_soundfont + " cannot be loaded (install fluid-soundfont-gm)";
        return false;
    }

    auto frameOf = [this](double seconds) { return size_t(std::lround(seconds * double(m_rate))); };
    // 1. Each part on its channel; the kit on MIDI's drum channel.
    std::vector<Event> events;
    int next = 0;
    for (const ScorePart& part : score.parts) {
        int channel = part.drums ? kDrumChannel : next++;
        if (channel == kDrumChannel && !part.drums)
            channel = next++;
        if (!part.drums)
            fluid_synth_program_change(synth.get(), channel, part.program);
        fluid_synth_cc(synth.get(), channel, 7, part.volume);
        fluid_synth_cc(synth.get(), channel, 10, part.pan + 64);
        fluid_synth_cc(synth.get(), channel, 91, part.reverb);
        fluid_synth_cc(synth.get(), channel, 93, part.chorus);
        for (size_t i = 0; i < part.notes.size(); ++i) {
            const ScoreNote& note = part.notes[i];
            const size_t on = frameOf(score.secondsOf(note.start));
            const size_t off = frameOf(score.secondsOf(note.start + note.length));
            events.push_back(Event{on, 1, channel, note.key, humanised(note.velocity, i)});
            events.push_back(Event{off, 0, channel, note.key, 0});
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.frame != b.frame ? a.frame < b.frame : a.on < b.on; });

    // 2. The piece and its tail, block by block between the events.
    out = Sound(m_rate, score.secondsOf(score.length()) + score.tail);
    const size_t length = frameOf(score.secondsOf(score.length()));
    size_t done = 0;
    auto renderTo = [&](size_t frame) {
        while (done < frame) {
            const int count = int(std::min<size_t>(frame - done, 4096));
            fluid_synth_write_float(synth.get(), count, out.left.data() + done, 0, 1, out.right.data() + done, 0, 1);
            done += size_t(count);
        }
    };
    for (const Event& e : events) {
        renderTo(std::min(e.frame, out.frames()));
        if (e.on != 0)
            fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
    renderTo(out.frames());

    // 3. A loop takes its ringing end back onto its start.
    if (score.loop)
        foldLoop(out, length);
    else
        trimSilence(out);
    return true;
}

} // namespace datagen
