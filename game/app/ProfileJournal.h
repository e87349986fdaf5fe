// The journal that makes a change of the whole profile list one step.
#pragma once

#include "engine/core/String.h"
#include "game/app/Profile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ruvo {

// Removing a profile moves the ones behind it up a number: several save
// files change, and a crash between two of them would leave a list the
// player never had (one profile twice, another gone). So the new list is
// first put on the disk whole, as this journal beside the save files, and
// the journal is removed once every save file holds the list. A start that
// finds a sound journal takes the list from it and finishes the change; a
// start that finds none has the save files as they were, since no save
// file changes before the journal is in place.
//
// The journal's bytes (little-endian): "rvpl", a u32 count of 0..5, the
// save records of the profiles in list order (190 bytes each, each passing
// the save file's check), and the CRC-32 of all the bytes before it.
class ProfileJournal {
public:
    static constexpr uint32_t kMagic = 0x6C707672;  // "rvpl" read as a little-endian word
    static constexpr unsigned kMaxProfiles = 5;
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kMaxSize = kHeaderSize + kMaxProfiles * Profile::kRecordSize + 4;

    // What a start finds. A journal that is there but cannot be opened
    // (the user may not read it, the disk fails) is Unreadable: what it
    // holds is not known.
    enum class Found { None, Sound, Damaged, Unreadable };

    // The users folder followed by "/profiles.journal".
    static velmara::String fileName();

    // The journal of these profiles (at most 5, each with a name).
    static std::vector<uint8_t> encode(const std::vector<const Profile*>& profiles);
    // The profiles of a whole, sound journal; false, and out untouched,
    // for any other bytes.
    static bool decode(const uint8_t* bytes, size_t size, std::vector<Profile>& out);

    // Puts the journal on the disk in place of any earlier one, through a
    // temporary file: false, and the earlier one as it was, when it cannot.
    static bool write(const std::vector<const Profile*>& profiles);
    // The journal in the users folder, its profiles into out when sound.
    static Found read(std::vector<Profile>& out);
    // True when no journal is left, and that is on the disk.
    static bool remove();
};

} // namespace ruvo
