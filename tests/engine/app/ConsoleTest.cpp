/*
 * Tests the console assert prompt and the call stack printer on in-memory streams, so every byte
 * they write can be compared. answer feeds a string to consoleAssert through fmemopen and collects
 * its output through open_memstream. The expected text is built from kRule, the header lines and
 * one kPrompt per prompt shown. The number of prompts shows how many answers were read before 'c',
 * 'd' or the end of input ended the loop.
 */
#include "engine/app/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const std::string kRule = std::string(44, '-') + "\n";
const std::string kPrompt = " press 'c' - to continue, 'd' - to break in debug mode\n";

// Runs consoleAssert over the given input; gives its answer and output.
bool answer(const char* text, const std::string& input, std::string* output)
{
    std::string in = input;
    // An empty input still gets a one-byte stream; with a null buffer fmemopen allocates its own.
    // The fgetc below reads that byte so the stream starts at its end.
    FILE* inFile = fmemopen(in.empty() ? nullptr : in.data(), in.size() + (in.empty() ? 1 : 0), "r");
    if (in.empty()) {
        std::fgetc(inFile);  // leave the empty stream at its end
    }
    char* buffer = nullptr;
    size_t size = 0;
    FILE* outFile = open_memstream(&buffer, &size);
    const bool result = velmara::app::consoleAssert(text, inFile, outFile);
    // open_memstream only makes buffer and size final after a flush or close, so the output stream
    // is closed before its text is copied.
    std::fclose(outFile);
    std::fclose(inFile);
    *output = std::string(buffer, size);
    std::free(buffer);
    return result;
}

// Builds count copies of kPrompt, one for each time consoleAssert asked for an answer.
std::string prompts(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += kPrompt;
    }
    return text;
}

TEST(Console, AssertAsksAgainUntilContinueOrBreak)
{
    std::string output;
    EXPECT_TRUE(answer("x == 0", "x\nc\n", &output));
    // "x" is no answer, so the prompt is shown a second time and "c" then continues. The assert
    // text gets its own block between rules after the header.
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + "x == 0\n" + kRule + prompts(2) + kRule);

    // With null text the text block and its rule are left out, and "d" breaks, giving false.
    EXPECT_FALSE(answer(nullptr, "d\n", &output));
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + prompts(1) + kRule);

    // An empty line is an answer of its own, not the start of the next one.
    EXPECT_TRUE(answer(nullptr, "\nc\n", &output));
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + prompts(2) + kRule);
}

TEST(Console, AssertDiscardsAtMost255CharactersOfALine)
{
    std::string output;
    // 'x' and 255 more are skipped, the 257th character is the next answer.
    EXPECT_TRUE(answer(nullptr, std::string(300, 'x') + "\nc\n", &output));
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + prompts(3) + kRule);
    // Here the 'x' and its 255 'y's are all discarded by the first read. The 'c' right after them,
    // with no line break between, becomes the second answer.
    EXPECT_TRUE(answer(nullptr, "x" + std::string(255, 'y') + "c\n", &output));
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + prompts(2) + kRule);
}

TEST(Console, AssertBreaksWhenTheInputEnds)
{
    std::string output;
    // Input that has already ended counts as a break after the first prompt.
    EXPECT_FALSE(answer(nullptr, "", &output));
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + prompts(1) + kRule);
    // Trace: 'x' is discarded to its line break, 'y' is discarded to the end, and the third read
    // meets the end and breaks.
    EXPECT_FALSE(answer(nullptr, "x\ny", &output));
    EXPECT_EQ(output, kRule + " Assert Failed!\n" + kRule + prompts(3) + kRule);
}

TEST(Console, CallStackIsFramedByRules)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    // The stack text is framed by a header rule pair, then gets a line break and a closing rule.
    // With null text only the header and its rule are printed. A non-negative return marks
    // success.
    EXPECT_GE(velmara::app::printCallStack("m.so!f()\r\n", out), 0);
    velmara::app::printCallStack(nullptr, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buffer, size),
              kRule + " Call Stack:\n" + kRule + "m.so!f()\r\n\n" + kRule + kRule + " Call Stack:\n" + kRule);
    std::free(buffer);
}

} // namespace
