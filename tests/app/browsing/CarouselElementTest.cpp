#include "app/screens/UIManager.h"
#include "app/shared/EventManager.h"
#include "engine/assets/ImageCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "tests/app/browsing/CarouselRig.h"

#include <fstream>

using namespace carouseltest;
using app::EventStatus;
using app::EventType;

namespace {

class CarouselElementTest : public CarouselRig {
protected:
    void writePicture(const std::string& name, int w, int h) {
        std::filesystem::create_directories(dataDir / "pictures512x512");
        auto png = ImageCodec::encodePng(Image::filled(w, h, 3, 10, 120, 200, 255));
        ASSERT_TRUE(png);
        std::ofstream(dataDir / "pictures512x512" / (name + ".png"), std::ios::binary) << *png;
    }
    void recordsLoaded() {
        app::EventManager::SendDataEvent(EventType::Data, EventStatus::Response, true, "");
    }
    float alphaOf(app::CarouselElement* e) { return e->image->color.a; }
};

} // namespace

TEST_F(CarouselElementTest, ElementsFindTheirProductsAndDimWhenUnavailable) {
    data->modelData = {record("A", "Alpha", 0), record("B", "Bravo", 1200), record("C", "Charlie", 0)};
    data->modelData[0].picturePath = "https://example.test/a.png";
    writePicture("Alpha", 1024, 512);
    buildWheel({"C", "A", "B"});
    frames(2);
    recordsLoaded();
    EXPECT_EQ(elements[0]->index, 2);
    EXPECT_EQ(elements[0]->textField->text, "Charlie");
    EXPECT_EQ(elements[1]->index, 0);
    frames(1); // the pictures are decoded in the next frame
    ASSERT_NE(elements[1]->image->texture, nullptr);
    EXPECT_EQ(elements[1]->image->texture->width(), 1024) << "the stored picture";
    EXPECT_EQ(elements[0]->image->texture, data->placeholderTexture) << "no picture path: the placeholder";
    EXPECT_FALSE(elements[0]->allowRotations) << "inert until a connectivity report arrives";

    // Offline: only the product whose archive is on the device stays bright.
    app::ConnectionChecker::SetConnectionStatus(true);
    app::ConnectionChecker::SetConnectionStatus(false);
    EXPECT_FLOAT_EQ(alphaOf(elements[0]), 0.3f);
    EXPECT_FLOAT_EQ(alphaOf(elements[1]), 0.3f);
    EXPECT_FLOAT_EQ(alphaOf(elements[2]), 1.0f);
    EXPECT_FLOAT_EQ(elements[0]->textField->color.a, 0.3f);
    app::ConnectionChecker::SetConnectionStatus(true);
    EXPECT_FLOAT_EQ(alphaOf(elements[0]), 1.0f);

    // The picture is fitted to its aspect at the end of the frame.
    frames(1);
    EXPECT_EQ(elements[1]->image->rectTransform()->rect().size(), Vec2(200, 100));
}

// A launch straight into a product view hides the wheel: its pictures wait on disk until it is shown.
TEST_F(CarouselElementTest, PicturesAreDecodedWhenTheWheelIsFirstShown) {
    data->modelData = {record("A", "Alpha", 1200)};
    data->modelData[0].picturePath = "https://example.test/a.png";
    writePicture("Alpha", 1024, 512);
    buildWheel({"A"});
    frames(2);
    camera->node().setActive(false);
    recordsLoaded();
    app::ConnectionChecker::SetConnectionStatus(true);
    frames(2);
    EXPECT_EQ(elements[0]->index, 0);
    EXPECT_EQ(elements[0]->image->texture, nullptr) << "decoded while the wheel was hidden";

    camera->node().setActive(true);
    frames(2);
    ASSERT_NE(elements[0]->image->texture, nullptr);
    EXPECT_EQ(elements[0]->image->texture->width(), 1024);
    EXPECT_EQ(elements[0]->image->rectTransform()->rect().size(), Vec2(200, 100)) << "fitted to its aspect";
}

TEST_F(CarouselElementTest, AnUnknownSkuIsLeftOffTheWheelAndABadPictureShowsThePlaceholder) {
    LogCapture log;
    data->modelData = {record("A", "Alpha"), record("B", "Bravo")};
    data->modelData[1].picturePath = "https://example.test/b.png";
    std::filesystem::create_directories(dataDir / "pictures512x512");
    std::ofstream(dataDir / "pictures512x512" / "Bravo.png") << "not a picture";
    buildWheel({"A", "ZZ", "B"});
    frames(2);
    recordsLoaded();
    frames(1);
    EXPECT_TRUE(elements[1]->skipped);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no product with the SKU ZZ"));
    EXPECT_EQ(picker->objectCount, 2) << "the wheel lays out the rest";
    EXPECT_EQ(elements[2]->image->texture, data->placeholderTexture);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "cannot be decoded"));

    // An empty catalogue leaves an empty wheel that does not turn or crash.
    data->modelData.clear();
    recordsLoaded();
    frames(5);
    EXPECT_EQ(picker->objectCount, 0);
}

TEST_F(CarouselElementTest, DepthFadesAndScalesTheElements) {
    data->modelData = {record("A", "Alpha", 1)};
    buildWheel({"A"});
    frames(2);
    recordsLoaded();
    app::ConnectionChecker::SetConnectionStatus(true);
    app::CarouselElement* e = elements[0];
    ASSERT_FLOAT_EQ(e->minDist, 13.0f);
    struct Case {
        float z;
        float alpha;
        float curveAt; // where the scale curve is read
    };
    const Case cases[] = {{11.0f, 1.0f, 0.25f}, {17.0f, 0.2f, 1.0f}, {15.0f, 0.6f, 0.75f}};
    const app::AnimationCurveManager* curves = app::AnimationCurveManager::Instance;
    for (const auto& c : cases) {
        picker->hasSelected = true; // the wheel stands still; the element is placed by hand
        e->node().transform.setPosition({0.0f, 0.0f, c.z});
        frames(1);
        EXPECT_NEAR(e->canvasGroup->alpha(), c.alpha, 1e-4f) << "at depth " << c.z;
        float expected = math::lerp(0.01f, 0.0075f, curves->CarouselScale.evaluate(c.curveAt));
        EXPECT_NEAR(e->node().transform.localScale().x, expected, 1e-6f) << "at depth " << c.z;
        EXPECT_TRUE(math::approxEqual(e->node().transform.rotation(), e->startRot));
    }
}

TEST_F(CarouselElementTest, ATapOpensTheProductAfterTheClickAnimation) {
    Node* hubNode = Node::create("Hub");
    auto* hub = hubNode->addComponent<app::UIManager>();
    data->modelData = {record("A", "Alpha", 1), record("B", "Bravo", 1)};
    buildWheel({"A", "B"});
    frames(2);
    recordsLoaded();
    app::ConnectionChecker::SetConnectionStatus(true);
    app::CarouselElement* e = elements[1];
    auto tap = [&](Vec2 down, Vec2 up) {
        Input::mouseMove(down);
        Input::mouseButton(mouse::PRIMARY, true);
        frames(1);
        e->onPointerPressed();
        Input::mouseMove(up);
        Input::mouseButton(mouse::PRIMARY, false);
        frames(1);
        e->onPointerReleased();
    };
    tap({100, 100}, {112, 100});
    EXPECT_FALSE(picker->hasSelected) << "12 pixels apart is a drag";
    hub->showingError = true;
    tap({100, 100}, {100, 100});
    EXPECT_FALSE(picker->hasSelected) << "ignored while the error panel is up";
    hub->showingError = false;

    LogCapture log;
    tap({100, 100}, {110, 100});
    EXPECT_TRUE(picker->hasSelected) << "10 pixels apart is a tap; the wheel freezes";
    tap({100, 100}, {100, 100});
    EXPECT_EQ(log.count(LogLevel::Info, "Carousel: selected B"), 1) << "a tap on a frozen wheel is ignored";
    int opened = 0;
    auto token = hub->OnProductViewOpened.add([&] { ++opened; });
    app.runFrames(17);
    EXPECT_EQ(opened, 0);
    app.runFrames(8);
    EXPECT_EQ(opened, 1) << "0.35 s after the tap";
    EXPECT_FALSE(picker->hasSelected);
    hub->OnProductViewOpened.remove(token);
}
