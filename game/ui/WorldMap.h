// The world map: the levels of the game as buttons along the roads of a
// large scrollable picture, with the selection flag, the road that is drawn
// to a newly reached region, the village names and the four screen parts.
#pragma once

#include "game/ui/Caustic.h"

#include "engine/core/Vector2.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "engine/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velmara::particlesystem {
class Emitter;
}
namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class WorldMapUILeftTopPart;
class WorldMapUIRightTopPart;
class WorldMapUILeftBottomPart;
class WorldMapUIRightBottomPart;

struct WorldMapLevelButton {
    explicit WorldMapLevelButton(velmara::video::TextureAtlas* atlas);
    // The state's overlay and highlight frames; 1 hides both.
    void setState(int32_t value);
    bool isOpen() const { return state >= 2 && state <= 4; }

    velmara::video::Sprite base;
    velmara::video::Sprite overlay;
    velmara::video::Sprite highlight;
    float hover = 0.0f;
    // 0 hidden, 1 reached, 2 open, 3 completed, 4 completed with the best result.
    int32_t state = 0;
    uint32_t highlightFrame = 0;
};

struct WorldMapFlag {
    explicit WorldMapFlag(velmara::video::TextureAtlas* atlas);
    // Nothing when the level is the current or the target already.
    void setTarget(int32_t level);
    // current = target = level.
    void placeAt(int32_t level);
    bool isHopping() const { return target != current; }

    velmara::video::Sprite pole;
    velmara::video::Sprite shadow;
    velmara::video::Sprite cloth;
    int32_t current = -1;
    float progress = 0.0f;
    int32_t target = -1;
};

struct WorldMapWays {
    static constexpr int32_t kCount = 27;
    explicit WorldMapWays(velmara::video::TextureAtlas* atlas);
    void start(int32_t way);
    bool running() const { return index >= 0; }
    // Road frames of the way; 0 for none.
    static uint32_t frameCount(int32_t way);
    static uint32_t firstFrame(int32_t way);

    velmara::video::Sprite sprite;
    float t = 0.0f;
    int32_t index = -1;
    float speed = 1.0f;
    bool skip = false;
};

struct WorldMapVillage {
    WorldMapVillage(velmara::video::TextureAtlas* atlas, uint32_t number, velmara::ui::Point at);

    velmara::video::Sprite plate;
    velmara::video::TextLabel label;
    float fade = 0.0f;
    bool visible = false;
};

class WorldMap {
    // First, so that the sprites below are built on them; kept until every
    // sprite that draws from them is gone.
    std::unique_ptr<velmara::video::TextureAtlas> m_mapPicture;
    std::unique_ptr<velmara::video::TextureAtlas> m_interface;
    std::unique_ptr<velmara::video::TextureAtlas> m_objects;
    std::unique_ptr<velmara::video::TextureAtlas> m_ways;

public:
    static constexpr uint32_t kLevels = 64;
    static constexpr uint32_t kObjects = 15;
    static constexpr uint32_t kVillages = 16;
    static constexpr int32_t kMapSize = 2048;

    WorldMap();
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    void enter();
    void update(float dt, velmara::ui::Point cursor);
    void draw();

    // From the current profile's level values.
    void refreshButtons();
    void refreshObjects();
    void refreshVillages();
    void openNextLevel();
    // The drawing origin for the camera, the camera held inside the map.
    velmara::ui::Point cameraOffset();
    void updateTooltip(velmara::ui::Point cursor);

    // The map's size in pixels: that of its picture, else 2048 x 2048.
    int32_t mapWidth() const;
    int32_t mapHeight() const;
    static velmara::ui::Point levelPoint(int32_t level);
    // The first open button under the map point, or -1.
    int32_t openButtonAt(velmara::ui::Point mapPoint) const;
    // Starts the level as the world map does: selected, state 8, the
    // profile's last level.
    static void startLevel(int32_t level);

    WorldMapUILeftTopPart* leftTop = nullptr;
    WorldMapUIRightTopPart* rightTop = nullptr;
    WorldMapUILeftBottomPart* leftBottom = nullptr;
    WorldMapUIRightBottomPart* rightBottom = nullptr;
    velmara::video::Sprite map{m_mapPicture.get()};
    // The light on the sea, kept off the islands by the map's water mask.
    Caustic caustic;
    velmara::video::Sprite glows[3] = {velmara::video::Sprite(m_interface.get()),
                                       velmara::video::Sprite(m_interface.get()),
                                       velmara::video::Sprite(m_interface.get())};
    velmara::video::Sprite* objects[kObjects] = {};
    std::vector<velmara::particlesystem::Emitter*> emitters;
    float glowPhase = 0.0f;
    velmara::Vector2 camera{0.75f, 0.5f};
    velmara::Vector2 cameraVelocity{0.0f, 0.0f};
    velmara::Vector2 dragStart{0.0f, 0.0f};
    float dragTime = 0.0f;
    std::vector<WorldMapLevelButton> buttons;
    WorldMapFlag flag{m_interface.get()};
    WorldMapWays ways{m_ways.get()};
    std::vector<std::unique_ptr<WorldMapVillage>> villages;

private:
    void updateButtons(float dt, velmara::ui::Point mapCursor);
    void updateFlag(float dt);
    // False while the road is being drawn: no input then.
    bool updateWays(float dt);
    void handleMouse(float dt, velmara::ui::Point cursor, velmara::ui::Point mapCursor);
    void handleKeys(float dt);
    velmara::Vector2 wayAnchor(uint32_t frame) const;
    // Volcano is drawn after the flag, the rest before the buttons.
    velmara::particlesystem::Emitter* m_volcano = nullptr;
};

extern WorldMap* g_worldMap;

} // namespace ruvo
