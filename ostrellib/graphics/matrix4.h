// The engine's transforms: a 4 x 4 matrix stored row by row in D3D's layout (row vectors, the
// translation in row 3) and a four-float row vector, both handed to the device as they are; the power
// of two that texture sizes are rounded to; and the sine and arcsine tables the map reads.
#pragma once

#include <bit>
#include <cstdint>

#include "gfx/gfxmath.h"

struct CVector4;

template <typename T>
class CMatrix4 {
public:
    T m[4][4] = {};

    void SetIdentity() { SetScaledIdentity(T(1)); }
    // s on the diagonal, 0 elsewhere.
    void SetScaledIdentity(T s) {
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) m[r][c] = r == c ? s : T(0);
        }
    }
    // out := this x other, every row computed before any is written, so out may be this or other.
    CMatrix4& Multiply(CMatrix4& out, const CMatrix4& other) const {
        T result[4][4];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                result[r][c] = m[r][0] * other.m[0][c] + m[r][1] * other.m[1][c] + m[r][2] * other.m[2][c] +
                               m[r][3] * other.m[3][c];
            }
        }
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) out.m[r][c] = result[r][c];
        }
        return out;
    }
    bool operator==(const CMatrix4&) const = default;

    static CMatrix4 Identity() {
        CMatrix4 identity;
        identity.SetIdentity();
        return identity;
    }
    // The identity moved by (x, y, z): the translation row of a row-vector matrix.
    static CMatrix4 Translation(T x, T y, T z) {
        CMatrix4 matrix = Identity();
        matrix.m[3][0] = x;
        matrix.m[3][1] = y;
        matrix.m[3][2] = z;
        return matrix;
    }
};

using CMatrix = CMatrix4<float>;
static_assert(sizeof(CMatrix) == sizeof(SGfxMatrix) && alignof(CMatrix) == alignof(SGfxMatrix));

// The device's form of a matrix and back, the same sixteen floats.
inline SGfxMatrix ToGfx(const CMatrix& matrix) { return std::bit_cast<SGfxMatrix>(matrix); }
inline CMatrix FromGfx(const SGfxMatrix& matrix) { return std::bit_cast<CMatrix>(matrix); }

struct CVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // out[c] = x·m[0][c] + y·m[1][c] + z·m[2][c] + w·m[3][c]; out must not be this vector.
    CVector4& Transform(CVector4& out, const CMatrix& matrix) const {
        out.x = x * matrix.m[0][0] + y * matrix.m[1][0] + z * matrix.m[2][0] + w * matrix.m[3][0];
        out.y = x * matrix.m[0][1] + y * matrix.m[1][1] + z * matrix.m[2][1] + w * matrix.m[3][1];
        out.z = x * matrix.m[0][2] + y * matrix.m[1][2] + z * matrix.m[2][2] + w * matrix.m[3][2];
        out.w = x * matrix.m[0][3] + y * matrix.m[1][3] + z * matrix.m[2][3] + w * matrix.m[3][3];
        return out;
    }
    // The same, written back once all four inputs are read.
    void TransformInPlace(const CMatrix& matrix) {
        const CVector4 input = *this;
        input.Transform(*this, matrix);
    }
    bool operator==(const CVector4&) const = default;
};
static_assert(sizeof(CVector4) == sizeof(SGfxVector4));

// Truncated toward zero and held within 32 bits (NaN gives 0): pixel positions from floats.
int32_t TruncateToInt32(float value);

// The smallest power of two not below v (1 for 0 and 1); values above 2^31 give 2^31.
uint32_t NextPowerOfTwo(uint32_t v);

// Entry i: the sine of i degrees, i = 0 .. 449.
inline constexpr int SineTableSize = 450;
// Entry i: asin((i − 512) / 512), i = 0 .. 1023.
inline constexpr int ArcSineTableSize = 1024;
// Fills both tables; the program entry calls it before any graphics object exists.
void InitAngleTables();
const float* GetSineTable();
const float* GetArcSineTable();
