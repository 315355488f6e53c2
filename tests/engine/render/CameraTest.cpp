#include "engine/render/Camera.h"

#include "engine/core/Application.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::setSize(800, 600); }

    Camera* camera(Vec3 position, Vec3 euler, bool ortho = false) {
        Node* n = Node::create("Camera");
        n->transform.setPosition(position);
        n->transform.setEulerAngles(euler);
        auto* c = n->addComponent<Camera>();
        c->orthographic = ortho;
        c->fieldOfView = 60.0f;
        c->orthographicSize = 3.0f;
        c->nearClipPlane = 0.5f;
        c->farClipPlane = 200.0f;
        return c;
    }

    Application app;
    Scene* scene = app.scenes().createScene("Cameras");
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct Pose {
    const char* name;
    bool ortho;
    Vec3 position;
    Vec3 euler;
};

const Pose POSES[] = {
    {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}},
    {"perspective turned and pitched", false, {3, 2, -7}, {20, 135, 0}},
    {"perspective rolled", false, {-1, 4, 2}, {-35, 290, 30}},
    {"orthographic at origin", true, {0, 0, 0}, {0, 0, 0}},
    {"orthographic turned", true, {5, -2, 1}, {45, 60, 10}},
};

const Vec3 VIEWPORT_POINTS[] = {
    {0.5f, 0.5f, 10.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 50.0f}, {0.25f, 0.8f, 3.5f}, {1.3f, -0.2f, 7.0f}};

} // namespace

TEST_F(CameraTest, ViewportPointsRoundTripThroughTheWorld) {
    for (const Pose& pose : POSES) {
        Camera* c = camera(pose.position, pose.euler, pose.ortho);
        for (Vec3 v : VIEWPORT_POINTS) {
            const Vec3 world = c->viewportToWorldPoint(v);
            expectNear(c->worldToViewportPoint(world), v, 1e-3f, pose.name);
            // z is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - c->transform().position(), c->transform().forward()), v.z, 1e-3f)
                << pose.name;
        }
        c->node().setActive(false);
    }
}

TEST_F(CameraTest, FrustumEdgesLandOnViewportEdges) {
    Camera* persp = camera({0, 0, 0}, {0, 0, 0});
    const float d = 10.0f;
    const float halfH = d * std::tan(30.0f * math::DEG2RAD);
    const float halfW = halfH * 800.0f / 600.0f;
    Camera* ortho = camera({0, 0, 0}, {0, 0, 0}, true);
    struct Case {
        Camera* cam;
        Vec3 world;
        Vec3 viewport;
    } cases[] = {
        {persp, {0, 0, d}, {0.5f, 0.5f, d}},      {persp, {0, halfH, d}, {0.5f, 1.0f, d}},
        {persp, {-halfW, 0, d}, {0.0f, 0.5f, d}}, {persp, {halfW, -halfH, d}, {1.0f, 0.0f, d}},
        {persp, {0, 0, -d}, {0.5f, 0.5f, -d}},    {ortho, {0, 3, 42}, {0.5f, 1.0f, 42}},
        {ortho, {-4, -3, 1}, {0.0f, 0.0f, 1.0f}}, {ortho, {2, 1.5f, 7}, {0.75f, 0.75f, 7}},
    };
    for (const Case& c : cases) {
        expectNear(c.cam->worldToViewportPoint(c.world), c.viewport, 1e-4f,
                   c.cam->orthographic ? "orthographic" : "perspective");
    }
}

TEST_F(CameraTest, ScreenPointsFollowTheViewportRectangle) {
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    c->rect = {0.5f, 0.25f, 0.5f, 0.5f};
    const Vec3 s = c->worldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(s.x, 600.0f, 1e-3f);
    EXPECT_NEAR(s.y, 300.0f, 1e-3f);
    EXPECT_NEAR(c->aspect(), 400.0f / 300.0f, 1e-5f);
    expectNear(c->screenToWorldPoint(s), {0, 0, 5}, 1e-3f, "screen round trip");
}

TEST_F(CameraTest, ScreenRaysPassThroughTheProjectedPoint) {
    const Vec3 targets[] = {{1, 2, 9}, {-3, 0.5f, 4}, {0.2f, -1, 30}};
    for (const Pose& pose : POSES) {
        Camera* c = camera(pose.position, pose.euler, pose.ortho);
        for (Vec3 local : targets) {
            const Vec3 world = c->transform().transformPoint(local);
            const Vec3 screen = c->worldToScreenPoint(world);
            const Ray ray = c->screenPointToRay(Vec2(screen));
            if (pose.ortho) {
                expectNear(ray.direction, c->transform().forward(), 1e-4f, pose.name);
                EXPECT_NEAR(glm::dot(ray.origin - c->transform().position(), c->transform().forward()),
                            c->nearClipPlane, 1e-3f)
                    << pose.name;
            } else {
                expectNear(ray.origin, c->transform().position(), 1e-4f, pose.name);
            }
            const float t = glm::dot(world - ray.origin, ray.direction);
            expectNear(ray.point(t), world, 2e-3f, pose.name);
        }
        c->node().setActive(false);
    }
}

TEST_F(CameraTest, ProjectionOverrideStaysUntilResetAndIsUsedForProjection) {
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    const float n = c->nearClipPlane;
    const float f = c->farClipPlane;
    // A frustum shifted sideways, as a vanishing-point shift makes it.
    const Mat4 shifted = glm::frustum(-0.4f, 0.2f, -0.2f, 0.2f, n, f);
    c->setProjectionMatrix(shifted);

    Screen::setSize(600, 800); // an aspect change does not recompute an override
    EXPECT_EQ(c->projectionMatrix(), shifted);
    const Vec3 onAxis = c->worldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(onAxis.x, 0.4f / 0.6f, 1e-4f);
    EXPECT_NEAR(onAxis.y, 0.5f, 1e-4f);
    // The ray through the projected point still hits it.
    const Ray ray = c->screenPointToRay(Vec2(c->worldToScreenPoint({1, 1, 10})));
    expectNear(ray.point(glm::length(Vec3(1, 1, 10))), {1, 1, 10}, 1e-3f, "override ray");

    c->resetProjectionMatrix();
    EXPECT_FALSE(c->hasProjectionOverride());
    EXPECT_EQ(c->projectionMatrix(), math::perspective(60.0f, 600.0f / 800.0f, n, f));
    EXPECT_NEAR(c->worldToViewportPoint({0, 0, 10}).x, 0.5f, 1e-5f);
}

TEST_F(CameraTest, MainAndAllCamerasFollowActivationAndDepth) {
    Camera* a = camera({0, 0, 0}, {0, 0, 0});
    Camera* b = camera({0, 0, 0}, {0, 0, 0});
    Camera* c = camera({0, 0, 0}, {0, 0, 0});
    a->depth = 2.0f;
    b->depth = -1.0f;
    c->depth = 2.0f;
    b->isMainCamera = true;
    c->isMainCamera = true;
    struct Case {
        bool aOn, bOn, cOn;
        std::vector<Camera*> order;
        Camera* main;
    } cases[] = {
        {true, true, true, {b, a, c}, b},
        {true, false, true, {a, c}, c},
        {false, false, true, {c}, c},
        {true, false, false, {a}, nullptr},
    };
    for (const Case& k : cases) {
        a->node().setActive(k.aOn);
        b->node().setActive(k.bOn);
        c->node().setActive(k.cOn);
        EXPECT_EQ(Camera::allCameras(), k.order);
        EXPECT_EQ(Camera::main(), k.main);
    }
    // The component's own flag switches it too.
    a->node().setActive(true);
    a->setEnabled(false);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{});
}
