// The data set's music, written as scores in a small text format of our own
// and read into timed notes for the synthesiser (ScoreSynth.h).
//
// A score is read line by line; a word starting with '#' starts a comment.
//   tempo 104              quarter notes a minute
//   meter 4/4              optional: every '|' must then fall on a bar line
//   loop                   the piece repeats: what rings past its end is
//                          folded back onto its start
//   tail 2.5               seconds rendered past the end (default 2)
//   part lead 73 volume 90 pan -20 reverb 60 chorus 0
//                          a part named "lead" on General MIDI program 73;
//                          "drums" in place of the program takes the kit
//   lead: c5:4 e5 g5:8 ...  the part's notes, appended line after line
// A part's words: a note "c5", "f#4", "bb3" (c4 is MIDI key 60) or a key
// number "36", or notes sounding together "c4+e4+g4"; "r" a rest; "-" holds
// the notes before it for one more length; each may end in ":<length>",
// "4" a quarter, "8" an eighth, "2." a dotted half, "8t" a triplet eighth,
// and the length stays until the next one is given. "v<0-127>" sets the
// velocity of the notes after it; "(" ... ")x<n>" plays what it encloses n
// times; "|" is a bar line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct ScoreNote {
    uint32_t start = 0;   // ticks from the start of the piece
    uint32_t length = 0;  // ticks
    uint8_t key = 60;
    uint8_t velocity = 90;
};

struct ScorePart {
    std::string name;
    int program = 0;
    bool drums = false;
    int volume = 100;  // MIDI controller 7
    int pan = 0;       // -64 (left) .. 63 (right)
    int reverb = 40;   // MIDI controller 91
    int chorus = 0;    // MIDI controller 93
    std::vector<ScoreNote> notes;
    uint32_t length = 0;  // ticks up to the end of its last word
};

struct Score {
    static constexpr uint32_t kTicksPerWhole = 1920;

    double tempo = 120.0;
    uint32_t barTicks = 0;  // 0: no meter, bar lines unchecked
    bool loop = false;
    double tail = 2.0;
    std::vector<ScorePart> parts;

    // The end of the longest part.
    uint32_t length() const;
    double secondsOf(uint32_t ticks) const { return double(ticks) * 240.0 / (tempo * double(kTicksPerWhole)); }
};

// False with "line <n>: <what>" in error when the text is not a score.
bool readScore(const std::string& text, Score& score, std::string& error);

} // namespace datagen
