// A player profile and its 190-byte save record.
#pragma once

#include <cstdint>

namespace velmara::filesystem {
class File;
class StorageFile;
} // namespace velmara::filesystem

namespace ruvo {

// The player's own sound and display settings, kept in the profile.
struct ProfileSettings {
    float musicVolume = 0.0f;
    float soundVolume = 0.0f;
    bool windowed = false;
    bool gameCursor = true;
};

// What a finished level reports: r0 its grade, r1..r16 the amounts that
// feed the profile's counters.
struct LevelResult {
    uint32_t r[17];
};

struct Profile {
    static constexpr unsigned kNameUnits = 12;
    static constexpr unsigned kLevelCount = 64;
    static constexpr unsigned kAchievementCount = 52;
    static constexpr unsigned kCounterCount = 20;
    static constexpr unsigned kRecordSize = 190;
    static constexpr unsigned kCheckedSize = 186;  // bytes under the CRC-32

    char16_t name[kNameUnits];
    int32_t levelResults[kLevelCount];
    bool achievements[kAchievementCount];
    uint32_t counters[kCounterCount];
    int32_t lastLevel;
    uint8_t statueStages[4];
    bool ceremonialIntroPending;
    float musicVolume;
    float soundVolume;
    bool windowed;
    bool gameCursor;
    bool changed;  // differs from its file; not saved
    // The number of the save file it is written to, 0 until it has one;
    // not saved.
    uint8_t fileNumber;

    void reset();

    // At most 11 characters; a longer name is cut at its last blank among
    // the first 12 units, when it has one.
    void setName(const char* utf8);
    void setSettings(const ProfileSettings& settings);
    ProfileSettings settings() const;
    void setLastLevel(int32_t index);
    void setStatueStages(const uint8_t stages[4]);
    void clearCeremonialIntro();
    void setAchievement(unsigned element);
    void raiseLevelResult(unsigned level, int32_t value);
    void addLevelResult(unsigned level, const LevelResult& result);
    // The 20 counters out of and into the profile.
    void copyCounters(uint32_t destination[kCounterCount]) const;
    void setCounters(const uint32_t source[kCounterCount]);
    void clearCounters();
    int sumGradesOverTwo() const;
    int highestEarnedOfFirstNine() const;

    // The save record of the profile as it stands, CRC-32 included.
    void writeRecord(uint8_t record[kRecordSize]) const;
    // Fills every field from a record; the record is not checked here.
    void readRecord(const uint8_t record[kRecordSize]);

    // The record's CRC-32 matches and it holds a name.
    static bool recordIsSound(const uint8_t record[kRecordSize]);
    // The file (open) holds exactly one sound record with a name.
    static bool checkRecord(velmara::filesystem::File& file);
    // The name at the start of the open file, whatever follows it, into
    // shown; false when the file shows none (it is empty, or ends before
    // the name does).
    static bool readName(velmara::filesystem::File& file, char16_t shown[kNameUnits]);
    // Reads the record at the start of the open file; false, and the
    // profile unchanged, when it cannot be read whole.
    bool load(velmara::filesystem::File& file);
    // Writes the record at the open file's position. changed is cleared
    // whether or not the write succeeded; the result says whether all of
    // the record was written.
    bool save(velmara::filesystem::StorageFile& file);
};

} // namespace ruvo
