#pragma once

// A scene rendered offscreen through Mesa's software rasteriser: one EGL context and one studio environment
// for the whole test program, a fresh application, scene and renderer per test.

#include "engine/assets/Image.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/StudioEnvironment.h"
#include "engine/store/FileSystem.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace engine::test {

inline HeadlessContext* sharedContext() {
    static std::unique_ptr<HeadlessContext> ctx = [] {
        auto made = HeadlessContext::create({160, 120});
        return made ? std::move(made.value()) : nullptr;
    }();
    return ctx.get();
}

// The studio environment, built once for the program (it takes a moment, more so under the sanitizers).
inline const std::shared_ptr<const StudioEnvironment>& sharedEnvironment() {
    static const auto env = std::make_shared<const StudioEnvironment>();
    return env;
}

// Renderer options that share the program's environment.
inline RendererOptions sharedOptions() {
    RendererOptions o;
    o.environment = sharedEnvironment();
    return o;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    [[nodiscard]] int brightness() const { return r + g + b; }
    [[nodiscard]] int distance(Rgb o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Pixel with x from the left and y from the bottom, as screen positions are given.
inline Rgb pixel(const Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, img.height - 1 - y);
    return {p[0], p[1], p[2]};
}

inline Rgb rgb8(Color c) {
    auto to8 = [](float v) { return static_cast<int>(std::lround(math::clamp01(v) * 255.0f)); };
    return {to8(c.r), to8(c.g), to8(c.b)};
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int W = 160;
    static constexpr int H = 120;

    void SetUp() override {
        if (sharedContext() == nullptr) {
            GTEST_SKIP() << "no EGL context";
        }
        Screen::setSize(W, H);
        renderer = std::make_unique<Renderer>(sharedContext(), sharedOptions());
    }
    void TearDown() override { renderer.reset(); }

    // A camera at z = -distance looking at the origin, plain background (no studio backdrop).
    Camera* addCamera(Color background, float distance = 5.0f) {
        Node* n = Node::create("Camera");
        n->transform.setPosition({0, 0, -distance});
        auto* c = n->addComponent<Camera>();
        c->backgroundColor = background;
        c->backdrop = StudioBackdrop{0.0f, 0.0f, 0.0f};
        c->fieldOfView = 45.0f;
        return c;
    }

    MeshRenderer* addMesh(std::shared_ptr<const MeshData> mesh, std::shared_ptr<Material> material,
                          Vec3 position = Vec3{0.0f}, Vec3 euler = Vec3{0.0f}) {
        Node* n = Node::create("Mesh");
        n->transform.setPosition(position);
        n->transform.setEulerAngles(euler);
        auto* mr = n->addComponent<MeshRenderer>();
        mr->mesh = std::move(mesh);
        mr->setSharedMaterial(std::move(material));
        return mr;
    }

    // RENDER_TEST_SHOTS=folder keeps every captured frame as a PNG there, to look at.
    Image shot() {
        auto img = renderer->capture();
        EXPECT_TRUE(img.ok()) << (img.ok() ? "" : img.error());
        if (!img.ok()) {
            return Image{};
        }
        if (const char* dir = std::getenv("RENDER_TEST_SHOTS"); dir != nullptr) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name = std::string(dir) + "/" + info->test_suite_name() + "." + info->name() +
                                     "-" + std::to_string(mShots++) + ".png";
            if (auto png = ImageCodec::encodePng(*img)) {
                (void)fs::writeAtomic(name, *png);
            }
        }
        return std::move(img.value());
    }

    Application app;
    Scene* scene = app.scenes().createScene("Render");
    std::unique_ptr<Renderer> renderer;

private:
    int mShots = 0;
};

} // namespace engine::test
