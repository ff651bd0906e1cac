/*
 * Holds the arithmetic the scene's transforms rest on: plain value types, angle wrapping and a
 * matrix whose builders start from the identity and are chained by multiplication. In a product
 * the right-hand factor acts first, so a point goes through the last matrix written before the
 * others. Points pick up the translation column, vectors do not. The equality operators compare
 * floats exactly, with no tolerance.
 */
#pragma once
// Small vector and matrix types for the scene. Angles are in degrees.
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
inline float deg2rad(float d) { return d * kPi / 180.0f; }
inline float rad2deg(float r) { return r * 180.0f / kPi; }

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    friend bool operator==(const Vec3&, const Vec3&) = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // t is not clamped: 0.5 gives the midpoint, and values outside [0, 1] run on past a or b.
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Brings an angle into [0, 360), the way a read rotation is reported.
inline float normalizeAngle(float a) {
    // fmod keeps the sign of a, so -90 stays -90 here and becomes 270 only when 360 is added.
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 when 360 is added in float; this takes
    // it to 0 and keeps the upper end open.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Signed difference b - a taken the short way round, in (-180, 180].
inline float deltaAngle(float a, float b) {
    // From 350 to 10 the remainder is -340, which ends as 20; from 10 to 350 it is 340, which ends
    // as -20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    // Including equality sends an exact -180 to 180, so a half turn has one answer.
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Column-major 4x4 affine matrix.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // Cell (0, 3) is m[12], so the translation sits in m[12] to m[14].
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    // Takes w as 1 and leaves out the bottom row, so the result holds only for affine matrices.
    Vec3 transformPoint(const Vec3& p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 transformVector(const Vec3& p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z,
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z,
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z};
    }
    Vec3 translation() const { return {at(0, 3), at(1, 3), at(2, 3)}; }

    static Mat4 translate(const Vec3& t) {
        Mat4 r;
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scale(const Vec3& s) {
        Mat4 r;
        r.at(0, 0) = s.x; r.at(1, 1) = s.y; r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotateX(float deg) {
        Mat4 r; float c = std::cos(deg2rad(deg)), s = std::sin(deg2rad(deg));
        r.at(1, 1) = c; r.at(1, 2) = -s; r.at(2, 1) = s; r.at(2, 2) = c;
        return r;
    }
    static Mat4 rotateY(float deg) {
        Mat4 r; float c = std::cos(deg2rad(deg)), s = std::sin(deg2rad(deg));
        r.at(0, 0) = c; r.at(0, 2) = s; r.at(2, 0) = -s; r.at(2, 2) = c;
        return r;
    }
    static Mat4 rotateZ(float deg) {
        Mat4 r; float c = std::cos(deg2rad(deg)), s = std::sin(deg2rad(deg));
        // At 90 degrees (1, 0, 0) goes to (0, 1, 0), up to rounding.
        r.at(0, 0) = c; r.at(0, 1) = -s; r.at(1, 0) = s; r.at(1, 1) = c;
        return r;
    }
    // Euler angles applied z first, then x, then y.
    static Mat4 rotateEuler(const Vec3& e) { return rotateY(e.y) * rotateX(e.x) * rotateZ(e.z); }

    // Inverse of an affine matrix (rotation, scale, translation).
    Mat4 inverseAffine() const;
};

// Euler angles (z, then x, then y) of the rotation part of `m` after its scale is divided out.
Vec3 eulerFromRotation(const Mat4& rotationOnly);

}  // namespace eng
