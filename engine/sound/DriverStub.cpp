// The silent sound driver.
#include "engine/sound/DriverStub.h"

#include "engine/sound/ISoundReader.h"

namespace velmara::sound {

bool DriverStub::initialize(const DriverConfig&)
{
    return true;
}

bool DriverStub::isReady()
{
    return true;
}

Instance* DriverStub::createInstance(filesystem::File*, SoundFormat& format, uint32_t)
{
    // With no driver to take the sound, the reader's decoding state is freed here, and the caller
    // gets a null instance.
    if (format.reader && format.state)
        format.reader->close(&format);
    return nullptr;
}

void DriverStub::stopAll() {}

const char* DriverStub::getErrorText()
{
    return nullptr;
}

} // namespace velmara::sound
