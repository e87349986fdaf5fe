// The frame sprite drawn round the objects the level marks.
#pragma once

namespace velmara::video {
class Sprite;
}

namespace ruvo {

extern velmara::video::Sprite* g_ingameFrameSprite;

// The sprite of "interface/ingame_frame"; null when its atlas is missing.
velmara::video::Sprite* initIngameFrameSprite();
void deleteIngameFrameSprite();

} // namespace ruvo
