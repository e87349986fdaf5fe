// The comics player.
#include "game/ui/Comics.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"
#include "engine/input/Mouse.h"
#include "engine/sound/Instance.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Drawing.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/IRender2D.h"
#include "engine/video/Video.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/ReadWholeFile.h"
#include "game/app/RenderTargetGlobals.h"
#include "game/app/StringTable.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ruvo {

namespace {

constexpr uint32_t kSubtitleAlignment = 0x44;
// The subtitle keeps this far from the screen's sides.
constexpr int32_t kSubtitleX = 40;
// The subtitle box starts one pixel below the band's top edge at 620, and its 141 rows end at 762,
// inside the band's 143.
constexpr int32_t kSubtitleY = 621;
constexpr int32_t kSubtitleHeight = 141;
// The band covers the full picture width at fixed screen rows, so it does not move with the
// camera.
constexpr velmara::video::Rect kBand{0, 620, Comics::kPictureWidth, 620 + 143};
constexpr uint32_t kBandColour = 0x322216;
// The voices go with the other sounds, the music with the music.
constexpr uint32_t kMusicGroup = 0;
constexpr uint32_t kVoiceGroup = 1;

// A decimal number held to 0..1; what is no number counts as 0.
float unitValue(const char* text)
{
    // Null and empty text are caught before strtof is called.
    if (text == nullptr || *text == '\0')
        return 0.0f;
    // strtof gives 0 for text with no number; NaN is dropped below. For example, "1.5" clamps to
    // 1.
    const float value = std::strtof(text, nullptr);
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}

uint8_t byteOf(float value)
{
    // Written as !(value > 0) so that NaN falls to 0 along with negatives; other values are
    // truncated, so 127.9 gives 127.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? uint8_t(255) : uint8_t(value);
}

} // namespace

Comics::Comics() : subtitle(velmara::video::FontCache::get("fonts/plain40b_ui"))
{
    subtitle.setAlignment(kSubtitleAlignment);
    subtitle.setWordWrap();
    // Our fonts' baseline lies a line height below the top of the line.
    subtitle.setTextOffset(-2, -6);
}

Comics::~Comics()
{
    stop();
}

// For example, "pics/intro_01.png" gives "intro_01". A dot at the very start of the name, as in
// ".png", is kept, so the whole name is returned.
velmara::String Comics::baseName(const velmara::String& image)
{
    velmara::String path(image);
    velmara::filesystem::normalizePath(path);
    const char* file = velmara::filesystem::findFileName(path);
    const char* dot = std::strrchr(file, '.');
    return dot != nullptr && dot != file ? velmara::String(file, unsigned(dot - file)) : velmara::String(file);
}

// A base of "intro_01" gives "cmx_intro_01" here and "sound/vo/cmx_intro_01.ogg" from voicePath.
velmara::String Comics::subtitleKey(const velmara::String& base)
{
    velmara::String key("cmx_");
    key.append(base);
    return key;
}

velmara::String Comics::voicePath(const velmara::String& base)
{
    velmara::String path("sound/vo/cmx_");
    path.append(base);
    path.append(".ogg");
    return path;
}

bool Comics::load(const velmara::String& path)
{
    // Every check comes before stop(), so a failed load leaves the comics already loaded
    // untouched.
    if (path.empty())
        return false;
    velmara::String normalised(path);
    velmara::filesystem::normalizePath(normalised);
    std::vector<char> bytes;
    if (!readWhole(velmara::filesystem::findFile(normalised), bytes))
        return false;
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
        return false;
    const pugi::xml_node root = document.child("comics");
    const pugi::xml_attribute nameAttribute = root.attribute("name");
    if (!root || !nameAttribute)
        return false;
    const pugi::xml_node musicNode = root.child("music");
    const pugi::xml_attribute musicFile = musicNode.attribute("filename");
    if (musicNode && !musicFile)
        return false;
    // Nothing to show: a player with no picture would have no frame to
    // stand on.
    bool anyFrame = false;
    // The scan ends at the first frame that has an image.
    for (pugi::xml_node node = root.child("frame"); node && !anyFrame; node = node.next_sibling("frame"))
        anyFrame = static_cast<bool>(node.attribute("image"));
    if (!anyFrame)
        return false;

    // Only reached once the file is known to be usable; the old frames, music and voice are freed
    // here.
    stop();
    name.assign(nameAttribute.value());
    if (musicNode) {
        velmara::String musicPath(musicFile.value());
        velmara::filesystem::normalizePath(musicPath);
        // The music is only spawned here; advance starts it.
        music = velmara::sound::spawnInstance(musicPath, kMusicGroup);
    }
    for (pugi::xml_node node = root.child("frame"); node; node = node.next_sibling("frame")) {
        const pugi::xml_attribute image = node.attribute("image");
        // Frames without an image are skipped, so indexes into frames count only pictures.
        if (!image)
            continue;
        Frame frame;
        frame.atlas = velmara::video::TextureAtlas::load(image.value(), nullptr);
        frame.picture = new velmara::video::Sprite(frame.atlas);
        frame.camera = unitValue(node.attribute("camera_position").value());
        // The file's value is kept, and clampCamera only writes camera, so the request survives a
        // change of render width.
        frame.requestedCamera = frame.camera;
        frame.base = baseName(velmara::String(image.value()));
        frames.push_back(frame);
    }
    fade = 0.0f;
    finished = false;
    // fade was set to 0 above, so the first picture starts from black.
    showFrame(0);
    return true;
}

void Comics::advance()
{
    update(0.0f);
    if (music != nullptr) {
        music->volume = kMusicVolume;
        music->playing = 0;
        music->play(true, 0.0f);
    }
}

void Comics::showFrame(uint32_t n)
{
    leaving = false;
    if (frames.empty())
        return;
    // For example, with 3 frames, n = 3 becomes 2 and finished is set.
    if (n >= frames.size()) {
        n = uint32_t(frames.size() - 1);
        finished = true;
    }
    current = n;
    const Frame& frame = frames[n];
    subtitle.setText(localize(subtitleKey(frame.base).c_str()));
    // The previous picture's voice is stopped first; a new one is spawned only when its file
    // exists.
    velmara::sound::stopAndRelease(voice);
    const velmara::String voiceFile = voicePath(frame.base);
    if (velmara::filesystem::findFile(voiceFile) != nullptr)
        voice = velmara::sound::spawnInstance(voiceFile, kVoiceGroup);
    // fade is not reset here: a click lets the old picture fade to 0 before this call, so the new
    // one fades in from black.
    update(0.0f);
}

void Comics::clampCamera()
{
    if (frames.empty())
        return;
    Frame& frame = frames[current];
    // With a render width of 1024 (half 512), a request of 0.2 gives x = 273 < 512, so camera =
    // 512/1366 ≈ 0.375. A request inside the range leaves camera as it was.
    const int32_t x = int32_t(std::lround(double(frame.requestedCamera) * kPictureWidth));
    const int32_t half = g_renderTargetWidth / 2;
    if (x < half)
        frame.camera = float(half) / float(kPictureWidth);
    else if (x > kPictureWidth - half)
        frame.camera = float(kPictureWidth - half) / float(kPictureWidth);
    // Needed when half the render width exceeds the picture width: 1500/1366 would be above 1.
    frame.camera = std::clamp(frame.camera, 0.0f, 1.0f);
}

velmara::ui::Point Comics::cameraOffset() const
{
    const float camera = frames.empty() ? 0.0f : frames[current].camera;
    // For example, camera 0.5 and width 1024 give 683 − 512 = 171.
    return velmara::ui::Point{int32_t(std::lround(double(camera) * kPictureWidth)) - g_renderTargetWidth / 2, 0};
}

void Comics::update(float dt)
{
    if (frames.empty())
        return;
    const bool last = current + 1 >= frames.size();
    if (leaving) {
        // While leaving, fade drops by dt; the music fades with it only on the last picture.
        fade = std::max(fade - dt, 0.0f);
        if (last && music != nullptr)
            music->volume = std::clamp(kMusicVolume * fade, 0.0f, 1.0f);
    } else {
        const bool wasShowing = fade < 1.0f;
        fade = std::min(fade + dt, 1.0f);
        // The music fades in only with the first picture.
        if (current == 0 && music != nullptr)
            music->volume = std::clamp(kMusicVolume * fade, 0.0f, 1.0f);
        // The voice starts once, in the frame where fade first reaches 1.
        if (wasShowing && fade >= 1.0f && voice != nullptr && voice->playing == 0)
            voice->play(false, 0.0f);
    }
    clampCamera();
    Frame& frame = frames[current];
    // A single picture always stays at full brightness; otherwise the grey level follows fade, so
    // 0.5 gives 127 and 0xFF7F7F7F.
    const uint8_t level = frames.size() == 1 ? uint8_t(255) : byteOf(fade * 255.0f);
    frame.picture->color = 0xFF000000u | uint32_t(level) << 16 | uint32_t(level) << 8 | level;
    frame.picture->update(dt);
    subtitle.setColor(uint32_t(byteOf(fade * 255.0f)) << 24 | 0xFFFFFFu);
    const int32_t shift = cameraOffset().x;
    // The subtitle is shifted by the camera offset so that it moves with the picture.
    subtitle.setPosition(kSubtitleX + shift, kSubtitleY);
    // The band is at most 224 alpha, reached at fade 1.
    bandAlpha = byteOf(std::round(fade * 224.0f));
    if (leaving && fade <= 0.0f) {
        showFrame(current + 1);
        // Returning here skips the click check for the new picture in this frame.
        return;
    }
    if (velmara::input::mouse::hasButtonEvent(0)) {
        // The click is consumed so that other handlers do not see it.
        velmara::input::mouse::removeButtonEvent(0);
        leaving = true;
    }
}

void Comics::draw()
{
    if (frames.empty())
        return;
    velmara::ui::drawSprite(*frames[current].picture, nullptr);
    // The band is skipped when there is no 2D renderer.
    if (velmara::video::IRender2D* render = velmara::video::g_render2D)
        render->drawRect(kBand, uint32_t(bandAlpha) << 24 | kBandColour, true);
    const int32_t width = std::max(g_renderTargetWidth - 2 * kSubtitleX, 0);
    // Layout is redone only when the width changes; the -1 sentinel forces it on the first draw.
    if (width != subtitleWidth) {
        subtitleWidth = width;
        subtitle.setBoxSize(width, kSubtitleHeight);
    }
    subtitle.rebuild();
    velmara::ui::drawText(subtitle);
}

void Comics::stop()
{
    velmara::sound::stopAndRelease(voice);
    velmara::sound::stopAndRelease(music);
    // Each frame owns its sprite and atlas.
    for (Frame& frame : frames) {
        delete frame.picture;
        delete frame.atlas;
    }
    frames.clear();
    frames.shrink_to_fit();
    current = 0;
    subtitle.destroy();
    // Reset so that the next draw sets the box size again.
    subtitleWidth = -1;
}

} // namespace ruvo
