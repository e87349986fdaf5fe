// Loading, copying and destroying texture atlases and their ".tai" files.
#include "engine/video/TextureAtlas.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/Texture.h"
#include "engine/video/TexturesManager.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace velmara::video {

// Used by the default TextureAtlas constructor, which makes an atlas over this texture.
Texture* g_gameRenderTarget = nullptr;

namespace {

// The first four bytes of a description in the binary form, which this
// loader does not read.
constexpr uint8_t kBinaryMark[4] = {0x00, 0x54, 0x41, 0x49};

// A signed base-10 attribute; a missing one reads as 0. False when the
// value does not fit 32 bits.
bool readInt(const pugi::xml_node& node, const char* name, int32_t& out)
{
    // strtoll takes the leading number, so "12px" reads 12 and an empty text reads 0.
    const char* text = node.attribute(name).as_string("");
    // errno is cleared first so that an earlier ERANGE is not read as this one's.
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// An unsigned base-10 count, missing = 0; false above limit (a negative
// text is damage too, not a huge count).
bool readCount(const pugi::xml_node& node, const char* name, uint32_t limit, uint32_t& out)
{
    const char* text = node.attribute(name).as_string("");
    // Whitespace is skipped before checking for '-', because strtoull would accept "-1" and negate
    // it into a huge count.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    if (*text == '-')
        return false;
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, 10);
    if (errno == ERANGE || value > limit)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// a + b when the sum fits 32 bits.
bool addChecked(int32_t a, int32_t b, int32_t& out)
{
    // Example: 2147483600 plus 100 exceeds INT32_MAX and fails.
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum < INT32_MIN || sum > INT32_MAX)
        return false;
    out = static_cast<int32_t>(sum);
    return true;
}

// count unsigned numbers from text, each parsed from where the previous
// ended; numbers missing at the end read as 0.
void readNumberList(const char* text, uint32_t* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        char* end = nullptr;
        // Where no number is left, end stays at text, so every later entry reads 0 as well: "3 7"
        // with count 4 gives 3, 7, 0, 0. Values above 32 bits clamp to UINT32_MAX.
        const unsigned long long value = std::strtoull(text, &end, 10);
        out[i] = value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
        text = end;
    }
}

// The whole file from its current position (its start) into a buffer.
std::unique_ptr<char[]> readWhole(filesystem::File* file, uint32_t& size)
{
    size = file->size();
    // At least one byte is allocated, so an empty file still gets a buffer.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size ? size : 1]);
    if (!buffer)
        return nullptr;
    const uint32_t start = file->position();
    // A short read, found by how far the position moved, fails the whole read.
    if (size && (!file->read(buffer.get(), size) || file->position() - start != size))
        return nullptr;
    return buffer;
}

} // namespace

// --- AtlasAnimation

AtlasAnimation* AtlasAnimation::create(uint32_t frameCount, uint32_t tagCount)
{
    // One zeroed block holds the header followed by frameCount plus tagCount 32-bit entries. It
    // must be freed with destroy, never with delete.
    const size_t bytes = sizeof(AtlasAnimation) + (size_t(frameCount) + tagCount) * sizeof(uint32_t);
    void* memory = ::operator new(bytes, std::nothrow);
    if (!memory)
        return nullptr;
    std::memset(memory, 0, bytes);
    auto* animation = static_cast<AtlasAnimation*>(memory);
    animation->fps = 1.0f;
    animation->frameCount = frameCount;
    animation->tagCount = tagCount;
    return animation;
}

AtlasAnimation* AtlasAnimation::clone(const AtlasAnimation& other)
{
    AtlasAnimation* copy = create(other.frameCount, other.tagCount);
    if (!copy)
        return nullptr;
    // The whole name array is copied, including the unused bytes after the terminator.
    std::memcpy(copy->name, other.name, sizeof(name));
    copy->nameLength = other.nameLength;
    copy->fps = other.fps;
    std::memcpy(copy->frames(), other.frames(), (size_t(other.frameCount) + other.tagCount) * sizeof(uint32_t));
    return copy;
}

void AtlasAnimation::destroy(AtlasAnimation* animation)
{
    ::operator delete(static_cast<void*>(animation));
}

void AtlasAnimation::setName(const char* text)
{
    size_t length = text ? std::strlen(text) : 0;
    // Longer names are cut to kNameCapacity - 1 bytes, so the terminator always fits.
    if (length > kNameCapacity - 1)
        length = kNameCapacity - 1;
    if (length)
        std::memcpy(name, text, length);
    name[length] = 0;
    nameLength = static_cast<uint32_t>(length);
}

// --- AtlasFrameNames

AtlasFrameNames::~AtlasFrameNames()
{
    delete[] names;
    delete[] buffer;
}

// --- TextureAtlas

TextureAtlas* TextureAtlas::load(const char* name, AtlasFrameNames** frameNames)
{
    if (frameNames)
        *frameNames = nullptr;
    String path(name ? name : "");
    filesystem::normalizePath(path);

    Texture* texture = nullptr;
    const uint32_t count = texturesmanager::extensionCount();
    // Extensions are tried in the manager's order, and the first texture that loads wins.
    for (uint32_t i = 0; i < count && !texture; ++i) {
        filesystem::replaceExtension(path, texturesmanager::extension(i));
        texture = texturesmanager::load(path);
    }
    if (!texture)
        return nullptr;  // trace: no reader loads an image of that name

    // The description shares the image's base name; findFile may return null, which leaves the
    // atlas as one whole-texture frame.
    filesystem::replaceExtension(path, "tai");
    auto* atlas = new (std::nothrow) TextureAtlas(texture, filesystem::findFile(path), frameNames);
    // If the atlas cannot be allocated, the loaded texture is given back.
    if (!atlas)
        texturesmanager::release(texture);
    return atlas;
}

TextureAtlas::TextureAtlas(Texture* texture, filesystem::File* file, AtlasFrameNames** frameNames)
    : m_texture(texture)
{
    if (frameNames)
        *frameNames = nullptr;
    bool described = false;
    if (file && file->open()) {
        uint8_t mark[4] = {};
        // A failed or short read counts as not binary, so the XML path is still tried from offset
        // 0.
        const bool binary = file->read(mark, 4) && file->position() == 4 && std::memcmp(mark, kBinaryMark, 4) == 0;
        if (!binary && file->seek(0))
            described = loadXML(file, frameNames);
        file->close();
        // m_path is set only when the description file opened.
        m_path = file->path();
    }
    if (!described)
        useWholeTexture();
}

TextureAtlas::TextureAtlas(const TextureAtlas& other) : m_frames(other.m_frames), m_path(other.m_path)
{
    if (other.m_texture) {
        String name(other.m_texture->getName());
        filesystem::normalizePath(name);
        // The texture is loaded again by its normalized name, so the destructor of each copy
        // releases a load of its own.
        m_texture = texturesmanager::load(name);
        // A texture the manager does not hold (the game's render target) is
        // shared as it is; giving it back to the manager does nothing.
        if (!m_texture)
            m_texture = other.m_texture;
    }
    m_animations.reserve(other.m_animations.size());
    for (const AtlasAnimation* animation : other.m_animations) {
        // An animation that cannot be cloned is left out of the copy.
        if (AtlasAnimation* copy = AtlasAnimation::clone(*animation))
            m_animations.push_back(copy);
    }
}

TextureAtlas::TextureAtlas() : m_texture(g_gameRenderTarget)
{
    if (m_texture) {
        m_path = String(m_texture->getName());
        filesystem::normalizePath(m_path);
    }
    // An atlas without a render target gets one frame of size 0.
    useWholeTexture();
}

TextureAtlas::~TextureAtlas()
{
    clearContents();
    texturesmanager::release(m_texture);
}

void TextureAtlas::clearContents()
{
    for (AtlasAnimation* animation : m_animations)
        AtlasAnimation::destroy(animation);
    m_animations.clear();
    // Animations come from create and must go through destroy; the frames are cleared after them.
    m_frames.clear();
}

void TextureAtlas::useWholeTexture()
{
    clearContents();
    AtlasFrame frame;
    frame.left = 0;
    frame.top = 0;
    frame.right = m_texture ? m_texture->width() : 0;
    frame.bottom = m_texture ? m_texture->height() : 0;
    frame.width = frame.right;
    frame.height = frame.bottom;
    // The single frame covers the whole texture with no offset.
    m_frames.push_back(frame);
    computeFrames();
}

bool TextureAtlas::loadXML(filesystem::File* file, AtlasFrameNames** frameNames)
{
    // Every failure below: trace "velmara::video::TextureAtlas::loadXML" with
    // the file's path.
    if (frameNames)
        *frameNames = nullptr;
    if (!file)
        return false;
    uint32_t size = 0;
    std::unique_ptr<char[]> text = readWhole(file, size);
    if (!text)
        return false;
    pugi::xml_document document;
    if (!document.load_buffer(text.get(), size))
        return false;
    text.reset();

    const pugi::xml_node root = document.child("texture_atlas");
    const pugi::xml_attribute version = root.attribute("version");
    // strtol reads the leading number, so only a version starting with 1 passes.
    if (!root || !version || std::strtol(version.value(), nullptr, 10) != 1)
        return false;

    // Count the frames, and the room their names need with their zeros.
    uint32_t frameCount = 0;
    size_t nameBytes = 0;
    // This first pass sizes everything. The second pass walks the same siblings, so index stays
    // below frameCount and the names fit nameBytes exactly.
    for (pugi::xml_node image = root.child("image"); image; image = image.next_sibling("image")) {
        ++frameCount;
        nameBytes += std::strlen(image.attribute("name").as_string("")) + 1;
    }
    if (frameCount == 0)
        return false;

    std::unique_ptr<AtlasFrameNames> names;
    if (frameNames) {
        names.reset(new (std::nothrow) AtlasFrameNames);
        // If this returns early, names is freed by its unique_ptr and the frames are untouched.
        if (!names)
            return false;
        names->buffer = new (std::nothrow) char[nameBytes];
        names->names = new (std::nothrow) const char*[frameCount];
        if (!names->buffer || !names->names)
            return false;
        names->count = frameCount;
        names->atlas = this;
    }

    m_frames.assign(frameCount, AtlasFrame());
    size_t nameOffset = 0;
    uint32_t index = 0;
    for (pugi::xml_node image = root.child("image"); image; image = image.next_sibling("image"), ++index) {
        AtlasFrame& frame = m_frames[index];
        int32_t x = 0, y = 0, width = 0, height = 0;
        if (!readInt(image, "x", x) || !readInt(image, "y", y) || !readInt(image, "width", width) ||
            !readInt(image, "height", height)) {
            clearContents();
            return false;
        }
        int32_t spanX = width;
        int32_t spanY = height;
        // frame_width and frame_height take effect only as a pair; otherwise the frame spans width
        // by height. Offsets likewise need both.
        if (image.attribute("frame_width") && image.attribute("frame_height")) {
            if (!readInt(image, "frame_width", spanX) || !readInt(image, "frame_height", spanY)) {
                clearContents();
                return false;
            }
        }
        int32_t offsetX = 0, offsetY = 0;
        if (image.attribute("offset_x") && image.attribute("offset_y")) {
            if (!readInt(image, "offset_x", offsetX) || !readInt(image, "offset_y", offsetY)) {
                clearContents();
                return false;
            }
        }
        // Example: x 64 with span 32 gives right 96.
        if (!addChecked(x, spanX, frame.right) || !addChecked(y, spanY, frame.bottom)) {
            clearContents();
            return false;
        }
        frame.left = x;
        frame.top = y;
        frame.width = width;
        frame.height = height;
        frame.offsetX = offsetX;
        frame.offsetY = offsetY;
        if (names) {
            const char* name = image.attribute("name").as_string("");
            const size_t length = std::strlen(name) + 1;
            std::memcpy(names->buffer + nameOffset, name, length);
            names->names[index] = names->buffer + nameOffset;
            nameOffset += length;
        }
    }

    for (pugi::xml_node node = root.child("animation"); node; node = node.next_sibling("animation")) {
        uint32_t frames = 0;
        uint32_t tags = 0;
        if (!readCount(node, "frames_count", kMaxAnimationEntries, frames) ||
            !readCount(node, "tags_count", kMaxAnimationEntries, tags)) {
            clearContents();
            return false;
        }
        AtlasAnimation* animation = AtlasAnimation::create(frames, tags);
        if (!animation) {
            clearContents();
            return false;
        }
        // The animation is added before it is filled, so a later failure frees it through
        // clearContents.
        m_animations.push_back(animation);
        animation->setName(node.attribute("name").as_string(""));
        const pugi::xml_attribute fps = node.attribute("fps");
        if (!fps)
            animation->fps = 1.0f;
        else
            animation->fps = static_cast<float>(std::strtod(fps.value(), nullptr));
        readNumberList(node.attribute("frames").as_string(""), animation->frames(), frames);
        readNumberList(node.attribute("tags").as_string(""), animation->tags(), tags);
    }

    computeFrames();
    // Names are handed over only on success; the caller then owns them, and they point at this
    // atlas.
    if (frameNames)
        *frameNames = names.release();
    return true;
}

void TextureAtlas::computeFrames()
{
    const float width = m_texture ? static_cast<float>(m_texture->width()) : 0.0f;
    const float height = m_texture ? static_cast<float>(m_texture->height()) : 0.0f;
    // A texture of no size has no coordinates to give: its frames map to 0.
    for (AtlasFrame& frame : m_frames) {
        // Example: left 64 in a texture 256 wide gives uLeft 0.25.
        frame.uLeft = width > 0.0f ? static_cast<float>(frame.left) / width : 0.0f;
        frame.vTop = height > 0.0f ? static_cast<float>(frame.top) / height : 0.0f;
        frame.uRight = width > 0.0f ? static_cast<float>(frame.right) / width : 0.0f;
        frame.vBottom = height > 0.0f ? static_cast<float>(frame.bottom) / height : 0.0f;
    }
}

AtlasAnimation* TextureAtlas::findAnimation(const char* name) const
{
    if (!name)
        return nullptr;
    for (AtlasAnimation* animation : m_animations) {
        // The pointer check matches the stored name itself without comparing; otherwise the first
        // animation whose name compares equal is returned.
        if (name == animation->name || std::strcmp(name, animation->name) == 0)
            return animation;
    }
    return nullptr;
}

TextureAtlas* loadAtlas(const char* name)
{
    return TextureAtlas::load(name, nullptr);
}

TextureAtlas* loadAtlas(const String& name)
{
    return TextureAtlas::load(name.c_str(), nullptr);
}

void deleteAtlases(std::vector<TextureAtlas*>& atlases)
{
    for (TextureAtlas* atlas : atlases)
        delete atlas;
    // Swapping with an empty vector frees the capacity as well as the pointers.
    std::vector<TextureAtlas*>().swap(atlases);
}

} // namespace velmara::video
