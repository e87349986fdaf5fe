// The one tooltip of the level, the world map and the ceremonial area: a
// nine-piece frame sized to its content around a title, a body text and a
// row of costs, an arrow and yields.
#pragma once

#include "engine/core/String.h"
#include "engine/video/Point.h"
#include "engine/video/Quad.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"
#include "game/app/ActionDesc.h"
#include "game/ui/TooltipText.h"

#include <cstdint>

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class Level;

class Tooltip {
public:
    // The frame is the content plus these margins. The texts keep clear of
    // the gold line drawn 4 pixels inside the frame's edge: a line of text
    // has room for accents above its capitals but hardly any below its
    // descenders, so the margin below is the wider one.
    static constexpr int32_t kMarginX = 12;
    static constexpr int32_t kMarginTop = 3;
    static constexpr int32_t kMarginBottom = 8;
    // Between the costs, the arrow and the yields of the row.
    static constexpr int32_t kArrowGap = 4;
    static constexpr uint32_t kFirstPieceFrame = 26;

    // The pieces in frame order (26 to 35 of "interface/common.tai").
    enum Piece : uint32_t {
        kTopLeft,
        kTopEdge,
        kTopRight,
        kLeftEdge,
        kCentre,
        kRightEdge,
        kBottomLeft,
        kBottomEdge,
        kBottomRight,
        kTitleRule,
        kPieceCount,
    };

    // Loads "interface/common" and the fonts "fonts/plain40_tooltip" and
    // "fonts/plain55_tooltip"; shows nothing.
    Tooltip();
    ~Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    // Each setter replaces the whole content and hides the tooltip when its
    // first text is empty; else it lays the tooltip out and runs one update
    // without time.

    // The body alone, at its natural width.
    void setText(const velmara::String& text);
    // Title and body, both needed. A body wider than 1.5 titles is wrapped
    // at that width.
    void setTitleAndText(const velmara::String& title, const velmara::String& text);
    // Title, an optional subtitle in the symbol font under it, and the body
    // wrapped at 1.5 titles but never narrower than the subtitle.
    void show(const velmara::String& title, const velmara::String& subtitle, const velmara::String& text);
    // The title over the costs of the action (coloured against the level's
    // stock and free workers) and its yields.
    void setRichText(const velmara::String& title, const ActionDesc& desc, const Level* level);
    // The title over one yield line each of food, rocks and sandal, for the
    // flags that are set.
    void setCostText(const velmara::String& title, const uint32_t (&amounts)[kResourceCount], bool showFood,
                     bool showRocks, bool showSandal);
    // The frame's top-left corner; laid out again when it moved.
    void setPosition(velmara::video::Point point);
    // Nothing of the tooltip is drawn until the next setter.
    void hide();
    // Advances the frame's sprites and lays out the shown labels.
    void update(float dt);
    void draw();
    // Frees the labels, the sprites and the atlas; also done by the destructor.
    void release();

    // Something is drawn.
    bool isShown() const { return shownWithTitle || shownWithBody || text.hasCosts || text.hasYields; }
    int32_t x() const { return frameX; }
    int32_t y() const { return frameY; }
    int32_t width() const { return frameWidth; }
    int32_t height() const { return frameHeight; }
    // How often the tooltip was laid out.
    uint32_t layoutCount() const { return m_layouts; }

private:
    // Loaded first: the parts below draw from it.
    velmara::video::TextureAtlas* m_atlas = nullptr;

public:
    TooltipText text;
    velmara::video::Sprite pieces[kPieceCount];
    velmara::video::TextLabel title;
    velmara::video::TextLabel body;
    int32_t frameX = 0;
    int32_t frameY = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    bool shownWithTitle = false;
    bool shownWithBody = false;
    // The stretched edges and the centre, recomputed with each layout.
    velmara::video::Quad quads[kPieceCount];

    // The size a label or a sprite's frame takes on the screen; the
    // exchangers' speech clouds measure their content the same way.
    struct Extent {
        int32_t width = 0;
        int32_t height = 0;
    };
    // Wraps the label at wrapWidth and measures its lines.
    static Extent measure(velmara::video::TextLabel& label, int32_t wrapWidth);
    // The current frame's size; nothing without a frame.
    static Extent frameSize(const velmara::video::Sprite& sprite);

private:
    // Title and body each on one line, centred in their boxes.
    void prepareTextLabel(velmara::video::TextLabel& label);
    // The size from the content, laid out, then settled by update(0).
    void finish(int32_t contentWidth, int32_t contentHeight);
    void clearContent();
    void layout();
    void placePieces();
    void placeSprite(velmara::video::Sprite& sprite, int32_t left, int32_t top);
    // The quad of a stretched piece over the rectangle.
    void stretch(Piece piece, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The costs, arrow and yields row: its width and height.
    Extent rowExtent() const;

    bool m_pieceFrames[kPieceCount] = {};
    bool m_stretched[kPieceCount] = {};
    bool m_bodyOnly = false;
    bool m_wrapBody = false;
    Extent m_title;
    Extent m_body;
    Extent m_costs;
    Extent m_yields;
    int32_t m_bodyWrap = velmara::video::TextLabel::kUnboundedBox;
    int32_t m_contentWidth = 0;
    uint32_t m_layouts = 0;
};

extern Tooltip* g_tooltip;

} // namespace ruvo
