#include "RenderFixture.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::test;

namespace {

const Color BG{0.1f, 0.1f, 0.1f, 1.0f};

// A texture black on its left half and white on its right half.
std::shared_ptr<Texture> halves() {
    Image img = Image::filled(8, 1, 3, 0, 0, 0);
    for (int x = 4; x < 8; ++x) {
        std::uint8_t* p = img.pixel(x, 0);
        p[0] = p[1] = p[2] = 255;
    }
    auto t = std::make_shared<Texture>(std::move(img), "halves");
    t->wrap = TextureWrap::Repeat;
    return t;
}

class ParticleLogic : public ::testing::Test {
protected:
    ParticleSystem* system(bool loop) {
        auto* ps = Node::create("Particles")->addComponent<ParticleSystem>();
        ps->loop = loop;
        ps->duration = 1.0f;
        ps->emissionRate = 10.0f;
        ps->startLifetime = 0.5f;
        return ps;
    }
    Application app;
    Scene* scene = app.scenes().createScene("Particles");
};

} // namespace

TEST_F(RenderTest, LineTextureScrollsWithTheMaterialOffset) {
    addCamera(BG);
    Node* n = Node::create("Line");
    auto* line = n->addComponent<LineRenderer>();
    line->positions = {{-1.5f, 0, 0}, {1.5f, 0, 0}};
    line->startWidth = line->endWidth = 0.6f;
    auto m = std::make_shared<Material>("Line", "Unlit/Texture");
    m->mainTexture = halves();
    line->setSharedMaterial(m);
    EXPECT_EQ(line->material()->name, "Line (Instance)");
    EXPECT_EQ(line->material()->name, "Line (Instance)");

    // A quarter of the way along the line, then three quarters.
    const Camera* cam = Camera::main() != nullptr ? Camera::main() : Camera::allCameras().front();
    const Vec3 quarter = cam->worldToScreenPoint({-0.75f, 0, 0});
    const Vec3 threeQuarters = cam->worldToScreenPoint({0.75f, 0, 0});
    struct Case {
        float offset;
        int quarterBrightness;
        int threeQuartersBrightness;
    } cases[] = {{0.0f, 0, 765}, {0.5f, 765, 0}, {1.0f, 0, 765}};
    for (const Case& c : cases) {
        line->material()->mainTextureOffset = {c.offset, 0.0f};
        const Image img = shot();
        EXPECT_NEAR(pixel(img, static_cast<int>(quarter.x), static_cast<int>(quarter.y)).brightness(),
                    c.quarterBrightness, 30)
            << "offset " << c.offset;
        EXPECT_NEAR(
            pixel(img, static_cast<int>(threeQuarters.x), static_cast<int>(threeQuarters.y)).brightness(),
            c.threeQuartersBrightness, 30)
            << "offset " << c.offset;
    }
    // Off the line the background shows.
    EXPECT_LE(pixel(shot(), W / 2, H - 5).distance(rgb8(BG)), 3);
}

TEST_F(RenderTest, ParticlesShowInTheirStartColourAndFadeAfterStop) {
    addCamera(BG);
    Node* n = Node::create("Emitter");
    auto* ps = n->addComponent<ParticleSystem>();
    ps->startSpeed = 0.0f;
    ps->startSize = 1.5f;
    ps->startLifetime = 1.0f;
    ps->startColor = {1, 0, 0, 1};
    ASSERT_TRUE(ps->isPlaying()); // plays on creation
    ps->simulate(0.3f);
    Rgb c = pixel(shot(), W / 2, H / 2);
    EXPECT_GT(c.r, 150) << c;
    EXPECT_LT(c.g, 60) << c;

    ps->startColor = {0, 0, 1, 1}; // only for particles emitted from now on
    ps->clear();
    ps->simulate(0.3f);
    c = pixel(shot(), W / 2, H / 2);
    EXPECT_GT(c.b, 150) << c;
    EXPECT_LT(c.r, 60) << c;

    ps->stop();
    ps->simulate(0.5f); // the living particles live on
    EXPECT_FALSE(ps->particles().empty());
    ps->simulate(1.0f);
    EXPECT_LE(pixel(shot(), W / 2, H / 2).distance(rgb8(BG)), 3);
}

TEST_F(ParticleLogic, PlayStopAndIsPlaying) {
    struct Step {
        enum { Play, Stop, Run } action;
        float seconds;
        bool playing;
        bool anyAlive;
    };
    struct Case {
        const char* name;
        bool loop;
        std::vector<Step> steps;
    } cases[] = {
        {"looping keeps playing",
         true,
         {{Step::Run, 0.5f, true, true},
          {Step::Run, 3.0f, true, true},
          {Step::Stop, 0, false, true},
          {Step::Run, 0.6f, false, false}}},
        {"stop then play restarts",
         true,
         {{Step::Stop, 0, false, false},
          {Step::Run, 1.0f, false, false},
          {Step::Play, 0, true, false},
          {Step::Run, 0.2f, true, true}}},
        {"one shot ends after its duration and last particle",
         false,
         {{Step::Run, 0.9f, true, true},
          {Step::Run, 0.3f, true, true},
          {Step::Run, 0.6f, false, false},
          {Step::Play, 0, true, false},
          {Step::Run, 0.2f, true, true}}},
    };
    for (const Case& c : cases) {
        ParticleSystem* ps = system(c.loop);
        EXPECT_TRUE(ps->isPlaying()) << c.name;
        for (const Step& s : c.steps) {
            if (s.action == Step::Play) {
                ps->play();
            } else if (s.action == Step::Stop) {
                ps->stop();
            } else {
                // Small steps, as frames would make them.
                for (float t = 0.0f; t < s.seconds - 1e-4f; t += 0.05f) {
                    ps->simulate(0.05f);
                }
            }
            EXPECT_EQ(ps->isPlaying(), s.playing) << c.name;
            EXPECT_EQ(!ps->particles().empty(), s.anyAlive) << c.name;
        }
    }
}

TEST_F(ParticleLogic, EmitsAtItsRateIntoTheCone) {
    ParticleSystem* ps = system(true);
    ps->coneAngle = 10.0f;
    ps->startSpeed = 2.0f;
    ps->startLifetime = 10.0f;
    ps->node().transform.setEulerAngles({0, 90, 0}); // forward = +x
    for (int i = 0; i < 20; ++i) {
        ps->simulate(0.05f);
    }
    EXPECT_NEAR(static_cast<float>(ps->particles().size()), 10.0f, 1.0f);
    for (const auto& p : ps->particles()) {
        EXPECT_LE(math::angle(p.velocity, {1, 0, 0}), 10.01f);
        EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f);
    }
}
