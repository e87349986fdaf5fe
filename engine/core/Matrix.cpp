// Matrix transpose, inverse and product.
#include "engine/core/Matrix.h"

#include "engine/core/Math.h"

#include <cmath>
#include <utility>

namespace velmara {

// Only the pairs above the diagonal are swapped; swapping every pair would put each element back.
void Matrix4::transpose()
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
            std::swap(at(r, c), at(c, r));
}

namespace {

// Determinant of the 3x3 minor of m without row skipRow and column skipCol.
float minor3(const Matrix4& m, int skipRow, int skipCol)
{
    // These gather the indices that are not skipped: skipRow 1 gives rows 0, 2 and 3.
    int rows[3];
    int cols[3];
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != skipRow)
            rows[r++] = i;
        if (i != skipCol)
            cols[c++] = i;
    }
    auto e = [&](int r, int c) { return m.at(rows[r], cols[c]); };
    // The 3x3 determinant expanded along the minor's first row.
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1))
        - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0))
        + e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

} // namespace

bool Matrix4::inverse()
{
    float cofactor[16];
    // The (r + c) parity gives the checkerboard of cofactor signs.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cofactor[4 * r + c] = ((r + c) % 2 ? -1.0f : 1.0f) * minor3(*this, r, c);

    float det = 0.0f;
    // The determinant is expanded along row 0, reusing that row's cofactors.
    for (int c = 0; c < 4; ++c)
        det += at(0, c) * cofactor[c];
    // The test comes before any write, so a singular matrix is left unchanged.
    if (std::fabs(det) < math::kEpsilon)
        return false;

    // The inverse is the transposed cofactor matrix over the determinant.
    const float scale = 1.0f / det;
    // Reading cofactor[4c + r] transposes the cofactors. They sit in their own array, so writing
    // into this matrix in place is sound.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            at(r, c) = cofactor[4 * c + r] * scale;
    return true;
}

Matrix4& Matrix4::multiply(const Matrix4& a, const Matrix4& b, Matrix4& out)
{
    // The product is built in a local, so out may alias a or b. Each sum runs over row r of b and
    // column c of a.
    Matrix4 product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += b.at(r, k) * a.at(k, c);
            product.at(r, c) = sum;
        }
    out = product;
    return out;
}

bool Matrix3::inverse()
{
    // All nine elements are read into locals before m is overwritten.
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);

    // Cofactors of the first column give the determinant.
    const float c00 = e * i - f * h;
    const float c10 = -(b * i - c * h);
    const float c20 = b * f - c * e;
    const float det = a * c00 + d * c10 + g * c20;
    if (std::fabs(det) <= math::kEpsilon)
        return false;

    const float s = 1.0f / det;
    // Row 0 of the inverse is the first column of cofactors; each later entry is the cofactor of
    // the transposed position over det.
    m[0] = c00 * s;
    m[1] = c10 * s;
    m[2] = c20 * s;
    m[3] = -(d * i - f * g) * s;
    m[4] = (a * i - c * g) * s;
    m[5] = -(a * f - c * d) * s;
    m[6] = (d * h - e * g) * s;
    m[7] = -(a * h - b * g) * s;
    m[8] = (a * e - b * d) * s;
    return true;
}

Matrix3& Matrix3::multiply(const Matrix3& a, const Matrix3& b, Matrix3& out)
{
    // As in Matrix4::multiply, a local product lets out alias an operand.
    Matrix3 product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += b.at(r, k) * a.at(k, c);
            product.at(r, c) = sum;
        }
    out = product;
    return out;
}

void Matrix3::setRotation(float angle)
{
    float sine;
    float cosine;
    math::sinCos(angle, &sine, &cosine);
    // For i below 9, i % 4 == 0 picks indices 0, 4 and 8, the diagonal.
    for (int i = 0; i < 9; ++i)
        m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    // For angle pi/2, row 0 becomes (0, 1) and row 1 becomes (-1, 0).
    at(0, 0) = cosine;
    at(0, 1) = sine;
    at(1, 0) = -sine;
    at(1, 1) = cosine;
}

} // namespace velmara
