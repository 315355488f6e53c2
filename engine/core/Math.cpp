/*
 * Implements the scalar, vector, rotation and matrix helpers as functions without shared state.
 * Degenerate input such as a zero vector or an empty range mostly gets a defined fallback in place
 * of a division by zero. The angle and interpolation functions build on clamp01(), repeat() and
 * normalize(), and the rotation functions expect unit quaternions. Angles are degrees at the
 * interface and radians only inside.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

float clamp(float v, float lo, float hi) {
    if (std::isnan(v)) {
        return v;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}

float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float inverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

float smoothstep(float from, float to, float t) {
    t = clamp01(t);
    // The weight has zero slope at both ends; t = 0.25 gives 0.0625 * 2.5 = 0.15625.
    float w = t * t * (3.0f - 2.0f * t);
    return from * (1.0f - w) + to * w;
}

float smootherstep(float t) {
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

// Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float roundHalfEven(float v) {
    return std::nearbyint(v);
} // default rounding mode is to-nearest-even

int roundToInt(float v) {
    return static_cast<int>(roundHalfEven(v));
}

// floor() makes negative input wrap upwards: repeat(-1, 5) is 4. The clamp catches rounding that
// would leave the range; length must not be zero.
float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// A triangle wave with period 2 * length: for length 3, t = 4 gives 3 - |4 - 3| = 2.
float pingPong(float t, float length) {
    return length - std::fabs(repeat(t, length * 2.0f) - length);
}

float fract(float v) {
    return v - std::floor(v);
}

float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

// Shortest signed turn, in (-180, 180]: from 350 to 10 is 20, from 10 to 350 is -20.
float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target avoids overshooting and swinging around it.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + sign(target - current) * maxDelta;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec4 lerp(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Vec3 normalize(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0.0f);
}

Vec2 normalize(Vec2 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0.0f);
}

float angle(Vec3 u, Vec3 v) {
    if (glm::dot(u, u) < 1e-15f || glm::dot(v, v) < 1e-15f) {
        return 0.0f;
    }
    glm::dvec3 du(u);
    glm::dvec3 dv(v);
    // atan2 in double precision stays accurate near 0 and 180 degrees, where acos of a dot product
    // loses digits; it needs no unit vectors either.
    return static_cast<float>(std::atan2(glm::length(glm::cross(du, dv)), glm::dot(du, dv)) * 180.0 / M_PI);
}

float signedAngle(Vec3 u, Vec3 v, Vec3 axis) {
    float a = angle(u, v);
    // Positive when the turn from u to v has its cross product on the axis side: FORWARD to RIGHT
    // about UP is +90.
    return glm::dot(axis, glm::cross(u, v)) < 0.0f ? -a : a;
}

Vec3 projectOnPlane(Vec3 v, Vec3 n) {
    float nn = glm::dot(n, n);
    if (nn < 1e-15f) {
        return v;
    }
    // Dividing by the squared length means n need not be normalised.
    return v - n * (glm::dot(v, n) / nn);
}

Vec3 project(Vec3 v, Vec3 onto) {
    float nn = glm::dot(onto, onto);
    return nn < 1e-15f ? Vec3(0.0f) : onto * (glm::dot(v, onto) / nn);
}

namespace {
template <class V> bool closeEnough(const V& a, const V& b) {
    V d = a - b;
    // Compares squared lengths, so the limit is a distance of 1e-5.
    return glm::dot(d, d) < 1e-10f;
}
} // namespace

bool approxEqual(Vec2 a, Vec2 b) {
    return closeEnough(a, b);
}
bool approxEqual(Vec3 a, Vec3 b) {
    return closeEnough(a, b);
}
bool approxEqual(Vec4 a, Vec4 b) {
    return closeEnough(a, b);
}

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * DEG2RAD, normalize(axis));
}

Quat euler(Vec3 d) {
    // The rightmost factor acts first: roll, then pitch, then yaw.
    return angleAxis(d.y, UP) * angleAxis(d.x, RIGHT) * angleAxis(d.z, FORWARD);
}

Vec3 eulerAngles(const Quat& q) {
    glm::dmat3 r = glm::mat3_cast(glm::dquat(q));
    // r[col][row] in glm; the reading below uses R[row][col].
    auto R = [&](int row, int col) { return r[col][row]; };
    // The clamp keeps a rounding excess over 1 from turning asin into NaN.
    double pitch = std::asin(std::clamp(-R(1, 2), -1.0, 1.0));
    double yaw = 0.0;
    double roll = 0.0;
    if (std::cos(pitch) > 1e-6) {
        yaw = std::atan2(R(0, 2), R(2, 2));
        roll = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With the pitch at plus or minus 90 degrees, yaw and roll turn about the same axis; roll
        // stays 0 and yaw takes the whole turn.
        yaw = std::atan2(-R(2, 0), R(0, 0));
    }
    auto wrap = [](double radians) {
        double deg = radians * 180.0 / M_PI;
        deg = deg - std::floor(deg / 360.0) * 360.0;
        auto f = static_cast<float>(deg);
        // A tiny negative angle wraps to just below 360 and can round up to 360.0f as a float,
        // which would break the half-open range.
        return f >= 360.0f ? 0.0f : f;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = normalize(from);
    Vec3 b = normalize(to);
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) {
        return Quat(1, 0, 0, 0);
    }
    float d = glm::dot(a, b);
    // For opposite vectors the cross product vanishes and gives no axis, so a half turn about some
    // perpendicular is used; UP steps in when a lies along RIGHT.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(RIGHT, a);
        if (glm::dot(axis, axis) < 1e-6f) {
            axis = glm::cross(UP, a);
        }
        return glm::angleAxis(PI, normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    // Normalising (1 + cos, cross) yields the half-angle quaternion without trigonometry: at 90
    // degrees w is 1 / sqrt(2), the cosine of 45.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalize(forward);
    if (glm::dot(f, f) == 0.0f) {
        return Quat(1, 0, 0, 0);
    }
    Vec3 right = glm::cross(up, f);
    // up is parallel to the view direction or zero and fixes no roll, so the shortest turn from
    // FORWARD is taken.
    if (glm::dot(right, right) < 1e-10f) {
        return fromToRotation(FORWARD, f);
    }
    right = normalize(right);
    Vec3 u = glm::cross(f, right);
    glm::mat3 m(right, u, f); // columns
    return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
    glm::dquat d = glm::inverse(glm::dquat(a)) * glm::dquat(b);
    double v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // q and -q are the same rotation; the absolute value picks the smaller angle, at most 180.
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(d.w)) * 180.0 / M_PI);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    // Flipping the sign keeps the rotation but makes the interpolation take the shorter arc.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    return glm::normalize(r);
}

Quat inverse(const Quat& q) {
    // The conjugate equals the inverse only for unit quaternions.
    return glm::conjugate(q);
}

bool approxEqual(const Quat& a, const Quat& b) {
    return std::fabs(glm::dot(a, b)) > 1.0f - 1e-6f;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float a = angle(from, to);
    // The zero test also protects the division below when maxDegrees is negative. With 90 degrees
    // to go and a limit of 30, slerp gets t = 1/3.
    if (a <= maxDegrees || a == 0.0f) {
        return to;
    }
    return slerp(from, to, maxDegrees / a);
}

Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale) {
    // Points are scaled first, then rotated, then moved.
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

Mat4 perspective(float fovYDegrees, float aspect, float near, float far) {
    // This projection looks along -z and maps depth to -1..1, while the engine's forward is +z, so
    // the view matrix used with it must flip z.
    return glm::perspectiveRH_NO(fovYDegrees * DEG2RAD, aspect, near, far);
}

Mat4 orthographic(float halfHeight, float aspect, float near, float far) {
    // A half height of 5 at aspect 1.6 gives a half width of 8.
    float hw = halfHeight * aspect;
    return glm::orthoRH_NO(-hw, hw, -halfHeight, halfHeight, near, far);
}

Color rgba8(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

} // namespace engine::math
