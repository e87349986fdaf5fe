// The orthographic look-at camera of the 2D renderer.
#include "engine/video/Camera2D.h"

#include "engine/core/Math.h"

namespace velmara::video {

namespace {

Matrix4 identity()
{
    Matrix4 m = {};
    m.at(0, 0) = m.at(1, 1) = m.at(2, 2) = m.at(3, 3) = 1.0f;
    return m;
}

struct Vec3 {
    float x, y, z;
};

Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The engine's normalisation: length through the fast reciprocal square
// root; a vector too short to divide becomes the z axis.
Vec3 normalised(const Vec3& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    const float length = squared * math::fastInvSqrt(squared);
    if (!(length > math::kEpsilon))
        return {0.0f, 0.0f, 1.0f};
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

Camera2D::Camera2D()
    : frame(identity()), view(identity()), projection(identity()), viewProjection(identity()),
      viewProjectionCopy(identity())
{
    eyeFromFrame();
}

Camera2D::Camera2D(float nearPlane_, float farPlane_) : Camera2D()
{
    nearPlane = nearPlane_;
    farPlane = farPlane_;
    viewportWidth = 0.0f;
    viewportHeight = 0.0f;
    projection.at(3, 3) = 1.0f;
}

void Camera2D::eyeFromFrame()
{
    for (int i = 0; i < 3; ++i) {
        eye[i] = frame.at(3, i);
        target[i] = eye[i] + frame.at(2, i);
    }
}

void Camera2D::setViewportSize(float width, float height)
{
    viewportWidth = width;
    viewportHeight = height;
}

void Camera2D::setOrthographic()
{
    projection = Matrix4{};
    projection.at(0, 0) = 2.0f / viewportWidth;
    projection.at(1, 1) = -2.0f / viewportHeight;
    projection.at(2, 2) = 1.0f / (farPlane - nearPlane);
    projection.at(3, 2) = nearPlane / (nearPlane - farPlane);
    projection.at(3, 3) = 1.0f;

    // Both cross products come from the unnormalised vectors; all three
    // axes are normalised afterwards.
    const Vec3 up = {0.0f, 1.0f, 0.0f};
    const Vec3 forward = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const Vec3 side = cross(up, forward);
    const Vec3 upward = cross(forward, side);
    const Vec3 axes[3] = {normalised(side), normalised(upward), normalised(forward)};
    frame = identity();
    for (int r = 0; r < 3; ++r) {
        frame.at(r, 0) = axes[r].x;
        frame.at(r, 1) = axes[r].y;
        frame.at(r, 2) = axes[r].z;
        frame.at(3, r) = eye[r];
    }

    view = frame;
    view.inverse();
    // Row vectors: a point goes through the view first, then the projection.
    Matrix4::multiply(projection, view, viewProjection);
    viewProjectionCopy = viewProjection;
}

} // namespace velmara::video
