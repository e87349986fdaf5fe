// A new player whose users folder cannot be made (a file stands in its
// place), played on the X display through the player's mouse and keys: the
// first profile is named, and only then, over the free main menu, the game
// says that progress cannot be saved; OK closes it, and a second profile
// made through the player list fails to save without a second word. The
// next start has no profile left (nothing could be kept) and says it again.
// Save files the start cannot load are told, and never written over.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/Profiles.h"
#include "game/app/StringTable.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MessageBoxA.h"
#include "game/ui/NewUser.h"
#include "game/ui/UsersList.h"
#include "tests/game/play/DisplayPlay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

using namespace ruvo;
using velmara::ui::Widget;

namespace {

class UnsavedProgressPlay : public testsupport::DisplayPlay {
protected:
    UnsavedProgressPlay() : DisplayPlay("ruvo_unsaved_test") {}

    static constexpr const char* kUsers = "PemdalEntertainment/BriskoInteractive/ruvo/users/";

    void writeSave(const std::string& file, const char* name, size_t cut = Profile::kRecordSize, size_t flip = 0)
    {
        Profile profile;
        profile.reset();
        profile.setName(name);
        char record[Profile::kRecordSize];
        profile.writeRecord(reinterpret_cast<uint8_t*>(record));
        record[flip] = char(record[flip] ^ (flip != 0));
        data.write(kUsers + file, std::string(record, cut));
    }
    std::string usersFile(const std::string& file) const { return data.file(kUsers + file); }
    std::u16string noticeText()
    {
        return framesUntil([] { return shownAndOpaque(g_messageBox); }, 60) ? g_messageBox->text->label.text()
                                                                            : u"no notice";
    }
    // OK, where a notice shows, and the box closed, or showing the next one.
    void closeNotice()
    {
        if (!noticeShown())
            return;
        const std::u16string told = g_messageBox->text->label.text();
        clickWidget(g_messageBox->ok);
        ASSERT_TRUE(framesUntil([&told] { return !noticeShown() || g_messageBox->text->label.text() != told; }, 60));
    }

    // The name window open for a new profile, its name typed over what
    // stands in it and taken with Enter.
    void nameNewProfile(const char* name)
    {
        ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
        for (uint32_t i = 0; i <= NewUser::kMaxNameLength; ++i)
            press(XK_BackSpace);
        type(name);
        press(XK_Return);
        ASSERT_TRUE(framesUntil([] { return !Widget::isShownWithParents(g_mainMenu->newUser); }, 60));
    }

    static bool noticeShown() { return Widget::isShownWithParents(g_messageBox); }

    // The message box's area on the target.
    static Area boxArea()
    {
        const velmara::ui::Point at = g_messageBox->getAbsolutePosition();
        return Area{at.x, at.y, at.x + g_messageBox->size.width, at.y + g_messageBox->size.height};
    }
};

TEST_F(UnsavedProgressPlay, TheFirstFailedSaveIsToldOnceOverTheFreeMenuAndAgainNextStart)
{
    data.write("PemdalEntertainment/BriskoInteractive/ruvo/users", "a file where the users folder should be");
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_NE(g_mainMenu, nullptr);

    // The first profile's name is asked for first; nothing comes over it.
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->newUser); }, 60));
    frames(20);
    EXPECT_FALSE(noticeShown()) << "the notice waits for the name";
    nameNewProfile("Kaya7");
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_messageBox); }, 60));
    EXPECT_EQ(g_messageBox->kind, MessageBoxA::kNotice);
    EXPECT_EQ(std::u16string(g_messageBox->text->label.text()), u"Progress cannot be saved now.");
    platform::d3dgl::testing::Pixels told;
    ASSERT_TRUE(platform::d3dgl::testing::readBackBuffer(told));
    shoot("unsaved_notice.png");
    const Area box = boxArea();
    clickWidget(g_messageBox->ok);
    ASSERT_TRUE(framesUntil([] { return !noticeShown(); }, 60));
    frames(5);
    platform::d3dgl::testing::Pixels after;
    ASSERT_TRUE(platform::d3dgl::testing::readBackBuffer(after));
    const int boxPixels = int(windowPixelOf({box.right, box.bottom}).x - windowPixelOf({box.left, box.top}).x)
                          * int(windowPixelOf({box.right, box.bottom}).y - windowPixelOf({box.left, box.top}).y);
    EXPECT_GT(differing(told, after, box), boxPixels / 3) << "the box was drawn, and is gone";

    // A second profile through the player list: its save fails too, and
    // nothing more is said.
    clickWidget(g_mainMenu->centerDown->greetingButton);
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->usersList); }, 60));
    clickWidget(g_mainMenu->usersList->newButton);
    nameNewProfile("Lio");
    frames(60);
    EXPECT_FALSE(noticeShown()) << "once a session";
    ASSERT_EQ(g_profiles.size(), 2u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path()))
        EXPECT_NE(entry.path().extension(), ".sav") << entry.path();

    // Nothing could be kept: the next start asks for a first name again,
    // and says so again.
    stopGame();
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    nameNewProfile("Kaya7");
    EXPECT_TRUE(framesUntil([] { return shownAndOpaque(g_messageBox); }, 60));
}

// A save with a flipped byte and one cut short before its name ends: each
// is told over the menu in turn, by the player the file still shows, and
// named on stderr with the copy kept aside.
TEST_F(UnsavedProgressPlay, EachSaveTheStartCannotLoadIsToldWithItsPlayer)
{
    writeSave("profile_1.sav", "Anna");
    writeSave("profile_2.sav", "Cleo", Profile::kRecordSize, 100);
    writeSave("profile_3.sav", "Dan", 5);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    EXPECT_EQ(noticeText(), u"Cleo's save is damaged.");
    shoot("lost_save_notice.png");
    closeNotice();
    EXPECT_EQ(noticeText(), u"A save cannot be read.");
    closeNotice();
    const std::string told = testing::internal::GetCapturedStderr(), second = profileFileName(2).c_str();
    EXPECT_NE(told.find("\"Cleo\" in \"" + second + "\"; it is kept as \"" + second + ".damaged\""),
              std::string::npos)
        << told;
}

// A save the start cannot read (a pipe) with every name for setting it
// aside taken stays where it is: renaming the player behind it writes her
// own file, and the next start lists each player once.
TEST_F(UnsavedProgressPlay, ASaveTheStartCannotReadIsNeverWrittenOver)
{
    writeSave("profile_1.sav", "Anna");
    writeSave("profile_3.sav", "Cleo");
    data.write(kUsers + std::string("profile_2.sav.unreadable"), "kept");
    for (int age = 1; age <= 9; ++age)
        data.write(kUsers + std::string("profile_2.sav.unreadable.") + std::to_string(age), "kept");
    ASSERT_EQ(::mkfifo(usersFile("profile_2.sav").c_str(), 0600), 0);
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    noticeText();  // the pipe is told; OK closes it
    closeNotice();
    clickWidget(g_mainMenu->centerDown->greetingButton);
    ASSERT_TRUE(framesUntil([] { return shownAndOpaque(g_mainMenu->usersList); }, 60));
    clickWidget(g_mainMenu->usersList->rows[1]);
    clickWidget(g_mainMenu->usersList->renameButton);
    nameNewProfile("Cleo7");
    frames(5);
    stopGame();
    ASSERT_TRUE(startGame());
    ASSERT_EQ(g_profiles.size(), 2u);
    EXPECT_EQ(std::u16string(g_profiles[0].name), u"Anna");
    EXPECT_EQ(std::u16string(g_profiles[1].name), u"Cleo7");
}

} // namespace
