/*
 * Reads lines to speak from a key;text CSV and speaks them with eSpeak NG. spokenRows keeps the
 * rows whose key starts with a prefix, turning escapes into spaces and dropping '^' colour codes.
 * Speaker starts eSpeak in synchronous mode with collect as its callback, so espeak_Synth's
 * samples land in the vector passed as user_data. say then resamples them to the requested rate
 * into a sound with identical left and right channels. A failure is recorded in m_error, and
 * m_rate is set only once setup succeeds.
 */
#include "tools/datagen/Voices.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace datagen {

namespace {

// The callback's samples go to the vector its synthesis names.
int collect(short* samples, int count, espeak_EVENT* events)
{
    // Returning 0 lets synthesis carry on; empty calls are ignored.
    if (samples == nullptr || count <= 0 || events == nullptr)
        return 0;
    // user_data is the address of the vector that say passed to espeak_Synth.
    auto* out = static_cast<std::vector<short>*>(events->user_data);
    if (out != nullptr)
        out->insert(out->end(), samples, samples + count);
    return 0;
}

} // namespace

std::vector<std::pair<std::string, std::string>> spokenRows(const std::string& csv, const std::string& prefix)
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t split = line.find(';');
        // Skips lines without a ';' and lines whose key does not start with the prefix. The split
        // check also stops a ';' inside the prefix from cutting the key short.
        if (split == std::string::npos || line.compare(0, prefix.size(), prefix) != 0 || split < prefix.size())
            continue;
        std::string text;
        const std::string value = line.substr(split + 1);
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                const char next = value[++i];
                // "\n", "\r" and "\t" become spaces; any other escaped character is kept as
                // itself, so "\;" gives ";".
                text += next == 'n' || next == 'r' || next == 't' ? ' ' : next;
            } else if (value[i] == '^') {
                // "^" and the three digits of a colour, or "^" alone.
                while (i + 1 < value.size() && std::isdigit(static_cast<unsigned char>(value[i + 1])))
                    ++i;
            } else {
                text += value[i];
            }
        }
        // Rows that are empty or only spaces after cleaning are dropped.
        if (text.find_first_not_of(' ') != std::string::npos)
            rows.emplace_back(line.substr(0, split), text);
    }
    return rows;
}

Speaker::Speaker()
{
    // Synchronous mode returns eSpeak's own sample rate; a failure leaves m_rate unset, so the
    // destructor does nothing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        m_error = "eSpeak NG could not start (is espeak-ng-data installed?)";
        return;
    }
    espeak_SetSynthCallback(collect);
    if (espeak_SetVoiceByName("en") != EE_OK) {
        m_error = "eSpeak NG has no English voice";
        // Terminated here because m_rate is still unset and the destructor would skip it.
        espeak_Terminate();
        return;
    }
    // A storyteller: a little slower and lower than the default.
    espeak_SetParameter(espeakRATE, 150, 0);
    espeak_SetParameter(espeakPITCH, 40, 0);
    // Set last, so a non-zero rate means the whole setup succeeded.
    m_rate = rate;
}

Speaker::~Speaker()
{
    if (m_rate > 0)
        espeak_Terminate();
}

bool Speaker::say(const std::string& text, uint32_t rate, Sound& sound)
{
    if (!ready())
        return false;
    std::vector<short> spoken;
    // The size passed includes the terminating null. &spoken reaches collect as user_data.
    const espeak_ERROR result = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                             nullptr, &spoken);
    if (result != EE_OK || spoken.empty()) {
        m_error = "eSpeak NG said nothing for \"" + text + "\"";
        return false;
    }
    // Linear steps from eSpeak's rate to ours.
    const double step = double(m_rate) / double(rate);
    const size_t frames = size_t(double(spoken.size()) / step);
    sound = Sound();
    sound.rate = rate;
    sound.left.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double at = double(i) * step;
        // Both indices are clamped to the last sample, so the final frames repeat it.
        const size_t a = std::min(size_t(at), spoken.size() - 1);
        const size_t b = std::min(a + 1, spoken.size() - 1);
        const double t = at - double(a);
        // Dividing by 32768 maps the 16-bit samples into -1..1.
        sound.left[i] = float((spoken[a] * (1.0 - t) + spoken[b] * t) / 32768.0);
    }
    sound.right = sound.left;
    return true;
}

} // namespace datagen
