// The field's farmer and his rounds.
#include "game/objects/LevelArableFarmer.h"

#include "game/objects/LevelArable.h"

#include <cstring>

namespace ruvo {

namespace {

// The corner is where he rests and walks home to. The first point is where he waits while the
// wheat grows and works the first two plots. The second point is where he works the third.
constexpr StandingSpot kCorner{0.0f, 0.0f};
constexpr StandingSpot kFirstPoint{0.0f, -0.5f};
constexpr StandingSpot kSecondPoint{0.0f, 0.3f};

// Relies on the three sowing states being consecutive (5 to 7), and likewise the mowing states (8
// to 10).
bool isSowing(uint32_t state)
{
    return state >= kFarmerSowingOne && state <= kFarmerSowingThree;
}

bool isMowing(uint32_t state)
{
    return state >= kFarmerMowingOne && state <= kFarmerMowingThree;
}

} // namespace

KindAtlases& LevelArableFarmer::atlases()
{
    static KindAtlases set{"units/farmer",        "units/farmer2",        "units/farmer3",
                           "units/farmer_shadow", "units/farmer_shadow2", "units/farmer_shadow3"};
    return set;
}

LevelArableFarmer::LevelArableFarmer(uint32_t cell, LevelArable* owner)
    : BuildingFigure(cell, owner, atlases(), 3, "idle_down"), field(owner)
{
    setState(kFarmerResting);
}

LevelArableFarmer::~LevelArableFarmer() = default;

StandingSpot LevelArableFarmer::spot() const
{
    return kCorner;
}

// Example: kFarmerMowingTwo gives 9 - 8 + 1 = 2. Any state that is not sowing or mowing gives 0.
uint32_t LevelArableFarmer::plotCount() const
{
    if (isSowing(state))
        return state - kFarmerSowingOne + 1;
    if (isMowing(state))
        return state - kFarmerMowingOne + 1;
    return 0;
}

// States up to kFigureFinal are handed to restAt and get no walk. Every other state clears the
// waiting pose and walks.
void LevelArableFarmer::setState(uint32_t newState)
{
    if (newState <= kFigureFinal) {
        restAt(newState);
        return;
    }
    state = newState;
    m_waiting = false;
    playWalk();
}

void LevelArableFarmer::startRound(bool mowing, uint32_t plots)
{
    // Example: a mowing round over 3 plots enters state 8 + 3 - 1 = 10.
    const uint32_t count = plots < 1 ? 1 : plots > 3 ? 3 : plots;
    m_stop = 0;
    m_working = false;
    progress = 0.0f;
    // The path is queued before setState, so playWalk can face along it.
    walkThrough({kFirstPoint});
    setState((mowing ? kFarmerMowingOne : kFarmerSowingOne) + count - 1);
}

void LevelArableFarmer::walkAndWait(uint32_t waitingState)
{
    walkThrough({waitingState == kFarmerWaitingOut ? kFirstPoint : kCorner});
    m_working = false;
    setState(waitingState);
}

const char* LevelArableFarmer::workAnimation(uint32_t stop) const
{
    const bool mowing = isMowing(state);
    // On the field's own cell the work faces the other way.
    if (stop == 2 || cellIndex == homeCell)
        return mowing ? "mow_left2" : "sows_left2";
    if (stop == 1)
        return mowing ? "mow_right" : "sows_right";
    return mowing ? "mow_left" : "sows_left";
}

void LevelArableFarmer::playWork()
{
    const char* name = workAnimation(m_stop);
    m_working = true;
    play(name);
    // Work that cannot be shown is over at once, or the round would wait
    // for an ending that never comes.
    if (!isPlaying(name))
        afterWork();
}

// Counts one finished plot. With three plots: stop 1 works again on the spot, stop 2 walks to the
// second point (step starts the work on arrival) and stop 3 walks home.
void LevelArableFarmer::afterWork()
{
    m_working = false;
    ++m_stop;
    const uint32_t plots = plotCount();
    if (m_stop >= plots) {
        walkThrough({kCorner});
        setState(kFarmerWalkingHome);
        return;
    }
    if (m_stop == 1) {
        // The second plot is worked from the same spot.
        playWork();
        return;
    }
    walkThrough({kSecondPoint});
    playWalk();
}

// In work states only the end of the current work animation moves the round on; the end of any
// other animation is ignored while he works.
void LevelArableFarmer::setAnimation(const char* endedName)
{
    switch (state) {
    case kFarmerWalkingHome:
        playWalk();
        break;
    case kFarmerWaitingOut:
    case kFarmerWaitingHome:
        if (!m_waiting)
            playWalk();
        break;
    default:
        if (isSowing(state) || isMowing(state)) {
            if (m_working && endedName != nullptr && std::strcmp(endedName, workAnimation(m_stop)) == 0)
                afterWork();
            else if (!m_working)
                playWalk();
            break;
        }
        play(standingAnimation(endedName));
        break;
    }
}

// A true result from walkStep is taken as arrival, which starts the waiting pose once or the next
// plot's work.
void LevelArableFarmer::step(float seconds)
{
    switch (state) {
    case kFarmerResting:
        walkStep(seconds);
        watchLevelEnd();
        break;
    case kFarmerWalkingHome:
        walkStep(seconds);
        break;
    case kFarmerWaitingOut:
    case kFarmerWaitingHome:
        if (!m_waiting && walkStep(seconds)) {
            m_waiting = true;
            play(state == kFarmerWaitingOut ? "idle_left" : "idle_right", true);
        }
        break;
    default:
        if ((isSowing(state) || isMowing(state)) && !m_working && walkStep(seconds))
            playWork();
        break;
    }
}

// The round is split per plot: two plots take 0.5 each, three take 0.3, 0.4 and 0.3. Example:
// three plots, stop 1, half played gives 0.3 + 0.4 * 0.5 = 0.5.
float LevelArableFarmer::workProgress()
{
    const uint32_t plots = plotCount();
    if (plots == 0 || !m_working || !isPlaying(workAnimation(m_stop)))
        return progress;
    const float share = playedShare();
    static const float kStart[3][3] = {{0.0f}, {0.0f, 0.5f}, {0.0f, 0.3f, 0.7f}};
    static const float kSpan[3][3] = {{1.0f}, {0.5f, 0.5f}, {0.3f, 0.4f, 0.3f}};
    progress = kStart[plots - 1][m_stop] + kSpan[plots - 1][m_stop] * share;
    return progress;
}

} // namespace ruvo
