// Fractions in saved level files keep their point under a locale that
// writes a decimal comma.
#include "game/level/FloatAttribute.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Writes value through appendFloatAttribute onto a throwaway element and returns the stored text,
// so each check sees exactly what a saved file would hold.
std::string written(float value)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("x");
    ruvo::appendFloatAttribute(node, "v", value);
    return node.attribute("v").value();
}

// Same as written, for the two-value attribute; the expectations below show the pair in fixed
// six-decimal form, while a single value takes the shortest %g-style form.
std::string writtenPair(float x, float y)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("x");
    ruvo::appendFloatPairAttribute(node, "v", x, y);
    return node.attribute("v").value();
}

TEST(FloatAttribute, WritesAsTheCLocaleDoes)
{
    EXPECT_EQ(written(0.5f), "0.5");
    EXPECT_EQ(written(1.0f), "1");
    EXPECT_EQ(written(3.0f), "3");
    EXPECT_EQ(written(1e-5f), "1e-05");
    EXPECT_EQ(written(-2.25f), "-2.25");
    EXPECT_EQ(written(0.3333333f), "0.333333");
    EXPECT_EQ(writtenPair(0.25f, 1.0f), "0.250000 1.000000");
    EXPECT_EQ(writtenPair(0.0f, 0.3333333f), "0.000000 0.333333");
}

TEST(FloatAttribute, KeepsThePointUnderADecimalCommaLocale)
{
    testsupport::CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no German locale can be built here";
    // Confirms the comma locale really reached the C formatting functions; otherwise the checks
    // below could pass under the C locale and show nothing.
    char check[16];
    std::snprintf(check, sizeof(check), "%g", 0.5);
    ASSERT_STREQ(check, "0,5") << "the locale writes a comma";
    EXPECT_EQ(written(0.5f), "0.5");
    EXPECT_EQ(written(12.75f), "12.75");
    EXPECT_EQ(writtenPair(0.5f, 0.125f), "0.500000 0.125000");
    // Each readFloat call advances text past the number it parsed; the third finds nothing left
    // and returns the default it was given, -1.
    const char* text = " 0.25 1.5e1";
    EXPECT_EQ(ruvo::readFloat(text, -1.0f), 0.25f);
    EXPECT_EQ(ruvo::readFloat(text, -1.0f), 15.0f);
    EXPECT_EQ(ruvo::readFloat(text, -1.0f), -1.0f);
}

} // namespace
