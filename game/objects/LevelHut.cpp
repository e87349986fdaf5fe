#include "game/objects/LevelHut.h"

#include "engine/video/Sprite.h"
#include "game/app/Settings.h"

namespace ruvo {

namespace {

// Frames of "spring/hut.tai" (and of its shadow).
constexpr uint32_t kPlotFrame = 0;
constexpr uint32_t kPostsFrame = 1;
constexpr uint32_t kGrade1Frame = 2;
constexpr uint32_t kGrade2Frame = 3;
constexpr uint32_t kRuinFrame = 4;

// The upper edges of the stage bands and the frame each band shows.
constexpr float kBandEdges[] = {0.33f, 0.66f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f};
constexpr uint32_t kBandFrames[] = {kPostsFrame,  kPostsFrame,  kGrade1Frame, kGrade1Frame, kGrade2Frame,
                                    kGrade2Frame, kGrade2Frame, kGrade2Frame, kGrade2Frame};
constexpr float kEmptyPlotBelow = 0.18f;

} // namespace

KindAtlases& LevelHut::atlases()
{
    static KindAtlases set{"spring/hut", "spring/hut_shadow"};
    return set;
}

LevelHut::LevelHut(uint32_t cell) : LevelBuilding(cell, Footprint{2, 2}, 0, false), m_share(atlases())
{
    mainSprite = new velmara::video::Sprite(m_share.get(0));
    // The next stage's frame fades in over the main one; nothing fades yet.
    extraSprite = new velmara::video::Sprite(m_share.get(0));
    extraSprite->alpha = 0;
    shadowSprite = new velmara::video::Sprite(m_share.get(1));
    shadowSprite->mode = velmara::video::Sprite::kModeShadow;
    refreshSprites();
    moveToCell(cell);
    const ObjectUi& ui = g_balance.objects.hut.ui;
    panelOffset = LevelPoint{ui.progress_shift.x, ui.progress_shift.y};
    livesPanelOffset = LevelPoint{ui.lives_shift.x, ui.lives_shift.y};
    anchor = LevelPoint{ui.central_point.x, ui.central_point.y};
}

float LevelHut::shownStage() const
{
    return ruined ? 0.0f : float(grade);
}

uint32_t LevelHut::frameOfStage(float stage, bool ruined_)
{
    if (stage < kEmptyPlotBelow)
        return ruined_ ? kRuinFrame : kPlotFrame;
    for (uint32_t band = 0; band < sizeof(kBandEdges) / sizeof(kBandEdges[0]); ++band) {
        if (stage <= kBandEdges[band])
            return kBandFrames[band];
    }
    return kGrade2Frame;
}

void LevelHut::refreshSprites()
{
    const uint32_t frame = frameOfStage(shownStage(), ruined);
    mainFrames = FramePair{frame, frame};
    extraFrames = FramePair{frame, frame};
    shadowFrames = FramePair{frame, frame};
    LevelBuilding::refreshSprites();
}

} // namespace ruvo
