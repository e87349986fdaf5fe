// The 2D renderer's camera: an orthographic look-at that maps render-target
// pixels (origin top-left, y downwards) to clip space.
#pragma once

#include "engine/core/Matrix.h"

namespace velmara::video {

// Matrices follow the row-vector convention: a point is a row multiplied by
// the matrix on its right, and the frame matrix holds the camera's x, y and
// z axes and its position as rows.
class Camera2D {
public:
    // Every matrix the identity; eye and target from the frame matrix.
    Camera2D();
    // As above, with the planes given and the viewport zeroed.
    Camera2D(float nearPlane, float farPlane);

    // Rebuilds projection, frame, view and view-projection from the
    // viewport, the planes, the eye and the target.
    void setOrthographic();
    // Stores the viewport without rebuilding anything.
    void setViewportSize(float width, float height);

    float nearPlane = 0.0f;
    float farPlane = 1.0f;
    Matrix4 frame;
    Matrix4 view;  // the inverse of frame
    Matrix4 projection;
    Matrix4 viewProjection;  // view x projection
    Matrix4 viewProjectionCopy;
    float eye[3] = {0.0f, 0.0f, 0.0f};
    float target[3] = {0.0f, 0.0f, 1.0f};
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;

private:
    // eye = position row of frame, target = eye + its z axis.
    void eyeFromFrame();
};

} // namespace velmara::video
