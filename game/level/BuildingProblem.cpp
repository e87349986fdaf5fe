// Building problems: the cycle count, the flash, the sign, the fix and
// the factors of the yield.
#include "game/level/BuildingProblem.h"

#include "engine/core/Random.h"
#include "engine/core/String.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Drawing.h"
#include "game/app/Settings.h"
#include "game/level/Level.h"
#include "game/level/LevelBuildingProblemVisualFixer.h"
#include "game/ui/ContextButton.h"
#include "game/ui/WindowFade.h"

#include <climits>
#include <cmath>

namespace ruvo {

namespace {

// ARGB; white is the untinted building.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSignFirstColour = 0xFF6A4A2Bu;
constexpr uint32_t kSignSecondColour = 0xFF70B8FFu;

// The sign's picture of a kind; 0 for none.
uint32_t signFrameOf(uint32_t kind)
{
    // Sign pictures for the three kinds; any other kind gets no sign.
    switch (kind) {
    case kProblemFlood: return 81;
    case kProblemDrought: return 82;
    case kProblemFreezing: return 83;
    default: return 0;
    }
}

} // namespace

const ProblemRecord* problemRecordOf(uint32_t kind)
{
    switch (kind) {
    case kProblemFlood: return &g_balance.problems.flood;
    case kProblemDrought: return &g_balance.problems.drought;
    case kProblemFreezing: return &g_balance.problems.freezing;
    default: return nullptr;
    }
}

BuildingProblem::~BuildingProblem()
{
    clear();
}

void BuildingProblem::init(uint32_t kind)
{
    // Clearing first frees a sign and fixer left by an earlier init.
    clear();
    tint = kWhite;
    savedTint = kWhite;
    timer = -0.1f;
    color = kWhite;
    penalty = 1.0f;
    encouragement = 1.0f;
    time = 0.0f;
    minRounds = 0;
    maxRounds = 0;
    state = kProblemStateNone;
    cycleFactor = 1.0f;
    nextFactor = 1.0f;
    // Any other kind keeps the neutral values: white, factors of 1 and a time of 0. With a time of
    // 0, its wait ends on the first update after the flash.
    if (const ProblemRecord* record = problemRecordOf(kind)) {
        color = record->color;
        penalty = record->penalty;
        encouragement = record->encouragement;
        time = record->time;
        minRounds = record->min_rounds;
        maxRounds = record->max_rounds;
    }
    drawCycles();
    if (const uint32_t frame = signFrameOf(kind)) {
        sign = new ContextButton();
        ContextButton::init(*sign, frame, frame, kSignFirstColour, kSignSecondColour, 0);
    }
    if (kind == kProblemDrought)
        fixer = new LevelBuildingProblemVisualFixerCloud();
    else if (kind == kProblemFreezing)
        fixer = new LevelBuildingProblemVisualFixerSunny();
}

void BuildingProblem::clear()
{
    delete sign;
    sign = nullptr;
    delete fixer;
    fixer = nullptr;
}

// Between minRounds + 1 and maxRounds + 1 cycles. A file whose maximum is
// below its minimum would make the range empty or wrap it round to
// billions; the minimum then stands for both.
void BuildingProblem::drawCycles()
{
    const uint32_t high = maxRounds < minRounds ? minRounds : maxRounds;
    const uint64_t range = uint64_t(high) - minRounds + 1;
    // With minRounds 2 and maxRounds 5, range is 4 and cycles is drawn + 3. With maxRounds 1 and
    // minRounds 3, high is 3 and range is 1.
    const uint32_t drawn = velmara::math::randomInt(range > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(range));
    const uint64_t cycles = uint64_t(drawn) + minRounds + 1;
    // Counts past INT32_MAX are held at INT32_MAX, so cyclesLeft stays positive.
    cyclesLeft = cycles > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(cycles);
}

bool BuildingProblem::canWork()
{
    // Once a problem is raised, this stays false until start draws new cycles, and it turns true
    // during the fix.
    if (state != kProblemStateNone)
        return cyclesLeft > 0;
    if (cyclesLeft > 0)
        return true;
    state = kProblemStateRaised;
    timer = 0.0f;
    return false;
}

void BuildingProblem::completeCycle()
{
    // The factor set by a fix applies to exactly one cycle; later cycles go back to 1.
    cyclesLeft -= 1;
    cycleFactor = nextFactor;
    nextFactor = 1.0f;
}

void BuildingProblem::start()
{
    if (state != kProblemStateRaised && state != kProblemStateWaiting)
        return;
    // New cycles are drawn here, so production may go on while the fix's fade still runs.
    drawCycles();
    // The fade back to white starts from the tint the building has now.
    savedTint = tint;
    nextFactor = encouragement;
    timer = 0.0f;
    state = kProblemStateFixing;
    if (fixer != nullptr)
        fixer->start();
}

void BuildingProblem::update(float dt, const Level* level)
{
    if (state == kProblemStateNone)
        return;
    timer += dt;
    switch (state) {
    case kProblemStateRaised:
        if (timer < kFlashTime) {
            // The flash grows from a quarter to full strength while 0.5 - 0.5 cos(10 t) pulses
            // between 0 and 1. At t = 0.314 (π/10) the pulse is 1 and the strength 0.4, so the
            // tint is 40% of the way to the colour.
            const float strength = 0.25f + 0.75f * timer / kFlashTime;
            tint = lerpColor(kWhite, color, strength * (0.5f - 0.5f * std::cos(10.0f * timer)));
        } else {
            tint = color;
            timer = 0.0f;
            state = kProblemStateWaiting;
            // Played once, when the flash gives way to the wait.
            velmara::sound::playSound(velmara::String("sound/problem.ogg"), 1.0f, 0.0f, 0.0f);
        }
        break;
    case kProblemStateWaiting:
        // If the wait lasts the problem's time, the fix comes by itself, and the penalty replaces
        // the encouragement that start set. A time of 0 ends the wait on the next update.
        if (timer >= time) {
            start();
            nextFactor = penalty;
        } else {
            tint = color;
        }
        // The sign is not updated in the frame where the wait ended.
        if (state == kProblemStateWaiting)
            updateSign(dt, level);
        break;
    case kProblemStateFixing:
        if (timer < kFixTime) {
            // timer * 0.5 runs from 0 to 1 over kFixTime's 2 s, so at 1 s the tint is halfway from
            // the saved tint to white.
            tint = lerpColor(savedTint, kWhite, timer * 0.5f);
            if (fixer != nullptr)
                fixer->update(dt, timer * 0.5f);
        } else {
            tint = kWhite;
            timer = 0.0f;
            state = kProblemStateNone;
        }
        break;
    default:
        break;
    }
}

void BuildingProblem::updateSign(float dt, const Level* level)
{
    if (sign == nullptr)
        return;
    // Outside a running level, or while a hint leads the player elsewhere,
    // the sign sees a point that no button holds.
    velmara::video::Point cursor{INT32_MIN, INT32_MIN};
    if (level != nullptr && level->state == kLevelRunning && !level->hintRestriction) {
        // The cursor is taken in map coordinates, the same space as the centre given to
        // setPosition.
        const LevelPoint at = level->mapPoint(level->cursor);
        cursor = velmara::video::Point{at.x, at.y};
    }
    // A press on the sign starts the player's fix, which keeps the encouragement.
    if (sign->update(dt, cursor)) {
        start();
        velmara::sound::playSound(velmara::String("sound/dialog_close.ogg"), 1.0f, 0.0f, 0.0f);
    }
}

void BuildingProblem::setPosition(int32_t x, int32_t y)
{
    if (sign != nullptr)
        ContextButton::setPosition(*sign, velmara::video::Point{x, y});
    if (fixer != nullptr) {
        fixer->x = x;
        fixer->y = y;
    }
}

void BuildingProblem::draw()
{
    if (state == kProblemStateWaiting && sign != nullptr) {
        // The sign's picture lies on the disc, under the rim.
        velmara::ui::drawSprite(sign->icon, nullptr);
        sign->button->draw();
        velmara::ui::drawSprite(sign->base, nullptr);
    }
    else if (state == kProblemStateFixing && fixer != nullptr)
        fixer->draw();
}

} // namespace ruvo
