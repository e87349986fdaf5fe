// The tooltip: its setters, the measuring of its labels, the nine-piece
// frame and the layout of title, costs row and body inside it.
#include "game/ui/Tooltip.h"

#include "engine/ui/Drawing.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/ui/RichText.h"

#include <algorithm>

namespace ruvo {

namespace {

using velmara::video::Sprite;
using velmara::video::TextLabel;

constexpr const char* kTextFont = "fonts/plain40_tooltip";
// The box size the labels treat as having no limit: measure turns on word wrap only for narrower
// widths.
constexpr int32_t kUnbounded = TextLabel::kUnboundedBox;
// Title and body: letters 2 pixels closer, lines 10 pixels closer than the
// font's line height.
constexpr int32_t kLetterSpacing = -2;
constexpr int32_t kExtraLineSpacing = -10;

// Members initialise in declaration order, so text and the pieces get the loaded atlas only while
// m_atlas is declared before them.
velmara::video::TextureAtlas* loadCommonAtlas()
{
    return velmara::video::TextureAtlas::load("interface/common", nullptr);
}

bool anyNonZero(const uint32_t (&amounts)[kResourceCount])
{
    // True if any of the five amounts is not 0; all zeros means no cost or yield entry is built.
    return std::any_of(std::begin(amounts), std::end(amounts), [](uint32_t amount) { return amount != 0; });
}

// The widest word of the label: a body wrapped narrower would be broken
// inside it.
int32_t widestWord(const TextLabel& label)
{
    int32_t widest = 0;
    const char16_t* characters = label.text();
    // A null text gives 0; a word that consumes nothing still moves the position by one code unit,
    // so the loop always reaches the end.
    for (uint32_t position = 0; characters != nullptr && characters[position] != 0;) {
        uint32_t consumed = 0;
        widest = std::max(widest, label.measureWord(position, &consumed));
        position += consumed > 0 ? consumed : 1;
    }
    return widest;
}

} // namespace

Tooltip::Tooltip()
    : m_atlas(loadCommonAtlas()),
      text(m_atlas),
      pieces{Sprite(m_atlas), Sprite(m_atlas), Sprite(m_atlas), Sprite(m_atlas), Sprite(m_atlas),
             Sprite(m_atlas), Sprite(m_atlas), Sprite(m_atlas), Sprite(m_atlas), Sprite(m_atlas)},
      title(velmara::video::FontCache::get(kTextFont)),
      body(velmara::video::FontCache::get(kTextFont))
{
    for (uint32_t piece = 0; piece < kPieceCount; ++piece) {
        // A piece whose frame the atlas lacks stays undrawn rather than
        // showing frame 0.
        m_pieceFrames[piece] = pieces[piece].setFrame(kFirstPieceFrame + piece);
        // Each piece also has a quad on the same atlas, used when the piece is stretched rather
        // than drawn as a sprite.
        velmara::video::initQuad(quads[piece], m_atlas);
    }
    prepareTextLabel(title);
    prepareTextLabel(body);
}

Tooltip::~Tooltip()
{
    // release frees the labels, resets the sprites and deletes the atlas.
    release();
}

void Tooltip::prepareTextLabel(TextLabel& label)
{
    label.setSpacing(kLetterSpacing, kExtraLineSpacing);
    label.setAlignment(TextLabel::kAlignCenter);
}

Tooltip::Extent Tooltip::measure(TextLabel& label, int32_t wrapWidth)
{
    label.setBoxSize(wrapWidth, kUnbounded);
    // Word wrap is turned on only for a bounded width; an unbounded measure lays each line out at
    // its natural width.
    if (wrapWidth < kUnbounded)
        label.setWordWrap();
    Extent extent;
    const char16_t* characters = label.text();
    if (characters == nullptr)
        return extent;
    int32_t lines = 0;
    for (uint32_t position = 0; characters[position] != 0;) {
        uint32_t next = position;
        extent.width = std::max(extent.width, label.layoutLine(position, &next));
        ++lines;
        // Every line takes at least one code unit; the test keeps a label
        // that would not from turning this into an endless loop.
        if (next <= position)
            break;
        position = next;
    }
    const int32_t lineHeight = label.font() != nullptr ? label.font()->lineHeight() : 0;
    // Each line after the first adds one line step and the last adds a full line height: 3 lines
    // with a step of 30 and a height of 40 give 2 * 30 + 40 = 100; no lines give 0.
    extent.height = lines > 0 ? std::max(0, (lines - 1) * label.lineStep() + lineHeight) : 0;
    return extent;
}

Tooltip::Extent Tooltip::frameSize(const Sprite& sprite)
{
    Extent extent;
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    // A missing frame, or one whose right or bottom lies before its left or top, measures 0 by 0.
    if (frame == nullptr || frame->right < frame->left || frame->bottom < frame->top)
        return extent;
    extent.width = frame->right - frame->left;
    extent.height = frame->bottom - frame->top;
    return extent;
}

void Tooltip::clearContent()
{
    // Every setter starts here, so nothing from an earlier call mixes with the new content; hide
    // clears all shown flags.
    hide();
    m_bodyOnly = false;
    m_wrapBody = false;
    m_bodyWrap = kUnbounded;
    m_title = Extent{};
    m_body = Extent{};
    m_costs = Extent{};
    m_yields = Extent{};
}

void Tooltip::setText(const velmara::String& value)
{
    clearContent();
    // An empty text leaves the tooltip hidden.
    if (value.empty())
        return;
    body.setText(value);
    m_body = measure(body, kUnbounded);
    m_bodyOnly = true;
    shownWithBody = true;
    // With the body alone, the frame is sized to the body's unwrapped extent.
    finish(m_body.width, m_body.height);
}

void Tooltip::setTitleAndText(const velmara::String& titleText, const velmara::String& value)
{
    clearContent();
    if (titleText.empty() || value.empty())
        return;
    title.setText(titleText);
    m_title = measure(title, kUnbounded);
    body.setText(value);
    m_body = measure(body, kUnbounded);
    // The wrap width is the larger of one and a half title widths and the widest word: a title of
    // 200 and a widest word of 120 give 300, so a 450 wide body is rewrapped at 300 and a 280 wide
    // body stays as it is.
    const int32_t limit = std::max(3 * m_title.width / 2, widestWord(body));
    if (m_body.width > limit) {
        m_wrapBody = true;
        m_bodyWrap = limit;
        m_body = measure(body, limit);
    }
    shownWithTitle = true;
    shownWithBody = true;
    finish(std::max(m_title.width, m_body.width), m_title.height + m_body.height);
}

void Tooltip::show(const velmara::String& titleText, const velmara::String& subtitle, const velmara::String& value)
{
    clearContent();
    if (titleText.empty() || value.empty())
        return;
    title.setText(titleText);
    m_title = measure(title, kUnbounded);
    if (!subtitle.empty()) {
        // The subtitle goes into the yield label, so it takes the row slot between the title and
        // the body.
        text.yieldLabel.setText(subtitle);
        m_yields = measure(text.yieldLabel, kUnbounded);
        text.hasYields = true;
    }
    body.setText(value);
    m_wrapBody = true;
    // Here the body always wraps, at the widest of one and a half title widths, the subtitle and
    // the body's widest word.
    m_bodyWrap = std::max({3 * m_title.width / 2, m_yields.width, widestWord(body)});
    m_body = measure(body, m_bodyWrap);
    shownWithTitle = true;
    shownWithBody = true;
    finish(std::max({m_title.width, m_yields.width, m_body.width}), m_title.height + m_yields.height + m_body.height);
}

void Tooltip::setRichText(const velmara::String& titleText, const ActionDesc& desc, const Level* level)
{
    clearContent();
    if (titleText.empty())
        return;
    title.setText(titleText);
    m_title = measure(title, kUnbounded);
    shownWithTitle = true;
    // Costs show if any cost is not 0 or more than one worker is needed; a single worker alone
    // adds nothing.
    const bool costs = anyNonZero(desc.cost) || desc.workers > 1;
    const bool yields = anyNonZero(desc.yield);
    if (costs) {
        // With both costs and yields, each side lists one entry per line beside the arrow; a side
        // shown alone puts its entries on one line.
        buildCostText(text.costLabel, desc.cost, desc.workers, level, !yields);
        m_costs = measure(text.costLabel, kUnbounded);
        text.hasCosts = true;
    }
    if (yields) {
        buildYieldText(desc.yield, !costs, text.yieldLabel);
        m_yields = measure(text.yieldLabel, kUnbounded);
        text.hasYields = true;
    }
    // The title is stacked over the row, and the frame takes the wider of the two.
    const Extent row = rowExtent();
    finish(std::max(m_title.width, row.width), m_title.height + row.height);
}

void Tooltip::setCostText(const velmara::String& titleText, const uint32_t (&amounts)[kResourceCount], bool showFood,
                          bool showRocks, bool showSandal)
{
    clearContent();
    if (titleText.empty())
        return;
    title.setText(titleText);
    m_title = measure(title, kUnbounded);
    shownWithTitle = true;
    // The three lines come in a fixed order, food, rocks, sandal, and a line that is switched on
    // is written even when its amount is 0.
    const struct {
        bool shown;
        ResourceIndex resource;
    } lines[] = {{showFood, kResourceFood}, {showRocks, kResourceRock}, {showSandal, kResourceSandal}};
    velmara::String yields;
    for (const auto& line : lines) {
        if (!line.shown)
            continue;
        yields.append(richAmount(kResourceLetters[line.resource], kYieldColour, amounts[line.resource]));
        yields.append('\n');
    }
    if (!yields.empty()) {
        // Removes the last newline, so no empty line is measured below the last entry.
        yields.erase(yields.length() - 1, 1);
        text.yieldLabel.setText(yields);
        m_yields = measure(text.yieldLabel, kUnbounded);
        text.hasYields = true;
    }
    const Extent row = rowExtent();
    finish(std::max(m_title.width, row.width), m_title.height + row.height);
}

void Tooltip::setPosition(velmara::video::Point point)
{
    // An unchanged position skips the relayout.
    if (point.x == frameX && point.y == frameY)
        return;
    frameX = point.x;
    frameY = point.y;
    layout();
}

void Tooltip::hide()
{
    shownWithTitle = false;
    shownWithBody = false;
    text.hasCosts = false;
    text.hasYields = false;
}

Tooltip::Extent Tooltip::rowExtent() const
{
    Extent row;
    // The row is the costs, kArrowGap, the arrow, kArrowGap and the yields side by side, with the
    // height of the tallest; the arrow and its gaps count only when both sides are shown.
    const bool arrow = text.hasCosts && text.hasYields;
    // An arrow without a frame counts as 0 by 0, but its two gaps are still added.
    const Extent arrowSize = arrow && text.hasArrowFrame() ? frameSize(text.arrow) : Extent{};
    if (text.hasCosts) {
        row.width += m_costs.width;
        row.height = std::max(row.height, m_costs.height);
    }
    if (arrow) {
        row.width += kArrowGap + arrowSize.width + kArrowGap;
        row.height = std::max(row.height, arrowSize.height);
    }
    if (text.hasYields) {
        row.width += m_yields.width;
        row.height = std::max(row.height, m_yields.height);
    }
    return row;
}

void Tooltip::finish(int32_t contentWidth, int32_t contentHeight)
{
    m_contentWidth = contentWidth;
    // The frame adds kMarginX on both sides and the top and bottom margins to the content.
    frameWidth = contentWidth + 2 * kMarginX;
    frameHeight = contentHeight + kMarginTop + kMarginBottom;
    layout();
    // A zero-time update rebuilds the shown labels at once, so they can be drawn before the next
    // update.
    update(0.0f);
}

void Tooltip::placeSprite(Sprite& sprite, int32_t left, int32_t top)
{
    // The sprite draws its frame at its position plus the frame's offset.
    const velmara::video::AtlasFrame* frame = sprite.currentFrame();
    sprite.x = left - (frame != nullptr ? frame->offsetX : 0);
    sprite.y = top - (frame != nullptr ? frame->offsetY : 0);
}

void Tooltip::stretch(Piece piece, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    velmara::video::Quad& quad = quads[piece];
    // Corners go top-left, top-right, bottom-left, bottom-right, in the same order as the u and v
    // values below.
    const int32_t xs[4] = {left, right, left, right};
    const int32_t ys[4] = {top, top, bottom, bottom};
    for (int corner = 0; corner < 4; ++corner) {
        quad.corners[corner].x = xs[corner];
        quad.corners[corner].y = ys[corner];
    }
    // A piece without a frame, or whose area is empty or inverted, is not drawn; its corner
    // positions are still written.
    m_stretched[piece] = m_pieceFrames[piece] && right > left && bottom > top;
    if (!m_pieceFrames[piece])
        return;
    const velmara::video::AtlasFrame* frame = pieces[piece].currentFrame();
    if (frame == nullptr)
        return;
    // Along an axis the piece is stretched on, its texture is read from
    // half a texel inside the frame's edges: a filtered read at the edge
    // itself blends in the atlas's pixels beside the frame, and stretched
    // that blend became see-through bands inside the board.
    float uLeft = frame->uLeft, uRight = frame->uRight, vTop = frame->vTop, vBottom = frame->vBottom;
    const auto inset = [](float& low, float& high, int32_t texels, int32_t pixels) {
        // No inset is made for a frame 1 texel wide or one drawn at its own size: a 10 texel frame
        // spanning u 0.1 to 0.2 and stretched becomes 0.105 to 0.195.
        if (texels <= 1 || pixels == texels)
            return;
        const float half = (high - low) / float(texels) / 2.0f;
        low += half;
        high -= half;
    };
    inset(uLeft, uRight, frame->right - frame->left, right - left);
    inset(vTop, vBottom, frame->bottom - frame->top, bottom - top);
    const float us[4] = {uLeft, uRight, uLeft, uRight};
    const float vs[4] = {vTop, vTop, vBottom, vBottom};
    for (int corner = 0; corner < 4; ++corner) {
        quad.corners[corner].u = us[corner];
        quad.corners[corner].v = vs[corner];
    }
}

void Tooltip::placePieces()
{
    // A piece whose frame is missing counts as 0 by 0, so the pieces next to it take its place.
    auto size = [this](Piece piece) { return m_pieceFrames[piece] ? frameSize(pieces[piece]) : Extent{}; };
    const Extent topLeft = size(kTopLeft);
    const Extent topRight = size(kTopRight);
    const Extent bottomLeft = size(kBottomLeft);
    const Extent bottomRight = size(kBottomRight);
    const int32_t left = frameX;
    const int32_t top = frameY;
    const int32_t right = frameX + frameWidth;
    const int32_t bottom = frameY + frameHeight;

    placeSprite(pieces[kTopLeft], left, top);
    placeSprite(pieces[kTopRight], right - topRight.width, top);
    placeSprite(pieces[kBottomLeft], left, bottom - bottomLeft.height);
    placeSprite(pieces[kBottomRight], right - bottomRight.width, bottom - bottomRight.height);
    // The edges span the gaps between the corners, and each is as thick as its own frame.
    stretch(kTopEdge, left + topLeft.width, top, right - topRight.width, top + size(kTopEdge).height);
    stretch(kLeftEdge, left, top + topLeft.height, left + size(kLeftEdge).width, bottom - bottomLeft.height);
    // The centre fills the space between the top-left and bottom-right corners.
    stretch(kCentre, left + topLeft.width, top + topLeft.height, right - bottomRight.width,
            bottom - bottomRight.height);
    stretch(kRightEdge, right - size(kRightEdge).width, top + topRight.height, right, bottom - bottomRight.height);
    stretch(kBottomEdge, left + bottomLeft.width, bottom - size(kBottomEdge).height, right - bottomRight.width,
            bottom);

    // The rule spans the frame under the title.
    Sprite& rule = pieces[kTitleRule];
    const Extent ruleSize = size(kTitleRule);
    // The rule is scaled to the frame's width: a 50 wide rule under a 300 wide frame is scaled by
    // 6.
    rule.scaleX = ruleSize.width > 0 ? static_cast<float>(frameWidth) / static_cast<float>(ruleSize.width) : 1.0f;
    rule.scaleY = 1.0f;
    const velmara::video::AtlasFrame* frame = m_pieceFrames[kTitleRule] ? rule.currentFrame() : nullptr;
    const int32_t offsetX = frame != nullptr ? frame->offsetX : 0;
    const int32_t offsetY = frame != nullptr ? frame->offsetY : 0;
    // The frame offset is scaled with the sprite, so the rule's visible left edge lands on the
    // frame's left.
    rule.x = left - static_cast<int32_t>(static_cast<float>(offsetX) * rule.scaleX);
    // The rule sits right below the title, at the top margin plus the title's height.
    rule.y = top + kMarginTop + m_title.height - offsetY;
}

void Tooltip::layout()
{
    // Counts every layout, whether it comes from a new content or a move.
    ++m_layouts;
    placePieces();
    if (m_bodyOnly) {
        // Centred across; down from the top margin, as the frame's height
        // already holds the wider margin below.
        body.setBoxSize(m_body.width + 1, kUnbounded);
        body.setPosition(frameX + (frameWidth - m_body.width) / 2, frameY + kMarginTop);
        return;
    }
    // Title and body are centred in boxes of the content's width (one more
    // pixel keeps the widest line from wrapping at the box's edge).
    int32_t top = frameY + kMarginTop;
    if (shownWithTitle) {
        title.setBoxSize(m_contentWidth + 1, kUnbounded);
        title.setPosition(frameX + kMarginX, top);
    }
    top += m_title.height;
    if (text.hasCosts || text.hasYields) {
        const Extent row = rowExtent();
        // The row is centred across the frame; its labels and arrow then follow left to right.
        int32_t left = frameX + (frameWidth - row.width) / 2;
        if (text.hasCosts) {
            // Each part of the row is centred vertically within the row's height.
            text.costLabel.setPosition(left, top + (row.height - m_costs.height) / 2);
            left += m_costs.width;
        }
        if (text.hasCosts && text.hasYields) {
            const Extent arrow = text.hasArrowFrame() ? frameSize(text.arrow) : Extent{};
            placeSprite(text.arrow, left + kArrowGap, top + (row.height - arrow.height) / 2);
            left += kArrowGap + arrow.width + kArrowGap;
        }
        if (text.hasYields)
            text.yieldLabel.setPosition(left, top + (row.height - m_yields.height) / 2);
        top += row.height;
    }
    if (shownWithBody) {
        int32_t box = m_contentWidth + 1;
        // When the body was measured wrapped, its box is capped at that wrap width, so it breaks
        // at the same places it was measured at.
        if (m_wrapBody && box > m_bodyWrap)
            box = m_bodyWrap;
        body.setBoxSize(box, kUnbounded);
        body.setPosition(frameX + kMarginX, top);
    }
}

void Tooltip::update(float dt)
{
    for (uint32_t piece = 0; piece < kPieceCount; ++piece)
        pieces[piece].update(dt);
    text.arrow.update(dt);
    // Only shown labels are rebuilt; the sprites are updated each time whatever is shown.
    if (shownWithTitle)
        title.rebuild();
    if (shownWithBody)
        body.rebuild();
    if (text.hasCosts)
        text.costLabel.rebuild();
    if (text.hasYields)
        text.yieldLabel.rebuild();
}

void Tooltip::draw()
{
    // Nothing is drawn while the tooltip is hidden or there is no 2D renderer.
    if (!isShown() || velmara::video::g_render2D == nullptr)
        return;
    // Drawing order: corners, then the edges and centre as stretched quads, then the rule and the
    // texts, so each later part lies on top.
    for (Piece corner : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) {
        if (m_pieceFrames[corner])
            velmara::ui::drawSprite(pieces[corner], nullptr);
    }
    for (Piece edge : {kTopEdge, kLeftEdge, kCentre, kRightEdge, kBottomEdge}) {
        if (m_stretched[edge])
            velmara::video::g_render2D->drawQuad(quads[edge]);
    }
    const bool below = shownWithBody || text.hasCosts || text.hasYields;
    // The rule is drawn only when a title has a body, costs or yields below it.
    if (shownWithTitle && below && m_pieceFrames[kTitleRule])
        velmara::ui::drawSprite(pieces[kTitleRule], nullptr);
    if (shownWithTitle)
        velmara::ui::drawText(title);
    if (text.hasCosts)
        velmara::ui::drawText(text.costLabel);
    if (text.hasCosts && text.hasYields && text.hasArrowFrame())
        velmara::ui::drawSprite(text.arrow, nullptr);
    if (text.hasYields)
        velmara::ui::drawText(text.yieldLabel);
    if (shownWithBody)
        velmara::ui::drawText(body);
}

void Tooltip::release()
{
    // Labels and pieces let go of the atlas before it is deleted; with m_atlas left null, a second
    // release deletes nothing.
    hide();
    title.destroy();
    body.destroy();
    text.costLabel.destroy();
    text.yieldLabel.destroy();
    for (uint32_t piece = 0; piece < kPieceCount; ++piece) {
        pieces[piece].init(nullptr);
        quads[piece].first = nullptr;
        m_pieceFrames[piece] = false;
        m_stretched[piece] = false;
    }
    text.arrow.init(nullptr);
    text.arrowFrame = false;
    delete m_atlas;
    m_atlas = nullptr;
}

} // namespace ruvo
