/*
 * Tests the process and token queries: a process can open only itself, its token's user record is
 * read with a two-call size query, and LookupAccountSidW turns that record's SID into the
 * effective user's account name from the password database. tokenUser runs the open, query and
 * close sequence the other tests share, and overrideTokenUser lets a test substitute the user id
 * the token reports.
 */
#include "platform/system/LastError.h"
#include "platform/system/Process.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Widens each byte to one char16_t, enough for the ASCII account names compared here.
std::u16string ascii(const char* text)
{
    std::u16string out;
    while (*text) {
        out.push_back(static_cast<char16_t>(*text++));
    }
    return out;
}

// Opens the own process's token and reads its user record.
std::vector<char> tokenUser()
{
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
    // functions.
    platform::HPROCESS process =
        platform::OpenProcess(platform::PROCESS_QUERY_INFORMATION, 0, platform::GetCurrentProcessId());
    EXPECT_NE(process, nullptr);
    platform::HTOKEN token = nullptr;
    EXPECT_TRUE(platform::OpenProcessToken(process, platform::TOKEN_QUERY, &token));
    platform::DWORD needed = 0;
    // With no buffer the call fails with ERROR_INSUFFICIENT_BUFFER and sets needed; one byte short
    // still fails; exactly needed succeeds and reports needed as the length.
    EXPECT_FALSE(platform::GetTokenInformation(token, platform::TokenUser, nullptr, 0, &needed));
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INSUFFICIENT_BUFFER);
    std::vector<char> buffer(needed);
    platform::DWORD length = 0;
    EXPECT_FALSE(platform::GetTokenInformation(token, platform::TokenUser, buffer.data(), needed - 1, &length));
    EXPECT_TRUE(platform::GetTokenInformation(token, platform::TokenUser, buffer.data(), needed, &length));
    EXPECT_EQ(length, needed);
    EXPECT_TRUE(platform::CloseHandle(token));
    EXPECT_TRUE(platform::CloseHandle(process));
    return buffer;
}

TEST(Process, OnlyTheOwnProcessOpens)
{
    // The next id after this process's own is refused with ERROR_ACCESS_DENIED, and a null process
    // gives no token.
    EXPECT_EQ(platform::OpenProcess(platform::PROCESS_QUERY_INFORMATION, 0, platform::GetCurrentProcessId() + 1),
              nullptr);
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_ACCESS_DENIED);
    platform::HTOKEN token = nullptr;
    EXPECT_FALSE(platform::OpenProcessToken(nullptr, platform::TOKEN_QUERY, &token));
}

TEST(Process, TokenUserNamesTheEffectiveAccount)
{
    std::vector<char> buffer = tokenUser();
    auto* user = reinterpret_cast<platform::TOKEN_USER*>(buffer.data());
    char16_t name[256];
    char16_t domain[256];
    platform::DWORD nameSize = 256;
    platform::DWORD domainSize = 256;
    platform::SID_NAME_USE use{};
    // On success nameSize holds the name's length without the terminator, and the domain comes
    // back empty with size 0.
    ASSERT_TRUE(platform::LookupAccountSidW(nullptr, user->User.Sid, name, &nameSize, domain, &domainSize, &use));
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::u16string(name), ascii(entry->pw_name));
    EXPECT_EQ(nameSize, std::u16string(name).size());
    EXPECT_EQ(domain[0], u'\0');
    EXPECT_EQ(domainSize, 0u);
}

TEST(Process, LookupReportsTooLittleRoomWithTheNeededSize)
{
    std::vector<char> buffer = tokenUser();
    auto* user = reinterpret_cast<platform::TOKEN_USER*>(buffer.data());
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    const platform::DWORD length = static_cast<platform::DWORD>(std::string(entry->pw_name).size());
    char16_t name[256] = {u'#'};
    char16_t domain[4];
    platform::DWORD nameSize = length;  // no room for the terminator
    platform::DWORD domainSize = 4;
    EXPECT_FALSE(platform::LookupAccountSidW(nullptr, user->User.Sid, name, &nameSize, domain, &domainSize, nullptr));
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INSUFFICIENT_BUFFER);
    // For a 6-character account name, nameSize starts at 6; the call fails, sets it to 7 to count
    // the terminator, and leaves name untouched, still '#'.
    EXPECT_EQ(nameSize, length + 1);
    EXPECT_EQ(name[0], u'#');
}

TEST(Process, AUserWithoutAnAccountEntryIsNotMapped)
{
    // A uid that getpwuid has no entry for, as the assert checks; the override is cleared right
    // after tokenUser so later calls see the real user.
    const uint32_t unknown = 0x7FFFFF00;
    ASSERT_EQ(getpwuid(unknown), nullptr);
    platform::overrideTokenUser(&unknown);
    std::vector<char> buffer = tokenUser();
    platform::overrideTokenUser(nullptr);
    auto* user = reinterpret_cast<platform::TOKEN_USER*>(buffer.data());
    char16_t name[8];
    char16_t domain[8];
    platform::DWORD nameSize = 8;
    platform::DWORD domainSize = 8;
    EXPECT_FALSE(platform::LookupAccountSidW(nullptr, user->User.Sid, name, &nameSize, domain, &domainSize, nullptr));
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_NONE_MAPPED);

    // A SID built here rather than taken from a token is refused as invalid instead of being
    // looked up.
    platform::SID foreign{};
    foreign.Revision = 1;
    foreign.SubAuthorityCount = 1;
    EXPECT_FALSE(platform::LookupAccountSidW(nullptr, &foreign, name, &nameSize, domain, &domainSize, nullptr));
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_INVALID_SID);
}

} // namespace
