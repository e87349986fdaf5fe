/*
 * Checks the application-data folder lookups: SHGetKnownFolderPath returns an allocated path and
 * SHGetFolderPathW fills a MAX_PATH buffer, both resolving to XDG_DATA_HOME when it is absolute,
 * else to HOME plus .local/share. EnvGuard sets those variables for one scope, and knownFolder and
 * shellFolder convert each result to native text.
 */
#include "platform/system/Files.h"
#include "platform/system/ShellFolders.h"
#include "platform/system/WideText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace platform;

// Sets an environment variable for one test and restores it afterwards.
class EnvGuard {
public:
    // The name pointer is kept, not copied, so it must outlive the guard, as string literals do;
    // the old value is saved only if set, so the destructor can unset it again.
    EnvGuard(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

std::string knownFolder()
{
    char16_t* path = nullptr;
    std::string out;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path) == S_OK)
        wideToNative(path, out);
    // Releases the path the call allocated; out stays empty if the lookup failed.
    CoTaskMemFree(path);
    return out;
}

std::string shellFolder()
{
    char16_t buffer[MAX_PATH];
    std::string out;
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer) == S_OK)
        wideToNative(buffer, out);
    return out;
}

TEST(ShellFolders, AppDataIsTheXdgDataFolder)
{
    EnvGuard home("HOME", "/home/tester");
    {
        // Trailing slashes are dropped, /data/here// giving /data/here; a relative value is
        // ignored like an unset one, giving /home/tester/.local/share.
        EnvGuard xdg("XDG_DATA_HOME", "/data/here//");
        EXPECT_EQ(knownFolder(), "/data/here");
        EXPECT_EQ(shellFolder(), "/data/here");
    }
    {
        EnvGuard xdg("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(knownFolder(), "/home/tester/.local/share");
    }
    {
        EnvGuard xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(knownFolder(), "/home/tester/.local/share");
        EXPECT_EQ(shellFolder(), "/home/tester/.local/share");
    }
}

TEST(ShellFolders, RefusesOtherFoldersAndOversizedPaths)
{
    // Flipping one bit of the first field gives an unknown folder id; starting path at 1 shows the
    // failed call writes nullptr.
    KNOWNFOLDERID other = FOLDERID_RoamingAppData;
    other.Data1 ^= 1;
    char16_t* path = reinterpret_cast<char16_t*>(1);
    EXPECT_EQ(SHGetKnownFolderPath(other, 0, nullptr, &path), E_INVALIDARG);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, nullptr), E_INVALIDARG);

    char16_t buffer[MAX_PATH];
    // An unlisted CSIDL value is refused, while CSIDL_APPDATA with the create flag is accepted.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 5, nullptr, 0, buffer), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, buffer), S_OK);

    // A 301-character path does not fit the buffer, so SHGetFolderPathW fails with E_FAIL and
    // leaves an empty string.
    std::string longPath = "/" + std::string(300, 'x');
    EnvGuard xdg("XDG_DATA_HOME", longPath.c_str());
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer), E_FAIL);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(knownFolder(), longPath);  // the allocated form has no limit
}

} // namespace
