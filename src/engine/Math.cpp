/*
 * Inverts affine matrices and recovers Euler angles in degrees from pure rotation matrices.
 */
#include "engine/Math.h"

#include <algorithm>

namespace eng {

Mat4 Mat4::inverseAffine() const {
    // Invert the 3x3 part by cofactors, then the translation.
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    Mat4 r;
    // A matrix that flattens an axis, such as one with a zero scale, has no inverse; the
    // default-constructed matrix is returned.
    if (std::fabs(det) < 1e-12f) return r;
    const float inv = 1.0f / det;
    r.at(0, 0) = A * inv;
    r.at(0, 1) = -(b * i - c * h) * inv;
    r.at(0, 2) = (b * f - c * e) * inv;
    r.at(1, 0) = B * inv;
    r.at(1, 1) = (a * i - c * g) * inv;
    r.at(1, 2) = -(a * f - c * d) * inv;
    r.at(2, 0) = C * inv;
    r.at(2, 1) = -(a * h - b * g) * inv;
    r.at(2, 2) = (a * e - b * d) * inv;
    const Vec3 t = translation();
    // If p maps to M p + t, the way back is inv(M) p - inv(M) t, so the translation needs the
    // finished 3x3 part.
    const Vec3 it = r.transformVector(t);
    r.at(0, 3) = -it.x; r.at(1, 3) = -it.y; r.at(2, 3) = -it.z;
    return r;
}

Vec3 eulerFromRotation(const Mat4& m) {
    // m = Ry * Rx * Rz. Row 1, column 2 holds -sin(x).
    float sx = -m.at(1, 2);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees cos(x) nears zero, and with it both arguments of each atan2
    // below.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m.at(0, 2), m.at(2, 2));
        z = std::atan2(m.at(1, 0), m.at(1, 1));
    } else {
        // Gimbal lock: fold everything into y.
        y = std::atan2(-m.at(2, 0), m.at(0, 0));
        z = 0;
    }
    return {normalizeAngle(rad2deg(x)), normalizeAngle(rad2deg(y)), normalizeAngle(rad2deg(z))};
}

}  // namespace eng
