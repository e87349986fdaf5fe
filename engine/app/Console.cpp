// Framed console output and the assert prompt.
#include "engine/app/Console.h"

namespace velmara::app {

namespace {

constexpr const char* kRule = "--------------------------------------------\n";
constexpr int kMaxDiscarded = 255;

// Returns the last fputs result, which is non-negative on success and EOF on error, from the
// closing rule when there is text and from the rule under the title otherwise.
int printFramed(FILE* out, const char* title, const char* text)
{
    std::fputs(kRule, out);
    std::fputs(title, out);
    int result = std::fputs(kRule, out);
    if (text) {
        std::fprintf(out, "%s\n", text);
        result = std::fputs(kRule, out);
    }
    return result;
}

// Skips the rest of the answered line, a bounded number of characters.
void discardLine(FILE* in)
{
    // At most 255 characters are skipped; anything beyond that on a longer line is read by the
    // next prompt as fresh answers.
    for (int i = 0; i < kMaxDiscarded; ++i) {
        const int c = std::fgetc(in);
        if (c == '\n' || c == EOF) {
            return;
        }
    }
}

} // namespace

int printCallStack(const char* text)
{
    return printCallStack(text, stdout);
}

int printCallStack(const char* text, FILE* out)
{
    return printFramed(out, " Call Stack:\n", text);
}

bool consoleAssert(const char* text)
{
    return consoleAssert(text, stdin, stdout);
}

bool consoleAssert(const char* text, FILE* in, FILE* out)
{
    printFramed(out, " Assert Failed!\n", text);
    int answer = 0;
    // End of input is turned into 'd', so a closed input breaks instead of prompting forever.
    while (answer != 'c' && answer != 'd') {
        std::fputs(" press 'c' - to continue, 'd' - to break in debug mode\n", out);
        std::fflush(out);
        answer = std::fgetc(in);
        if (answer == EOF) {
            answer = 'd';
        } else if (answer != '\n') {
            discardLine(in);
        }
    }
    std::fputs(kRule, out);
    return answer == 'c';
}

} // namespace velmara::app
