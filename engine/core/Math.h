#pragma once

// Vector maths on GLM with the engine's conventions fixed once: y up, z forward, x right, left-handed;
// rotations compose by right multiplication (a child's world rotation = parent * local); Euler angles in
// degrees, (x, y, z) = (pitch, yaw, roll), built as R_y(yaw) * R_x(pitch) * R_z(roll) and read back in
// 0..360.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4; // RGBA, 0..1

namespace math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

inline const Vec3 RIGHT{1, 0, 0};
inline const Vec3 UP{0, 1, 0};
inline const Vec3 FORWARD{0, 0, 1};

// Scalars. A NaN argument comes back as NaN where the definition allows it.
float clamp(float v, float lo, float hi);
float clamp01(float v);
float lerp(float a, float b, float t);          // t clamped to [0, 1]
float lerpUnclamped(float a, float b, float t); // t as given
float inverseLerp(float a, float b, float v);
float smoothstep(float from, float to, float t);
float smootherstep(float t); // not clamped
float roundHalfEven(float v);
int roundToInt(float v); // half to even
float repeat(float t, float length);
float pingPong(float t, float length);
float fract(float v);
float sign(float v); // +1 for v >= 0
float lerpAngle(float a, float b, float t);
float deltaAngle(float a, float b);
float moveTowards(float current, float target, float maxDelta);

Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec4 lerp(Vec4 a, Vec4 b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);

// Vectors.
Vec3 normalize(Vec3 v); // zero stays zero
Vec2 normalize(Vec2 v);
float angle(Vec3 u, Vec3 v); // degrees in [0, 180]; 0 when either is near zero
float signedAngle(Vec3 u, Vec3 v, Vec3 axis);
Vec3 projectOnPlane(Vec3 v, Vec3 n);
Vec3 project(Vec3 v, Vec3 onto);
bool approxEqual(Vec2 a, Vec2 b);
bool approxEqual(Vec3 a, Vec3 b);
bool approxEqual(Vec4 a, Vec4 b);

// Rotations.
Quat angleAxis(float degrees, Vec3 axis);
Quat euler(Vec3 degrees);        // (pitch, yaw, roll)
Vec3 eulerAngles(const Quat& q); // each in [0, 360)
Quat lookRotation(Vec3 forward, Vec3 up = UP);
Quat fromToRotation(Vec3 from, Vec3 to);
float angle(const Quat& a, const Quat& b);         // degrees in [0, 180]
Quat slerp(const Quat& a, const Quat& b, float t); // t clamped, shortest way
Quat nlerp(const Quat& a, const Quat& b, float t); // t clamped, shortest way, normalised
Quat inverse(const Quat& q);
bool approxEqual(const Quat& a, const Quat& b);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Matrices: m[row][col] in the engine's reading is glm's m[col][row].
Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale);
Mat4 perspective(float fovYDegrees, float aspect, float near, float far);
Mat4 orthographic(float halfHeight, float aspect, float near, float far);

// Colours from 8-bit values.
Color rgba8(int r, int g, int b, int a = 255);

} // namespace math
} // namespace engine
