// The reader table and the table of textures shared by name.
#include "engine/video/TexturesManager.h"

#include "engine/core/Crc.h"
#include "engine/filesystem/File.h"
#include "engine/filesystem/Providers.h"
#include "engine/video/FileBasedTexture.h"
#include "engine/video/IDriver.h"
#include "engine/video/IImageReader.h"
#include "engine/video/Video.h"

#include <cstring>
#include <new>

namespace velmara::video::texturesmanager {

namespace {

IImageReader* g_readers[kMaxImageReaders] = {};
uint32_t g_readerCount = 0;

struct TextureNode {
    const char* key;  // the texture's name
    Texture* texture;
    uint32_t useCount;
    TextureNode* next;
    TextureNode* previous;
};

// 1024 chains by hashName; a name stands at most once in its chain.
class TextureTable {
public:
    static constexpr unsigned kBucketCount = 1024;

    ~TextureTable()
    {
        for (TextureNode*& head : m_heads) {
            while (head) {
                TextureNode* next = head->next;
                delete head;
                head = next;
            }
        }
    }

    TextureNode* find(const char* key) const
    {
        for (TextureNode* node = m_heads[bucketOf(key)]; node; node = node->next) {
            if (std::strcmp(node->key, key) == 0)
                return node;
        }
        return nullptr;
    }

    // Links at the end of the chain; false when the key is there already.
    bool insert(TextureNode* node)
    {
        TextureNode*& head = m_heads[bucketOf(node->key)];
        TextureNode* last = nullptr;
        for (TextureNode* other = head; other; other = other->next) {
            if (std::strcmp(other->key, node->key) == 0)
                return false;
            last = other;
        }
        node->next = nullptr;
        node->previous = last;
        if (last)
            last->next = node;
        else
            head = node;
        return true;
    }

    void unlink(TextureNode* node)
    {
        if (node->previous)
            node->previous->next = node->next;
        else
            m_heads[bucketOf(node->key)] = node->next;
        if (node->next)
            node->next->previous = node->previous;
    }

private:
    static unsigned bucketOf(const char* key) { return hashName(key) % kBucketCount; }

    TextureNode* m_heads[kBucketCount] = {};
};

TextureTable g_textures;

} // namespace

Texture* load(const String& name)
{
    if (TextureNode* node = g_textures.find(name.c_str())) {
        ++node->useCount;
        return node->texture;
    }
    filesystem::File* file = filesystem::findFile(name);
    if (!file)
        return nullptr;
    Texture* texture = createFileBasedTexture(file);
    if (!texture)
        return nullptr;
    auto* node = new (std::nothrow) TextureNode{texture->getName(), texture, 1, nullptr, nullptr};
    if (!node) {
        texture->release();
        return nullptr;
    }
    if (!g_textures.insert(node)) {
        // The file is known under its own path although it was asked for by
        // another name: share the texture that already stands for it rather
        // than keep one the table could never release.
        TextureNode* existing = g_textures.find(node->key);
        delete node;
        texture->release();
        ++existing->useCount;
        return existing->texture;
    }
    return texture;
}

void release(Texture* texture)
{
    if (!texture)
        return;
    TextureNode* node = g_textures.find(texture->getName());
    if (!node || node->texture != texture)
        return;
    if (--node->useCount != 0)
        return;
    if (g_driver && g_driver->isTextureRegistered(texture))
        g_driver->unregisterTexture(texture);
    forgetBoundTexture(texture);
    // The key is the texture's own text, so the node goes first.
    g_textures.unlink(node);
    delete node;
    // The file stayed open for the texture's reloads; a packed one holds
    // its unpacked bytes while open, which would outlive the picture.
    if (auto* fileTexture = dynamic_cast<FileBasedTexture*>(texture)) {
        if (filesystem::File* file = fileTexture->file(); file != nullptr && file->isOpen())
            file->close();
    }
    texture->release();
}

void registerImageReader(IImageReader* reader)
{
    if (!reader || g_readerCount >= kMaxImageReaders)
        return;
    for (uint32_t i = 0; i < g_readerCount; ++i) {
        if (g_readers[i] == reader)
            return;
    }
    g_readers[g_readerCount++] = reader;
}

void unregisterImageReader(IImageReader* reader)
{
    for (uint32_t i = 0; i < g_readerCount; ++i) {
        if (g_readers[i] != reader)
            continue;
        for (uint32_t j = i + 1; j < g_readerCount; ++j)
            g_readers[j - 1] = g_readers[j];
        g_readers[--g_readerCount] = nullptr;
        return;
    }
}

uint32_t extensionCount()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < g_readerCount; ++i)
        count += g_readers[i]->extensionCount();
    return count;
}

const char* extension(uint32_t index)
{
    for (uint32_t i = 0; i < g_readerCount; ++i) {
        const uint32_t count = g_readers[i]->extensionCount();
        if (index < count)
            return g_readers[i]->extension(index);
        index -= count;
    }
    return nullptr;
}

IImageReader* findReader(filesystem::File* file)
{
    if (!file)
        return nullptr;
    if (!file->isOpen() && !file->open())
        return nullptr;
    for (uint32_t i = 0; i < g_readerCount; ++i) {
        ImageInfo scratch;
        if (g_readers[i]->open(file, scratch))
            return g_readers[i];
    }
    return nullptr;
}

Texture* createFileBasedTexture(filesystem::File* file)
{
    if (!file || !findReader(file))
        return nullptr;
    return new (std::nothrow) FileBasedTexture(file);
}

} // namespace velmara::video::texturesmanager
