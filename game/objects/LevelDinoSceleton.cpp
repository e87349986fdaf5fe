// The dinosaur skeleton.
#include "game/objects/LevelDinoSceleton.h"

namespace ruvo {

LevelDinoSceleton::LevelDinoSceleton()
{
    // Animation 3 on both the body and its shadow.
    showAnimation(mainSprite, 3, 0);
    showAnimation(extraSprite, 3, 0);
    // The ground picture is animation 4.
    makeOwnSprite(4);
    // Called after every sprite exists, so all of them are positioned.
    moveToCell(0);
}

bool LevelDinoSceleton::save(pugi::xml_node& node) const
{
    // The base runs first, so "type" follows "shift".
    const bool saved = LevelDecoration::save(node);
    appendType(node, "dinosaur");
    return saved;
}

} // namespace ruvo
