// Every kind of thing the levels of the game's list place with an order
// to give, pointed at and clicked on the X display through the mouse alone
// (DisplayPlay.h) where the screen shows it, at the middle of its drawn
// picture: the game takes the thing there, lays the highlight under it and
// shows its tooltip over it, and a click gives it its ring, its trade panel
// or its order whenever the stock and the workers allow one. Where one
// picture stands over another, the front one is taken at a thin edge of
// what it shows, and the one behind through its clear margin.
#include "game/app/FileList.h"
#include "game/app/Profiles.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelSoldier.h"
#include "game/objects/LevelStockade.h"
#include "game/objects/LevelWorker.h"
#include "game/ui/SelectionMarker.h"
#include "game/ui/TaskPanel.h"
#include "game/ui/Tooltip.h"
#include "tests/game/play/DisplayPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace ruvo;
using velmara::ui::Point;

namespace {

class ObjectsWhereDrawn : public testsupport::DisplayPlay {
protected:
    ObjectsWhereDrawn() : DisplayPlay("ruvo_objects_drawn_test") {}

    void SetUp() override
    {
        DisplayPlay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeReturningPlayer(kOpenLevel);
    }

    // The player has won the levels before this one: the map opens them all.
    static constexpr unsigned kOpenLevel = 8;

    // The ground at the target's bottom left, where nothing stands.
    static Point aside() { return Point{8, g_renderTargetHeight - 8}; }

    // On the target and under no window of the interface.
    static bool clear(Point at)
    {
        return at.x >= 0 && at.x < g_renderTargetWidth && at.y >= 0 && at.y < g_renderTargetHeight &&
               !g_mainBar->containsPoint(at) && !g_taskPanel->containsPoint(at);
    }

    // Pointed at, then clicked at the middle of its picture; the ring or
    // the order it gives is taken back afterwards.
    void pickAtMiddle(LevelObject& object, Point at)
    {
        pointAt(at);
        frames(2);
        const LevelObject* hovered = g_level->hoverObject;
        const bool shows = object.showsAt(g_level->mapPoint(LevelPoint{at.x, at.y}));
        EXPECT_EQ(hovered, &object) << "taken where its picture is drawn; taken instead: "
                                    << (hovered != nullptr ? typeid(*hovered).name() : "nothing") << " at cell "
                                    << (hovered != nullptr ? int64_t(hovered->cellIndex) : -1) << "; its picture "
                                    << (shows ? "shows" : "is clear") << " there to the game";
        EXPECT_EQ(g_selectionMarker->object, &object) << "the highlight lies under it";
        // The tooltip stands over what is pointed at, unless the target's
        // edge holds it back.
        if (g_tooltip->isShown() && g_tooltip->x() > 0 && g_tooltip->x() + g_tooltip->width() < g_renderTargetWidth) {
            const LevelRect bounds = object.getScreenBounds();
            const int32_t middle = g_tooltip->x() + g_tooltip->width() / 2 + g_level->cameraOffset().x;
            EXPECT_TRUE(middle > bounds.left && middle < bounds.right) << "its tooltip";
        }
        const uint32_t offered = object.getCurrentAction();
        const bool orderable = !object.hideContextButton && g_level->countFreeWorkers() > 0 &&
                               g_level->getAvailableActions(&object, offered) != 0;
        click(at);
        const bool ring = g_actionMenu->object == &object;
        const bool trade = g_tradePanel->building == &object;
        // A fence takes its orders as one, on the segment that holds them.
        auto* fence = dynamic_cast<LevelStockade*>(&object);
        LevelObject& holder = fence != nullptr ? *fence->orderedSegment() : object;
        const bool ordered = g_level->isObjectEngaged(&holder);
        if (orderable) {
            EXPECT_TRUE(ring || trade || ordered)
                << "its ring, its offers or its one order; the speech " << (g_dialogBubble->isOpen() ? "open" : "shut")
                << ", taken now: " << (g_level->hoverObject != nullptr ? typeid(*g_level->hoverObject).name() : "nothing")
                << ", free workers " << g_level->countFreeWorkers();
        }
        EXPECT_FALSE(g_actionMenu->isOpen() && !ring);
        EXPECT_FALSE(g_tradePanel->isOpen() && !trade);
        // Back as it was: the ring closed by a click beside it, the order
        // taken back by another click (after one aside: two quick clicks on
        // one spot are a double click).
        click(aside());
        if (ordered)
            click(at);
        // A worker who set to work before that click keeps at it (a palm
        // by the hut is reached in a few frames): he is let finish, so
        // that the workers are free for the next pick.
        const bool working =
            std::any_of(g_level->workers.begin(), g_level->workers.end(), [&holder](const LevelWorker* worker) {
                return worker->state == kWorkerWorking && worker->job.target == &holder;
            });
        if (working)
            framesUntil([&holder] { return !g_level->isObjectEngaged(&holder); }, 3000);
        EXPECT_FALSE(g_level->isObjectEngaged(&holder) || g_actionMenu->isOpen() || g_tradePanel->isOpen());
    }

    // The first object with an order whose picture the screen shows over
    // the entrance of an object drawn behind it, pointed at and clicked
    // there; false when the level shows none.
    bool pickOverAnEntrance(const std::string& name)
    {
        const std::vector<LevelObject*>& objects = g_level->objects;
        for (size_t front = 1; front < objects.size(); ++front) {
            LevelObject& object = *objects[front];
            if (object.decoration || object.getCurrentAction() == 0)
                continue;
            ShownPicture picture;
            if (!shownPicture(object, &picture))
                continue;
            for (const Point pixel : picture.ink) {
                const Point at = velmara::video::toScreenPoint(pixel);
                if (!clear(at))
                    continue;
                const LevelPoint point = g_level->mapPoint(LevelPoint{at.x, at.y});
                const uint32_t cell = LevelGrid::screenToCell(point.x, point.y);
                for (size_t behind = 0; behind < front; ++behind) {
                    const LevelObject& hidden = *objects[behind];
                    if (hidden.decoration || hidden.entranceCell() != cell)
                        continue;
                    SCOPED_TRACE(name + " " + typeid(object).name() + " at cell " + std::to_string(object.cellIndex) +
                                 " over the entrance of " + typeid(hidden).name() + " at cell " +
                                 std::to_string(hidden.cellIndex));
                    pickAtMiddle(object, at);
                    if (HasFailure())
                        shoot(("drawn_over_" + name + ".png").c_str());
                    return true;
                }
            }
        }
        return false;
    }

    // The dialogs read and the camera at rest; false once the tutorial's
    // hint holds the input.
    bool settle()
    {
        if (!clickThroughDialog())
            return false;
        framesUntil([] { return g_level->camera.position == g_level->camera.target; }, 300);
        return clickThroughDialog() && !g_level->hintRestriction;
    }
    // What a felled thing lets fall, taken as a player takes it, and the
    // pointer aside for the moment that the place of a drop just taken
    // keeps the click for the drop: no drop lies under the next click.
    void takeTheDrops()
    {
        framesUntil([this] {
            Point at{};
            for (const LevelDrop* drop : g_level->drops)
                if (aimAtDrop(*drop, &at) && clear(at))
                    moveTo(at);
            const auto falling = [](const LevelObject* o) { return o->replaced && o->hasStoredOutput(); };
            const auto lying = [](const LevelDrop* d) { return !d->taken && !d->released; };
            return std::none_of(g_level->objects.begin(), g_level->objects.end(), falling) &&
                   std::none_of(g_level->drops.begin(), g_level->drops.end(), lying);
        }, 900);
        moveTo(aside());
        rest(0.5f);
    }
    // Read from the screen with either or both left out, where the front
    // picture's frame lies over the back one: whether the front one stands
    // over the back one; a pixel at its edge there, thin (5 x 5 of it, not
    // 9 x 9) before 3 wide, farthest from the frame's middle; and one
    // showing the back one through its margin, 5 x 5 before 3 wide, nearest.
    struct Overlap { bool over, edge, margin; };
    Overlap edgeAndMargin(LevelObject& front, LevelObject& back, Point* edge, Point* margin)
    {
        moveTo(aside());
        frames(2);
        const auto shown = screen(), again = screenWithout({}), noFront = screenWithout({&front}),
                   noBack = screenWithout({&back}), neither = screenWithout({&front, &back}), last = screenWithout({});
        const auto differs = [&shown](const auto& a, const auto& b, int32_t x, int32_t y, int tolerance) {
            return x >= 0 && y >= 0 && x < int32_t(shown.width) && y < int32_t(shown.height) &&
                   !near(a.at(unsigned(x), unsigned(y)), b.at(unsigned(x), unsigned(y)), tolerance);
        };
        // A worker who walks in while the pictures are left out one by one
        // shows in the last shot too.
        const auto still = [&](int32_t x, int32_t y) {
            return !differs(shown, again, x, y, 8) && !differs(shown, last, x, y, 8);
        };
        const auto ink = [&](int32_t x, int32_t y) { return still(x, y) && differs(shown, noFront, x, y, 48); };
        const auto through = [&](int32_t x, int32_t y) {
            return still(x, y) && !differs(shown, noFront, x, y, 8) && differs(shown, noBack, x, y, 48);
        };
        const auto count = [](int32_t x, int32_t y, int32_t reach, auto test) {
            int n = 0;
            for (int32_t dy = -reach; dy <= reach; ++dy)
                for (int32_t dx = -reach; dx <= reach; ++dx)
                    n += test(x + dx, y + dy) ? 1 : 0;
            return n;
        };
        const Area f = drawnBounds(*front.mainSprite);
        const Point from = windowPixelOf(Point{f.left, f.top}), to = windowPixelOf(Point{f.right, f.bottom});
        // A worker or a warrior standing by steps through his own pictures
        // while the shots are taken: no pixel of his is read.
        std::vector<Area> units;
        for (const LevelWorker* worker : g_level->workers)
            units.push_back(drawnBounds(*worker->bodySprite));
        for (const LevelSoldier* soldier : g_level->soldiers)
            units.push_back(drawnBounds(*soldier->bodySprite));
        const auto onUnit = [&units](Point at) {
            return std::any_of(units.begin(), units.end(), [at](const Area& a) {
                return at.x >= a.left && at.x < a.right && at.y >= a.top && at.y < a.bottom;
            });
        };
        int64_t far = -1, close = INT64_MAX;
        int covered = 0;
        std::vector<std::pair<int64_t, Point>> edges, margins;  // farthest and nearest first
        for (int32_t y = from.y; y < to.y; ++y) {
            for (int32_t x = from.x; x < to.x; ++x) {
                const Point at = velmara::video::toScreenPoint(Point{x, y});
                if (!clear(at) || onUnit(at))
                    continue;
                const int64_t d = int64_t(2 * x - from.x - to.x) * (2 * x - from.x - to.x) +
                                  int64_t(2 * y - from.y - to.y) * (2 * y - from.y - to.y);
                if (ink(x, y) && differs(noFront, neither, x, y, 24)) {
                    ++covered;
                    edges.emplace_back(-d, at);
                    if (d > far && count(x, y, 2, ink) == 25 && count(x, y, 4, ink) < 81)
                        far = d, *edge = at;
                }
                if (through(x, y))
                    margins.emplace_back(d, at);
                if (d < close && count(x, y, 2, through) == 25)
                    close = d, *margin = at;
            }
        }
        // Where the window shows no 5 x 5 of it, a stroke 3 pixels wide of
        // the target: the target pixel and its eight neighbours show it,
        // whatever the window's scale blends at its sides.
        const auto around = [&count](std::vector<std::pair<int64_t, Point>>& found, auto test, Point* at) {
            const auto onTarget = [&test](int32_t x, int32_t y) {
                const Point w = windowPixelOf(Point{x, y});
                return test(w.x, w.y);
            };
            std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [key, target] : found) {
                if (count(target.x, target.y, 1, onTarget) == 9)
                    return *at = target, true;
            }
            return false;
        };
        const bool edged = far >= 0 || around(edges, ink, edge);
        return Overlap{covered >= 25, edged, close != INT64_MAX || around(margins, through, margin)};
    }
    // Pointed at until it is taken there: the pointer may land on a drop
    // that fell there since the screen was read, and the place of a drop
    // just taken keeps the click for the drop while the pointer rests on
    // it, so the pointer leaves and comes back. A wrong pick stays wrong.
    Point waitForHover(const LevelObject& object, Point at)
    {
        for (int tries = 0; tries < 3; ++tries) {
            pointAt(at);
            for (int i = 0; i < 12 && g_level->hoverObject != &object; ++i)
                rest(0.05f);
            if (g_level->hoverObject == &object)
                break;
            moveTo(aside());
            rest(0.6f);
        }
        return at;
    }
    // Each pair of kinds the level shows one over the other, once: the
    // front one clicked at its edge, the back one through its margin where
    // the screen shows one. A pair the screen shows whose edge the play
    // cannot read fails. The pairs clicked.
    int pickAtEdges(const std::string& name)
    {
        std::set<std::pair<std::type_index, std::type_index>> tried, shown;
        const auto unread = [&] {
            for (const auto& [front, back] : shown)
                EXPECT_EQ(tried.count(std::make_pair(front, back)), 1u)
                    << name << ": " << front.name() << " shown over " << back.name() << ", not read";
            return int(tried.size());
        };
        for (size_t f = 1; f < g_level->objects.size(); ++f) {
            for (size_t b = 0; b < f; ++b) {
                LevelObject &front = *g_level->objects[f], &back = *g_level->objects[b];
                const auto kinds = std::make_pair(std::type_index(typeid(front)), std::type_index(typeid(back)));
                const LevelRect a = front.getScreenBounds(), c = back.getScreenBounds();
                Point edge{}, margin{};
                if (tried.count(kinds) != 0 || front.getCurrentAction() == 0 || back.getCurrentAction() == 0 ||
                    a.left >= c.right || c.left >= a.right || a.top >= c.bottom || c.top >= a.bottom ||
                    front.mainSprite == nullptr)
                    continue;
                // A dialog is read first, and the camera it may send
                // elsewhere has come to rest before the screen is read;
                // once the hint holds the input, nothing else is taken.
                if (!settle())
                    return unread();
                // What crossed the pictures while they were read (the
                // camera, a passing worker) is gone a moment later.
                Overlap read = edgeAndMargin(front, back, &edge, &margin);
                for (int look = 1; look < 3 && read.over && !read.edge; ++look) {
                    frames(45);
                    read = edgeAndMargin(front, back, &edge, &margin);
                }
                if (read.over)
                    shown.insert(kinds);
                if (!read.edge)
                    continue;
                tried.insert(kinds);
                SCOPED_TRACE(name + " " + typeid(front).name() + " at cell " + std::to_string(front.cellIndex) +
                             " over " + typeid(back).name() + " at cell " + std::to_string(back.cellIndex));
                // The screen was read with the camera here; where it has
                // moved since, the margin is read again.
                const LevelPoint camera = g_level->cameraOffset();
                pickAtMiddle(front, waitForHover(front, edge));
                takeTheDrops();
                if (!settle())
                    return unread();
                const bool moved = g_level->cameraOffset().x != camera.x;
                if (!read.margin || (moved && !edgeAndMargin(front, back, &edge, &margin).margin))
                    continue;
                pickAtMiddle(back, waitForHover(back, margin));
                takeTheDrops();
                if (HasFailure())
                    shoot(("edge_" + name + ".png").c_str());
            }
        }
        return unread();
    }
};

TEST_F(ObjectsWhereDrawn, EveryKindOfEveryLevelIsTakenAtTheMiddleOfItsPicture)
{
    ASSERT_TRUE(startGame());
    frame();
    skipTheLogos();
    ASSERT_GE(g_levelList.count, 1u);
    int overEntrances = 0, overPictures = 0;
    for (uint32_t i = 0; i < g_levelList.count; ++i) {
        selectLevel(int32_t(i));
        ASSERT_TRUE(framesUntil([] { return g_gameState == 8; }, 300));
        ASSERT_TRUE(framesUntil([] { return g_gameState == 9 && g_level != nullptr && screenClear(); }, 600));
        const std::string name = g_level->name.c_str();
        // What a player can order now, one of each kind: the first whose
        // picture the screen shows, pointed at as near the middle of what it
        // shows as a click takes it.
        std::set<std::type_index> kinds;
        for (LevelObject* object : g_level->objects) {
            const std::type_index kind(typeid(*object));
            if (object->decoration || object->getCurrentAction() == 0 || kinds.count(kind) != 0)
                continue;
            // A dialog the level's script opens is read first; the pointer
            // rests aside, where it lights nothing up.
            ASSERT_TRUE(clickThroughDialog());
            moveTo(aside());
            frames(2);
            // A worker passing in front of it may hide its middle a moment.
            ShownPicture picture;
            Point middle{};
            bool shown = false;
            for (int look = 0; look < 4 && !shown; ++look) {
                if (look > 0)
                    frames(45);
                shown = shownPicture(*object, &picture) && clear(middle = picture.nearest(picture.middle, clear));
            }
            if (!shown)
                continue;
            kinds.insert(kind);
            SCOPED_TRACE(name + " " + kind.name() + " at cell " + std::to_string(object->cellIndex));
            pickAtMiddle(*object, middle);
            if (HasFailure())
                shoot(("drawn_" + name + "_" + std::to_string(object->cellIndex) + ".png").c_str());
        }
        // Where a picture stands over the entrance of an object drawn
        // behind it, the one in front takes the click.
        overEntrances += pickOverAnEntrance(name) ? 1 : 0;
        overPictures += pickAtEdges(name);
        for (const LevelObject* object : g_level->objects) {
            if (!object->decoration && object->getCurrentAction() != 0) {
                EXPECT_EQ(kinds.count(std::type_index(typeid(*object))), 1u)
                    << name << ": no " << typeid(*object).name() << " shown";
            }
        }
    }
    EXPECT_GT(overEntrances, 0) << "no level shows a picture over the entrance of an object behind it";
    EXPECT_GT(overPictures, 0) << "no level shows a picture over another";
    stopGame();
}

} // namespace
