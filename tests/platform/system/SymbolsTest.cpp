/*
 * Exercises the symbol and stack-walk functions from Symbols.h against this test binary and libc.
 * Symbols are looked up through a NamedSymbol buffer, which holds an IMAGEHLP_SYMBOL followed by
 * spare bytes for its name; MaxNameLength is set before each lookup. Lookups are expected to name
 * exported functions, to fail for hidden functions and for unknown addresses, and to cut names to
 * the room the record gives. StackWalk is called in a loop until it returns false, with two lookup
 * functions passed in as callbacks.
 */
#include "platform/system/Process.h"
#include "platform/system/Symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Exported with C linkage and kept out of line, so its address is an export-table entry under its
// plain name.
extern "C" __attribute__((noinline)) int symbolsTestExported(int value)
{
    return value * 3 + 1;
}

namespace {

// Sits in the anonymous namespace, so it has internal linkage and is left out of the export table;
// the lookup on it is expected to fail.
__attribute__((noinline)) int hiddenHelper(int value)
{
    return value * 5 + 2;
}

// Leaves 1024 spare bytes after the record, which matches the MaxNameLength of 1024 that the tests
// set; alignas(8) keeps the cast in record() aligned.
struct NamedSymbol {
    platform::IMAGEHLP_SYMBOL* record() { return reinterpret_cast<platform::IMAGEHLP_SYMBOL*>(room); }
    alignas(8) char room[sizeof(platform::IMAGEHLP_SYMBOL) + 1024];
};

uint64_t addressOf(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(Symbols, NamesExportedFunctionsAndRefusesHiddenOnes)
{
    const platform::HANDLE process = platform::GetCurrentProcess();
    ASSERT_TRUE(platform::SymInitialize(process, nullptr, 1));
    NamedSymbol symbol;
    symbol.record()->MaxNameLength = 1024;
    uint64_t displacement = 99;
    // The displacement starts at 99, so the call must overwrite it. Looking up one byte past the
    // function's entry must give back the name and an offset of 1.
    const uint64_t inside = addressOf(reinterpret_cast<const void*>(&symbolsTestExported)) + 1;
    ASSERT_TRUE(platform::SymGetSymFromAddr(process, inside, &displacement, symbol.record()));
    EXPECT_STREQ(symbol.record()->Name, "symbolsTestExported");
    EXPECT_EQ(displacement, 1u);

    // A function missing from the export table must not borrow the name of
    // the exported function before it.
    EXPECT_FALSE(platform::SymGetSymFromAddr(process, addressOf(reinterpret_cast<const void*>(&hiddenHelper)),
                                             nullptr, symbol.record()));
    // hiddenHelper(1) is 1*5+2 = 7 and symbolsTestExported(1) is 1*3+1 = 4, so the sum is 11.
    EXPECT_EQ(hiddenHelper(1) + symbolsTestExported(1), 11);
    EXPECT_TRUE(platform::SymCleanup(process));
}

TEST(Symbols, NameIsCutToTheRecordsRoom)
{
    NamedSymbol symbol;
    symbol.record()->MaxNameLength = 8;
    // Filling Name with 'x' first makes any write past the allowed room visible.
    std::memset(symbol.record()->Name, 'x', 20);
    ASSERT_TRUE(platform::SymGetSymFromAddr(platform::GetCurrentProcess(),
                                            addressOf(reinterpret_cast<const void*>(&symbolsTestExported)), nullptr,
                                            symbol.record()));
    // With room for 8 characters including the terminator, only the first seven letters come back,
    // and byte 8 must still hold the 'x' set before the call.
    EXPECT_STREQ(symbol.record()->Name, "symbols");
    EXPECT_EQ(symbol.record()->Name[8], 'x');
}

TEST(Symbols, ModuleInfoGivesTheImageOrFails)
{
    platform::IMAGEHLP_MODULE module{};
    ASSERT_TRUE(platform::SymGetModuleInfo(platform::GetCurrentProcess(),
                                           addressOf(reinterpret_cast<const void*>(&std::abort)), &module));
    // std::abort lives in libc, so its module name should contain libc.so and its image name
    // should be an absolute path.
    EXPECT_NE(std::string(module.ModuleName).find("libc.so"), std::string::npos);
    EXPECT_EQ(module.ImageName[0], '/');
    EXPECT_NE(platform::SymGetModuleBase(platform::GetCurrentProcess(), addressOf(reinterpret_cast<const void*>(&std::abort))), 0u);

    // The address 0x10 is expected to lie in no loaded module, so module info, module base and
    // line lookup must all fail, and the base must come back as 0.
    EXPECT_FALSE(platform::SymGetModuleInfo(platform::GetCurrentProcess(), 0x10, &module));
    EXPECT_EQ(platform::SymGetModuleBase(platform::GetCurrentProcess(), 0x10), 0u);
    platform::IMAGEHLP_LINE line{};
    platform::DWORD lineDisplacement = 0;
    EXPECT_FALSE(platform::SymGetLineFromAddr(platform::GetCurrentProcess(), 0x10, &lineDisplacement, &line));
}

// Walks its own stack and counts frames, looking up a name only for the first frame. It stores the
// count and also returns it. The test expects the first frame to be this function itself, and
// noinline keeps it as a separate frame.
extern "C" __attribute__((noinline)) int walkFromHere(std::string* firstName, int* frames)
{
    platform::CONTEXT context{};  // no matching program counter: start at the caller
    platform::STACKFRAME frame{};
    *frames = 0;
    // Machine type, process and thread are the host's own. SymFunctionTableAccess and
    // SymGetModuleBase are passed as callbacks for the walker.
    while (platform::StackWalk(platform::IMAGE_FILE_MACHINE_HOST, platform::GetCurrentProcess(),
                               platform::GetCurrentThread(), &frame, &context, nullptr, platform::SymFunctionTableAccess,
                               platform::SymGetModuleBase)) {
        if (*frames == 0) {
            NamedSymbol symbol;
            symbol.record()->MaxNameLength = 1024;
            if (platform::SymGetSymFromAddr(platform::GetCurrentProcess(), frame.AddrPC.Offset, nullptr,
                                            symbol.record())) {
                *firstName = symbol.record()->Name;
            }
        }
        ++*frames;
    }
    return *frames;
}

TEST(Symbols, WalkWithoutAMatchingContextStartsAtTheCaller)
{
    std::string first;
    int frames = 0;
    // Expects frames beyond walkFromHere and the test body that calls it.
    EXPECT_GT(walkFromHere(&first, &frames), 2);
    EXPECT_EQ(first, "walkFromHere");
}

TEST(Symbols, WalkRefusesAnotherMachineAndMissingRecords)
{
    platform::CONTEXT context{};
    platform::STACKFRAME frame{};
    // Picks whichever of I386 and AMD64 is not the host, so the first call must be refused for its
    // machine type alone.
    const platform::DWORD other = platform::IMAGE_FILE_MACHINE_HOST == platform::IMAGE_FILE_MACHINE_I386
                                      ? platform::IMAGE_FILE_MACHINE_AMD64
                                      : platform::IMAGE_FILE_MACHINE_I386;
    EXPECT_FALSE(platform::StackWalk(other, nullptr, nullptr, &frame, &context, nullptr, nullptr, nullptr));
    // A missing frame record and a missing context must each be refused, even with the host
    // machine type.
    EXPECT_FALSE(platform::StackWalk(platform::IMAGE_FILE_MACHINE_HOST, nullptr, nullptr, nullptr, &context, nullptr,
                                     nullptr, nullptr));
    EXPECT_FALSE(platform::StackWalk(platform::IMAGE_FILE_MACHINE_HOST, nullptr, nullptr, &frame, nullptr, nullptr,
                                     nullptr, nullptr));
}

} // namespace
