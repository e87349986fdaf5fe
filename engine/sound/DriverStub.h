// The silent sound driver: everything succeeds and nothing is heard.
#pragma once

#include "engine/sound/IDriver.h"

namespace velmara::sound {

class DriverStub : public IDriver {
public:
    bool initialize(const DriverConfig& config) override;
    bool isReady() override;
    // Frees the reader's decoding state; there is never an instance.
    Instance* createInstance(filesystem::File* file, SoundFormat& format, uint32_t group) override;
    void stopAll() override;
    const char* getErrorText() override;
};

} // namespace velmara::sound
