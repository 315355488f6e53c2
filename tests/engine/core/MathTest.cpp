/*
 * Checks scalar helpers and rotation functions against values worked out by hand. Scalar results
 * share one table and one tolerance, while rotations are compared by what they do to vectors or as
 * quaternions, because one rotation can be written as several sets of Euler angles. Together the
 * expectations fix the conventions: angles in degrees, Euler angles read back from 0 up to but not
 * including 360, and forward along +z.
 */
#include "engine/core/Math.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;
using namespace engine::math;

TEST(Math, ScalarFunctionsTable) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The quarter points follow from the polynomials: t*t*(3 - 2t) at 0.25 is 0.0625 * 2.5 =
    // 0.15625, and t^3*(6t^2 - 15t + 10) at 2 is 8 * 4 = 32. lerpAngle takes the shorter way round
    // and leaves the result unwrapped: 350 to 10 is +20, so halfway is 360, and -190 is reached as
    // +170.
    const Case cases[] = {
        {"round 1.5", roundHalfEven(1.5f), 2.0f},
        {"round 2.5", roundHalfEven(2.5f), 2.0f},
        {"round -0.5", roundHalfEven(-0.5f), 0.0f},
        {"round -1.5", roundHalfEven(-1.5f), -2.0f},
        {"lerp clamps", lerp(0.0f, 10.0f, 2.0f), 10.0f},
        {"lerp unclamped", lerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f},
        {"smoothstep mid", smoothstep(0.0f, 1.0f, 0.5f), 0.5f},
        {"smoothstep quarter", smoothstep(0.0f, 1.0f, 0.25f), 0.15625f},
        {"smoothstep +inf", smoothstep(0.0f, 4.0f, inf), 4.0f},
        {"smoothstep -inf", smoothstep(2.0f, 4.0f, -inf), 2.0f},
        {"smootherstep quarter", smootherstep(0.25f), 0.103515625f},
        {"smootherstep unclamped", smootherstep(2.0f), 32.0f},
        {"repeat negative", repeat(-30.0f, 360.0f), 330.0f},
        {"pingPong", pingPong(1.5f, 1.0f), 0.5f},
        {"fract negative", fract(-0.25f), 0.75f},
        {"sign zero", sign(0.0f), 1.0f},
        {"lerpAngle across 0", lerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"lerpAngle 180 goes positive", lerpAngle(0.0f, 180.0f, 1.0f), 180.0f},
        {"lerpAngle -190", lerpAngle(0.0f, -190.0f, 1.0f), 170.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got, c.want, 1e-5f) << c.what;
    }
    // NaN needs its own checks, as EXPECT_NEAR fails whenever a NaN takes part.
    EXPECT_TRUE(std::isnan(smoothstep(0.0f, 1.0f, nan)));
    EXPECT_TRUE(std::isnan(clamp01(nan)));
}

TEST(Math, EulerRoundTripsWhilePitchWithinRange) {
    const Vec3 angles[] = {{0, 0, 0}, {10, 20, 30}, {-45, 170, -120}, {89, 359, 1}, {30, -90, 45}};
    for (Vec3 a : angles) {
        Quat q = euler(a);
        Vec3 back = eulerAngles(q);
        Quat again = euler(back);
        // Compares rotations, not angles, since a pitch of -45 comes back as 315 and would differ
        // as a number.
        EXPECT_TRUE(approxEqual(q, again)) << a.x << "," << a.y << "," << a.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST(Math, EulerReadBackConventions) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{-30, 0, 0}, {330, 0, 0}},
        {{120, 0, 0}, {60, 180, 180}}, // beyond 90 degrees about X reads back mirrored
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 45}, {0, 0, 45}},
    };
    for (const auto& c : cases) {
        Vec3 got = eulerAngles(euler(c.in));
        for (int i = 0; i < 3; ++i) {
            // Angles are cyclic: a 0 read back as 359.9999 is right, so a difference close to 360
            // passes too.
            float d = std::fabs(got[i] - c.out[i]);
            EXPECT_TRUE(d < 1e-3f || std::fabs(d - 360.0f) < 1e-3f)
                << i << ": " << got[i] << " vs " << c.out[i];
        }
    }
}

TEST(Math, RotationConventions) {
    // A positive rotation about z turns x towards y; a positive pitch tilts forward down.
    EXPECT_TRUE(approxEqual(angleAxis(90, FORWARD) * RIGHT, UP));
    EXPECT_TRUE(approxEqual(angleAxis(90, UP) * FORWARD, RIGHT));
    EXPECT_TRUE(approxEqual(angleAxis(90, RIGHT) * UP, FORWARD));
    EXPECT_LT((euler({10, 0, 0}) * FORWARD).y, 0.0f);
    EXPECT_TRUE(approxEqual(euler({0, 0, 0}) * Vec3(0, 0, -5), Vec3(0, 0, -5)));
}

TEST(Math, LookRotationAndAngles) {
    Quat q = lookRotation({1, 0, 0});
    EXPECT_TRUE(approxEqual(q * FORWARD, RIGHT));
    EXPECT_TRUE(approxEqual(q * UP, UP));
    EXPECT_TRUE(approxEqual(lookRotation({0, 0, 0}), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(approxEqual(lookRotation({0, 1, 0}) * FORWARD, UP)); // parallel to up
    // The cosine of half this angle is only about 4e-7 below 1, so a plain acos on floats would
    // miss the tolerance.
    EXPECT_NEAR(angle(Quat(1, 0, 0, 0), angleAxis(0.1f, UP)), 0.1f, 1e-4f);
    // A quaternion and its negation are the same rotation, so the sign must not count.
    EXPECT_NEAR(angle(angleAxis(30, UP), -angleAxis(30, UP)), 0.0f, 1e-4f);
    EXPECT_NEAR(angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.0f, 1e-4f);
    EXPECT_EQ(angle(Vec3(0, 0, 0), Vec3(0, 1, 0)), 0.0f);
    EXPECT_NEAR(signedAngle(FORWARD, RIGHT, UP), 90.0f, 1e-4f); // +y turns z towards x
    EXPECT_NEAR(signedAngle(RIGHT, FORWARD, UP), -90.0f, 1e-4f);
    // The normal need not have unit length, and a zero normal leaves the vector as it is.
    EXPECT_TRUE(approxEqual(projectOnPlane({1, 2, 3}, {0, 2, 0}), Vec3(1, 0, 3)));
    EXPECT_TRUE(approxEqual(projectOnPlane({1, 2, 3}, {0, 0, 0}), Vec3(1, 2, 3)));
    // Opposite vectors have a zero cross product, so the turning axis cannot come from that.
    EXPECT_TRUE(approxEqual(fromToRotation(FORWARD, -FORWARD) * FORWARD, -FORWARD));
}
