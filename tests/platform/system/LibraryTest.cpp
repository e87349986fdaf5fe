/*
 * Exercises the table of named libraries that modules fill with blocks of entry points, through
 * static LibraryRegistration objects or registerLibrary, and that LoadLibraryA, GetProcAddress and
 * FreeLibrary search, count and release. Library names match without regard to case or a .dll
 * extension, so the two registrations below join one library. Hidden libraries and entry points
 * cannot be found until restoreHiddenLibraries runs, which the fixture calls after every test so
 * hiding never carries into the next one.
 */
#include "platform/system/LastError.h"
#include "platform/system/Library.h"

#include <gtest/gtest.h>

namespace {

int answer()
{
    return 42;
}

int other()
{
    return 7;
}

// Each block pairs an exported name with a function pointer cast to FARPROC; the counts given to
// the registrations below, 1 and 2, match the entries in each block.
const platform::LibraryExport kFirstBlock[] = {
    {"Answer", reinterpret_cast<platform::FARPROC>(&answer)},
};
// Empty carries a null pointer, and the first test checks that looking it up yields nullptr.
const platform::LibraryExport kSecondBlock[] = {
    {"Other", reinterpret_cast<platform::FARPROC>(&other)},
    {"Empty", nullptr},
};

// Registered as a module would register itself, from a static object.
platform::LibraryRegistration s_first("velmaratest.dll", kFirstBlock, 1);
// Spelled in other case and without the extension, this registration lands in s_first's library,
// which is why one handle finds both Answer and Other.
platform::LibraryRegistration s_second("VelmaraTest", kSecondBlock, 2);

class Library : public ::testing::Test {
protected:
    void TearDown() override { platform::restoreHiddenLibraries(); }
};

TEST_F(Library, NamesMeetWithoutRegardToCaseOrExtension)
{
    // Three spellings give one handle, and each load counts: libraryLoadCount reports 3
    // afterwards, while the failed .so load adds nothing.
    platform::HMODULE a = platform::LoadLibraryA("velmaratest");
    platform::HMODULE b = platform::LoadLibraryA("VELMARATEST.DLL");
    platform::HMODULE c = platform::LoadLibraryA("Velmaratest.Dll");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    // A name with another extension is another library.
    EXPECT_EQ(platform::LoadLibraryA("velmaratest.so"), nullptr);
    EXPECT_EQ(platform::libraryLoadCount("velmaratest.dll"), 3u);

    // Both modules' entry points are found in the one library; names are exact.
    auto answerProc = reinterpret_cast<int (*)()>(platform::GetProcAddress(a, "Answer"));
    auto otherProc = reinterpret_cast<int (*)()>(platform::GetProcAddress(a, "Other"));
    ASSERT_NE(answerProc, nullptr);
    ASSERT_NE(otherProc, nullptr);
    EXPECT_EQ(answerProc(), 42);
    EXPECT_EQ(otherProc(), 7);
    // Entry-point names are case-sensitive, unlike library names, and a miss sets
    // ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(platform::GetProcAddress(a, "answer"), nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(platform::GetProcAddress(a, "Empty"), nullptr);

    // Each FreeLibrary returns 1 and takes away one load, so three frees bring the count from 3 to
    // 0; the bare name finds the same library.
    EXPECT_EQ(platform::FreeLibrary(a), 1);
    EXPECT_EQ(platform::FreeLibrary(b), 1);
    EXPECT_EQ(platform::FreeLibrary(c), 1);
    EXPECT_EQ(platform::libraryLoadCount("velmaratest"), 0u);
}

TEST_F(Library, RefusesUnknownNamesHandlesAndOrdinals)
{
    // Unregistered, empty, null and 200-character names all fail; only the first failure's code is
    // checked.
    EXPECT_EQ(platform::LoadLibraryA("d3d12.dll"), nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(platform::LoadLibraryA(""), nullptr);
    EXPECT_EQ(platform::LoadLibraryA(nullptr), nullptr);
    std::string longName(200, 'x');
    EXPECT_EQ(platform::LoadLibraryA(longName.c_str()), nullptr);

    // A local int's address is no handle from this table, so lookup and free both refuse it.
    int notAModule = 0;
    EXPECT_EQ(platform::GetProcAddress(&notAModule, "Answer"), nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::FreeLibrary(&notAModule), 0);
    EXPECT_EQ(platform::GetProcAddress(nullptr, "Answer"), nullptr);

    platform::HMODULE module = platform::LoadLibraryA("velmaratest.dll");
    ASSERT_NE(module, nullptr);
    // A name pointer holding the integer 1, the form used to ask by ordinal, is refused rather
    // than read as text, as is a null name.
    EXPECT_EQ(platform::GetProcAddress(module, reinterpret_cast<const char*>(uintptr_t{1})), nullptr);
    EXPECT_EQ(platform::GetProcAddress(module, nullptr), nullptr);
    EXPECT_EQ(platform::FreeLibrary(module), 1);

    // A module freed as often as it was loaded is no longer a valid handle.
    EXPECT_EQ(platform::FreeLibrary(module), 0);
    EXPECT_EQ(platform::GetProcAddress(module, "Answer"), nullptr);
}

TEST_F(Library, HiddenLibrariesAndEntryPointsComeBackOnRestore)
{
    // Hiding accepts any spelling of the name, as loading does.
    ASSERT_TRUE(platform::hideLibrary("VELMARATEST"));
    EXPECT_EQ(platform::LoadLibraryA("velmaratest.dll"), nullptr);
    // A library hidden before its module registers it stays hidden.
    ASSERT_TRUE(platform::hideLibrary("latecomer.dll"));
    ASSERT_TRUE(platform::registerLibrary("latecomer.dll", kFirstBlock, 1));
    EXPECT_EQ(platform::LoadLibraryA("latecomer.dll"), nullptr);
    // An empty name cannot be hidden. Restoring lets latecomer load, so its registration was kept
    // while it was hidden.
    EXPECT_FALSE(platform::hideLibrary(""));
    platform::restoreHiddenLibraries();
    platform::HMODULE late = platform::LoadLibraryA("latecomer.dll");
    EXPECT_NE(late, nullptr);
    platform::FreeLibrary(late);

    // Only Answer is hidden and Other stays visible; restoring brings Answer back even through a
    // handle opened while it was hidden.
    ASSERT_TRUE(platform::hideEntryPoint("velmaratest", "Answer"));
    platform::HMODULE module = platform::LoadLibraryA("velmaratest.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(platform::GetProcAddress(module, "Answer"), nullptr);
    EXPECT_NE(platform::GetProcAddress(module, "Other"), nullptr);
    platform::restoreHiddenLibraries();
    EXPECT_NE(platform::GetProcAddress(module, "Answer"), nullptr);
    EXPECT_EQ(platform::FreeLibrary(module), 1);
}

TEST_F(Library, RegistrationRefusesBadInput)
{
    EXPECT_FALSE(platform::registerLibrary("", kFirstBlock, 1));
    EXPECT_FALSE(platform::registerLibrary(nullptr, kFirstBlock, 1));
    // A null block with a nonzero count is refused, but a null block with count zero is accepted
    // as a library with no entries.
    EXPECT_FALSE(platform::registerLibrary("nullblock.dll", nullptr, 3));
    // A library with no entry points yet can be loaded but gives nothing.
    ASSERT_TRUE(platform::registerLibrary("emptylib.dll", nullptr, 0));
    platform::HMODULE module = platform::LoadLibraryA("emptylib");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(platform::GetProcAddress(module, "Answer"), nullptr);
    EXPECT_EQ(platform::FreeLibrary(module), 1);
}

} // namespace
