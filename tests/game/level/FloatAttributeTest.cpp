// Fractions in saved level files keep their point under a locale that
// writes a decimal comma.
#include "game/level/FloatAttribute.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string written(float value)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("x");
    ruvo::appendFloatAttribute(node, "v", value);
    return node.attribute("v").value();
}

// A German locale built for the test into a scratch folder, made current
// for numbers while the object lives.
class CommaLocale {
public:
    CommaLocale()
    {
        const std::string command =
            "localedef -i de_DE -f UTF-8 " + m_folder.file("de_DE.UTF-8") + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        const char* path = std::getenv("LOCPATH");
        m_hadPath = path != nullptr;
        if (m_hadPath)
            m_savedPath = path;
        setenv("LOCPATH", m_folder.path().c_str(), 1);
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        if (m_hadPath)
            setenv("LOCPATH", m_savedPath.c_str(), 1);
        else
            unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active() const { return m_active; }

private:
    testsupport::TempFolder m_folder;
    std::string m_savedPath;
    bool m_hadPath = false;
    bool m_active = false;
};

TEST(FloatAttribute, WritesAsTheCLocaleDoes)
{
    EXPECT_EQ(written(0.5f), "0.5");
    EXPECT_EQ(written(1.0f), "1");
    EXPECT_EQ(written(3.0f), "3");
    EXPECT_EQ(written(1e-5f), "1e-05");
    EXPECT_EQ(written(-2.25f), "-2.25");
    EXPECT_EQ(written(0.3333333f), "0.333333");
}

TEST(FloatAttribute, KeepsThePointUnderADecimalCommaLocale)
{
    CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no German locale can be built here";
    char check[16];
    std::snprintf(check, sizeof(check), "%g", 0.5);
    ASSERT_STREQ(check, "0,5") << "the locale writes a comma";
    EXPECT_EQ(written(0.5f), "0.5");
    EXPECT_EQ(written(12.75f), "12.75");
}

} // namespace
