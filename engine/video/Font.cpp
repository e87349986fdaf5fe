// Loading fonts from their "sym" descriptions and glyph atlases.
#include "engine/video/Font.h"

#include "engine/filesystem/File.h"
#include "engine/filesystem/Path.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/IImageReader.h"
#include "engine/video/TextureAtlas.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace velmara::video {

namespace {

constexpr char16_t kSpace = u' ';
constexpr int32_t kMaxGlyphSide = IImageReader::kMaxSide;

// The leading decimal digits of a frame name (0 without any); limit
// whenever the number reaches it, so that long digit runs cannot overflow.
uint32_t frameNumber(const char* name, uint32_t limit)
{
    uint64_t value = 0;
    for (; *name >= '0' && *name <= '9'; ++name) {
        value = value * 10 + uint64_t(*name - '0');
        if (value >= limit)
            return limit;
    }
    return static_cast<uint32_t>(value);
}

} // namespace

bool Font::findDescription(const String& path, char16_t* buffer)
{
    if (path.empty() || !buffer)
        return false;
    filesystem::File* file = filesystem::findFile(path);
    if (!file || !file->open())
        return false;
    const uint32_t count = std::min(file->size(), kDescriptionBytes);
    uint8_t bytes[kDescriptionBytes];
    const bool read = count == 0 || (file->read(bytes, count) && file->position() == count);
    file->close();
    if (!read)
        return false;
    // Little-endian units; an odd last byte is half a unit and is dropped.
    const uint32_t units = count / 2;
    for (uint32_t i = 0; i < units; ++i)
        buffer[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    buffer[units] = 0;
    return true;
}

Font* Font::load(const char* name)
{
    // The cache keys fonts by this name, which must fit the font whole.
    if (!name || std::strlen(name) >= decltype(m_name)::capacity())
        return nullptr;
    String path(name);
    filesystem::normalizePath(path);
    filesystem::replaceExtension(path, "sym");
    char16_t text[kDescriptionUnits];
    if (!findDescription(path, text))
        return nullptr;

    filesystem::replaceExtension(path, "tai");
    AtlasFrameNames* table = nullptr;
    std::unique_ptr<TextureAtlas> atlas(TextureAtlas::load(path.c_str(), &table));
    std::unique_ptr<AtlasFrameNames> names(table);
    if (!atlas || !names)
        return nullptr;

    // Words are runs of anything but the space.
    uint32_t words = 0;
    uint32_t characters = 0;
    for (uint32_t i = 0; text[i]; ++i) {
        if (text[i] == kSpace)
            continue;
        ++characters;
        if (i == 0 || text[i - 1] == kSpace)
            ++words;
    }
    const uint32_t frameCount = atlas->frameCount();
    // Without a single character the font has no line height and no
    // default advance: refused.
    if (characters == 0 || words > frameCount || names->count != frameCount)
        return nullptr;

    std::vector<uint32_t> numbers(frameCount);
    for (uint32_t f = 0; f < frameCount; ++f) {
        numbers[f] = frameNumber(names->names[f], frameCount);
        if (numbers[f] >= frameCount)
            return nullptr;
    }

    std::vector<GlyphPair> pairs;
    pairs.reserve(characters);
    uint32_t word = 0;
    for (uint32_t i = 0; text[i]; ++i) {
        if (text[i] == kSpace) {
            if (i > 0 && text[i - 1] != kSpace)
                ++word;
            continue;
        }
        const auto found = std::find(numbers.begin(), numbers.end(), word);
        if (found == numbers.end())
            return nullptr;
        const size_t frame = size_t(found - numbers.begin());
        const AtlasFrame& picture = atlas->frames()[frame];
        // The glyph map holds 16-bit frames; a glyph of negative size would
        // run the layout backwards, one larger than any texture is damage.
        if (frame >= kNoGlyph || picture.width < 0 || picture.height < 0 || picture.width > kMaxGlyphSide ||
            picture.height > kMaxGlyphSide)
            return nullptr;
        pairs.push_back(GlyphPair{text[i], static_cast<uint16_t>(frame)});
    }
    // Equal characters keep their text order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const GlyphPair& a, const GlyphPair& b) { return a.character < b.character; });

    Font* font = new (std::nothrow) Font(pairs.data(), static_cast<uint32_t>(pairs.size()), atlas.get());
    if (!font)
        return nullptr;
    atlas.release();
    font->m_name.assign(name);
    return font;
}

Font::Font(const GlyphPair* pairs, uint32_t count, TextureAtlas* atlas) : m_atlas(atlas)
{
    std::fill(std::begin(m_glyphs), std::end(m_glyphs), kNoGlyph);
    if (!pairs || count == 0 || !atlas)
        return;
    const AtlasFrame* frames = atlas->frames();
    for (uint32_t i = 0; i < count; ++i) {
        if (pairs[i].frame >= atlas->frameCount())
            return;
    }
    m_lineHeight = frames[pairs[0].frame].height;
    uint64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        m_glyphs[pairs[i].character] = pairs[i].frame;
        sum += static_cast<uint32_t>(frames[pairs[i].frame].width);
    }
    m_defaultAdvance = static_cast<uint32_t>((sum * 3) / (uint64_t(count) * 4));
}

Font::~Font()
{
    release();
}

void Font::release()
{
    delete m_atlas;
    m_atlas = nullptr;
}

int32_t Font::advance(char16_t character) const
{
    const uint16_t frame = m_glyphs[character];
    if (frame == kNoGlyph || !m_atlas || frame >= m_atlas->frameCount())
        return static_cast<int32_t>(m_defaultAdvance);
    return m_atlas->frames()[frame].width;
}

void deleteFont(Font* font)
{
    delete font;
}

} // namespace velmara::video
