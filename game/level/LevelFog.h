// The fog over the map of a level whose settings ask for it: which cells it
// covers and the drifting picture of it. For now it covers no cell and
// draws nothing; the totems' light and the mesh come with the fog itself.
#pragma once

#include <cstdint>

namespace ruvo {

class Level;

class LevelFog {
public:
    void init(Level* level);
    // Recomputes the cleared cells from the lit totems.
    void refresh(Level* level);
    void update(float seconds);
    void draw();
    void release();
    bool isCellCovered(uint32_t cell) const;
};

} // namespace ruvo
