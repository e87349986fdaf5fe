// The comics' voice-overs: each subtitle of the strings file spoken by
// eSpeak NG into a sound of its own.
#pragma once

#include "tools/datagen/Sound.h"

#include <string>
#include <utility>
#include <vector>

namespace datagen {

// The rows of a strings file ("key;value", CR LF or LF) whose key starts
// with the prefix, the value's escapes "\n", "\r" and "\t" read as blanks
// and "^" markup dropped, so that the text reads as it is said.
std::vector<std::pair<std::string, std::string>> spokenRows(const std::string& csv, const std::string& prefix);

// Speaks English texts, one at a time (eSpeak NG keeps one state for the
// whole process). A voice that could not start says so in error().
class Speaker {
public:
    Speaker();
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    bool ready() const { return m_rate > 0; }
    const std::string& error() const { return m_error; }
    // The text spoken at `rate` frames a second, the same on both channels;
    // false with error() set when nothing was said.
    bool say(const std::string& text, uint32_t rate, Sound& sound);

private:
    int m_rate = 0;  // eSpeak NG's own sample rate
    std::string m_error;
};

} // namespace datagen
