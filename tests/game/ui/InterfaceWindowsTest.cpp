// The small behaviours of the game's windows and panels: the object hint's
// fade, the closing of the action menu and trade panel.
#include "game/level/ScenarioEvent.h"
#include "game/ui/ActionMenu.h"
#include "game/ui/ObjectHint.h"
#include "game/ui/TradePanel.h"
#include "game/ui/WindowFade.h"

#include <gtest/gtest.h>

using namespace ruvo;

namespace {

TEST(ObjectHintFade, InOverHalfASecondWithATargetOutOnceHidden)
{
    ObjectHint hint;
    EXPECT_FALSE(hint.isDrawn());
    hint.active = true;
    hint.update(0.25f);
    EXPECT_FLOAT_EQ(hint.alpha, 0.5f);
    hint.update(1.0f);
    EXPECT_EQ(hint.alpha, 1.0f);
    hint.hide();
    EXPECT_FALSE(hint.active);
    EXPECT_EQ(hint.targetObject, nullptr);
    EXPECT_TRUE(hint.isDrawn());  // fades out over the next updates
    hint.update(1.0f);
    EXPECT_EQ(hint.alpha, 0.0f);
    EXPECT_FALSE(hint.isDrawn());
}

TEST(ObjectPanels, ClosingForgetsTheTargetAndAClosedPanelStaysClosed)
{
    ActionMenu menu;
    EXPECT_FALSE(menu.isOpen());
    menu.close();
    menu.object = reinterpret_cast<LevelObject*>(&menu);
    EXPECT_TRUE(menu.isOpen());
    menu.close();
    EXPECT_FALSE(menu.isOpen());
    TradePanel panel;
    panel.building = reinterpret_cast<LevelBuildingShopping*>(&panel);
    EXPECT_TRUE(panel.isOpen());
    panel.close();
    EXPECT_FALSE(panel.isOpen());
}

} // namespace
