/*
 * Reads the score text format into a Score. readScore clears the score, passes each line to a
 * Reader, and then calls finish, which rejects repeats left open and a score of zero length. A
 * line whose first word ends in ':' writes notes into the part it names; any other non-empty line
 * is a header setting. Each declared part has a PartPen at the same index in m_pens, holding that
 * part's position, current length and velocity, the notes struck by the previous word (for '-'),
 * and its open repeats. An error names the failing word first, and readScore then puts the line
 * number in front of it.
 */
#include "tools/datagen/Score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>

namespace datagen {

namespace {

// Bounds that keep a slip of the pen (a repeat in a repeat in a repeat) from
// making a piece of hours.
constexpr uint32_t kLongest = 256 * Score::kTicksPerWhole;
constexpr size_t kMostNotes = 100000;

// The whole word must be consumed, so "4x" fails. from_chars also rejects a leading '+' and any
// value that overflows int. The empty-word check keeps "" from counting as a number.
bool toInt(const std::string& word, int& value)
{
    const char* end = word.data() + word.size();
    auto [at, failure] = std::from_chars(word.data(), end, value);
    return failure == std::errc() && at == end && !word.empty();
}

// Requiring eof after the read rejects trailing characters, so "120" passes and "120bpm" fails.
bool toNumber(const std::string& word, double& value)
{
    std::istringstream in(word);
    in >> value;
    return !in.fail() && in.eof();
}

// "4", "8.", "8t": the ticks of a length, 0 when the word is none.
uint32_t lengthOf(const std::string& word)
{
    std::string digits = word;
    char mark = 0;
    if (!digits.empty() && (digits.back() == '.' || digits.back() == 't')) {
        mark = digits.back();
        digits.pop_back();
    }
    int denominator = 0;
    // Only powers of two from 1 to 64 are accepted; d & (d - 1) is zero just for powers of two.
    // With 1920 ticks to a whole note, every accepted length is a whole number of ticks, e.g. "64"
    // gives 30.
    if (!toInt(digits, denominator) || denominator <= 0 || denominator > 64 || (denominator & (denominator - 1)) != 0)
        return 0;
    // For example, "8." gives 1920 / 8 = 240 ticks, then 240 * 3 / 2 = 360; "8t" gives 240 * 2 / 3
    // = 160.
    uint32_t ticks = Score::kTicksPerWhole / uint32_t(denominator);
    if (mark == '.')
        ticks = ticks * 3 / 2;
    else if (mark == 't')
        ticks = ticks * 2 / 3;
    return ticks;
}

// "c4", "F#5", "bb3" or a key number "36"; -1 when the word is none.
int keyOf(const std::string& word)
{
    int number = 0;
    if (toInt(word, number))
        return number >= 0 && number <= 127 ? number : -1;
    // Semitones above C for each letter, indexed by letter - 'a'. The letter is lowercased, so
    // "F#5" is read, but the flat sign must be a lowercase 'b'.
    static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (word.empty())
        return -1;
    const char letter = char(std::tolower(static_cast<unsigned char>(word[0])));
    if (letter < 'a' || letter > 'g')
        return -1;
    int key = kSemitones[letter - 'a'];
    size_t at = 1;
    if (at < word.size() && (word[at] == '#' || word[at] == 'b')) {
        key += word[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    if (!toInt(word.substr(at), octave) || octave < 0 || octave > 9)
        return -1;
    // Octave 4 sits at 60, so c4 = 0 + 12 * 5 = 60 and "bb3" = 11 - 1 + 48 = 58. The range check
    // below turns g#9 (128) into -1.
    key += 12 * (octave + 1);
    return key >= 0 && key <= 127 ? key : -1;
}

// Where a part's writing stands between its lines.
struct PartPen {
    // The tick where the next word is written. It starts at 0 and grows with every note, rest,
    // hold and repeat.
    uint32_t at = 0;
    // A quarter note, 480 ticks, until a ":<length>" changes it.
    uint32_t length = Score::kTicksPerWhole / 4;
    uint8_t velocity = 90;
    // Index into part.notes of the first note of the last chord struck; a count of 0 means '-' has
    // nothing to extend.
    size_t lastWordFirst = 0;  // the notes the previous word struck
    size_t lastWordCount = 0;
    // An open "(": the note count and tick at which it opened. The matching ")x<n>" copies
    // everything from there on.
    struct Group {
        size_t firstNote;
        uint32_t start;
    };
    std::vector<Group> groups;
};

// Holds the pens parallel to m_score.parts. declarePart grows both together, so a part's index
// finds its pen.
class Reader {
public:
    explicit Reader(Score& score) : m_score(score) {}

    bool line(const std::string& text, std::string& error);
    bool finish(std::string& error);

private:
    bool header(const std::vector<std::string>& words, std::string& error);
    bool declarePart(const std::vector<std::string>& words, std::string& error);
    bool word(ScorePart& part, PartPen& pen, const std::string& text, std::string& error);
    bool notes(ScorePart& part, PartPen& pen, const std::string& text, std::string& error);
    ScorePart* partNamed(const std::string& name);

    Score& m_score;
    std::vector<PartPen> m_pens;
};

ScorePart* Reader::partNamed(const std::string& name)
{
    for (ScorePart& part : m_score.parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

bool Reader::line(const std::string& text, std::string& error)
{
    // A comment starts at a '#' that begins a word: "f#4" is a note.
    size_t comment = text.find('#');
    // Skips any '#' that follows a non-space, so a sharp inside a note is not taken for a comment.
    while (comment != std::string::npos && comment > 0 && !std::isspace(static_cast<unsigned char>(text[comment - 1])))
        comment = text.find('#', comment + 1);
    std::istringstream in(text.substr(0, comment));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (words.empty())
        return true;
    // words is non-empty here, so back() is valid. Without a trailing ':' the line is a setting.
    if (words[0].back() != ':')
        return header(words, error);
    ScorePart* part = partNamed(words[0].substr(0, words[0].size() - 1));
    if (part == nullptr) {
        error = "no part named \"" + words[0].substr(0, words[0].size() - 1) + "\" was declared";
        return false;
    }
    // The pointer difference gives the part's index, and the pen at that index belongs to it.
    // parts is not resized while a part line is read, so the pointer stays valid.
    PartPen& pen = m_pens[size_t(part - m_score.parts.data())];
    for (size_t i = 1; i < words.size(); ++i) {
        if (!word(*part, pen, words[i], error)) {
            error = "\"" + words[i] + "\": " + error;
            return false;
        }
    }
    return true;
}

bool Reader::header(const std::vector<std::string>& words, std::string& error)
{
    const std::string& key = words[0];
    if (key == "part")
        return declarePart(words, error);
    if (key == "loop" && words.size() == 1) {
        m_score.loop = true;
        return true;
    }
    // On a value that fails the range check, the line is rejected and parsing stops.
    if (key == "tempo" && words.size() == 2 && toNumber(words[1], m_score.tempo) && m_score.tempo >= 20.0 &&
        m_score.tempo <= 400.0)
        return true;
    if (key == "tail" && words.size() == 2 && toNumber(words[1], m_score.tail) && m_score.tail >= 0.0 &&
        m_score.tail <= 10.0)
        return true;
    if (key == "meter" && words.size() == 2) {
        const size_t slash = words[1].find('/');
        int beats = 0;
        // "4/4" gives a beat of 480 and a bar of 4 * 480 = 1920; "6/8" gives 6 * 240 = 1440.
        // Without a '/', beat stays 0 and the setting is rejected.
        const uint32_t beat = slash == std::string::npos ? 0 : lengthOf(words[1].substr(slash + 1));
        if (toInt(words[1].substr(0, slash), beats) && beats > 0 && beats <= 32 && beat > 0) {
            m_score.barTicks = uint32_t(beats) * beat;
            return true;
        }
    }
    error = "\"" + key + "\" is no setting of a score, or its value is wrong";
    return false;
}

bool Reader::declarePart(const std::vector<std::string>& words, std::string& error)
{
    // Name and program, then name/value pairs, so the word count must be odd and at least 3.
    if (words.size() < 3 || words.size() % 2 == 0) {
        error = "a part is declared as: part <name> <program or drums> [volume|pan|reverb|chorus <value>]...";
        return false;
    }
    if (partNamed(words[1]) != nullptr) {
        error = "the part \"" + words[1] + "\" is declared twice";
        return false;
    }
    ScorePart part;
    part.name = words[1];
    if (words[2] == "drums")
        part.drums = true;
    else if (!toInt(words[2], part.program) || part.program < 0 || part.program > 127) {
        error = "the program of part \"" + part.name + "\" is not a number 0-127";
        return false;
    }
    for (size_t i = 3; i + 1 < words.size(); i += 2) {
        int value = 0;
        int* field = words[i] == "volume" ? &part.volume
                     : words[i] == "pan"  ? &part.pan
                     : words[i] == "reverb" ? &part.reverb
                     : words[i] == "chorus" ? &part.chorus
                                            : nullptr;
        // pan takes -64..63; the other settings take 0..127. An unknown name gives a null field
        // and fails.
        const int low = field == &part.pan ? -64 : 0, high = field == &part.pan ? 63 : 127;
        if (field == nullptr || !toInt(words[i + 1], value) || value < low || value > high) {
            error = "\"" + words[i] + " " + words[i + 1] + "\" is no setting of a part, or its value is wrong";
            return false;
        }
        *field = value;
    }
    m_score.parts.push_back(part);
    // Adds the pen together with its part to keep the two vectors index-aligned.
    m_pens.emplace_back();
    return true;
}

bool Reader::word(ScorePart& part, PartPen& pen, const std::string& text, std::string& error)
{
    if (text == "|") {
        // For example, with barTicks 1920 and pen.at 2400, the error reads "falls 480 ticks into
        // bar 2". With no meter, bar lines are not checked.
        if (m_score.barTicks != 0 && pen.at % m_score.barTicks != 0) {
            error = "the bar line falls " + std::to_string(pen.at % m_score.barTicks) + " ticks into bar " +
                    std::to_string(pen.at / m_score.barTicks + 1);
            return false;
        }
        return true;
    }
    if (text == "(") {
        pen.groups.push_back(PartPen::Group{part.notes.size(), pen.at});
        return true;
    }
    // Any word starting with ')' must be exactly ")x" followed by a count of 1 to 64.
    if (text[0] == ')') {
        int times = 0;
        if (text.size() < 3 || text[1] != 'x' || !toInt(text.substr(2), times) || times < 1 || times > 64) {
            error = "a repeat closes with \")x<times>\"";
            return false;
        }
        if (pen.groups.empty()) {
            error = "no \"(\" opens this repeat";
            return false;
        }
        const PartPen::Group group = pen.groups.back();
        pen.groups.pop_back();
        const uint32_t span = pen.at - group.start;
        const size_t end = part.notes.size();
        // The limits are checked in 64 bits before copying, so a large count cannot overflow or
        // allocate before being refused.
        if (uint64_t(pen.at) + uint64_t(span) * uint64_t(times - 1) > kLongest ||
            end + (end - group.firstNote) * size_t(times - 1) > kMostNotes) {
            error = "the repeat makes the part longer than 256 bars of 4/4 or 100000 notes";
            return false;
        }
        // Copy t is shifted by t spans. Nested repeats have already appended their copies, so an
        // outer repeat includes them. For example, a span of 480 with ")x3" adds copies at +480
        // and +960.
        for (int t = 1; t < times; ++t) {
            for (size_t i = group.firstNote; i < end; ++i) {
                ScoreNote note = part.notes[i];
                note.start += span * uint32_t(t);
                part.notes.push_back(note);
            }
        }
        pen.at += span * uint32_t(times - 1);
        // A '-' right after a repeat finds nothing to hold.
        pen.lastWordCount = 0;
        return true;
    }
    // A lone "v" is not a velocity; it falls through to notes, where it fails as a pitch.
    if (text[0] == 'v' && text.size() > 1) {
        int velocity = 0;
        if (!toInt(text.substr(1), velocity) || velocity < 1 || velocity > 127) {
            error = "a velocity is v1 to v127";
            return false;
        }
        pen.velocity = uint8_t(velocity);
        return true;
    }
    return notes(part, pen, text, error);
}

bool Reader::notes(ScorePart& part, PartPen& pen, const std::string& text, std::string& error)
{
    // A length given on a word applies to that word and stays in force afterwards.
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        pen.length = lengthOf(text.substr(colon + 1));
        if (pen.length == 0) {
            error = "a length is 1, 2, 4, 8, 16, 32 or 64, with \".\" for dotted or \"t\" for a triplet";
            return false;
        }
    }
    const std::string pitches = text.substr(0, colon);
    // A hold extends every note of the last chord by the current length, and the pen still
    // advances.
    if (pitches == "-") {
        if (pen.lastWordCount == 0) {
            error = "nothing to hold";
            return false;
        }
        for (size_t i = 0; i < pen.lastWordCount; ++i)
            part.notes[pen.lastWordFirst + i].length += pen.length;
    } else if (pitches == "r") {
        pen.lastWordCount = 0;
    } else {
        std::vector<int> keys;
        // Splits on '+'. An empty piece, as in "c4+" or a bare ":8", fails keyOf.
        for (size_t from = 0; from <= pitches.size();) {
            size_t plus = pitches.find('+', from);
            if (plus == std::string::npos)
                plus = pitches.size();
            const int key = keyOf(pitches.substr(from, plus - from));
            if (key < 0) {
                error = "not a note (c4, f#5, bb3, or a key number 0-127)";
                return false;
            }
            keys.push_back(key);
            from = plus + 1;
        }
        // Remembers this chord so a following '-' can lengthen it.
        pen.lastWordFirst = part.notes.size();
        pen.lastWordCount = keys.size();
        for (int key : keys)
            part.notes.push_back(ScoreNote{pen.at, pen.length, uint8_t(key), pen.velocity});
    }
    // Rests and holds advance the pen as well, so they count toward the part's length.
    pen.at += pen.length;
    part.length = std::max(part.length, pen.at);
    // Checked after each word, so going past the limit ends the read.
    if (pen.at > kLongest || part.notes.size() > kMostNotes) {
        error = "the part is longer than 256 bars of 4/4 or 100000 notes";
        return false;
    }
    return true;
}

bool Reader::finish(std::string& error)
{
    for (size_t i = 0; i < m_pens.size(); ++i) {
        if (!m_pens[i].groups.empty()) {
            error = "a repeat of part \"" + m_score.parts[i].name + "\" is never closed";
            return false;
        }
    }
    // length() counts rests too, so this rejects only a score in which no part has advanced.
    if (m_score.length() == 0) {
        error = "the score has no notes";
        return false;
    }
    return true;
}

} // namespace

uint32_t Score::length() const
{
    // With no parts, the length is 0.
    uint32_t longest = 0;
    for (const ScorePart& part : parts)
        longest = std::max(longest, part.length);
    return longest;
}

bool readScore(const std::string& text, Score& score, std::string& error)
{
    // The score is reset first. On failure, it keeps whatever was read up to the failing line.
    score = Score();
    Reader reader(score);
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Lines are counted from 1, blank and comment lines included.
        ++number;
        if (!reader.line(line, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    if (!reader.finish(error)) {
        error = "at the end: " + error;
        return false;
    }
    return true;
}

} // namespace datagen
