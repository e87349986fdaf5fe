/*
 * Tests the table of loaded libraries. getProcAddress loads a library by name on first use,
 * records it in g_libraries and returns the named entry point, and freeLibraries unloads every
 * recorded library and sets the table to null. readOsVersion in SetUp creates an empty table, and
 * TearDown frees it and restores hidden libraries, so load counts never carry over from one test
 * to the next.
 */
#include "engine/app/Libraries.h"
#include "platform/system/Library.h"

#include <gtest/gtest.h>

namespace {

int sum(int a, int b)
{
    return a + b;
}

// The export table for the registration below: looking up Sum must return the address of sum,
// which the tests cast back to int(int, int) before calling it.
const platform::LibraryExport kExports[] = {
    {"Sum", reinterpret_cast<platform::FARPROC>(&sum)},
};
// Registers apptest.dll with the platform layer at static initialisation, before any test runs;
// the count 1 must match the number of entries in kExports.
platform::LibraryRegistration s_registration("apptest.dll", kExports, 1);

class LibraryTable : public ::testing::Test {
protected:
    void SetUp() override { velmara::app::readOsVersion(); }
    // Frees the table before restoring hidden libraries, so nothing a test loaded or hid reaches
    // the next test.
    void TearDown() override
    {
        velmara::app::freeLibraries();
        platform::restoreHiddenLibraries();
    }
};

TEST_F(LibraryTable, LoadsEachLibraryOnceAndFreesAllAtShutdown)
{
    ASSERT_NE(velmara::app::g_libraries, nullptr);
    EXPECT_TRUE(velmara::app::g_libraries->empty());

    auto first = reinterpret_cast<int (*)(int, int)>(velmara::app::getProcAddress("apptest.dll", "Sum"));
    // The second lookup is served from the table, so the pointers match and the load count stays
    // at 1.
    auto again = reinterpret_cast<int (*)(int, int)>(velmara::app::getProcAddress("apptest.dll", "Sum"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first(2, 3), 5);
    EXPECT_EQ(platform::libraryLoadCount("apptest.dll"), 1u);
    EXPECT_EQ(velmara::app::g_libraries->size(), 1u);

    // A missing function leaves the library loaded, once.
    EXPECT_EQ(velmara::app::getProcAddress("apptest.dll", "Product"), nullptr);
    EXPECT_EQ(platform::libraryLoadCount("apptest.dll"), 1u);

    // The table keys by the name as asked, so another spelling is another
    // load of the same library; shutdown frees both.
    EXPECT_NE(velmara::app::getProcAddress("APPTEST", "Sum"), nullptr);
    EXPECT_EQ(platform::libraryLoadCount("apptest.dll"), 2u);
    EXPECT_EQ(velmara::app::g_libraries->size(), 2u);

    velmara::app::freeLibraries();
    EXPECT_EQ(velmara::app::g_libraries, nullptr);
    EXPECT_EQ(platform::libraryLoadCount("apptest.dll"), 0u);
}

TEST_F(LibraryTable, MissingLibraryLeavesTheTableUnchanged)
{
    EXPECT_EQ(velmara::app::getProcAddress("d3d9.dll", "Direct3DCreate9"), nullptr);
    EXPECT_TRUE(velmara::app::g_libraries->empty());
    EXPECT_EQ(velmara::app::getProcAddress("apptest.dll", nullptr), nullptr);
}

TEST_F(LibraryTable, HiddenLibraryOrEntryPointForcesTheFallback)
{
    platform::hideLibrary("apptest.dll");
    EXPECT_EQ(velmara::app::getProcAddress("apptest.dll", "Sum"), nullptr);
    EXPECT_TRUE(velmara::app::g_libraries->empty());
    platform::restoreHiddenLibraries();

    // With only the entry point hidden, the library still loads and is counted once, although the
    // lookup returns null.
    platform::hideEntryPoint("apptest.dll", "Sum");
    EXPECT_EQ(velmara::app::getProcAddress("apptest.dll", "Sum"), nullptr);
    EXPECT_EQ(platform::libraryLoadCount("apptest.dll"), 1u);
}

TEST_F(LibraryTable, IsSafeOutsideItsLifetime)
{
    velmara::app::freeLibraries();
    // With the table freed, a lookup returns null and loads nothing, which is why the count stays
    // at 0.
    EXPECT_EQ(velmara::app::getProcAddress("apptest.dll", "Sum"), nullptr);
    EXPECT_EQ(velmara::app::g_libraries, nullptr);
    EXPECT_EQ(platform::libraryLoadCount("apptest.dll"), 0u);
    velmara::app::freeLibraries();  // a second shutdown does nothing

    // Reading the version again keeps what is loaded.
    velmara::app::readOsVersion();
    // readOsVersion recreates the table, and a second call keeps the entry just added.
    EXPECT_NE(velmara::app::getProcAddress("apptest.dll", "Sum"), nullptr);
    velmara::app::readOsVersion();
    EXPECT_EQ(velmara::app::g_libraries->size(), 1u);
}

TEST_F(LibraryTable, RecordsOneCurrentVersion)
{
    EXPECT_EQ(velmara::app::g_osVersion.major, 10u);
    EXPECT_EQ(velmara::app::g_osVersion.minor, 0u);
    EXPECT_FALSE(velmara::app::g_osVersion.isServer);
}

} // namespace
