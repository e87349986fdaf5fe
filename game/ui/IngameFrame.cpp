// The order mark.
#include "game/ui/IngameFrame.h"

#include "engine/video/IRender2D.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/level/Level.h"
#include "game/level/LevelObject.h"
#include "game/objects/LevelWorker.h"

namespace ruvo {

namespace {

constexpr uint32_t kMarkFrame = 29;

velmara::video::TextureAtlas* s_markAtlas = nullptr;

void drawMarkOn(const LevelObject* target)
{
    if (target == nullptr)
        return;
    const LevelPoint centre = target->getCenter();
    g_frameSprite29->x = centre.x;
    g_frameSprite29->y = centre.y;
    velmara::video::g_render2D->drawSprite(*g_frameSprite29, nullptr);
}

} // namespace

velmara::video::Sprite* initIngameFrameSprite()
{
    deleteIngameFrameSprite();
    s_markAtlas = velmara::video::TextureAtlas::load("interface/ingame", nullptr);
    if (s_markAtlas == nullptr)
        return nullptr;
    g_frameSprite29 = new velmara::video::Sprite(s_markAtlas);
    g_frameSprite29->setFrame(kMarkFrame);
    // Centred on itself: the middle of the drawn picture goes on the spot,
    // wherever the atlas puts the frame's origin (our art already centres
    // it there, which leaves the pivot at 0).
    if (const velmara::video::AtlasFrame* frame = g_frameSprite29->currentFrame()) {
        g_frameSprite29->pivotX = frame->offsetX + (frame->right - frame->left) / 2;
        g_frameSprite29->pivotY = frame->offsetY + (frame->bottom - frame->top) / 2;
    }
    return g_frameSprite29;
}

void deleteIngameFrameSprite()
{
    delete g_frameSprite29;
    g_frameSprite29 = nullptr;
    delete s_markAtlas;
    s_markAtlas = nullptr;
}

void drawJobMarks(const Level& level)
{
    if (g_frameSprite29 == nullptr || velmara::video::g_render2D == nullptr)
        return;
    for (const LevelJob& job : level.jobs)
        drawMarkOn(job.target);
    for (const LevelWorker* worker : level.workers) {
        if (worker != nullptr && worker->state == kWorkerWalkingToJob)
            drawMarkOn(worker->job.target);
    }
}

} // namespace ruvo
