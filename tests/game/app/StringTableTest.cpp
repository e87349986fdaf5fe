// Localised texts from strings.csv, grouped numbers and attribute readers.
#include "game/app/StringTable.h"

#include "engine/filesystem/Providers.h"
#include "engine/filesystem/StorageProvider.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace {

using ruvo::g_strings;
using velmara::String;

// Serves a strings.csv of the test's own making through a folder provider.
class StringsFileTest : public ::testing::Test {
protected:
    // Removing the providers and deleting the table leaves g_strings null again, which the plain
    // tests below assert.
    void TearDown() override
    {
        velmara::filesystem::removeAllProviders();
        ruvo::deleteStrings();
    }

    // Writes the file into a temp folder and serves that folder through a storage provider; its
    // root needs the trailing slash. It then makes a fresh table with the "not found" fallback and
    // returns the loader's result.
    bool loadFile(const std::string& csv)
    {
        folder.write("localized/strings.csv", csv);
        provider = std::make_unique<velmara::filesystem::StorageProvider>(String((folder.path() + "/").c_str()));
        velmara::filesystem::addProvider(provider.get());
        g_strings = new ruvo::StringTable("not found");
        return ruvo::loadLocalizationStrings();
    }

    testsupport::TempFolder folder;
    std::unique_ptr<velmara::filesystem::StorageProvider> provider;
};

TEST_F(StringsFileTest, RowsBecomeTextsAndTheFirstRowOfAKeyWins)
{
    // The input has a byte-order mark, ';' separators and CRLF rows; a repeated key, an empty
    // value and escapes including the unknown \q; a row with an empty key; and a quoted value.
    ASSERT_TRUE(loadFile("\xEF\xBB\xBF" "app_name;Ruvo\r\ntwice;1\r\ntwice;2\r\nempty;\r\n"
                         "lines;a\\nb\\\\c\\qd\\t\r\n;no key\r\nnumbers_magnitude_separator;\"'\"\r\n"));
    EXPECT_EQ(ruvo::localize("app_name"), "Ruvo");
    EXPECT_EQ(ruvo::localize("twice"), "1");
    EXPECT_EQ(ruvo::localize("empty"), "");
    EXPECT_EQ(ruvo::localize("lines"), "a\nb\\c\\qd\t");
    EXPECT_EQ(ruvo::localize("missing"), "not found");
    EXPECT_EQ(g_strings->numberSeparator(), "'");
    // Groups of three digits counted from the right: 1234567 becomes 1'234'567, three digits need
    // no separator, and the largest uint32 value gets four groups.
    EXPECT_EQ(ruvo::formatNumber(1234567), "1'234'567");
    EXPECT_EQ(ruvo::formatNumber(999), "999");
    EXPECT_EQ(ruvo::formatNumber(4294967295u), "4'294'967'295");
}

TEST_F(StringsFileTest, MissingOrBrokenFilesFail)
{
    // A row with no separator fails the whole load, and its key is not added.
    EXPECT_FALSE(loadFile("only_one_column\r\n"));
    EXPECT_EQ(ruvo::localize("only_one_column"), "not found");
    TearDown();
    // Text after a closing quote also fails.
    EXPECT_FALSE(loadFile("key;\"quoted\"x\r\n"));
    TearDown();
    // With no providers at all the file is missing, so loading fails and lookups fall back.
    g_strings = new ruvo::StringTable("not found");
    EXPECT_FALSE(ruvo::loadLocalizationStrings());
    EXPECT_EQ(ruvo::localize("app_name"), "not found");
}

TEST(StringTable, FallbackAndSeparatorDefaults)
{
    // An empty fallback is replaced by "< NOT LOCALIZED >", and a new table has no separator.
    ruvo::StringTable table("");
    EXPECT_EQ(table.localize("x"), "< NOT LOCALIZED >");
    EXPECT_TRUE(table.numberSeparator().empty());
    // Without a table at all, and without a separator, numbers are plain.
    ASSERT_EQ(g_strings, nullptr);
    EXPECT_EQ(ruvo::localize("x"), "< NOT LOCALIZED >");
    EXPECT_EQ(ruvo::formatNumber(1234567), "1234567");
}

TEST(StringTable, UnescapeGoesOnAfterEachReplacement)
{
    // The input is two backslashes, n, then one backslash.
    String text("\\\\n\\");
    ruvo::unescapeText(text);
    // The doubled backslash gives one, which does not then start "\n".
    EXPECT_EQ(text, "\\n\\");
}

TEST(AttributeReaders, PointsAndColours)
{
    pugi::xml_document document;
    // p has two floats, q one, i two integers, c six hex digits and d eight.
    ASSERT_TRUE(document.load_string("<e p='12.5 -3' q='7' i='4 -9' c='FF8800' d='80123456'/>"));
    const pugi::xml_node e = document.first_child();
    velmara::Vector2 p = ruvo::parsePoint(e.attribute("p"));
    EXPECT_FLOAT_EQ(p.x, 12.5f);
    EXPECT_FLOAT_EQ(p.y, -3.0f);
    p = ruvo::parsePoint(e.attribute("q"));
    EXPECT_FLOAT_EQ(p.x, 7.0f);
    // A missing second coordinate reads as 0.
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    p = ruvo::parsePoint(e.attribute("absent"));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    const ruvo::IntPoint i = ruvo::parseIntPoint(e.attribute("i"));
    EXPECT_EQ(i.x, 4);
    EXPECT_EQ(i.y, -9);
    EXPECT_EQ(ruvo::parseColor(e.attribute("c")), 0xFFFF8800u);
    // An eight-digit colour has its top byte replaced by FF.
    EXPECT_EQ(ruvo::parseColor(e.attribute("d")), 0xFF123456u);
    // An absent colour gives 0, not opaque black.
    EXPECT_EQ(ruvo::parseColor(e.attribute("absent")), 0u);
}

} // namespace
