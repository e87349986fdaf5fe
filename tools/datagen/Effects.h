// The data set's sound effects, synthesised: noise bursts through filters,
// partials gliding under envelopes, FM bells and sung vowels, each recipe
// made to be told apart in the game (an axe's chop, a pick on stone, a
// coin, the surf).
#pragma once

#include "tools/datagen/Sound.h"

#include <string>
#include <vector>

namespace datagen {

struct Effect {
    std::string name;  // "sound/<name>.ogg"
    bool loop;         // played looping: its seam is closed
    Sound (*make)(uint32_t rate);
};

// Every effect the game plays that is not a jingle played from a score.
const std::vector<Effect>& effects();

} // namespace datagen
