// The grove's gardener and his round.
#include "game/objects/LevelGroveGardener.h"

#include "game/app/Settings.h"
#include "game/level/LevelGrid.h"
#include "game/objects/LevelGrove.h"

#include <cmath>
#include <cstring>

namespace ruvo {

namespace {

// Spots he stands on or walks to: home below grade 4 and from grade 4, the middle of a ruin, the
// stop at each tree, and the stops that differ from grade 4 on.
constexpr StandingSpot kHome{-0.2f, 0.6f};
constexpr StandingSpot kHighHome{0.75f, 0.75f};
constexpr StandingSpot kRuinSpot{0.5f, 0.5f};
constexpr StandingSpot kFirstTree{-0.1f, -0.5f};
constexpr StandingSpot kHighFirstTree{0.3f, -0.65f};
constexpr StandingSpot kSecondTree{0.4f, -0.65f};
constexpr StandingSpot kThirdTree{-0.4f, 0.6f};
constexpr StandingSpot kHighThirdWay{-0.2f, 0.62f};

// A null name matches nothing, so a caller can pass any name, playing or ended, without checking
// it first.
bool named(const char* name, const char* expected)
{
    return name != nullptr && std::strcmp(name, expected) == 0;
}

// The three tending animations, one per tree, in the order onTag maps them: action_left to tree 0,
// action_right to tree 1, action_left2 to tree 2.
bool isTreeAction(const char* name)
{
    return named(name, "action_left") || named(name, "action_right") || named(name, "action_left2");
}

} // namespace

// Built once, on the first call, and shared by every gardener.
KindAtlases& LevelGroveGardener::atlases()
{
    static KindAtlases set{"units/gardener", "units/gardener2", "units/gardener_shadow", "units/gardener_shadow2"};
    return set;
}

LevelGroveGardener::LevelGroveGardener(uint32_t cell, LevelGrove* owner)
    : BuildingFigure(cell, owner, atlases(), 2, "idle_down"), grove(owner)
{
    setState(kGardenerResting);
}

LevelGroveGardener::~LevelGroveGardener() = default;

// False when he has no grove.
bool LevelGroveGardener::highGrade() const
{
    return grove != nullptr && grove->grade >= 4;
}

// A ruined grove wins over the grade.
StandingSpot LevelGroveGardener::spot() const
{
    if (grove != nullptr && grove->ruined)
        return kRuinSpot;
    return highGrade() ? kHighHome : kHome;
}


// States up to kFigureFinal (resting, calling, thanking, final) stand him on his spot. Any other
// state clears the wait and plays the walk if the queued path has at least two points. With no way
// to go, only a one-tree round ends at once: he walks home.
void LevelGroveGardener::setState(uint32_t newState)
{
    if (newState <= kFigureFinal) {
        restAt(newState);
        return;
    }
    state = newState;
    m_waiting = false;
    if (path.size() >= 2) {
        playWalk();
        return;
    }
    if (newState == kGardenerTendingOne)
        walkHome(kGardenerWalkingHome);
}

// The tree count is clamped, so 0 gives one tree and 5 gives three. The state is
// kGardenerTendingOne + trees - 1, so three trees give kGardenerTendingThree. The round's counters
// are reset before the walk to the first stop is queued, because setState reads that path.
void LevelGroveGardener::startTending(uint32_t treeCount)
{
    const uint32_t trees = treeCount < 1 ? 1 : treeCount > 3 ? 3 : treeCount;
    m_atTree = false;
    m_treesDone = 0;
    tendProgress = 0.0f;
    walkThrough({highGrade() ? kHighFirstTree : kFirstTree});
    setState(kGardenerTendingOne + trees - 1);
}

// The path is queued before setState, so setState finds it and plays the walk. m_atTree is cleared
// so that step walks him again.
void LevelGroveGardener::walkHome(uint32_t walkingState)
{
    walkThrough({spot()});
    m_atTree = false;
    setState(walkingState);
}

// The animation follows his last step. A step of (0,1) or (-1,0) gives action_left2, a step of
// (1,0) gives action_right, and any other step gives action_left. m_atTree is set before play so
// that step stops walking him while he works.
void LevelGroveGardener::playTreeAction()
{
    const char* name = "action_left";
    if ((m_lastStep.x == 0 && m_lastStep.y == 1) || (m_lastStep.x == -1 && m_lastStep.y == 0))
        name = "action_left2";
    else if (m_lastStep.x == 1 && m_lastStep.y == 0)
        name = "action_right";
    // The third stop of a round tends the third tree whichever way he came:
    // from grade 4 his way there ends on a step to the right, and he would
    // tend the second tree again and again, the round never over.
    if (state == kGardenerTendingThree && m_treesDone == 2)
        name = "action_left2";
    m_atTree = true;
    play(name);
    // Work that cannot be shown is over at once, or the round would wait
    // for an ending that never comes.
    if (!isPlaying(name))
        afterTreeAction(name);
}

// Counts the tree, then picks the next stop from the animation that ended. In a two-tree round,
// action_left leads on to the second tree. In a three-tree round, action_left leads to the second
// tree and action_right to the third; from grade 4 that way runs over kHighThirdWay to kHighHome.
// Every other ending walks him home. The walks to the next tree call playWalk rather than
// setState, so the round's state stays as it is.
void LevelGroveGardener::afterTreeAction(const char* endedName)
{
    m_atTree = false;
    ++m_treesDone;
    const bool left = named(endedName, "action_left");
    const bool right = named(endedName, "action_right");
    switch (state) {
    case kGardenerTendingTwo:
        if (left) {
            walkThrough({kSecondTree});
            playWalk();
            return;
        }
        break;
    case kGardenerTendingThree:
        if (left) {
            walkThrough({kSecondTree});
            playWalk();
            return;
        }
        if (right) {
            if (highGrade())
                walkThrough({kHighThirdWay, kHighHome});
            else
                walkThrough({kThirdTree});
            playWalk();
            return;
        }
        break;
    default:
        break;
    }
    walkHome(kGardenerWalkingHome);
}

// Called with the animation that ended. In a round, a finished tree action moves him on to the
// next stop; any other ending resumes the walk unless he is at a tree. While ripening he walks
// until he waits. Every other state takes the standing animation.
void LevelGroveGardener::setAnimation(const char* endedName)
{
    switch (state) {
    case kGardenerWalkingHome:
        playWalk();
        break;
    case kGardenerTendingOne:
    case kGardenerTendingTwo:
    case kGardenerTendingThree:
        if (isTreeAction(endedName))
            afterTreeAction(endedName);
        else if (!m_atTree)
            playWalk();
        break;
    case kGardenerRipening:
        if (!m_waiting)
            playWalk();
        break;
    default:
        play(standingAnimation(endedName));
        break;
    }
}

// In a round he walks until walkStep returns true, then tends the tree there. While ripening, the
// first true from walkStep starts his wait, facing left from grade 4 and right below it.
void LevelGroveGardener::step(float seconds)
{
    switch (state) {
    case kGardenerResting:
        watchLevelEnd();
        break;
    case kGardenerWalkingHome:
        walkStep(seconds);
        break;
    case kGardenerTendingOne:
    case kGardenerTendingTwo:
    case kGardenerTendingThree:
        if (!m_atTree && walkStep(seconds))
            playTreeAction();
        break;
    case kGardenerRipening:
        if (!m_waiting && walkStep(seconds)) {
            m_waiting = true;
            play(highGrade() ? "idle_left" : "idle_right", true);
        }
        break;
    default:
        break;
    }
}

// Maps the share played of the current animation onto the whole round. Three trees: action_right
// half played gives 0.3 + 0.4 * 0.5 = 0.5. Two trees: action_right at 0.5 gives 0.75. In a
// one-tree round any other animation gives 0. In larger rounds, a walk keeps the last value.
float LevelGroveGardener::tendingProgress()
{
    const char* name = playingName();
    const float share = playedShare();
    switch (state) {
    case kGardenerTendingOne:
        tendProgress = named(name, "action_left") ? share : 0.0f;
        break;
    case kGardenerTendingTwo:
        if (named(name, "action_left"))
            tendProgress = 0.5f * share;
        else if (named(name, "action_right"))
            tendProgress = 0.5f + 0.5f * share;
        break;
    case kGardenerTendingThree:
        if (named(name, "action_left"))
            tendProgress = 0.3f * share;
        else if (named(name, "action_right"))
            tendProgress = 0.3f + 0.4f * share;
        else if (named(name, "action_left2"))
            tendProgress = 0.7f + 0.3f * share;
        break;
    default:
        break;
    }
    return tendProgress;
}

// A gardener with no grove shakes nothing.
void LevelGroveGardener::onTag(const char* animationName)
{
    if (grove == nullptr)
        return;
    if (named(animationName, "action_left"))
        grove->trees[0].shake();
    else if (named(animationName, "action_right"))
        grove->trees[1].shake();
    else if (named(animationName, "action_left2"))
        grove->trees[2].shake();
}

} // namespace ruvo
