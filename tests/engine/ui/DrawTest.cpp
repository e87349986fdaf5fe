// What the controls hand the 2D renderer: places, order, faded alpha, and
// the clip rectangles of fills and bars.
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Image.h"
#include "engine/ui/Progess.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace velmara;
using ui::Point;
using ui::Widget;

class DrawTest : public test::UiTest {
protected:
    // The window sits at (100, 50), so each drawn x and y is the widget's position plus these.
    void SetUp() override
    {
        UiTest::SetUp();
        window = new ui::Window;
        window->setPosition(Point{100, 50});
    }
    void TearDown() override
    {
        window->release();
        UiTest::TearDown();
    }

    // Works for any widget type and returns the typed pointer; the test's own reference is
    // released once the window is the parent.
    template <class T>
    T* add(T* widget, Point at)
    {
        widget->setPosition(at);
        Widget::setParent(widget, window);
        widget->release();
        return widget;
    }

    // The record is cleared after the update, so it holds only this frame's draws, while any text
    // layout done during the update still takes effect.
    void frame()
    {
        window->update(0.016f, ui::NO_CURSOR);
        renderer.draws.clear();
        window->draw();
    }

    ui::Window* window = nullptr;
};

TEST_F(DrawTest, ChildrenAreDrawnInListOrderAndHiddenOnesNot)
{
    // Each image draws at the window's place plus its own: (1, 2) becomes (101, 52). The hidden
    // third image adds no draw.
    auto* a = add(new ui::Image(atlas), Point{1, 2});
    auto* b = add(new ui::Image(atlas), Point{3, 4});
    auto* hidden = add(new ui::Image(atlas), Point{5, 6});
    hidden->alpha = 0.0f;
    frame();
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].object, &a->sprite);
    EXPECT_EQ(renderer.draws[0].x, 101);
    EXPECT_EQ(renderer.draws[0].y, 52);
    EXPECT_EQ(renderer.draws[1].object, &b->sprite);

    window->alpha = 0.0f;
    frame();
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(DrawTest, SpritesCarryTheEffectiveAlpha)
{
    // Window opacity 0.5 times holder alpha 0.5 gives 0.25 for the image.
    auto* holder = add(new Widget, Point{0, 0});
    auto* image = new ui::Image(atlas);
    Widget::setParent(image, holder);
    image->release();
    window->opacity = 0.5f;
    holder->alpha = 0.5f;
    frame();
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].alpha, 63);  // 0.25 x 255, truncated
}

TEST_F(DrawTest, ButtonBodyThenCaptionAtItsPlace)
{
    // The button at (10, 20) draws its body and then its caption, both at (110, 70); the button
    // made without a font draws only its body, so there are three draws.
    auto* button = add(new ui::Button(atlas, font()), Point{10, 20});
    button->setFrame(test::BUTTON_HOVER, 0);
    button->caption->setText("ab");
    auto* plain = add(new ui::Button(atlas, nullptr), Point{0, 0});
    frame();
    ASSERT_EQ(renderer.draws.size(), 3u);
    EXPECT_EQ(renderer.draws[0].object, &button->body);
    EXPECT_EQ(renderer.draws[0].frame, test::BUTTON_HOVER);
    EXPECT_EQ(renderer.draws[0].x, 110);
    EXPECT_TRUE(renderer.draws[1].text);
    EXPECT_EQ(renderer.draws[1].x, 110);
    EXPECT_EQ(renderer.draws[1].y, 70);
    EXPECT_GT(button->caption->glyphCount(), 0u);  // laid out during the update
    EXPECT_EQ(renderer.draws[2].object, &plain->body);
}

TEST_F(DrawTest, CheckMarkOnlyWhileChecked)
{
    // Unchecked, only the box is drawn; checking adds the mark after it at the box's place, x 100.
    auto* box = add(new ui::CheckBox(atlas), Point{0, 0});
    frame();
    EXPECT_EQ(renderer.draws.size(), 1u);
    box->checked = 1;
    frame();
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[1].object, &box->mark);
    EXPECT_EQ(renderer.draws[1].x, 100);
}

TEST_F(DrawTest, SliderFillIsCutAtTheValue)
{
    // At 0.25 the fill is clipped to 0.25 x 200 = 50 in its own coordinates, while the thumb is
    // drawn at screen x 100 + 50.
    auto* slider = add(new ui::Slider(atlas), Point{0, 0});
    slider->setFrame(test::SLIDER_FILL, true, true);
    slider->setValue(0.25f);
    frame();
    ASSERT_EQ(renderer.draws.size(), 3u);
    EXPECT_EQ(renderer.draws[0].object, &slider->track);
    EXPECT_FALSE(renderer.draws[0].clipped);
    ASSERT_TRUE(renderer.draws[1].clipped);
    EXPECT_EQ(renderer.draws[1].clip.right, 50);
    EXPECT_EQ(renderer.draws[1].clip.bottom, 20);
    EXPECT_EQ(renderer.draws[2].object, &slider->thumb);
    EXPECT_EQ(renderer.draws[2].x, 150);

    // At 1 the fill needs no clip, and the thumb reaches 100 + 200 = 300.
    slider->setValue(1.0f);
    frame();
    EXPECT_FALSE(renderer.draws[1].clipped);
    EXPECT_EQ(renderer.draws[2].x, 300);

    // A NaN value is drawn as 0: an empty fill and the thumb at the left edge.
    slider->value = std::nanf("");  // written directly
    frame();
    EXPECT_EQ(renderer.draws[1].clip.right, 0);
    EXPECT_EQ(renderer.draws[2].x, 100);
}

TEST_F(DrawTest, ProgressBarShowsTheCoveredPartFromEachEdge)
{
    // The bar is 80 x 20, so 0.25 covers 20 pixels across or 5 down. Directions 0 to 3 grow from
    // the left, right, top and bottom edges, as the expected rectangles show.
    auto* bar = add(new ui::Progess(atlas), Point{0, 0});
    bar->frames[0] = test::BAR;  // 80 x 20, set directly as the game does
    bar->updateAppearance();
    EXPECT_EQ(bar->size.width, 80);
    bar->value = 0.25f;
    const video::Rect expected[] = {{0, 0, 20, 20}, {60, 0, 80, 20}, {0, 0, 80, 5}, {0, 15, 80, 20}};
    for (uint32_t direction = 0; direction < 4; ++direction) {
        bar->direction = direction;
        frame();
        ASSERT_EQ(renderer.draws.size(), 1u);
        const video::Rect clip = renderer.draws[0].clip;
        EXPECT_TRUE(renderer.draws[0].clipped);
        EXPECT_EQ(clip.left, expected[direction].left) << direction;
        EXPECT_EQ(clip.top, expected[direction].top) << direction;
        EXPECT_EQ(clip.right, expected[direction].right) << direction;
        EXPECT_EQ(clip.bottom, expected[direction].bottom) << direction;
    }
    // Values outside 0..1 show the nearest end.
    bar->direction = 0;
    bar->value = 7.5f;
    frame();
    EXPECT_EQ(renderer.draws[0].clip.right, 80);
    bar->value = -1.0f;
    frame();
    EXPECT_EQ(renderer.draws[0].clip.right, 0);
    // A NaN value is drawn like 0: from the right edge the clip starts at 80, leaving nothing to
    // show.
    bar->value = std::nanf("");
    bar->direction = 1;
    frame();
    EXPECT_EQ(renderer.draws[0].clip.left, 80);
    // Direction 9 is outside 0..3; here the clip reaches the right edge at 80.
    bar->direction = 9;
    frame();
    EXPECT_EQ(renderer.draws[0].clip.right, 80);
}


TEST_F(DrawTest, TextLaysOutOnlyAfterAChange)
{
    // The text at (7, 8) is drawn at (107, 58); "abab" lays out as 4 glyphs in the 64 x 32 box,
    // and the label takes colour 0 unchanged at full opacity.
    auto* text = add(new ui::Text(font()), Point{7, 8});
    EXPECT_TRUE(text->label.wordWrap());
    text->size = ui::Size{64, 32};
    text->label.setText("abab");
    text->colors[0] = 0x80FFFFFF;
    frame();
    EXPECT_EQ(text->label.boxWidth(), 64);
    EXPECT_EQ(text->label.color(), 0x80FFFFFFu);
    EXPECT_FALSE(text->label.isDirty());
    EXPECT_EQ(text->label.glyphCount(), 4u);
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].x, 107);
    EXPECT_EQ(renderer.draws[0].y, 58);

    window->update(0.016f, ui::NO_CURSOR);  // nothing changed
    EXPECT_FALSE(text->label.isDirty());

    // Opacity 0.5 halves the alpha byte 0x80 to 0x40 at the next update.
    window->opacity = 0.5f;
    window->update(0.016f, ui::NO_CURSOR);
    EXPECT_EQ(text->label.color(), 0x40FFFFFFu);
    // The narrower size is laid out again in the same update; with one glyph a line and only 32
    // pixels of height, fewer than 4 glyphs are kept.
    text->size = ui::Size{16, 32};  // one glyph a line: not all lines fit
    window->update(0.016f, ui::NO_CURSOR);
    EXPECT_EQ(text->label.boxWidth(), 16);
    EXPECT_FALSE(text->label.isDirty());
    EXPECT_LT(text->label.glyphCount(), 4u);
}

} // namespace
