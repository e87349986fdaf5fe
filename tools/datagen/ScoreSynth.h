// Plays a score (Score.h) through FluidSynth with a General MIDI soundfont
// into a sound: each part on a channel of its own with its program, volume,
// pan, reverb and chorus; a looping score comes out with its seam closed.
#pragma once

#include "tools/datagen/Score.h"
#include "tools/datagen/Sound.h"

#include <string>

namespace datagen {

class ScoreSynth {
public:
    ScoreSynth(std::string soundfont, uint32_t rate) : m_soundfont(std::move(soundfont)), m_rate(rate) {}

    // False with the reason in error when the synthesiser or the soundfont
    // cannot be had, or the score has more parts than channels.
    bool render(const Score& score, Sound& out, std::string& error) const;

private:
    std::string m_soundfont;
    uint32_t m_rate;
};

} // namespace datagen
