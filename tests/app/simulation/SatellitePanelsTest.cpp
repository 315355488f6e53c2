// The satellite's panels and effects: the satellite and band info panels, the antenna/satellite badge, the
// ripples, the band chooser and the satellite's name label.

#include "app/simulation/NorthFinder.h"
#include "app/simulation/RippleEffect.h"
#include "app/simulation/SatelliteBandInfoWindow.h"
#include "app/simulation/SatelliteFrequencyBand.h"
#include "app/simulation/SatelliteInfoWindow.h"
#include "app/simulation/SatelliteScaler.h"
#include "app/simulation/SimulationScene.h"
#include "app/simulation/SwapImage.h"
#include "app/simulation/UIChooseSatellite.h"
#include "app/viewer/CameraManager.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/app/simulation/AntennaRig.h"

using namespace simtest;
using engine::Node;
namespace ui = engine::ui;

namespace {

ui::Text* label(Node* parent, const char* name) {
    Node* n = Node::create(name, parent);
    n->addComponent<ui::RectTransform>();
    return n->addComponent<ui::Text>();
}

class SatellitePanelsTest : public SimulationTest {};

} // namespace

TEST_F(SatellitePanelsTest, InfoPanelsWriteTheirFieldsAndTheBadgeSwaps) {
    Node* sat = Node::create("SatInfo");
    auto* info = sat->addComponent<app::SatelliteInfoWindow>();
    EXPECT_FALSE(sat->activeSelf()) << "hidden until the satellite view shows it";
    info->ServicesField = label(sat, "Services");
    info->NameField = label(sat, "Name");
    info->SetSatelliteInfo("Demo Orbital", "DemoSat 7E", "Geostationary",
                           {"Broadband", "Voice", "Television"});
    EXPECT_EQ(info->ServicesField->text, "Broadband,\nVoice,\nTelevision");
    EXPECT_EQ(info->NameField->text, "DemoSat 7E");

    Node* band = Node::create("BandInfo");
    band->setActive(false);
    auto* bandInfo = band->addComponent<app::SatelliteBandInfoWindow>();
    bandInfo->GHzField = label(band, "GHz");
    int shown = 0;
    auto conn = bandInfo->OnEnableThis.connect([&] { ++shown; });
    band->setActive(true);
    band->setActive(false);
    band->setActive(true);
    EXPECT_EQ(shown, 2);
    bandInfo->SetSatelliteInfo("Ku band", "12.5", "", "", "");
    EXPECT_EQ(bandInfo->GHzField->text, " 12.5");

    Node* badge = Node::create("Badge");
    auto* swap = badge->addComponent<app::SwapImage>();
    swap->AntImage = Node::create("Antenna", badge);
    swap->SatImage = Node::create("Satellite", badge);
    swap->bgImg = Node::create("Disc", badge)->addComponent<ui::Image>();
    swap->txt = label(badge, "Text");
    swap->AntColor = {1, 0, 0, 1};
    swap->SatColor = {0, 0, 1, 1};
    for (bool ant : {true, false}) {
        swap->SwapSat(ant);
        EXPECT_EQ(swap->AntImage->activeSelf(), ant);
        EXPECT_EQ(swap->SatImage->activeSelf(), !ant);
        EXPECT_EQ(swap->txt->text, ant ? "Antenna" : "Satellite");
        EXPECT_EQ(swap->bgImg->color, ant ? swap->AntColor : swap->SatColor);
    }
}

// With the defaults, rings grow from the parent's width to twice it in two seconds, fading along the curve,
// one starting about every 0.67 s; showing the element again starts a new set in place of the old one.
TEST_F(SatellitePanelsTest, RipplesGrowFromBehindTheirElementOneAfterTheOther) {
    Node* parent = Node::create("Icon");
    parent->addComponent<ui::RectTransform>()->setSizeDelta({100, 100});
    Node* holder = Node::create("Templates", parent);
    holder->setActive(false);
    Node* ring = Node::create("Ring", holder);
    ring->addComponent<ui::RectTransform>();
    ring->addComponent<ui::Image>();
    Node* effectNode = Node::create("Ripples", parent);
    effectNode->setActive(false);
    effectNode->addComponent<ui::RectTransform>();
    auto* ripples = effectNode->addComponent<app::RippleEffect>();
    ripples->rippleTemplate = ring;
    ripples->startClr = {0, 0, 1, 0};
    ripples->fadeCurve = engine::Curve::linear(0.0f, 1.0f, 1.0f, 0.0f);
    effectNode->setActive(true);
    ASSERT_EQ(ripples->ripples.size(), 3u);
    EXPECT_EQ(ripples->maxSize, 200.0f);
    EXPECT_EQ(ripples->rippleStartTimers, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f}));
    auto size = [&](int i) { return ripples->ripples[static_cast<std::size_t>(i)]->sizeDelta().x; };
    frames(30); // half a second: the first has grown a quarter of the way, the others wait
    EXPECT_NEAR(size(0), 125.0f, 2.0f);
    EXPECT_EQ(size(1), 100.0f);
    frames(12); // 0.7 s: the second has started
    EXPECT_GT(size(1), 100.0f);
    EXPECT_EQ(size(2), 100.0f);
    frames(80); // past two seconds the first starts over
    EXPECT_LT(size(0), 130.0f);
    EXPECT_GT(size(2), 100.0f);
    auto alpha = ripples->ripples[0]->getComponent<ui::Image>()->color.a;
    EXPECT_GT(alpha, 0.5f) << "a young ring is nearly opaque";

    std::vector<ui::RectTransform*> old = ripples->ripples;
    effectNode->setActive(false);
    effectNode->setActive(true);
    frames(1);
    EXPECT_EQ(ripples->ripples.size(), 3u);
    EXPECT_EQ(effectNode->childCount(), 3u) << "the last showing's rings are gone";
}

// The chooser of a Ku/Ka antenna: a stop per band, named after the band satellites; choosing one aims the
// antenna at it, colours the signal for it and fills the band panel from the band's row.
TEST_F(SatellitePanelsTest, TheBandChooserAimsAtTheChosenBandAndDescribesIt) {
    app::addSimulationNodes(*scene);
    AntennaOptions options;
    options.ownTarget = false;
    options.decorate = [](Node& ship) {
        auto* bands = ship.addComponent<app::SatelliteFrequencyBand>();
        bands->KuBand = true;
        bands->KaBand = true;
        bands->particleColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    };
    AntennaRig rig(*scene, options);
    frames(1);
    app::SatelliteTarget* targets = app::SatelliteTarget::Instance();
    ASSERT_NE(targets, nullptr);
    targets->SetSatelliteTargets(app::SatelliteFrequencyBand::Instance->bands);
    ASSERT_EQ(targets->availableSatelliteTargets.size(), 2u);

    Node* bandPanel = Node::create("BandInfo");
    auto* window = bandPanel->addComponent<app::SatelliteBandInfoWindow>();
    window->BandNameField = label(bandPanel, "Band");
    window->GHzField = label(bandPanel, "GHz");
    Node* row = Node::create("Chooser");
    row->setActive(false);
    Node* sliderNode = Node::create("Slider", row);
    auto* sliderRect = sliderNode->addComponent<ui::RectTransform>();
    auto* slider = sliderNode->addComponent<ui::Slider>();
    auto* chooser = row->addComponent<app::UIChooseSatellite>();
    chooser->sliderRect = sliderRect;
    chooser->slider = slider;
    chooser->satelliteBandInfoWindow = window;
    for (int i = 0; i < 6; ++i) {
        chooser->names.push_back(label(sliderNode, "Name"));
    }
    chooser->Ku = {"Ku",
                   "Ku band",
                   "12\xE2\x80\x93"
                   "18 GHz",
                   "",
                   "",
                   ""};
    chooser->Ka = {"Ka",
                   "Ka band",
                   "26.5\xE2\x80\x93"
                   "40 GHz",
                   "",
                   "",
                   ""};
    // The product view fills the card for a new antenna's first band while the chooser's row may not
    // have been shown (nor woken) yet.
    chooser->SetSatelliteInfo("Ka");
    EXPECT_EQ(window->BandNameField->text, "Ka band");
    row->setActive(true);

    EXPECT_EQ(chooser->amountOfValues, 2);
    EXPECT_EQ(sliderRect->sizeDelta().x, 40.0f * 3.0f);
    EXPECT_EQ(slider->maxValue(), 1.0f);
    EXPECT_EQ(chooser->names[0]->text, "Ku");
    EXPECT_EQ(chooser->names[1]->text, "Ka");
    EXPECT_FALSE(chooser->names[2]->node().activeSelf()) << "no stop for a band the antenna lacks";
    EXPECT_EQ(window->BandNameField->text, "Ku band");
    EXPECT_EQ(rig.ikBase->target, targets->availableSatelliteTargets[0]);

    slider->setValue(1.0f);
    EXPECT_EQ(rig.ikBase->target, targets->availableSatelliteTargets[1]);
    EXPECT_EQ(rig.aim->mySatelliteTarget, targets->availableSatelliteTargets[1]->transform.position());
    EXPECT_EQ(window->BandNameField->text, "Ka band");
    EXPECT_EQ(window->GHzField->text, " 26.5\xE2\x80\x93"
                                      "40 GHz");

    // Closed by the user, the band panel comes back with the next choice.
    chooser->CloseWindow();
    bandPanel->setActive(false);
    slider->setValue(0.0f);
    EXPECT_TRUE(bandPanel->activeSelf());
    EXPECT_EQ(window->BandNameField->text, "Ku band");

    // A band list that enables no band leaves nothing to aim at: the antenna keeps the default target.
    targets->SetSatelliteTargets({false, false, false, false, false, false});
    ASSERT_EQ(rig.ikBase->target, app::SatelliteTarget::Target);
    row->setActive(false);
    row->setActive(true);
    EXPECT_EQ(chooser->amountOfValues, 0);
    EXPECT_EQ(rig.ikBase->target, app::SatelliteTarget::Target);
}
