// Feeds arbitrary bytes to the texture atlas loader as the ".tai" beside a
// 16 x 16 picture, asking for the frame names as fonts do, then uses what
// it made as the engine does: every name and frame read, a copy of the
// atlas, and a sprite playing each animation by name, looped and once,
// through updates and hit tests. The sanitizers catch any read or write
// outside the frames, names and animation lists.
#include "engine/video/Sprite.h"
#include "engine/video/TextureAtlas.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velmara::test::FuzzFiles& s_files = [] () -> velmara::test::FuzzFiles& {
        velmara::test::FuzzFiles& files = velmara::test::fuzzFiles();
        files.put("atlas/a.tga", velmara::test::tgaPicture(16, 16));
        return files;
    }();
    s_files.put("atlas/a.tai", data, size);

    velmara::video::AtlasFrameNames* table = nullptr;
    std::unique_ptr<velmara::video::TextureAtlas> atlas(velmara::video::TextureAtlas::load("atlas/a", &table));
    std::unique_ptr<velmara::video::AtlasFrameNames> names(table);
    check(atlas != nullptr);
    // With or without a usable description there is at least one frame.
    check(atlas->frameCount() > 0);
    if (names) {
        check(names->count == atlas->frameCount() && names->atlas == atlas.get());
        size_t total = 0;
        for (uint32_t i = 0; i < names->count; ++i)
            total += std::strlen(names->names[i]);
        check(total <= size);
    }
    int64_t sum = 0;
    for (uint32_t i = 0; i < atlas->frameCount(); ++i) {
        const velmara::video::AtlasFrame& frame = atlas->frames()[i];
        sum += int64_t(frame.left) + frame.top + frame.right + frame.bottom + frame.width + frame.height;
    }
    velmara::video::TextureAtlas copy(*atlas);
    check(copy.frameCount() == atlas->frameCount() && copy.animationCount() <= atlas->animationCount());

    velmara::video::Sprite sprite(&copy);
    for (uint32_t a = 0; a < copy.animationCount(); ++a) {
        const velmara::video::AtlasAnimation* animation = copy.animations()[a];
        check(animation->nameLength < velmara::video::AtlasAnimation::kNameCapacity);
        check(std::strlen(animation->name) == animation->nameLength);
        check(copy.findAnimation(animation->name) != nullptr);
        for (bool loop : {true, false}) {
            if (!sprite.playAnimation(animation->name, 1.0f, loop))
                continue;
            for (float dt : {0.0f, 0.05f, 0.5f, 3.0f, 100.0f}) {
                sprite.update(dt);
                if (const velmara::video::AtlasFrame* frame = sprite.currentFrame())
                    sum += frame->width;
                sprite.hitTest({4, 4});
            }
        }
    }
    if (sum == 0x7FFFFFFFFFFFLL)
        __builtin_trap();
    return 0;
}
