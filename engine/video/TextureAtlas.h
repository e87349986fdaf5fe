// Texture atlases: a shared texture cut into named frames, with named
// animations over those frames, described by a ".tai" file beside the image.
#pragma once

#include "engine/core/String.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace velmara::filesystem {
class File;
}

namespace velmara::video {

class Texture;
class TextureAtlas;

// One frame: its rectangle on the texture, the texture coordinates of that
// rectangle, its size as described and where it is drawn relative to the
// sprite's origin. A new frame is an empty box.
struct AtlasFrame {
    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    int32_t right = INT32_MIN;   // exclusive
    int32_t bottom = INT32_MIN;  // exclusive
    float uLeft = 1e30f;
    float vTop = 1e30f;
    float uRight = -1e30f;
    float vBottom = -1e30f;
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

static_assert(sizeof(AtlasFrame) == 48);

// One animation, allocated with room for its lists behind the record:
// frameCount frame indices into the atlas's frames, then tagCount tag
// positions within the animation (0 = its first frame).
struct AtlasAnimation {
    static constexpr uint32_t kNameCapacity = 24;  // 23 characters and the zero

    char name[kNameCapacity];
    uint32_t nameLength;
    float fps;
    uint32_t frameCount;
    uint32_t tagCount;

    // A record with zeroed lists, empty name and fps 1; null when the
    // memory cannot be had.
    static AtlasAnimation* create(uint32_t frameCount, uint32_t tagCount);
    // A new record with the same name, fps and lists; null without memory.
    static AtlasAnimation* clone(const AtlasAnimation& other);
    static void destroy(AtlasAnimation* animation);

    // Keeps at most 23 characters.
    void setName(const char* text);

    uint32_t* frames() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* frames() const { return reinterpret_cast<const uint32_t*>(this + 1); }
    uint32_t* tags() { return frames() + frameCount; }
    const uint32_t* tags() const { return frames() + frameCount; }

    AtlasAnimation() = delete;
};

// The names of an atlas's frames, in frame order, filled by the loader when
// its caller asks for them; each name is kept with its terminating zero.
// Deleted by whoever asked (delete frees both arrays, never the atlas).
struct AtlasFrameNames {
    char* buffer = nullptr;       // every name one after another
    const char** names = nullptr; // one pointer into buffer per frame
    uint32_t count = 0;
    TextureAtlas* atlas = nullptr;

    AtlasFrameNames() = default;
    ~AtlasFrameNames();
    AtlasFrameNames(const AtlasFrameNames&) = delete;
    AtlasFrameNames& operator=(const AtlasFrameNames&) = delete;
};

// Set by the game whenever it creates its off-screen render target; the
// atlas built without arguments covers it.
extern Texture* g_gameRenderTarget;

// Owns its frames and animations and holds one reference to its texture
// through the texture manager. Not reference-counted: whoever loads an
// atlas deletes it.
class TextureAtlas {
public:
    // The atlas of base name: the first image found under the extensions of
    // the registered readers, cut by the ".tai" of the same name. Null only
    // when no image loads; frameNames (when not null) receives the names
    // table, or null when the description gave none.
    static TextureAtlas* load(const char* name, AtlasFrameNames** frameNames);

    // From a description file, which may be null or fail to open: with no
    // usable description the atlas is one frame over the whole texture.
    TextureAtlas(Texture* texture, filesystem::File* file, AtlasFrameNames** frameNames);
    // Shares the other's texture and copies its frames and animations.
    TextureAtlas(const TextureAtlas& other);
    // One frame over g_gameRenderTarget.
    TextureAtlas();
    ~TextureAtlas();

    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Reads a ".tai" description from the file (open, at its start); false
    // when it is not one, leaving the frames and animations empty.
    bool loadXML(filesystem::File* file, AtlasFrameNames** frameNames);
    // Texture coordinates of every frame from the texture's size.
    void computeFrames();
    // The first animation of that name (case-sensitive), or null.
    AtlasAnimation* findAnimation(const char* name) const;

    Texture* texture() const { return m_texture; }
    const AtlasFrame* frames() const { return m_frames.data(); }
    AtlasFrame* frames() { return m_frames.data(); }
    uint32_t frameCount() const { return static_cast<uint32_t>(m_frames.size()); }
    AtlasAnimation* const* animations() const { return m_animations.data(); }
    uint32_t animationCount() const { return static_cast<uint32_t>(m_animations.size()); }
    // The description that was read; empty when none was opened.
    const String& path() const { return m_path; }

    // Limits on what a description may ask for; larger values are damage.
    static constexpr uint32_t kMaxAnimationEntries = 65536;

private:
    // Exactly one frame over the whole texture.
    void useWholeTexture();
    void clearContents();

    Texture* m_texture = nullptr;
    std::vector<AtlasFrame> m_frames;
    std::vector<AtlasAnimation*> m_animations;
    String m_path;
};

// loadAtlas is load without the names table, for most callers.
TextureAtlas* loadAtlas(const char* name);
TextureAtlas* loadAtlas(const String& name);

// Deletes every non-null atlas of the list and leaves it empty.
void deleteAtlases(std::vector<TextureAtlas*>& atlases);

} // namespace velmara::video
