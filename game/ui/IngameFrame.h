// The order mark: frame 29 of "interface/ingame.tai", drawn on every object
// that waits for a worker.
#pragma once

namespace velmara::video {
class Sprite;
}

namespace ruvo {

class Level;

extern velmara::video::Sprite* g_frameSprite29;

// The mark, centred on itself; null when its atlas is missing.
velmara::video::Sprite* initIngameFrameSprite();
void deleteIngameFrameSprite();

// The mark on the centre of the target of every queued job and of every
// worker running to its job, so an ordered object stays marked until its
// worker arrives. In map pixels: the caller has set the camera origin.
void drawJobMarks(const Level& level);

} // namespace ruvo
