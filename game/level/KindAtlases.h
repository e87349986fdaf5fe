// The atlases that every object of one kind of map object shares: loaded
// when the first object of the kind is made and deleted when the last one
// goes, which is at the latest when its level is cleared.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace velmara::video {
class Sprite;
class TextureAtlas;
}

namespace ruvo {

class KindAtlases {
public:
    // Whether a click takes the kind where its pictures show (a map object
    // that takes orders), or passes through them (a unit, a decoration).
    enum Clicks { kTakesClicks, kPassesClicks };

    // The base names of the kind's atlases, in the order get() numbers them.
    KindAtlases(std::initializer_list<const char*> names, Clicks clicks = kTakesClicks);
    ~KindAtlases();
    KindAtlases(const KindAtlases&) = delete;
    KindAtlases& operator=(const KindAtlases&) = delete;

    // One object's share; the first loads every atlas of the set.
    void acquire();
    // Gives a share back; the last deletes the atlases.
    void release();
    // Null while no object holds a share, or when that atlas did not load.
    velmara::video::TextureAtlas* get(uint32_t index) const;
    uint32_t users() const { return m_users; }

    // Held by an object for its lifetime.
    class Share {
    public:
        explicit Share(KindAtlases& set) : m_set(set) { m_set.acquire(); }
        ~Share() { m_set.release(); }
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        velmara::video::TextureAtlas* get(uint32_t index) const { return m_set.get(index); }

    private:
        KindAtlases& m_set;
    };

private:
    std::vector<const char*> m_names;
    Clicks m_clicks;
    std::vector<velmara::video::TextureAtlas*> m_atlases;
    uint32_t m_users = 0;
};

// Plays the animation that the sprite's first atlas lists at that number,
// looping; false, with nothing changed, when the atlas has no such number.
bool playAnimationNumber(velmara::video::Sprite& sprite, uint32_t number);

} // namespace ruvo
