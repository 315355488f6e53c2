#include "ArFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using namespace engine::test;

namespace {

class DeviceControls : public ArTest {
protected:
    void SetUp() override {
        app.add<InputSystem>();
        world.start();
        ASSERT_TRUE(runUntil([&] { return world.ar.tracking(); }));
        world.ar.device.set({0, 1.4f, 0}, 0.0f, 30.0f);
    }

    void hold(Key key, int frames) {
        Input::key(key, true);
        app.runFrames(frames);
        Input::key(key, false);
        app.runFrame();
    }
};

TEST_F(DeviceControls, KeysWalkTurnRaiseAndTiltTheDeviceByClockTime) {
    const VirtualDevice& d = world.ar.device;
    hold(Key::Up, 60);
    EXPECT_NEAR(d.position.z, d.walkSpeed * 1.0f, 1e-4f) << "one second forward";
    hold(Key::Right, 90);
    EXPECT_NEAR(d.yaw, 90.0f, 1e-3f);
    hold(Key::Up, 30);
    EXPECT_NEAR(d.position.x, 0.5f, 1e-4f) << "forward is where the device now looks";
    hold(Key::PageUp, 30);
    EXPECT_NEAR(d.position.y, 1.9f, 1e-4f);
    hold(Key::End, 30);
    EXPECT_NEAR(d.pitch, 60.0f, 1e-3f);

    Input::key(Key::LeftShift, true);
    hold(Key::Left, 30);
    Input::key(Key::LeftShift, false);
    EXPECT_NEAR(d.yaw, 90.0f, 1e-3f) << "with Shift the arrows step sideways";
    EXPECT_NEAR(d.position.z, 1.5f, 1e-4f);

    hold(Key::Down, 600);
    EXPECT_EQ(d.position.x, d.boundsMin.x) << "the keys stop at the room's walls";

    // The camera shows the device's pose.
    EXPECT_TRUE(math::approxEqual(world.camera->transform().position(), d.position));
}

TEST_F(DeviceControls, TheRightMouseButtonLooksAround) {
    const VirtualDevice& d = world.ar.device;
    Input::mouseMove({50, 50});
    Input::mouseButton(mouse::SECONDARY, true);
    app.runFrame();
    Input::mouseMove({90, 30});
    app.runFrame();
    Input::mouseButton(mouse::SECONDARY, false);
    Input::mouseMove({10, 10});
    app.runFrames(2);
    EXPECT_NEAR(d.yaw, 40.0f * d.mouseDegreesPerPixel, 1e-4f);
    EXPECT_NEAR(d.pitch, 30.0f + 20.0f * d.mouseDegreesPerPixel, 1e-4f) << "the mouse went down: look down";

    world.ar.device.controlsEnabled = false;
    hold(Key::Up, 30);
    EXPECT_EQ(d.position, Vec3(0, 1.4f, 0));
}

} // namespace
