// The sound module: the current driver, the registry of sound readers, the
// group and master volumes, and sounds started by file name.
#pragma once

#include "engine/core/String.h"
#include "engine/sound/IDriver.h"

#include <cstdint>

namespace velmara::sound {

constexpr uint32_t kMaxReaders = 16;

extern IDriver* g_driver;
extern ISoundReader* g_readers[kMaxReaders];
extern uint32_t g_readerCount;

// All volumes to 1.0, then the DirectSound driver, or the silent stub when
// that cannot be made or started. True when a driver was kept.
bool initialize(const DriverConfig& config);
// Destroys the current driver.
void shutdown();
void stopAll();

// Nothing for a reader already registered or a full registry.
void addReader(ISoundReader* reader);
// Its first entry goes; the later ones move down.
void removeReader(ISoundReader* reader);
// The first registered reader, in order, that takes the file (opened when
// needed); its format left in `format`. Null when none does.
ISoundReader* findReader(filesystem::File* file, SoundFormat* format);

// A new instance of the sound at the path, with one reference for the
// caller; null for an empty path, a missing file, an unknown format or a
// driver that makes none.
Instance* spawnInstance(const String& path, uint32_t group);
// Stops the instance, gives up the caller's reference and clears the
// pointer; nothing for null.
void stopAndRelease(Instance*& instance);
// Plays the sound once in group 1, at the volume 0..1 and pan -1..1 given,
// from `start` seconds on. False when nothing plays.
bool playSound(const String& path, float volume, float pan, float start);

// Groups 0, 1 and 2; any other number sets the master. Held to 0..1.
void setVolume(uint32_t group, float value);
// The group's volume times the master (for other numbers master × master).
float getVolume(uint32_t group);
// The group's own volume (for other numbers the master).
float getGroupVolume(uint32_t group);

} // namespace velmara::sound
