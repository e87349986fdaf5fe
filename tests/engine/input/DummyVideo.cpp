// Every test of this program runs on SDL's dummy video driver: no display
// is needed and no window appears.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DummyVideo : public ::testing::Environment {
public:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

const auto* const g_dummyVideo = ::testing::AddGlobalTestEnvironment(new DummyVideo);

} // namespace
