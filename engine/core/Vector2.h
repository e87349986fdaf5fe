// The 2D float vector of the renderer and the UI.
#pragma once

namespace velmara {

struct Vector2 {
    float x;
    float y;

    // Rotates vector by angle (radians) in place.
    static void rotate(Vector2& vector, float angle);
    // from + (to - from) * t; exactly from for t <= epsilon and to for t >= 1.
    static void lerp(const Vector2& to, const Vector2& from, Vector2& out, float t);
};

} // namespace velmara
