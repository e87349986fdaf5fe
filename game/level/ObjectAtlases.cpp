// Shared atlases of the level objects.
#include "game/level/ObjectAtlases.h"

#include "engine/video/Texture.h"
#include "engine/video/TextureAtlas.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ruvo {

namespace {

std::vector<std::pair<std::string, velmara::video::TextureAtlas*>>& atlases()
{
    static std::vector<std::pair<std::string, velmara::video::TextureAtlas*>> list;
    return list;
}

} // namespace

velmara::video::TextureAtlas* objectAtlas(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    for (const auto& entry : atlases()) {
        if (entry.first == path)
            return entry.second;
    }
    // Atlases load by their base name.
    std::string name(path);
    const size_t dot = name.rfind(".tai");
    if (dot != std::string::npos && dot + 4 == name.size())
        name.erase(dot);
    velmara::video::TextureAtlas* atlas = velmara::video::TextureAtlas::load(name.c_str(), nullptr);
    if (atlas != nullptr)
        atlases().emplace_back(path, atlas);
    return atlas;
}

velmara::video::TextureAtlas* loadPickableAtlas(const char* name)
{
    velmara::video::TextureAtlas* atlas = velmara::video::TextureAtlas::load(name, nullptr);
    // Shadows are no one's picture, and the interface's pieces an object
    // shows are taken by their frames.
    const std::string_view base(name);
    const bool picture = base.find("shadow") == std::string_view::npos && base.rfind("interface/", 0) != 0;
    if (atlas != nullptr && atlas->texture() != nullptr && picture)
        atlas->texture()->wantAlphaMask();
    return atlas;
}

void releaseObjectAtlases()
{
    for (auto& entry : atlases())
        delete entry.second;
    atlases().clear();
}

} // namespace ruvo
