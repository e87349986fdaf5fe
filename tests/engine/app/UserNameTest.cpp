/*
 * Tests getUserName, which overwrites both outputs with the effective user's name and an empty
 * domain. For an account with no passwd entry it gives NONE_MAPPED and still returns true.
 */
#include "engine/app/UserName.h"
#include "platform/system/Process.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

TEST(UserName, NamesTheEffectiveUserWithAnEmptyDomain)
{
    velmara::String user("old");
    velmara::String domain("old");
    ASSERT_TRUE(velmara::app::getUserName(user, domain));
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(user, entry->pw_name);
    EXPECT_TRUE(domain.empty());
}

TEST(UserName, AnAccountWithoutANameIsNoneMapped)
{
    const uint32_t unknown = 0x7FFFFF00;
    // This first proves that the uid has no passwd entry on the machine running the test.
    ASSERT_EQ(getpwuid(unknown), nullptr);
    platform::overrideTokenUser(&unknown);
    velmara::String user("old");
    velmara::String domain("old");
    const bool found = velmara::app::getUserName(user, domain);
    platform::overrideTokenUser(nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(user, "NONE_MAPPED");
    EXPECT_TRUE(domain.empty());
}

} // namespace
