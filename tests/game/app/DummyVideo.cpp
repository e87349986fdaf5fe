// Every test of this program runs on SDL's dummy video driver: no display
// is needed and no window appears.
#include "tests/support/HeadlessVideo.h"

#include <gtest/gtest.h>

namespace {

class HeadlessVideo : public ::testing::Environment {
public:
    void SetUp() override { velmara::test::useHeadlessVideo(); }
};

const auto* const g_headlessVideo = ::testing::AddGlobalTestEnvironment(new HeadlessVideo);

} // namespace
