// The player profile record and its save record.
#include "game/app/Profile.h"

#include "engine/core/Crc.h"
#include "engine/core/Text.h"
#include "engine/filesystem/StorageFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ruvo {

namespace {

// Record offsets.
constexpr unsigned kLevelsAt = 24;
constexpr unsigned kAchievementsAt = 88;
constexpr unsigned kCountersAt = 95;
constexpr unsigned kLastLevelAt = 175;
constexpr unsigned kStagesAt = 176;
constexpr unsigned kIntroAt = 180;
constexpr unsigned kMusicAt = 181;
constexpr unsigned kSoundAt = 183;
constexpr unsigned kFlagsAt = 185;
constexpr unsigned kCrcAt = 186;

void put16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put32(uint8_t* at, uint32_t value)
{
    for (unsigned i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint16_t get16(const uint8_t* at)
{
    return uint16_t(at[0] | (at[1] << 8));
}

uint32_t get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Volume x 65535, truncated. Volumes come from the ini as the player wrote
// them; outside 0..1 the product would not fit the word, so they are held
// to that range first. A volume read back from its word, or from the ini's
// six decimals, can come out a few hundredths of a step short of it: the
// small allowance takes it back to the same word, where bare truncation
// wrote it one step lower at every start.
uint16_t volumeWord(float volume)
{
    if (!(volume > 0.0f))
        return 0;
    if (volume >= 1.0f)
        return 65535;
    return uint16_t(volume * 65535.0f + 0.05f);
}

// The volume a word stands for. A word holds every volume that writes it,
// a range 1/65535 wide whose bottom, the word over 65535, lies a little
// below most of them. The one read back has the fewest decimals: the
// volume as the ini wrote it (a default, a step of a slider, a number
// written by hand with up to four decimals), so that it comes back
// unchanged however often it is saved and loaded.
float volumeOfWord(uint16_t word)
{
    constexpr uint32_t kMostDecimals = 6;
    double scale = 1.0;
    for (uint32_t decimals = 0; decimals <= kMostDecimals; ++decimals, scale *= 10.0) {
        // From just below the range, up to the first volume past it.
        for (double step = std::max(0.0, std::floor((word - 1.0) / 65535.0 * scale));; ++step) {
            const float volume = float(step / scale);
            const uint16_t written = volumeWord(volume);
            if (written == word)
                return volume;
            if (written > word)
                break;
        }
    }
    return float(word / 65535.0);
}

} // namespace

void Profile::reset()
{
    std::memset(name, 0, sizeof(name));
    std::memset(levelResults, 0, sizeof(levelResults));
    std::memset(achievements, 0, sizeof(achievements));
    std::memset(counters, 0, sizeof(counters));
    lastLevel = -1;
    std::memset(statueStages, 0, sizeof(statueStages));
    ceremonialIntroPending = true;
    musicVolume = 0.0f;
    soundVolume = 0.0f;
    windowed = false;
    gameCursor = true;
    changed = false;
    fileNumber = 0;
}

void Profile::setName(const char* utf8)
{
    velmara::utf8ToWide(name, kNameUnits, utf8 ? utf8 : "");
    if (utf8 && velmara::utf8Length(utf8) >= kNameUnits) {
        for (int unit = kNameUnits - 1; unit >= 0; --unit) {
            if (name[unit] == u' ') {
                name[unit] = 0;
                break;
            }
        }
    }
    changed = true;
}

void Profile::setSettings(const ProfileSettings& settings)
{
    // Volumes are compared as the file holds them: the ini's text of the
    // same volume is not the same float.
    if (volumeWord(musicVolume) != volumeWord(settings.musicVolume)
        || volumeWord(soundVolume) != volumeWord(settings.soundVolume) || windowed != settings.windowed
        || gameCursor != settings.gameCursor)
        changed = true;
    musicVolume = settings.musicVolume;
    soundVolume = settings.soundVolume;
    windowed = settings.windowed;
    gameCursor = settings.gameCursor;
}

ProfileSettings Profile::settings() const
{
    return ProfileSettings{musicVolume, soundVolume, windowed, gameCursor};
}

void Profile::setLastLevel(int32_t index)
{
    if (lastLevel != index)
        changed = true;
    lastLevel = index;
}

void Profile::setStatueStages(const uint8_t stages[4])
{
    if (std::memcmp(statueStages, stages, sizeof(statueStages)) != 0)
        changed = true;
    std::memcpy(statueStages, stages, sizeof(statueStages));
}

void Profile::clearCeremonialIntro()
{
    ceremonialIntroPending = false;
    changed = true;
}

void Profile::setAchievement(unsigned element)
{
    if (element >= kAchievementCount || achievements[element])
        return;
    achievements[element] = true;
    changed = true;
}

void Profile::copyCounters(uint32_t destination[kCounterCount]) const
{
    std::memcpy(destination, counters, sizeof(counters));
}

void Profile::setCounters(const uint32_t source[kCounterCount])
{
    std::memcpy(counters, source, sizeof(counters));
}

void Profile::clearCounters()
{
    std::memset(counters, 0, sizeof(counters));
}

void Profile::raiseLevelResult(unsigned level, int32_t value)
{
    // Level-list indices run past the 64 kept results; those have no place.
    if (level >= kLevelCount || value <= levelResults[level])
        return;
    levelResults[level] = value;
    changed = true;
}

void Profile::addLevelResult(unsigned level, const LevelResult& result)
{
    auto add = [](uint32_t& counter, uint32_t value) {
        if (value)
            counter += value;
    };
    for (unsigned i = 1; i <= 9; ++i)
        add(counters[i - 1], result.r[i]);
    if (result.r[10]) {
        counters[9] += result.r[10];
        counters[16] = 0;
    } else {
        ++counters[15];
        ++counters[16];
    }
    if (result.r[11]) {
        counters[10] += result.r[11];
        counters[14] = 0;
    } else {
        ++counters[13];
        ++counters[14];
    }
    add(counters[11], result.r[12]);
    add(counters[12], result.r[13]);
    add(counters[17], result.r[14]);
    add(counters[18], result.r[15]);
    add(counters[19], result.r[16]);
    changed = true;
    if (level < kLevelCount && int64_t(result.r[0]) > levelResults[level])
        levelResults[level] = int32_t(result.r[0]);
}

int Profile::sumGradesOverTwo() const
{
    int sum = 0;
    for (int32_t value : levelResults) {
        if (value > 2)
            sum += value - 2;
    }
    return sum;
}

int Profile::highestEarnedOfFirstNine() const
{
    for (int id = 9; id >= 1; --id) {
        if (achievements[id - 1])
            return id;
    }
    return 0;
}

void Profile::writeRecord(uint8_t record[kRecordSize]) const
{
    std::memset(record, 0, kRecordSize);
    for (unsigned i = 0; i < kNameUnits; ++i)
        put16(record + 2 * i, uint16_t(name[i]));
    for (unsigned i = 0; i < kLevelCount; ++i)
        record[kLevelsAt + i] = uint8_t(levelResults[i]);
    for (unsigned i = 0; i < kAchievementCount; ++i) {
        if (achievements[i])
            record[kAchievementsAt + i / 8] |= uint8_t(1u << (i % 8));
    }
    for (unsigned i = 0; i < kCounterCount; ++i)
        put32(record + kCountersAt + 4 * i, counters[i]);
    record[kLastLevelAt] = uint8_t(lastLevel);
    std::memcpy(record + kStagesAt, statueStages, 4);
    record[kIntroAt] = ceremonialIntroPending ? 1 : 0;
    put16(record + kMusicAt, volumeWord(musicVolume));
    put16(record + kSoundAt, volumeWord(soundVolume));
    record[kFlagsAt] = uint8_t((windowed ? 1 : 0) | (gameCursor ? 2 : 0));
    put32(record + kCrcAt, velmara::crc32(kCheckedSize, record));
}

void Profile::readRecord(const uint8_t record[kRecordSize])
{
    for (unsigned i = 0; i < kNameUnits; ++i)
        name[i] = char16_t(get16(record + 2 * i));
    // A file may fill all twelve units; the name must stay terminated.
    name[kNameUnits - 1] = 0;
    for (unsigned i = 0; i < kLevelCount; ++i)
        levelResults[i] = record[kLevelsAt + i];
    for (unsigned i = 0; i < kAchievementCount; ++i)
        achievements[i] = (record[kAchievementsAt + i / 8] >> (i % 8)) & 1;
    for (unsigned i = 0; i < kCounterCount; ++i)
        counters[i] = get32(record + kCountersAt + 4 * i);
    lastLevel = record[kLastLevelAt] == 255 ? -1 : int32_t(record[kLastLevelAt]);
    std::memcpy(statueStages, record + kStagesAt, 4);
    ceremonialIntroPending = record[kIntroAt] != 0;
    musicVolume = volumeOfWord(get16(record + kMusicAt));
    soundVolume = volumeOfWord(get16(record + kSoundAt));
    windowed = record[kFlagsAt] & 1;
    gameCursor = (record[kFlagsAt] & 2) != 0;
    changed = false;
}

bool Profile::checkRecord(velmara::filesystem::File& file)
{
    uint8_t record[kRecordSize];
    if (file.size() != kRecordSize || !file.seek(0) || !file.read(record, kRecordSize)
        || file.position() != kRecordSize)
        return false;
    return recordIsSound(record);
}

bool Profile::readName(velmara::filesystem::File& file, char16_t shown[kNameUnits])
{
    uint8_t bytes[2 * kNameUnits];
    if (!file.seek(0) || !file.read(bytes, std::min<uint32_t>(file.size(), sizeof(bytes))))
        return false;
    const unsigned units = std::min(file.position() / 2, kNameUnits - 1);
    unsigned length = 0;
    while (length < units && get16(bytes + 2 * length) != 0)
        ++length;
    // Eleven units are a whole name; a shorter one shows whole only with
    // its end in the file.
    if (length == 0 || (length == units && units < kNameUnits - 1))
        return false;
    for (unsigned i = 0; i < length; ++i)
        shown[i] = char16_t(get16(bytes + 2 * i));
    shown[length] = 0;
    return true;
}

bool Profile::recordIsSound(const uint8_t record[kRecordSize])
{
    return velmara::crc32(kCheckedSize, record) == get32(record + kCrcAt) && get16(record) != 0;
}

bool Profile::load(velmara::filesystem::File& file)
{
    uint8_t record[kRecordSize];
    if (!file.seek(0) || !file.read(record, kRecordSize) || file.position() != kRecordSize)
        return false;
    readRecord(record);
    return true;
}

bool Profile::save(velmara::filesystem::StorageFile& file)
{
    uint8_t record[kRecordSize];
    writeRecord(record);
    const uint32_t start = file.position();
    const bool written = file.write(record, kRecordSize) && file.position() - start == kRecordSize;
    changed = false;
    return written;
}

} // namespace ruvo
