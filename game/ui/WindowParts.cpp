// Texts, pictures, buttons and sounds of the game's windows.
#include "game/ui/WindowParts.h"

#include "engine/core/Text.h"
#include "engine/sound/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Window.h"
#include "engine/video/Font.h"
#include "engine/video/FontCache.h"
#include "engine/video/TextureAtlas.h"
#include "game/app/StringTable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ruvo {

namespace {

// Hangs the new widget under its parent, which then holds the only
// reference; without a parent the caller holds it.
template <typename Part>
Part* adopt(velmara::ui::Widget* parent, Part* part)
{
    if (parent != nullptr) {
        velmara::ui::Widget::setParent(part, parent);
        part->release();
    }
    return part;
}

} // namespace

velmara::ui::Text* addText(velmara::ui::Widget* parent, const char* font, const char* key, uint32_t alignment,
                           velmara::ui::Point position, velmara::ui::Size size, velmara::ui::Point offset,
                           uint32_t color)
{
    auto* text = new velmara::ui::Text(velmara::video::FontCache::get(font));
    text->position = position;
    text->size = size;
    text->colors[0] = color;
    text->colors[1] = color;
    text->label.setAlignment(alignment);
    text->label.setTextOffset(offset.x, offset.y);
    if (key != nullptr)
        text->label.setText(localize(key));
    return adopt(parent, text);
}

void playInterfaceSound(const char* path)
{
    velmara::sound::playSound(velmara::String(path), 1.0f, 0.0f, 0.0f);
}

void playButtonSound()
{
    playInterfaceSound("sound/button_push.ogg");
}

bool hasFrame(const velmara::video::TextureAtlas* atlas, uint32_t frame)
{
    return atlas != nullptr && frame < atlas->frameCount();
}

velmara::ui::Image* addImage(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas, uint32_t frame,
                             velmara::ui::Point position)
{
    // A frame the atlas lacks would show its first frame instead.
    auto* image = new velmara::ui::Image(hasFrame(atlas, frame) ? atlas : nullptr);
    image->frames[0] = frame;
    image->frames[1] = frame;
    image->updateAppearance();
    image->position = position;
    return adopt(parent, image);
}

void addBackground(velmara::ui::Window* window, velmara::video::TextureAtlas* atlas, uint32_t frame)
{
    velmara::ui::Image* image = addImage(window, atlas, frame, velmara::ui::Point{0, 0});
    window->size = image->size;
}

velmara::String fittingName(const velmara::video::TextLabel& label, const char16_t* name, int32_t width,
                            bool keepEnd)
{
    std::u16string units;
    for (const char16_t* unit = name; unit != nullptr && *unit != 0; ++unit)
        units.push_back(*unit);
    const velmara::video::Font* font = label.font();
    size_t kept = units.size();
    if (font != nullptr) {
        int32_t total = 0;
        for (kept = 0; kept < units.size(); ++kept) {
            const char16_t unit = units[keepEnd ? units.size() - 1 - kept : kept];
            const int32_t next = total + font->advance(unit) + (kept > 0 ? label.letterSpacing() : 0);
            if (next > width)
                break;
            total = next;
        }
    }
    std::u16string shown = keepEnd ? units.substr(units.size() - kept) : units.substr(0, kept);
    // Half a pair of surrogates at the cut is no character.
    if (kept < units.size() && !shown.empty()) {
        if (keepEnd && shown.front() >= 0xDC00 && shown.front() <= 0xDFFF)
            shown.erase(0, 1);
        else if (!keepEnd && shown.back() >= 0xD800 && shown.back() <= 0xDBFF)
            shown.pop_back();
    }
    std::vector<char> utf8(shown.size() * 3 + 1);
    velmara::wideToUtf8(utf8.data(), unsigned(utf8.size()), shown.c_str());
    return velmara::String(utf8.data());
}

velmara::String insertName(const velmara::String& text, const char* marker, const char16_t* name,
                           velmara::video::TextLabel* label, int32_t width, bool wholeLine)
{
    velmara::String result = text;
    const int at = result.find(marker);
    if (at < 0)
        return result;
    const std::string all = result.c_str();
    const size_t start = size_t(at);
    const size_t end = start + std::strlen(marker);
    // What shares the line with the name: the rest of its word, or of the
    // whole text.
    size_t from = 0;
    size_t to = all.size();
    if (!wholeLine) {
        const size_t blank = all.rfind(' ', start);
        from = blank == std::string::npos ? 0 : blank + 1;
        to = std::min(all.find(' ', end), all.size());
    }
    const std::string rest = all.substr(from, start - from) + all.substr(end, to - end);
    velmara::String shown;
    if (label == nullptr) {
        std::vector<char> utf8(std::char_traits<char16_t>::length(name) * 3 + 1);
        velmara::wideToUtf8(utf8.data(), unsigned(utf8.size()), name);
        shown = velmara::String(utf8.data());
    } else {
        label->setText(rest.c_str());
        const int32_t restWidth = rest.empty() ? 0 : label->layoutLine(0, nullptr) + label->letterSpacing();
        shown = fittingName(*label, name, width - restWidth, false);
    }
    result.replace(unsigned(start), unsigned(end - start), shown);
    return result;
}

namespace {

// A caption's line stands higher on its plate by this share of its height.
constexpr int32_t kCaptionLiftShare = 20;

} // namespace

velmara::ui::Button* addButton(velmara::ui::Widget* parent, velmara::video::TextureAtlas* atlas,
                               velmara::video::Font* font, const ButtonLooks& looks, const char* name,
                               velmara::ui::Point at)
{
    auto* button = new velmara::ui::Button(atlas, font);
    button->name = name;
    for (uint32_t look = 0; look < velmara::ui::Button::LOOK_COUNT; ++look) {
        button->frames[look] = looks.frames[look];
        button->captionColors[look] = looks.captionColors[look];
    }
    button->position = at;
    button->updateAppearance();
    if (button->caption != nullptr) {
        button->caption->setSpacing(looks.captionLetterSpacing, 0);
        // Our fonts' line keeps room above the capitals for their accents
        // and below the baseline for descenders: centred as it is, a
        // caption's letters sit low on the plate, so the line stands a
        // little higher.
        if (font != nullptr)
            button->caption->setTextOffset(0, -font->lineHeight() / kCaptionLiftShare);
        button->caption->setText(localize(name));
    }
    return adopt(parent, button);
}

} // namespace ruvo
