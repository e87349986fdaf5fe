// The shared atlases of a kind of map object.
#include "game/level/KindAtlases.h"

#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "game/level/ObjectAtlases.h"

namespace ruvo {

KindAtlases::KindAtlases(std::initializer_list<const char*> names, Clicks clicks) : m_names(names), m_clicks(clicks) {}

KindAtlases::~KindAtlases()
{
    velmara::video::deleteAtlases(m_atlases);
}

void KindAtlases::acquire()
{
    // Only the call taking the count from 0 to 1 loads; later shares find the atlases already
    // there.
    if (m_users++ != 0)
        return;
    for (const char* name : m_names) {
        // A failed load is still pushed, keeping get()'s numbering aligned with the names.
        m_atlases.push_back(m_clicks == kTakesClicks ? loadPickableAtlas(name)
                                                     : velmara::video::TextureAtlas::load(name, nullptr));
    }
}

void KindAtlases::release()
{
    // A release with no users left does nothing, so an extra release cannot wrap the count.
    if (m_users == 0 || --m_users != 0)
        return;
    velmara::video::deleteAtlases(m_atlases);
}

velmara::video::TextureAtlas* KindAtlases::get(uint32_t index) const
{
    return index < m_atlases.size() ? m_atlases[index] : nullptr;
}

bool playAnimationNumber(velmara::video::Sprite& sprite, uint32_t number)
{
    // Animations are numbered by the first atlas only; a sprite with no atlases fails.
    const velmara::video::TextureAtlas* atlas = sprite.atlases.empty() ? nullptr : sprite.atlases[0];
    if (atlas == nullptr || number >= atlas->animationCount())
        return false;
    return sprite.playAnimation(atlas->animations()[number]->name, 1.0f, true);
}

} // namespace ruvo
