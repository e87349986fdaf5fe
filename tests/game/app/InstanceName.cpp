// Test programs run side by side under CTest: each guards its own name, so
// that one program's game object does not refuse to start for another's.
#include "game/app/GameApp.h"

#include <string>

#include <unistd.h>

namespace {

struct OwnInstanceName {
    OwnInstanceName()
    {
        name = "ruvo_test_" + std::to_string(getpid());
        ruvo::GameApp::s_instanceName = name.c_str();
    }
    std::string name;
} g_ownInstanceName;

} // namespace
