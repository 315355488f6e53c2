#include "ARRig.h"
#include "app/ar/ARPlaneVisualization.h"
#include "engine/ar/ArPlane.h"
#include "engine/ar/ArSession.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include <string>
#include <vector>

using namespace artest;
using engine::PlaneAlignment;
using engine::TrackableId;
using engine::Vec2;
using engine::Vec3;
using Support = engine::SimulatedAvailability::Support;
using Outcome = engine::SimulatedAvailability::InstallOutcome;

namespace {

class ARManagerTest : public ARTest {
protected:
    engine::SimulatedPlanes& planes() { return ar->simulatedPlanes(); }

    // Scripted planes only, in a running session.
    void enterARWithoutDetection() {
        ar->simulatedPlanes().automaticDetection = false;
        enterAR();
        ASSERT_TRUE(runUntil([&] { return ar->tracking(); }));
    }
    void add(std::uint64_t id, Vec2 size, Vec3 centre = {0.0f, 0.0f, 2.0f},
             PlaneAlignment alignment = PlaneAlignment::HorizontalUp) {
        ASSERT_TRUE(planes().add({0, id}, alignment, centre, size).ok());
    }
    [[nodiscard]] std::uint64_t current() const {
        const engine::ArPlane* p = manager->currentARPlane();
        return p != nullptr ? p->trackableId.subId2 : 0;
    }
    [[nodiscard]] int effects() const {
        int n = 0;
        for (engine::Node* root : scene->roots()) {
            n += root->name == "PlaneFoundEffect" ? 1 : 0;
        }
        return n;
    }
    [[nodiscard]] int count(const std::string& what) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), what));
    }
};

// What the support check answers for each way the device's availability can go, and that a completed
// check is never repeated.
TEST_F(ARManagerTest, SupportCheckAnswersEveryAvailabilityOnce) {
    struct Case {
        const char* name;
        Support support;
        Outcome install;
        bool supported;
    };
    const Case cases[] = {
        {"ready", Support::Ready, Outcome::Succeeds, true},
        {"unsupported", Support::Unsupported, Outcome::Succeeds, false},
        {"needs install, installed", Support::NeedsInstall, Outcome::Succeeds, true},
        {"needs install, install fails", Support::NeedsInstall, Outcome::Fails, false},
        {"needs install, install declined", Support::NeedsInstall, Outcome::Declined, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a fresh run of the app: a new session manager.
        engine::Node* node = scene->createRoot("Probe");
        auto* probe = node->addComponent<app::ARManager>(*ar);
        std::vector<bool> answers;
        auto listening = probe->IsARSupportedDevice.connect([&](bool yes) { answers.push_back(yes); });
        ar->availability.setSupport(c.support);
        ar->availability.installOutcome = c.install;
        ar->availability.installSeconds = 0.2f;
        probe->CheckARSupport();
        EXPECT_FALSE(probe->hasCheckedForARSupport());
        ASSERT_TRUE(runUntil([&] { return probe->hasCheckedForARSupport(); }));
        EXPECT_EQ(answers, std::vector<bool>{c.supported});
        EXPECT_EQ(probe->isARSupported(), c.supported);
        probe->CheckARSupport();
        seconds(1.0f);
        EXPECT_EQ(answers.size(), 1u) << "a completed check is not repeated";
        engine::Node::destroy(node);
        frames(1);
    }
}

// The first check waits for the second to end too (the device is checking until then); each answers.
TEST_F(ARManagerTest, ASecondCallDuringASlowCheckIsASecondCheck) {
    ar->availability.checkSeconds = 1.0f;
    auto* probe = scene->createRoot("Probe")->addComponent<app::ARManager>(*ar);
    int answers = 0;
    auto listening = probe->IsARSupportedDevice.connect([&](bool yes) { answers += yes ? 1 : 100; });
    probe->CheckARSupport();
    seconds(0.5f);
    probe->CheckARSupport();
    seconds(0.75f);
    EXPECT_FALSE(probe->hasCheckedForARSupport());
    EXPECT_EQ(answers, 0);
    seconds(0.5f);
    EXPECT_TRUE(probe->hasCheckedForARSupport());
    EXPECT_EQ(answers, 2);
    probe->CheckARSupport();
    seconds(1.5f);
    EXPECT_EQ(answers, 2);
}

// A second check that ends during the first one's install says yes (the install is under way); when the
// install then fails, AR must not stay on with a session that cannot run.
TEST_F(ARManagerTest, AFailedInstallEndsARThatAnEarlierYesAllowed) {
    ar->availability.setSupport(Support::NeedsInstall);
    ar->availability.checkSeconds = 0.1f;
    ar->availability.installSeconds = 2.0f;
    ar->availability.installOutcome = Outcome::Fails;
    showModel();
    manager->CheckARSupport();
    seconds(0.5f); // the first check is installing now
    manager->CheckARSupport();
    ASSERT_TRUE(runUntil([&] { return count("supported") == 1; }));
    enterAR();
    EXPECT_TRUE(manager->IsInARMode());
    EXPECT_FALSE(ar->sessionRunning());
    ASSERT_TRUE(runUntil([&] { return count("unsupported") == 1; }));
    frames(1);
    EXPECT_FALSE(manager->IsInARMode());
    EXPECT_TRUE(cameras->IsInOrbitMode());
    EXPECT_EQ(manager->arSession(), nullptr);
    EXPECT_TRUE(cameras->orbitCamera->node().activeSelf());
    EXPECT_FALSE(manager->GetARCamera()->node().activeSelf());
}

TEST_F(ARManagerTest, EqualPlanesKeepTheFirstAndALargerOneTakesOverSilently) {
    enterARWithoutDetection();
    add(1, {1.0f, 1.0f}, {0.0f, 0.0f, 2.0f});
    add(2, {1.0f, 1.0f}, {1.5f, 0.0f, 2.0f});
    // A vertical plane is never the floor, however large.
    add(3, {9.0f, 9.0f}, {0.0f, 1.0f, 4.0f}, PlaneAlignment::Vertical);
    frames(1);
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(manager->arPlanes().size(), 3u);
    EXPECT_EQ(count("found 0.00 0.00 2.00"), 1);
    EXPECT_EQ(effects(), 1);

    ASSERT_TRUE(planes().resize({0, 2}, {2.0f, 1.0f}).ok());
    frames(1);
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(manager->arPlanes().size(), 3u) << "an update replaces the entry";
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [](const std::string& s) { return s.starts_with("found"); }),
              1);
    EXPECT_EQ(effects(), 1);
    EXPECT_TRUE(manager->PlaneIsValid());
    ASSERT_TRUE(planes().setTrackingState({0, 2}, engine::TrackingState::Unavailable).ok());
    frames(1);
    EXPECT_FALSE(manager->PlaneIsValid());
}

TEST_F(ARManagerTest, LosingTheLastPlaneIsToldOnceAndTheNextFloorIsFoundAnew) {
    enterARWithoutDetection();
    add(1, {1.0f, 1.0f});
    add(2, {0.5f, 0.5f}, {1.0f, 0.0f, 3.0f});
    frames(1);
    ASSERT_TRUE(planes().remove({0, 1}).ok());
    frames(1);
    EXPECT_EQ(current(), 2u);
    EXPECT_EQ(count("lost"), 0);
    ASSERT_TRUE(planes().removeAll().ok());
    frames(3);
    EXPECT_EQ(count("lost"), 1);
    EXPECT_EQ(manager->currentARPlane(), nullptr);
    EXPECT_FALSE(manager->isPlaneGridVisualized());

    seconds(2.5f); // the first effect has removed itself
    EXPECT_EQ(effects(), 0);
    add(4, {0.8f, 0.8f}, {0.5f, 0.0f, 2.5f});
    frames(1);
    EXPECT_EQ(count("found 0.50 0.00 2.50"), 1);
    EXPECT_EQ(effects(), 1);
}

TEST_F(ARManagerTest, ReenteringARStartsANewSessionWithNothingFromTheLast) {
    showModel();
    enterARWithFloor();
    const std::uint64_t firstSession = ar->sessionCount();
    ASSERT_TRUE(manager->isPlaneGridVisualized());
    leaveAR();
    EXPECT_FALSE(ar->sessionRunning());
    EXPECT_TRUE(manager->arPlanes().empty());
    EXPECT_EQ(manager->currentARPlane(), nullptr);
    EXPECT_FALSE(manager->isPlaneGridVisualized());
    EXPECT_EQ(manager->arPlaneManager(), nullptr);

    heard.clear();
    enterAR();
    EXPECT_EQ(ar->sessionCount(), firstSession + 1);
    EXPECT_TRUE(manager->arPlanes().empty());
    ASSERT_TRUE(runUntil([&] { return manager->currentARPlane() != nullptr; }));
    EXPECT_EQ(count("found 0.00 0.00 2.20"), 1);
    EXPECT_EQ(manager->currentARPlane()->trackableId.subId1, firstSession + 1) << "the floor has a new id";
}

// Off and on again within one frame, as a quick double switch does: the old components are still there
// until the frame ends, and the new session must not be refused as a second one.
TEST_F(ARManagerTest, SwitchingOffAndOnInOneFrameRunsTheNewSession) {
    enterARWithFloor();
    const std::uint64_t sessions = ar->sessionCount();
    manager->ToggleAR(false);
    manager->ToggleAR(true);
    frames(2);
    EXPECT_TRUE(ar->sessionRunning());
    EXPECT_EQ(ar->sessionCount(), sessions + 1);
    ASSERT_NE(manager->arSession(), nullptr);
    EXPECT_TRUE(manager->arSession()->running());
    EXPECT_EQ(scene->findFirst<engine::ArSession>(), manager->arSession());
}

// The app going to the background and coming back keeps the session as it was: the same session, its
// planes and the placed model.
TEST_F(ARManagerTest, PauseAndResumeKeepTheSession) {
    showModel();
    enterARWithFloor();
    tap(centre());
    ASSERT_TRUE(models->userPlacedModelInAR());
    const Vec3 placed = models->ActiveModelPosition();
    const std::uint64_t sessions = ar->sessionCount();
    const auto floorId = manager->currentARPlane()->trackableId;
    app.requestPause(true);
    frames(2);
    app.requestPause(false);
    frames(2);
    EXPECT_TRUE(manager->IsInARMode());
    EXPECT_FALSE(cameras->IsInOrbitMode());
    EXPECT_TRUE(ar->sessionRunning());
    EXPECT_EQ(ar->sessionCount(), sessions);
    ASSERT_NE(manager->currentARPlane(), nullptr);
    EXPECT_EQ(manager->currentARPlane()->trackableId, floorId);
    EXPECT_TRUE(models->activeModel()->activeInHierarchy());
    EXPECT_NEAR(glm::length(models->ActiveModelPosition() - placed), 0.0f, 1e-5f);
}

} // namespace
