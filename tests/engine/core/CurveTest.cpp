/*
 * Checks a keyed curve: values between keys, held values outside them, key order and reading from
 * JSON. Keys are written as time, value, incoming tangent and outgoing tangent.
 */
#include "engine/core/Curve.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using engine::Curve;

TEST(Curve, EvaluatesBetweenAndBeyondItsKeys) {
    struct Case {
        const char* name;
        Curve curve;
        float t;
        float expected;
    };
    // Used as an outgoing tangent, infinity holds the left key's value until the next key: at 0.99
    // the result is still 0.
    const float inf = std::numeric_limits<float>::infinity();
    // With flat tangents the ease curve is 3t^2 - 2t^3, so t = 0.1 gives 0.03 - 0.002 = 0.028.
    const Case cases[] = {
        {"linear midpoint", Curve::linear(), 0.25f, 0.25f},
        {"linear end", Curve::linear(), 1.0f, 1.0f},
        {"ease-in-out midpoint", Curve::easeInOut(), 0.5f, 0.5f},
        {"ease-in-out is slow at the start", Curve::easeInOut(), 0.1f, 0.028f},
        {"ease-in-out is slow at the end", Curve::easeInOut(), 0.9f, 0.972f},
        {"before the first key", Curve::linear(0.2f, 3.0f, 1.0f, 5.0f), -4.0f, 3.0f},
        {"after the last key", Curve({{0, 0, 0, 0}, {1, 1.2f, 0, 0}}), 7.0f, 1.2f},
        {"one key is a constant", Curve::constant(0.7f), 0.3f, 0.7f},
        {"no keys give zero", Curve(), 0.5f, 0.0f},
        {"an infinite tangent makes a step", Curve({{0, 0, 0, inf}, {1, 1, 0, 0}}), 0.99f, 0.0f},
        {"segments scale the tangents by their length", Curve({{0, 0, 0, 2}, {2, 4, 2, 0}}), 1.0f, 2.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve.evaluate(c.t), c.expected, 1e-3f) << c.name;
    }
}

TEST(Curve, KeysStaySortedWhenAdded) {
    Curve c;
    // Added out of order on purpose, since evaluation and duration rely on sorted times.
    c.addKey({1.0f, 10.0f, 0, 0});
    c.addKey({0.0f, 0.0f, 0, 0});
    c.addKey({0.5f, 2.0f, 0, 0});
    EXPECT_FLOAT_EQ(c.keys().front().time, 0.0f);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(c.duration(), 1.0f);
    // A time that is not a number passes through as the result and picks no key.
    EXPECT_TRUE(std::isnan(c.evaluate(std::nanf(""))));
}

TEST(Curve, ReadsKeysFromJsonAndRefusesBrokenOnes) {
    // The second key leaves out its tangents. They count as zero, so halfway between 0 and 2 the
    // curve is at 1.
    auto parsed = Curve::fromJson(nlohmann::json::parse(R"([[0, 0, 0, 0], {"time": 1, "value": 2}])"));
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_FLOAT_EQ(parsed->evaluate(0.5f), 1.0f);
    // In turn: no array around the keys, a key without a value, a text as time and a text as
    // tangent.
    for (const char* bad :
         {R"({"time": 0})", R"([[0]])", R"([{"time": "x", "value": 1}])", R"([[0, 1, "steep"]])"}) {
        EXPECT_FALSE(Curve::fromJson(nlohmann::json::parse(bad))) << bad;
    }
}
