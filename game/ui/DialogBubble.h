// The bubble in which the characters speak: the speaker's portrait, a
// speech bubble and the line's text. A dialog is a numbered run of lines,
// each a localised string "<dialog>_<two-digit line>_<speaker>"; a click
// goes on to the next line, and after the last one the bubble closes and
// tells the scenario.
#pragma once

#include "engine/ui/Window.h"
#include "engine/video/Sprite.h"
#include "engine/video/TextLabel.h"

#include <cstdint>

namespace velmara {
class String;
}

namespace velmara::video {
class TextureAtlas;
}

namespace ruvo {

class DialogBubble : public velmara::ui::Window {
public:
    static constexpr uint32_t kSpeakerCount = 8;
    static constexpr uint32_t kKeyCapacity = 64;
    // The scenario hears of a closed dialog by its key in a 32-byte text.
    static constexpr uint32_t kMaxKeyLength = 31;
    static constexpr uint32_t kFirstPortraitFrame = 15;
    static constexpr uint32_t kBubbleFrame = 23;
    static constexpr uint32_t kTextColour = 0xFF422002;
    static constexpr int32_t kTextWidth = 306;
    static constexpr int32_t kTextHeight = 99;

    // The names of the speakers in the line keys, by index.
    static const char* const kSpeakers[kSpeakerCount];

    // Loads "interface/common" and "fonts/plain32bold"; closed.
    DialogBubble();
    ~DialogBubble() override;

    // Opens the dialog of that key at line 1, said by the first speaker (by
    // index) who has that line, and plays "sound/dialog_open.ogg". A key
    // no speaker has a first line for, or one longer than 31 characters,
    // leaves the bubble as it was. twoSided: the lines of the other
    // speakers stand mirrored on the right.
    void show(const velmara::String& dialogKey, bool twoSided);
    // While open: advances the sprites and lays out the text; a left-button
    // press of this frame is taken from the mouse queue and goes on to the
    // next line.
    void update(float dt);
    // The game hands the bubble the cursor like any window's; it reacts to
    // the press alone.
    void update(float dt, velmara::ui::Point cursor) override;
    void draw() override;
    // When open: plays "sound/dialog_close.ogg" and posts "dialog_close"
    // with the dialog's key. Then, open or not, forgets the dialog.
    void close();
    // Closed without a word: for a dialog whose speakers are gone (the
    // level it belongs to was left), whom nothing is left to tell.
    void forget();
    // Frees the text and the sprites (the destructor does it too). Not
    // "release": that is the window's reference count.
    void releaseParts();

    bool isOpen() const { return keyLength != 0; }
    const char* dialogKey() const { return key; }
    // The key of a line: "<dialog>_<line in two digits>_<speaker name>".
    static velmara::String lineKey(const char* dialogKey, int32_t lineNumber, uint32_t speakerIndex);
    // The first speaker, by index, who has that line of the dialog;
    // kSpeakerCount for none.
    static uint32_t findSpeakerKey(const char* dialogKey, int32_t lineNumber);
    // Whether the right side shows the current line.
    bool onRight() const { return twoSided && speaker != firstSpeaker; }

    char key[kKeyCapacity] = {};
    int32_t keyLength = 0;
    int32_t firstSpeaker = 0;
    int32_t line = 0;
    int32_t speaker = 0;
    bool twoSided = false;
    velmara::video::Sprite portrait;
    velmara::video::Sprite bubble;
    velmara::video::TextLabel text;

private:
    // Shows line n said by speaker s: the portrait, the text and the side.
    void buildLine(int32_t lineNumber, uint32_t speakerIndex);
    // The next line, or the end of the dialog.
    void advance();

    velmara::video::TextureAtlas* m_atlas = nullptr;
    bool m_portraitFrame = false;
    bool m_bubbleFrame = false;
};

extern DialogBubble* g_dialogBubble;

} // namespace ruvo
