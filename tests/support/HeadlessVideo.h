// Makes SDL video start headless in a test program: the dummy driver, and
// no session-bus start through the X display (libdbus keeps memory from a
// failed attempt, which the leak checker reports). Call before SDL starts.
#pragma once

#include <gtest/gtest.h>

namespace velmara::test {

void useHeadlessVideo();

// A test environment that makes every test of its program headless.
class HeadlessVideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override { useHeadlessVideo(); }
};

} // namespace velmara::test

// Placed once in a test program: all its tests run on SDL's dummy driver.
#define VELMARA_HEADLESS_VIDEO_FOR_ALL_TESTS()                                                           \
    namespace {                                                                                          \
    const auto* const g_headlessVideo =                                                                  \
        ::testing::AddGlobalTestEnvironment(new ::velmara::test::HeadlessVideoEnvironment);              \
    }
