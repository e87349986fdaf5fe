// Feeds arbitrary bytes to the splash screen as its list "logos/logos.xml",
// with stand-ins for the data set's two logo atlases at hand ("studio", one
// frame described, and "engine", a picture without a description), then
// plays the list through: updates with clicks between them until the main
// menu is asked for.
#include "engine/input/Mouse.h"
#include "game/app/ScreenState.h"
#include "game/app/SplashShower.h"
#include "tests/fuzz/FuzzFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static velmara::test::FuzzFiles& s_files = [] () -> velmara::test::FuzzFiles& {
        velmara::test::FuzzFiles& files = velmara::test::fuzzFiles();
        files.put("logos/studio.tga", velmara::test::tgaPicture(64, 36));
        files.put("logos/studio.tai", "<?xml version=\"1.0\" encoding=\"utf-8\"?><texture_atlas version=\"1\">"
                                      "<image name=\"studio\" x=\"0\" y=\"0\" width=\"64\" height=\"36\"/>"
                                      "</texture_atlas>");
        files.put("logos/engine.tga", velmara::test::tgaPicture(32, 16));
        return files;
    }();
    s_files.put("logos/logos.xml", data, size);

    ruvo::g_nextGameState = 0;
    ruvo::SplashShower shower;
    if (shower.current >= shower.logos.size() && !shower.logos.empty())
        __builtin_trap();
    for (int step = 0; step < 64 && ruvo::g_nextGameState != 2; ++step) {
        shower.update(0.4f);
        if (shower.current >= shower.logos.size())
            __builtin_trap();
        if (step % 3 == 2)
            velmara::input::mouse::addButtonEvent(velmara::input::mouse::BUTTON_LEFT, 0);
    }
    velmara::input::mouse::resetState();
    return 0;
}
