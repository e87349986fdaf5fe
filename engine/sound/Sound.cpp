// The sound module.
#include "engine/sound/Sound.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/sound/DriverDSound8Win32.h"
#include "engine/sound/DriverStub.h"
#include "engine/sound/GroupVolumes.h"
#include "engine/sound/ISoundReader.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Trace.h"

namespace velmara::sound {

// Set only by initialize when a driver starts, and deleted and nulled by shutdown; spawnInstance
// makes no instance while it is null.
IDriver* g_driver = nullptr;
// The first g_readerCount entries are the registered readers in registration order, which is the
// order findReader tries them; every slot past the count is null.
ISoundReader* g_readers[kMaxReaders] = {};
uint32_t g_readerCount = 0;

namespace {

// Index of the master volume in g_groupVolumes; slotOf folds every group number above 2 into it.
constexpr uint32_t kMaster = 3;

// 0..1; NaN counts as silence.
float clampUnit(float value)
{
    // Written with ! so that NaN fails the test; for example -0.5 gives 0 and 1.7 gives 1.
    if (!(value > 0.0f))
        return 0.0f;
    return value >= 1.0f ? 1.0f : value;
}

// -1..1; NaN counts as the middle.
float clampPan(float value)
{
    // NaN is the only value that is unequal to itself.
    if (value != value)
        return 0.0f;
    if (value < -1.0f)
        return -1.0f;
    return value > 1.0f ? 1.0f : value;
}

uint32_t slotOf(uint32_t group)
{
    // For example, slotOf(5) gives 3, so setVolume(5, x) changes the master.
    return group <= 2 ? group : kMaster;
}

} // namespace

bool initialize(const DriverConfig& config)
{
    // The volumes are reset even when no driver starts.
    for (auto& volume : g_groupVolumes)
        volume = 1.0f;
    IDriver* driver = new DriverDSound8Win32;
    // A driver that already carries error text after construction is deleted without being
    // initialized.
    if (driver->getErrorText() == nullptr && driver->initialize(config)) {
        g_driver = driver;
        return true;
    }
    delete driver;
    driver = new DriverStub;
    if (driver->getErrorText() == nullptr && driver->initialize(config)) {
        g_driver = driver;
        return true;
    }
    delete driver;
    // Both drivers failed, so g_driver keeps whatever it held before.
    return false;
}

void shutdown()
{
    // Because the pointer is nulled, a second call deletes null, which does nothing.
    delete g_driver;
    g_driver = nullptr;
}

void stopAll()
{
    if (g_driver)
        g_driver->stopAll();
}

void addReader(ISoundReader* reader)
{
    if (!reader || g_readerCount >= kMaxReaders)
        return;
    // The duplicate check keeps each reader in the registry at most once, so removeReader only has
    // to remove the first match.
    for (uint32_t i = 0; i < g_readerCount; ++i)
        if (g_readers[i] == reader)
            return;
    g_readers[g_readerCount++] = reader;
}

void removeReader(ISoundReader* reader)
{
    for (uint32_t i = 0; i < g_readerCount; ++i) {
        if (g_readers[i] != reader)
            continue;
        // Shifting down instead of swapping in the last entry keeps the registration order that
        // findReader relies on.
        for (uint32_t j = i + 1; j < g_readerCount; ++j)
            g_readers[j - 1] = g_readers[j];
        // Clearing the freed last slot keeps the slots past the count null.
        g_readers[--g_readerCount] = nullptr;
        return;
    }
}

ISoundReader* findReader(filesystem::File* file, SoundFormat* format)
{
    if (!file || !format)
        return nullptr;
    // The file is left open even when no reader takes it, so callers close it on failure.
    if (!file->isOpen() && !file->open())
        return nullptr;
    for (uint32_t i = 0; i < g_readerCount; ++i)
        if (g_readers[i]->open(file, format))
            return g_readers[i];
    return nullptr;
}

void stopAndRelease(Instance*& instance)
{
    if (instance == nullptr)
        return;
    // playing is cleared before release, so the sound stops whatever release does with any other
    // references.
    instance->playing = 0;
    instance->release();
    // The caller's pointer is nulled, so a later call on it does nothing.
    instance = nullptr;
}

Instance* spawnInstance(const String& path, uint32_t group)
{
    if (path.empty()) {
        trace("velmara::sound::spawnInstance");
        return nullptr;
    }
    filesystem::File* file = filesystem::findFile(path);
    if (!file || (!file->isOpen() && !file->open())) {
        trace("velmara::sound::spawnInstance");
        return nullptr;
    }
    SoundFormat format{};
    // format starts zeroed, so format.reader stays null unless a reader accepted the file; the
    // close below therefore runs only when a reader took the file but there is no driver.
    if (!findReader(file, &format) || !g_driver) {
        if (format.reader)
            format.reader->close(&format);
        file->close();
        trace("velmara::sound::spawnInstance");
        return nullptr;
    }
    Instance* instance = g_driver->createInstance(file, format, group);
    if (!instance) {
        // The driver took nothing; the provider's file is not left open.
        if (file->isOpen())
            file->close();
        trace("velmara::sound::spawnInstance");
    }
    return instance;
}

bool playSound(const String& path, float volume, float pan, float start)
{
    // Sounds started by name always go to group 1.
    Instance* instance = spawnInstance(path, 1);
    if (!instance)
        return false;
    // Both reach the instance before playing is set, so the sound starts
    // at the level and place asked for.
    instance->volume = clampUnit(volume);
    // Only 2D instances take a pan; for any other instance the pan argument is dropped.
    if (auto* placed = dynamic_cast<Instance2D*>(instance))
        placed->pan = clampPan(pan);
    if (!instance->playing)
        instance->play(false, start);
    // playSound keeps no handle: the reference that spawnInstance gave is released once playback
    // has been asked for.
    instance->release();
    return true;
}

void setVolume(uint32_t group, float value)
{
    // For example, setVolume(7, 0.5) sets the master to 0.5.
    g_groupVolumes[slotOf(group)] = clampUnit(value);
}

float getVolume(uint32_t group)
{
    // For example, with the master at 0.5, getVolume(1) with group 1 at 0.8 gives 0.4, and
    // getVolume(3) gives 0.25.
    return g_groupVolumes[kMaster] * g_groupVolumes[slotOf(group)];
}

float getGroupVolume(uint32_t group)
{
    return g_groupVolumes[slotOf(group)];
}

} // namespace velmara::sound
