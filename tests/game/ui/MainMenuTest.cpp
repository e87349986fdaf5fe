// The main menu over the data set: the typed name of a new or renamed
// profile with its refusals, the profile list's commands, the greeting and
// the command column, all through the engine's input queues.
#include "tests/game/ui/MenuScreenFixture.h"

#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/TextLabel.h"
#include "game/level/LevelObject.h"
#include "game/level/ScenarioEvent.h"
#include "game/ui/MainMenu.h"
#include "game/ui/WorldMap.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/ScreenWidgets.h"

#include <algorithm>
#include <cmath>

#include <cstring>
#include <string>

using namespace ruvo;

namespace {

constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;
constexpr float kFrame = 0.04f;

std::string utf8Name(const Profile& profile)
{
    char text[64];
    velmara::wideToUtf8(text, sizeof(text), profile.name);
    return text;
}

std::string fileBytes(const velmara::String& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[512];
        size_t length = 0;
        while ((length = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.append(buffer, length);
        std::fclose(file);
    }
    return bytes;
}

std::string typedName(const NewUser& window)
{
    char text[64];
    velmara::wideToUtf8(text, sizeof(text), window.name);
    return text;
}

class MainMenuScreen : public menutest::MenuScreen {
protected:
    void SetUp() override
    {
        MenuScreen::SetUp();
        g_messageBox = new MessageBoxA();
        g_messageBox->fade(false, 0.0f);
    }
    void TearDown() override
    {
        delete menu;
        menu = nullptr;
        velmara::releaseReference(g_messageBox);
        MenuScreen::TearDown();
    }
    void build()
    {
        menu = new MainMenu();
        step();
    }
    // The new-user window open over a list of one profile, its field
    // emptied by a backspace.
    void openNewUserOverOneProfile()
    {
        addNamed("a");
        build();
        menu->newUser->setTarget(0, false);
        openModal(menu->newUser);
        typeUnit(8);
        step();
    }
    // One frame of the menu with whatever this frame's queues hold.
    void step(velmara::ui::Point cursor = velmara::ui::NO_CURSOR)
    {
        menu->update(kFrame, cursor);
        nextFrame();
    }
    void settle()
    {
        for (int i = 0; i < 10; ++i)
            step();
    }
    // Types each character in a frame of its own, as the queue hands out one.
    void type(const char16_t* units)
    {
        for (; *units != 0; ++units) {
            typeUnit(static_cast<uint16_t>(*units));
            step();
        }
    }
    void enter()
    {
        pressKey(kEnter);
        step();
    }
    // Press and release over the widget in two frames.
    void click(const velmara::ui::Widget* widget)
    {
        const velmara::ui::Point at = centreOf(widget);
        step(at);
        leftPress();
        step(at);
        leftRelease();
        step(at);
    }
    bool shown(const velmara::ui::Widget* window) const { return velmara::ui::Widget::isShownWithParents(window); }

    MainMenu* menu = nullptr;
};

TEST_F(MainMenuScreen, TheFirstProfileIsNamedByTypingAndEnterAndItsSaveRecordHoldsTheName)
{
    addNamed("account");
    build();
    // Both profile windows start hidden.
    EXPECT_FALSE(shown(menu->newUser));
    EXPECT_FALSE(shown(menu->usersList));
    EXPECT_EQ(menu->newUser->usersList, menu->usersList);
    menu->openNewUserForFirstProfile();
    settle();
    ASSERT_TRUE(shown(menu->newUser));
    EXPECT_EQ(typedName(*menu->newUser), "account");
    // Cancelling is refused: the only profile would be left unnamed.
    EXPECT_FALSE(menu->newUser->cancelButton->enabled);
    pressKey(kEscape);
    step();
    EXPECT_GT(menu->newUser->fadeSpeed, 0.0f);

    for (int i = 0; i < 7; ++i) {
        typeUnit(8);
        step();
    }
    EXPECT_EQ(menu->newUser->nameLength, 0u);
    EXPECT_FALSE(menu->newUser->okButton->enabled);
    enter();  // an empty name is refused
    EXPECT_GT(menu->newUser->fadeSpeed, 0.0f);
    EXPECT_EQ(utf8Name(g_profiles[0]), "account");

    type(u"Kaya 7!x");  // the blank and the mark are no name characters
    EXPECT_EQ(typedName(*menu->newUser), "Kaya7x");
    typeUnit(8);
    step();
    EXPECT_EQ(typedName(*menu->newUser), "Kaya7");
    enter();
    EXPECT_LT(menu->newUser->fadeSpeed, 0.0f);
    EXPECT_EQ(utf8Name(g_profiles[0]), "Kaya7");
    EXPECT_EQ(g_currentProfileIndex, 0u);
    EXPECT_TRUE(g_profiles[0].changed);

    uint8_t record[Profile::kRecordSize];
    g_profiles[0].writeRecord(record);
    Profile reread{};
    reread.readRecord(record);
    EXPECT_EQ(utf8Name(reread), "Kaya7");
    saveProfileFiles(true);
    FILE* file = std::fopen(profileFileName(1).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    uint8_t saved[Profile::kRecordSize + 1];
    const size_t length = std::fread(saved, 1, sizeof(saved), file);
    std::fclose(file);
    ASSERT_EQ(length, size_t(Profile::kRecordSize));
    EXPECT_EQ(std::memcmp(saved, record, Profile::kRecordSize), 0);
}

TEST_F(MainMenuScreen, ANameHasElevenLettersOrDigitsOfAnyScriptAndNoOtherUnits)
{
    openNewUserOverOneProfile();
    type(u"\u0416\u00e9\u4e2d");  // Cyrillic, Latin with accent, Han
    EXPECT_EQ(menu->newUser->nameLength, 3u);
    typeUnit(0xD83D);  // half of a pair: no character of a name
    step();
    typeUnit(0xDE00);
    step();
    type(u"_-.,;'\t ");
    EXPECT_EQ(menu->newUser->nameLength, 3u);
    type(u"12345678ABC");
    EXPECT_EQ(menu->newUser->nameLength, NewUser::kMaxNameLength);
    EXPECT_EQ(typedName(*menu->newUser), "\u0416\u00e9\u4e2d12345678");
    EXPECT_EQ(menu->newUser->name[NewUser::kMaxNameLength], u'\0');
    enter();
    EXPECT_EQ(utf8Name(g_profiles[0]), "\u0416\u00e9\u4e2d12345678");
}

// The name field is one line: a name too wide for it shows its end, the
// letters just typed, with the caret behind them inside the field; the
// profile keeps the whole name, and the list cuts it at its end instead.
TEST_F(MainMenuScreen, ANameTooWideForTheFieldShowsItsEndOnOneLineAndIsKeptWhole)
{
    openNewUserOverOneProfile();
    const std::u16string typed = u"WWWWWWWWWAB";
    type(typed.c_str());
    const velmara::ui::Text* field = menu->newUser->nameText;
    const std::u16string shown = field->label.text();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LT(shown.size(), typed.size());
    EXPECT_EQ(typed.substr(typed.size() - shown.size()), shown);
    uint32_t next = 0;
    EXPECT_LE(field->label.layoutLine(0, &next), field->size.width);
    EXPECT_EQ(next, field->label.length());
    menu->draw();
    EXPECT_LE(menu->newUser->caret->position.x + menu->newUser->caret->label.layoutLine(0, nullptr),
              field->position.x + field->size.width);
    // Two letters fewer: the field shows the end of what is left.
    typeUnit(8);
    step();
    typeUnit(8);
    step();
    const std::u16string shorter = field->label.text();
    EXPECT_EQ(typed.substr(0, 9).substr(9 - shorter.size()), shorter);
    type(u"AB");
    enter();
    EXPECT_EQ(utf8Name(g_profiles[0]), "WWWWWWWWWAB");
    openModal(menu->usersList);
    settle();
    const std::u16string row = menu->usersList->rows[0]->label.text();
    ASSERT_FALSE(row.empty());
    EXPECT_LT(row.size(), typed.size());
    EXPECT_EQ(typed.substr(0, row.size()), row);
}

TEST_F(MainMenuScreen, ANameOfAnotherProfileInAnyCaseOfAToZIsRefusedButTheTargetsOwnIsNot)
{
    addNamed("Tala");
    addNamed("Moana");
    build();
    saveProfileFiles(true);
    const std::string first = fileBytes(profileFileName(1));
    const std::string second = fileBytes(profileFileName(2));
    ASSERT_EQ(second.size(), size_t(Profile::kRecordSize));
    menu->newUser->setTarget(1, false);
    openModal(menu->newUser);
    step();
    EXPECT_TRUE(menu->newUser->okButton->enabled);  // its own name
    for (int i = 0; i < 5; ++i) {
        typeUnit(8);
        step();
    }
    type(u"tALA");
    EXPECT_FALSE(menu->newUser->isNameValid());
    EXPECT_FALSE(menu->newUser->okButton->enabled);
    enter();
    EXPECT_GT(menu->newUser->fadeSpeed, 0.0f);
    EXPECT_EQ(utf8Name(g_profiles[1]), "Moana");
    // Refused: nothing changed, so nothing is written and both saves stay.
    saveProfileFiles(false);
    EXPECT_EQ(fileBytes(profileFileName(1)), first);
    EXPECT_EQ(fileBytes(profileFileName(2)), second);
    type(u"2");
    EXPECT_TRUE(menu->newUser->okButton->enabled);
    click(menu->newUser->okButton);
    EXPECT_EQ(utf8Name(g_profiles[1]), "tALA2");
    EXPECT_EQ(g_currentProfileIndex, 1u);
}

TEST_F(MainMenuScreen, TheListAddsRenamesAndAsksBeforeDeletingAndItsButtonsFollowTheCount)
{
    addNamed("Tala");
    build();
    openModal(menu->usersList);
    settle();
    UsersList& list = *menu->usersList;
    ASSERT_TRUE(shown(&list));
    EXPECT_TRUE(list.newButton->enabled);
    EXPECT_FALSE(list.deleteButton->enabled);  // the only profile stays
    EXPECT_EQ(list.rows[0]->alpha, 1.0f);
    EXPECT_EQ(list.rows[1]->alpha, 0.0f);

    click(list.newButton);
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_TRUE(shown(menu->newUser));
    EXPECT_EQ(menu->newUser->profileIndex, 1u);
    EXPECT_TRUE(menu->newUser->isNew);
    // A new profile may be cancelled while another exists: it goes again.
    EXPECT_TRUE(menu->newUser->cancelButton->enabled);
    pressKey(kEscape);
    step();
    settle();
    EXPECT_EQ(g_profiles.size(), 1u);
    EXPECT_FALSE(shown(menu->newUser));

    click(list.newButton);
    type(u"Moana");
    enter();
    settle();
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(utf8Name(g_profiles[1]), "Moana");
    EXPECT_FALSE(shown(&list));  // the new name closes the list as well

    openModal(&list);
    settle();
    EXPECT_EQ(list.selected, 1u);
    EXPECT_TRUE(list.deleteButton->enabled);
    click(list.renameButton);
    EXPECT_EQ(menu->newUser->profileIndex, 1u);
    EXPECT_FALSE(menu->newUser->isNew);
    pressKey(kEscape);  // a rename is cancelled without a loss
    step();
    settle();
    EXPECT_EQ(g_profiles.size(), 2u);

    click(list.deleteButton);
    ASSERT_TRUE(shown(g_messageBox));
    ASSERT_NE(g_messageBox->text, nullptr);
    char asked[256];
    velmara::wideToUtf8(asked, sizeof(asked), g_messageBox->text->label.text());
    EXPECT_NE(std::string(asked).find("Moana"), std::string::npos) << asked;
    EXPECT_EQ(g_profiles.size(), 2u);  // the box asks; the list deletes nothing itself

    while (g_profiles.size() < kProfileCapacity)
        addNamed("more");
    step();
    EXPECT_FALSE(list.newButton->enabled);
}

TEST_F(MainMenuScreen, ADoubleClickOnANameSelectsItAndClosesTheListAndEscapeKeepsTheSelection)
{
    addNamed("Tala");
    addNamed("Moana");
    addNamed("Kai");
    build();
    openModal(menu->usersList);
    settle();
    UsersList& list = *menu->usersList;
    const velmara::ui::Point third = centreOf(list.rows[2]);
    leftPress();
    step(third);
    EXPECT_EQ(list.selected, 2u);
    EXPECT_EQ(list.rows[2]->enabled, 1);
    EXPECT_EQ(list.rows[0]->enabled, 0);
    leftRelease();
    step(third);
    leftDoubleClick();
    step(centreOf(list.rows[1]));
    EXPECT_LT(list.fadeSpeed, 0.0f);
    EXPECT_EQ(g_currentProfileIndex, 1u);

    openModal(&list);
    settle();
    leftPress();
    step(centreOf(list.rows[0]));
    pressKey(kEscape);
    step();
    EXPECT_LT(list.fadeSpeed, 0.0f);
    EXPECT_EQ(g_currentProfileIndex, 0u);
}

TEST_F(MainMenuScreen, TheGreetingNamesThePlayerAndItsClickOpensTheList)
{
    addNamed("Tala");
    build();
    ASSERT_NE(menu->centerDown->greetingButton->caption, nullptr);
    EXPECT_NE(menu->centerDown->greetingText.find("Tala"), -1);
    EXPECT_EQ(menu->centerDown->greetingText.find("%USER_NAME%"), -1);
    EXPECT_EQ(menu->centerDown->greetingButton->alpha, 1.0f);
    click(menu->centerDown->greetingButton);
    settle();
    EXPECT_TRUE(shown(menu->usersList));
    // While the list is shown the greeting takes no clicks.
    EXPECT_EQ(menu->centerDown->enabled, 0);
}

TEST_F(MainMenuScreen, PlayLeadsANewPlayerToTheMapWithoutComicsAndExitAsksFirst)
{
    addNamed("Tala");
    build();
    ASSERT_EQ(g_profiles[0].lastLevel, -1);
    click(menu->rightPart->buttons[0]);
    EXPECT_EQ(g_nextGameState, 3);
    g_nextGameState = 2;
    click(menu->rightPart->buttons[2]);
    EXPECT_EQ(g_nextGameState, 4);
    g_nextGameState = 2;
    click(menu->rightPart->buttons[3]);
    EXPECT_EQ(g_nextGameState, 6);
    g_nextGameState = 2;
    click(menu->rightPart->buttons[4]);
    EXPECT_EQ(g_nextGameState, 2);
    EXPECT_TRUE(shown(g_messageBox));
    ASSERT_NE(g_messageBox->title, nullptr);
    char title[128];
    velmara::wideToUtf8(title, sizeof(title), g_messageBox->title->label.text());
    EXPECT_STREQ(title, localize("wnd_exit_hndl").c_str());
}

TEST_F(MainMenuScreen, TheBackgroundLevelRunsWithoutTakingTheMenusClicks)
{
    addNamed("Tala");
    build();
    EXPECT_FALSE(menu->level.objects.empty());
    EXPECT_FALSE(menu->level.workers.empty() && menu->level.objects.empty());
    // Clicks over the map where no window stands: the level's panels do not
    // exist in the menu, so the level must not act on them.
    for (int i = 0; i < 50; ++i) {
        leftPress();
        step(velmara::ui::Point{600, 300});
        leftRelease();
        step(velmara::ui::Point{600, 300});
    }
    EXPECT_GE(menu->cloudsPhase, 0.0f);
    EXPECT_LT(menu->cloudsPhase, 1.0f);
    EXPECT_EQ(g_nextGameState, 2);
}

TEST_F(MainMenuScreen, TheLeftPictureFlashesAfterItsWait)
{
    addNamed("Tala");
    build();
    MainMenuLeftPart& left = *menu->leftPart;
    EXPECT_GE(left.flashWait, 3.9f);
    EXPECT_LE(left.flashWait, 6.0f);
    float brightest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        step();
        brightest = std::max({brightest, left.overlayA->opacity, left.overlayB->opacity});
        EXPECT_LE(left.overlayA->opacity, 1.0f);
        EXPECT_GE(left.overlayB->opacity, 0.0f);
    }
    EXPECT_GT(brightest, 0.5f);
}

} // namespace

namespace {

// Without any data every picture, font and sound is missing: the screens are
// empty, and still build, take input and draw. (A name field without glyphs
// keeps the label's empty bounds, whose width must not be computed.)
TEST(MenuScreensWithoutData, BuildTakeATypedNameAndDrawAsEmptyScreens)
{
    g_profiles.clear();
    g_profiles.reserve(kProfileCapacity);
    g_currentProfileIndex = 0;
    ASSERT_TRUE(addProfile());
    g_profiles[0].setName("someone");
    auto* menu = new MainMenu();
    menu->openNewUserForFirstProfile();
    velmara::input::keyboard::resetState();
    velmara::input::keyboard::pushChar(u'x');
    menu->update(0.04f, velmara::ui::NO_CURSOR);
    EXPECT_EQ(menu->newUser->nameLength, 8u);
    menu->draw();
    velmara::input::keyboard::addKeyEvent(0x0D, true);
    menu->update(0.04f, velmara::ui::NO_CURSOR);
    velmara::input::keyboard::resetState();
    menu->draw();
    char name[64];
    velmara::wideToUtf8(name, sizeof(name), g_profiles[0].name);
    EXPECT_STREQ(name, "someonex");
    delete menu;

    // The game's list names a first level; its map pictures are missing.
    g_levelList.count = 1;
    auto* map = new WorldMap();
    EXPECT_EQ(map->mapWidth(), WorldMap::kMapSize);
    map->enter();
    for (int i = 0; i < 200; ++i)
        map->update(0.04f, velmara::ui::Point{10, 300});
    map->draw();
    EXPECT_TRUE(std::isfinite(map->camera.x));
    EXPECT_EQ(g_profiles[0].levelResults[0], 1);
    delete map;
    g_levelList.count = 0;
    g_profiles.clear();
}

} // namespace

namespace {

TEST_F(MainMenuScreen, TheBackgroundLevelLeavesNoEventsBehindButKeepsEarlierOnes)
{
    const bool owned = g_scenarioEvents == nullptr;
    createScenarioEvents();
    addNamed("Tala");
    build();
    postScenarioEvent(ScenarioEvent(kEventDialogClose, "carried"));
    const size_t before = g_scenarioEvents->size();
    // An object of the background leaves the map: the level tells it.
    ASSERT_FALSE(menu->level.objects.empty());
    LevelObject* leaving = menu->level.objects.back();
    leaving->specialItem = 0;
    std::fill(std::begin(leaving->output), std::end(leaving->output), 0u);
    leaving->replaced = true;
    const size_t count = menu->level.objects.size();
    // Half a minute of the background's workers, drops and stock.
    for (int i = 0; i < 750; ++i)
        step();
    ASSERT_LT(menu->level.objects.size(), count);
    ASSERT_EQ(g_scenarioEvents->size(), before);
    EXPECT_STREQ(g_scenarioEvents->back().parameter.c_str(), "carried");
    if (owned)
        deleteScenarioEvents();
}

} // namespace
