// The root of everything that moves on a level's map. Units are not map
// objects: their owner holds them by pointer and deletes them.
#pragma once

#include <cstdint>

namespace ruvo {

class Level;
class LevelObject;

class LevelUnit {
public:
    explicit LevelUnit(uint32_t cell = 0);
    virtual ~LevelUnit();
    LevelUnit(const LevelUnit&) = delete;
    LevelUnit& operator=(const LevelUnit&) = delete;

    // Holds a reference to the target; null forgets it.
    void setJobTarget(LevelObject* target, uint32_t actionBit);

    uint32_t cellIndex;
    float x = 0.5f;
    float y = 0.5f;
    int32_t directionX = 0;
    int32_t directionY = 1;
    LevelObject* jobTarget = nullptr;
    uint32_t jobAction = 0;
    Level* level = nullptr;
};

} // namespace ruvo
