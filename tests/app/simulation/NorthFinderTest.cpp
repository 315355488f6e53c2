#include "app/simulation/NorthFinder.h"

#include "AntennaRig.h"
#include "app/simulation/SatelliteSpinner.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace simtest;
using engine::Node;

TEST(NorthFinderClosestTo, NearestLongitudeFirstOnTies) {
    struct Case {
        float test;
        std::vector<float> longitudes;
        int index;
    };
    const Case cases[] = {
        {-8.0f, {-15.0f, 5.0f, 20.0f}, 0},
        {-8.0f, {-9.0f, -7.0f}, 0},
        {-8.0f, {20.0f, -7.5f, -8.5f}, 1},
        {-8.0f, {}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::NorthFinder::ClosestTo(c.test, c.longitudes), c.index);
    }
}

namespace {

class NorthFinderTest : public SimulationTest {
protected:
    NorthFinderTest() {
        app.add<engine::InputSystem>();
        spinner = Node::create("Spinner");
        spinner->addComponent<app::SatelliteSpinner>();
        spinner->transform.setLocalEulerAngles({0.0f, 10.0f, 0.0f});
        finder = Node::create("NorthFinder")->addComponent<app::NorthFinder>();
        finder->OnChangedSatIndex.add([this] { ++changes; });
    }

    // Starts the finder and lets it set the site (one second after its start).
    void siteSet() { app.runFrames(62); }

    Node* spinner = nullptr;
    app::NorthFinder* finder = nullptr;
    int changes = 0;
};

} // namespace

TEST_F(NorthFinderTest, NearestSatelliteAtIndexZeroChangesNothing) {
    finder->satLongs = {-15.0f, 5.0f, 20.0f};
    siteSet();
    EXPECT_EQ(finder->SateliteIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_NEAR(spinner->transform.localEulerAngles().y, 10.0f, 1e-3f);
    EXPECT_TRUE(engine::Input::gyroEnabled());
}

TEST_F(NorthFinderTest, NearestSatelliteElsewhereTurnsTheSpinner) {
    finder->satLongs = {30.0f, 60.0f, -5.0f};
    siteSet();
    EXPECT_EQ(finder->SateliteIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(spinner->transform.localEulerAngles().x, 360.0f - 35.0f, 1e-3f);
}

TEST_F(NorthFinderTest, NextSatelliteWrapsAndIgnoresASingleOne) {
    finder->satLongs = {-15.0f, 5.0f, 20.0f};
    siteSet();
    finder->NextSatellite();
    finder->NextSatellite();
    EXPECT_EQ(finder->SateliteIndex(), 2);
    finder->NextSatellite();
    EXPECT_EQ(finder->SateliteIndex(), 0);
    EXPECT_EQ(changes, 3);
    finder->SetSateliteIndex(3); // outside the list
    EXPECT_EQ(finder->SateliteIndex(), 0);

    finder->satLongs = {7.0f};
    finder->SetGPSCoords();
    changes = 0;
    finder->NextSatellite();
    EXPECT_EQ(changes, 0);
}

TEST_F(NorthFinderTest, MissingDescriptionIsLoggedAndGivesNone) {
    finder->satLongs = {-15.0f, -8.0f};
    finder->sateliteInfo = {{"Operator A", "Sat A", "GEO", {"TV"}}};
    siteSet();
    engine::LogCapture log;
    EXPECT_EQ(finder->CurrentSatInfo(), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "You forgot to fill in info!!!"));
    finder->SetSateliteIndex(0);
    ASSERT_NE(finder->CurrentSatInfo(), nullptr);
    EXPECT_EQ(finder->CurrentSatInfo()->Name, "Sat A");
}

TEST_F(NorthFinderTest, CalibrationNeedsTheDeviceFlatAndSteadyForFiveSeconds) {
    struct Case {
        const char* what;
        float heading;
        float noise;
        float tilt;
        bool finishes;
        float result;
    };
    const Case cases[] = {
        {"flat and steady", 30.0f, 0.0f, 0.0f, true, -30.0f},
        {"facing north with a little noise", 0.0f, 0.4f, 0.0f, true, 0.0f},
        {"tilted 10 degrees", 30.0f, 0.0f, 10.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Input::setCompassHeading(c.heading);
        engine::Input::setCompassNoise(c.noise);
        engine::Input::setTilt({1, 0, 0}, c.tilt);
        std::vector<float> results;
        auto token = finder->doneCalibrating.add([&](float y) { results.push_back(y); });
        finder->Calibrate();
        app.runFrames(60 * 6);
        if (c.finishes) {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_NEAR(engine::math::deltaAngle(results[0], c.result), 0.0f, 1.0f);
            EXPECT_TRUE(finder->calibrated);
        } else {
            EXPECT_TRUE(results.empty());
            EXPECT_FALSE(finder->testing);
            EXPECT_TRUE(finder->calibrating);
        }
        finder->doneCalibrating.remove(token);
        finder->calibrating = false;
        finder->calibrated = false;
    }
}

TEST_F(NorthFinderTest, HeadingChangeDuringTheMeasurementRestartsIt) {
    engine::Input::setCompassHeading(90.0f);
    finder->Calibrate();
    app.runFrames(60 * 3);
    EXPECT_GT(finder->timer, 2.5f);
    engine::Input::setCompassHeading(92.0f);
    app.runFrames(2);
    EXPECT_LT(finder->timer, 0.1f);
    bool done = false;
    auto token = finder->doneCalibrating.add([&](float) { done = true; });
    app.runFrames(60 * 4);
    EXPECT_FALSE(done);
    app.runFrames(60 * 2);
    EXPECT_TRUE(done);
    finder->doneCalibrating.remove(token);
}
