// Listening to the game's mixed sound as a player would pick out a tune or
// an effect in it: the mix and the game's own pieces brought to one form,
// and how much of a stretch of the mix a piece accounts for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// Samples per second of what is compared: a quarter of the mix's rate
// keeps the tunes' notes and makes a whole loop quick to search.
constexpr uint32_t kHeardRate = 44100 / 4;

// 16-bit stereo frames as heard: both sides together, four frames to one.
std::vector<float> heard(const int16_t* stereo, size_t frames);

// A sound of the game's data as heard; empty when no provider has it or it
// does not decode.
std::vector<float> heardPiece(const char* path);

// The share of a stretch of the mix that a piece accounts for: the best
// normalised correlation of the stretch with the piece, over every place
// in the piece it may have started from (a loop goes on from its start
// again). Near 1 when the stretch is the piece alone; near 0 when the piece
// is not in it.
double likeness(const std::vector<float>& stretch, const std::vector<float>& piece, bool loops);

} // namespace testsupport
