/*
 * Plays a list of full-screen logos read from an XML list. Each image element becomes a SplashLogo
 * that owns its texture atlas and carries its own back colour, fit-to-screen flag, skip permission
 * and hold time. SplashShower keeps the logos in list order along with the index of the one
 * playing. Its update advances that logo's clock and moves to the next logo once it has faded out;
 * its draw shows only that logo. Construction parses the list, then calls start, which rewinds the
 * first logo and runs one zero-length update, so an empty list asks for game state 2 at once.
 */
#include "game/app/SplashShower.h"
#include "game/app/ReadWholeFile.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/ui/MouseEvents.h"
#include "engine/video/IRender2D.h"
#include "engine/video/TextureAtlas.h"
#include "engine/video/Video.h"
#include "game/app/ScreenState.h"
#include "game/ui/ModalWindow.h"
#include "game/ui/WindowFade.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ruvo {

SplashShower* g_splashShower = nullptr;

namespace {

constexpr const char* kListPath = "logos/logos.xml";
constexpr const char* kListFolder = "logos/";
// ARGB colours; the alpha byte 0xFF keeps every fade and back colour opaque.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;

} // namespace

SplashLogo::SplashLogo(velmara::video::TextureAtlas* atlas) : velmara::video::Sprite(atlas), m_atlas(atlas) {}

SplashLogo::~SplashLogo()
{
    // The sprite was built over this atlas, so the logo frees it together with itself; copying is
    // deleted so it is freed only once.
    delete m_atlas;
}

void SplashLogo::update(float seconds)
{
    time += seconds;
    // Input is read only while the logo fades in or is shown; once it fades out, a click stays in
    // the queue for others.
    if (!skippable || !(time < duration))
        return;
    if (velmara::ui::takeButtonEvent(velmara::ui::LEFT_PRESS) || takeKeyEvent(kEscapeDown))
        skip();
}

void SplashLogo::skip()
{
    // Mirrors the fade-in point into the fade-out. At time -0.3 (70% bright), time becomes
    // duration + 0.3, where the fade-out is also 70% bright, so the picture does not jump.
    if (time < 0.0f)
        time = duration - time;
    else if (time < duration)
        time = duration;
}

void SplashLogo::draw(int32_t screenWidth, int32_t screenHeight)
{
    velmara::video::IRender2D* render = velmara::video::g_render2D;
    const velmara::video::AtlasFrame* frame = currentFrame();
    if (render == nullptr || frame == nullptr)
        return;

    uint32_t back = backColor;
    uint32_t tint = kOpaqueWhite;
    // Fading in, t runs from 0 at time -1 to 1 at time 0. Fading out, t runs from 0 at duration to
    // 1 at duration + 1, when isFinished turns true.
    if (time < 0.0f) {
        float t = time + 1.0f;
        back = lerpColor(kOpaqueBlack, backColor, t);
        tint = lerpColor(kOpaqueBlack, kOpaqueWhite, t);
    } else if (time > duration) {
        float t = time - duration;
        back = lerpColor(backColor, kOpaqueBlack, t);
        tint = lerpColor(kOpaqueWhite, kOpaqueBlack, t);
    }
    color = tint;

    int32_t width = frame->width;
    int32_t height = frame->height;
    // An empty frame has nothing to scale: it is drawn as it is.
    if (stretch && width > 0 && height > 0) {
        float sx = static_cast<float>(screenWidth) / static_cast<float>(width);
        float sy = static_cast<float>(screenHeight) / static_cast<float>(height);
        // The smaller factor fits the whole frame: 800x600 on 1920x1080 gives 2.4 and 1.8, so the
        // scale is 1.8 and the picture is 1440x1080.
        float s = sx < sy ? sx : sy;
        scaleX = s;
        scaleY = s;
        width = static_cast<int32_t>(static_cast<float>(width) * s);
        height = static_cast<int32_t>(static_cast<float>(height) * s);
    }
    // A picture covering the screen exactly needs no back colour. Otherwise the back colour fills
    // the screen and the picture is centred: 240 pixels in from the left in the example above.
    if (width == screenWidth && height == screenHeight) {
        x = 0;
        y = 0;
    } else {
        render->drawScreenQuad(back, nullptr);
        x = (screenWidth - width) / 2;
        y = (screenHeight - height) / 2;
    }
    render->drawSprite(*this, nullptr);
}

SplashShower::SplashShower()
{
    std::vector<char> bytes;
    // A missing or unreadable list leaves no logos, and start then requests state 2 straight away.
    if (readWhole(velmara::filesystem::findFile(velmara::String(kListPath)), bytes))
        scanXML(bytes.data(), bytes.size());
    start();
}

SplashShower::SplashShower(const char* text, size_t length)
{
    scanXML(text, length);
    start();
}

SplashShower::~SplashShower()
{
    for (SplashLogo* logo : logos)
        delete logo;
    // Swapping with an empty vector drops both the pointers and the storage, so the list no longer
    // names freed logos.
    std::vector<SplashLogo*>().swap(logos);
}

void SplashShower::start()
{
    current = 0;
    if (!logos.empty())
        logos[0]->restart();
    update(0.0f);
}

bool SplashShower::scanXML(const char* text, size_t length)
{
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text, length);
    // The loaders' trace of "ruvo::SplashShower::scanXML" with the parser's
    // description writes nothing; the list simply stays empty.
    if (!parsed)
        return false;
    // Only image children of the top-level logos element count, in document order.
    for (pugi::xml_node image = document.child("logos").child("image"); image; image = image.next_sibling("image")) {
        std::string name = std::string(kListFolder) + image.attribute("filename").value();
        velmara::video::TextureAtlas* atlas = velmara::video::TextureAtlas::load(name.c_str(), nullptr);
        if (atlas == nullptr)
            continue;
        SplashLogo* logo = new SplashLogo(atlas);
        logo->stretch = image.attribute("stretch").as_bool(false);
        pugi::xml_attribute back = image.attribute("backcolor");
        // An absent backcolor gives opaque black; "336699" gives 0xFF336699, since the alpha is
        // forced to opaque whatever the text says.
        logo->backColor = (back ? static_cast<uint32_t>(std::strtoul(back.value(), nullptr, 16)) : 0u) | kOpaqueBlack;
        logo->skippable = image.attribute("esc").as_bool(true);
        float duration = image.attribute("duration").as_float(1.0f);
        // Negative, and a text that is no number at all, hold for no time.
        logo->duration = duration >= 0.0f ? duration : 0.0f;
        // Every logo starts at the beginning of its fade-in; start rewinds only the first one
        // again.
        logo->time = -1.0f;
        logo->update(0.0f);
        logos.push_back(logo);
    }
    return true;
}

void SplashShower::update(float seconds)
{
    if (logos.empty()) {
        g_nextGameState = 2;
        return;
    }
    SplashLogo* logo = logos[current];
    logo->update(seconds);
    if (logo->isFinished()) {
        // The last logo stays current after it finishes, so later updates keep requesting state 2
        // and draw keeps showing it.
        if (current + 1 < logos.size())
            ++current;
        else
            g_nextGameState = 2;
    }
}

void SplashShower::draw()
{
    if (logos.empty())
        return;
    // The first two values are the render target's width and height.
    const int32_t* size = velmara::video::currentTargetSize();
    logos[current]->draw(size[0], size[1]);
}

} // namespace ruvo
