/*
 * Checks that commandLineArguments gives back copies of the arguments handed to
 * platform::setCommandLine, with their count and a null pointer after the last copy. It also
 * checks that the count can be asked for alone, without an array.
 */
#include "engine/windowsystem/CommandLine.h"
#include "platform/window/CommandLine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The test owns what commandLineArguments returns, so it releases each copy and then the array
// itself, both with delete[].
void freeArguments(int count, char** arguments)
{
    for (int i = 0; i < count; ++i)
        delete[] arguments[i];
    delete[] arguments;
}

TEST(CommandLineArguments, UTF8CopiesEndedByANullPointer)
{
    // The last argument is all three-byte characters: it needs every byte.
    const char* argv[] = {"game", "", "-window", "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "a b"};
    platform::setCommandLine(5, argv);
    int count = 0;
    char** arguments = nullptr;
    ASSERT_TRUE(velmara::app::commandLineArguments(&count, &arguments));
    ASSERT_EQ(count, 5);
    ASSERT_NE(arguments, nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(arguments[i], argv[i]);
    // Index 5 is one past the count, so the returned array holds count + 1 pointers and the last
    // one is null.
    EXPECT_EQ(arguments[5], nullptr);
    freeArguments(count, arguments);
}

TEST(CommandLineArguments, CountAloneNeedsNoArray)
{
    const char* argv[] = {"game", "x"};
    platform::setCommandLine(2, argv);
    int count = 0;
    // With a null array pointer only the count is written: 2 here, and nothing is allocated.
    EXPECT_TRUE(velmara::app::commandLineArguments(&count, nullptr));
    EXPECT_EQ(count, 2);
}

} // namespace
