// Sprite frame choice, animation playback, transform and hit test.
#include "engine/video/Sprite.h"

#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"

#include <cmath>
#include <cstring>

namespace velmara::video {

namespace {

// A null entry of the list counts as an atlas without frames, so setFrame steps past it and
// selectFrame refuses it.
uint32_t framesOf(const TextureAtlas* atlas)
{
    return atlas ? atlas->frameCount() : 0;
}

// A float truncated towards zero into the 32-bit range.
int32_t truncateToInt(float value)
{
    // NaN is the only value unequal to itself, and it maps to 0; casting a float at or beyond the
    // 32-bit range would be undefined, so those values are clamped first.
    if (!(value == value))
        return 0;
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A float truncated towards zero into a range wide enough for positions.
int64_t truncateToPosition(float value)
{
    // The limit stays below 2^63, so the cast to int64_t is always defined.
    constexpr float kLimit = 4.0e18f;
    if (!(value == value))
        return 0;
    if (value >= kLimit)
        return int64_t(kLimit);
    if (value <= -kLimit)
        return -int64_t(kLimit);
    return static_cast<int64_t>(value);
}

} // namespace

// When no atlas has a frame, setFrame fails and the indices stay 0, so currentFrame returns null.
Sprite::Sprite(TextureAtlas* atlas) : atlases{atlas}
{
    setFrame(0);
}

Sprite::Sprite(uint32_t count, TextureAtlas* const* list)
{
    // A null list leaves the sprite with no atlases.
    if (list)
        atlases.assign(list, list + count);
    setFrame(0);
}

// Assigning a newly built sprite resets every field, the animation and the events included.
void Sprite::init(TextureAtlas* atlas)
{
    *this = Sprite(atlas);
}

void Sprite::assign(uint32_t count, TextureAtlas* const* list)
{
    *this = Sprite(count, list);
}

// Example: with atlases of 3 and 5 frames, index 4 passes the first atlas (4 - 3 = 1) and selects
// frame 1 of the second atlas.
bool Sprite::setFrame(uint32_t index)
{
    for (uint32_t i = 0; i < atlases.size(); ++i) {
        const uint32_t count = framesOf(atlases[i]);
        if (index < count) {
            atlasIndex = i;
            frameIndex = index;
            animation = nullptr;
            return true;
        }
        index -= count;
    }
    return false;
}

bool Sprite::selectFrame(uint32_t frame, uint32_t atlas)
{
    if (atlas >= atlases.size() || frame >= framesOf(atlases[atlas]))
        return false;
    atlasIndex = atlas;
    frameIndex = frame;
    return true;
}

bool Sprite::playAnimation(const char* name, float speed, bool loopFlag)
{
    for (uint32_t i = 0; i < atlases.size(); ++i) {
        if (!atlases[i])
            continue;
        const AtlasAnimation* found = atlases[i]->findAnimation(name);
        if (!found)
            continue;
        // An animation without frames, or one that starts on a frame the
        // atlas lacks, has nothing to show: refused like an unknown name.
        if (found->frameCount == 0 || found->frames()[0] >= atlases[i]->frameCount())
            return false;
        atlasIndex = i;
        frameIndex = found->frames()[0];
        animation = found;
        animationTime = 0.0f;
        // Example: 8 frames at 16 fps and speed 2 give 0.5 / 2 = 0.25 s. A zero fps or zero speed
        // makes the duration infinite; a negative one makes it negative, which update handles.
        animationDuration = (static_cast<float>(found->frameCount) / found->fps) / speed;
        loop = loopFlag ? 1 : 0;
        return true;
    }
    // trace: "velmara::video::Sprite::playAnimation", the name and the first
    // atlas's texture name.
    return false;
}

void Sprite::showListedFrame(uint32_t position)
{
    // A listed frame that the current atlas lacks leaves the shown frame unchanged.
    if (!animation || position >= animation->frameCount)
        return;
    const uint32_t frame = animation->frames()[position];
    if (atlasIndex < atlases.size() && frame < framesOf(atlases[atlasIndex]))
        frameIndex = frame;
}

uint32_t Sprite::update(float elapsed)
{
    if (!animation)
        return 0;
    const uint32_t n = animation->frameCount;
    // A list without frames stops playback without an event.
    if (n == 0) {
        animation = nullptr;
        return 0;
    }
    const float d = animationDuration;
    float& t = animationTime;
    t += elapsed;

    // A duration that is not a positive number (a negative speed or fps)
    // cannot be played through: a single pass ends at once, a loop holds
    // its frame.
    const bool playable = d > 0.0f;
    if (!loop && (t >= d || !playable)) {
        // The event is written before the animation pointer is cleared, so it still names the
        // animation that ended.
        events[0] = SpriteEvent{SpriteEvent::kEnded, animation, 0};
        showListedFrame(n - 1);
        animation = nullptr;
        return 1;
    }
    if (!playable)
        return 0;

    uint32_t count = 0;
    if (animation->tagCount) {
        // from and to are unwrapped positions before and after the step, and each position p with
        // from <= p < to fires its tags. Example: n = 8, d = 1, t from 0.9 to 1.15 gives 7 and 9,
        // so positions 7 and 0 fire. A tag therefore fires when playback moves past its position.
        const int64_t from = truncateToPosition(static_cast<float>(n) * (t - elapsed) / d);
        const int64_t to = truncateToPosition(static_cast<float>(n) * t / d);
        // Tag events repeat every n positions: once four full cycles have
        // passed, the records are either full or no tag can ever fire.
        const int64_t last = to - from > int64_t(4) * n ? from + int64_t(4) * n : to;
        const uint32_t* tags = animation->tags();
        // A negative start is clamped to 0, and the loops stop once the four event slots are full.
        for (int64_t p = from < 0 ? 0 : from; p < last && count < kMaxEvents; ++p) {
            const uint32_t position = static_cast<uint32_t>(p % n);
            for (uint32_t i = 0; i < animation->tagCount && count < kMaxEvents; ++i) {
                if (tags[i] == position)
                    events[count++] = SpriteEvent{SpriteEvent::kTag, animation, tags[i]};
            }
        }
    }

    // Wrap the time into the cycle; a huge step against a tiny duration
    // takes the remainder at once rather than subtracting for ever.
    for (int i = 0; i < 64 && t >= d; ++i)
        t -= d;
    if (t >= d)
        t = std::fmod(t, d);

    // The result is clamped to 0..n-1, keeping the index inside the frame list even where float
    // rounding gives n for a time just under d.
    int64_t k = truncateToPosition(static_cast<float>(n) * t / d);
    if (k > int64_t(n) - 1)
        k = int64_t(n) - 1;
    if (k < 0)
        k = 0;
    showListedFrame(static_cast<uint32_t>(k));
    return count;
}

void Sprite::getTransform(Matrix3& out) const
{
    // Points are row vectors, so scaling row 0 scales the local x axis and scaling row 1 scales
    // the local y axis.
    out.setRotation(rotation);
    for (int c = 0; c < 2; ++c) {
        out.at(0, c) *= scaleX;
        out.at(1, c) *= scaleY;
    }
    // The sum is formed in 64 bits, so x + offsetX cannot overflow int32.
    float tx = static_cast<float>(int64_t(x) + offsetX);
    float ty = static_cast<float>(int64_t(y) + offsetY);
    if (pivotX != 0 || pivotY != 0) {
        const float px = static_cast<float>(pivotX);
        const float py = static_cast<float>(pivotY);
        // The translation is position minus pivot times the matrix. Example: pivot (10, 0) with
        // scale 2 and no rotation gives tx = x + offsetX - 20.
        tx -= px * out.at(0, 0) + py * out.at(1, 0);
        ty -= px * out.at(0, 1) + py * out.at(1, 1);
    }
    out.at(2, 0) = tx;
    out.at(2, 1) = ty;
    out.at(2, 2) = 1.0f;
}

Point Sprite::toLocal(Point screen) const
{
    Matrix3 matrix;
    getTransform(matrix);
    // A sprite scaled to nothing covers no point.
    if (!matrix.inverse())
        return Point{INT32_MIN, INT32_MIN};
    const float sx = static_cast<float>(screen.x);
    const float sy = static_cast<float>(screen.y);
    // The screen point, as a row vector, is multiplied by the inverted transform.
    const float lx = sx * matrix.at(0, 0) + sy * matrix.at(1, 0) + matrix.at(2, 0);
    const float ly = sx * matrix.at(0, 1) + sy * matrix.at(1, 1) + matrix.at(2, 1);
    return Point{truncateToInt(lx), truncateToInt(ly)};
}

bool Sprite::hitTest(Point screen) const
{
    const AtlasFrame* frame = currentFrame();
    if (!frame)
        return false;
    const Point local = toLocal(screen);
    // The far edges are inclusive here: a frame with left 0 and right 10 hits lx from 0 to 10,
    // which is 11 pixels. opaqueAt excludes the far edges.
    const int64_t lx = int64_t(local.x) - frame->offsetX;
    const int64_t ly = int64_t(local.y) - frame->offsetY;
    return lx >= 0 && lx <= int64_t(frame->right) - frame->left && ly >= 0 &&
           ly <= int64_t(frame->bottom) - frame->top;
}

bool Sprite::opaqueAt(Point screen) const
{
    const AtlasFrame* frame = currentFrame();
    if (!frame || alpha == 0)
        return false;
    const Point local = toLocal(screen);
    const int64_t width = int64_t(frame->right) - frame->left;
    const int64_t height = int64_t(frame->bottom) - frame->top;
    int64_t x = int64_t(local.x) - frame->offsetX;
    int64_t y = int64_t(local.y) - frame->offsetY;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // currentFrame succeeded, so currentAtlas is not null.
    Texture* texture = currentAtlas()->texture();
    const AlphaMask* mask = texture ? texture->alphaMask() : nullptr;
    if (!mask)
        return true;
    // A flip mirrors the point within the frame. Example: width 10 maps x 2 to 7.
    if (flipFlags & kFlipHorizontal)
        x = width - 1 - x;
    if (flipFlags & kFlipVertical)
        y = height - 1 - y;
    // The mask is read in texture pixels, at the frame's left and top plus the local offset.
    return mask->opaque(int32_t(frame->left + x), int32_t(frame->top + y));
}

TextureAtlas* Sprite::currentAtlas() const
{
    return atlasIndex < atlases.size() ? atlases[atlasIndex] : nullptr;
}

const AtlasFrame* Sprite::currentFrame() const
{
    const TextureAtlas* atlas = currentAtlas();
    if (!atlas || frameIndex >= atlas->frameCount())
        return nullptr;
    return atlas->frames() + frameIndex;
}

void deleteSprites(std::vector<Sprite*>& sprites)
{
    for (Sprite* sprite : sprites)
        delete sprite;
    // Swapping with an empty vector frees the storage, which clear alone would not do.
    std::vector<Sprite*>().swap(sprites);
}

void modulateColor(uint32_t& color, uint8_t factor)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t channel = (color >> shift) & 0xFF;
        // Example: channel 128 with factor 127 gives (129 × 128 − 1) >> 8 = 64. With factor 255, a
        // channel of 255 stays 255.
        uint32_t value = ((channel + 1) * (uint32_t(factor) + 1) - 1) >> 8;
        if (value > 255)
            value = 255;
        result |= value << shift;
    }
    color = result;
}

} // namespace velmara::video
