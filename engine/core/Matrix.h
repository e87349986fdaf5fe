// The float matrices of the renderer and the UI, in row layout.
#pragma once

namespace velmara {

// 4x4 floats, element (row r, column c) at index 4r + c.
struct Matrix4 {
    float m[16];

    float& at(int r, int c) { return m[4 * r + c]; }
    float at(int r, int c) const { return m[4 * r + c]; }

    void transpose();
    // Adjugate over determinant; false and unchanged when |det| < epsilon.
    bool inverse();
    // out = b * a in row layout; out may be a or b.
    static Matrix4& multiply(const Matrix4& a, const Matrix4& b, Matrix4& out);
};

// 3x3 floats, element (r, c) at index 3r + c.
struct Matrix3 {
    float m[9];

    float& at(int r, int c) { return m[3 * r + c]; }
    float at(int r, int c) const { return m[3 * r + c]; }

    // Adjugate over determinant; false and unchanged when |det| <= epsilon.
    bool inverse();
    // out = b * a in row layout; out may be a or b.
    static Matrix3& multiply(const Matrix3& a, const Matrix3& b, Matrix3& out);
    // The identity with the 2D rotation by angle in its upper left 2x2.
    void setRotation(float angle);
};

} // namespace velmara
