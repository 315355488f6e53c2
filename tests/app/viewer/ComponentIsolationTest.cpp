// Component isolation: a model's markers and their labels, choosing a label (the info window, the
// see-through parts, a part's own isolation and the camera's framing of it), leaving it, and the model going
// while a part is chosen.

#include "app/viewer/ComponentInfo.h"
#include "app/viewer/ComponentView.h"
#include "app/viewer/IsolationObject.h"
#include "app/viewer/IsolationObjectScreenSizeAdapter.h"
#include "app/viewer/UIComponentInfo.h"
#include "app/viewer/UIComponentManager.h"
#include "app/viewer/UIInfoComponentWindow.h"
#include "engine/assets/Material.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/app/viewer/ViewerRig.h"

using namespace viewertest;
using engine::Node;
using engine::Vec3;
namespace ui = engine::ui;

namespace {

// Each call makes a separate object, and the tests compare materials by pointer, so two materials
// are equal here just when they are the same object.
std::shared_ptr<engine::Material> material(const char* name) {
    return std::make_shared<engine::Material>(name);
}

// A two-part rack unit like the demo catalogue's: a case and a control board inside it, each with its
// own material, the board isolatable into a hull with a note; three markers (the case, the board and the
// connectors, which name the case again under another node of the same name).
struct UnitModel {
    // The node and component pointers own nothing: the scene tree does, and destroying root leaves
    // them dangling. The materials are shared pointers and stay valid, so a look can be compared
    // with them as long as the model's nodes live.
    Node* root = nullptr;
    Node* unit = nullptr;
    Node* casing = nullptr;
    Node* board = nullptr;
    Node* hull = nullptr;
    Node* note = nullptr;
    Node* markers = nullptr;
    app::ComponentView* view = nullptr;
    app::IsolationObject* boardIsolation = nullptr;
    // In the order the markers are made: 0 is the case, 1 the control board, 2 the rear
    // connectors. The tests rely on these positions.
    std::vector<app::ComponentInfo*> infos;
    std::shared_ptr<engine::Material> caseMat = material("Case");
    std::shared_ptr<engine::Material> boardMat = material("Board");
    std::shared_ptr<engine::Material> dark = material("SeeThroughDark");
    std::shared_ptr<engine::Material> light = material("SeeThroughLight");

    // The tree is built detached and handed to its parent as the last step. The components
    // therefore come to life with their references filled in, and not halfway through the
    // construction.
    explicit UnitModel(Node* parent) {
        auto detached = Node::createDetached("Unit2U");
        root = detached.get();
        auto* rootIso = root->addComponent<app::IsolationObject>();
        rootIso->isRoot = true;
        rootIso->orbitDistance = 1.2f;
        unit = Node::create("Unit", root);
        casing = Node::create("Case", unit);
        // The case has two material slots where the board has one, so making parts see-through and
        // restoring them has to cope with a list as well as a single material.
        casing->addComponent<engine::MeshRenderer>()->setSharedMaterials({caseMat, caseMat});
        board = Node::create("Board", unit);
        // The offset from the unit's origin makes a restored position recognisable: after the
        // board has been in the hull and come back, its local x must be 0.1 again.
        board->transform.setLocalPosition({0.1f, 0.0f, 0.0f});
        board->addComponent<engine::MeshRenderer>()->setSharedMaterial(boardMat);
        hull = Node::create("IsolationHull", root);
        Node* info = Node::create("IsolationInfo", root);
        note = Node::create("BoardNote", info);
        boardIsolation = board->addComponent<app::IsolationObject>();
        boardIsolation->isolateTransforms = {board};
        boardIsolation->infoObjects = {note};
        boardIsolation->isolationInfo = info;
        boardIsolation->isolationHull = hull;
        boardIsolation->orbitDistance = 0.45f;
        boardIsolation->orbitCenter = {0.1f, 0.0f, 0.0f};
        markers = Node::create("ComponentMarkers", root);
        auto marker = [&](const char* name, const char* title, std::vector<Node*> opaque) {
            Node* m = Node::create(name, markers);
            auto* c = m->addComponent<app::ComponentInfo>();
            c->componentName = title;
            c->componentInformation = {std::string(title) + " one", std::string(title) + " two"};
            c->componentIsolations = std::move(opaque);
            infos.push_back(c);
        };
        // This node has no renderer and just shares its name with the real case. It is the one
        // given to the case's marker, so the case can stay opaque only if parts are matched by
        // name. It is also a fourth child of the markers node, but without a ComponentInfo it gets
        // no label.
        Node* caseAgain = Node::create("Case", markers); // a node of the same name elsewhere
        marker("CaseMarker", "Case", {caseAgain});
        marker("BoardMarker", "Control board", {board});
        marker("ConnectorMarker", "Rear connectors", {});
        view = root->addComponent<app::ComponentView>();
        view->parent = markers;
        // These are the parts that may turn see-through. Choosing a marker leaves opaque those
        // named in the marker's own list and changes the others.
        view->componentIsolations = {casing, board};
        view->transparentMatDark = dark;
        view->transparentMatLight = light;
        parent->adopt(std::move(detached));
    }

    [[nodiscard]] std::shared_ptr<engine::Material> caseLook() const {
        return casing->getComponent<engine::MeshRenderer>()->sharedMaterial();
    }
    [[nodiscard]] std::shared_ptr<engine::Material> boardLook() const {
        return board->getComponent<engine::MeshRenderer>()->sharedMaterial();
    }
};

class ComponentIsolationTest : public ViewerTest {
protected:
    Node* canvasNode = Node::create("LabelCanvas");
    app::UIComponentManager* manager = nullptr;
    Node* window = nullptr;
    app::UIInfoComponentWindow* windowPart = nullptr;

    ComponentIsolationTest() {
        canvasNode->addComponent<ui::RectTransform>();
        auto* canvas = canvasNode->addComponent<ui::Canvas>();
        Node* templates = Node::create("Templates", canvasNode);
        // The label is a template the manager makes its labels from. Under an inactive parent it
        // does not show up as a label itself.
        templates->setActive(false);
        Node* label = Node::create("Label", templates);
        label->addComponent<ui::RectTransform>();
        auto* info = label->addComponent<app::UIComponentInfo>();
        info->group = label->addComponent<ui::CanvasGroup>();
        Node* pill = Node::create("Pill", label);
        info->pill = pill->addComponent<ui::RectTransform>();
        info->pill->setSizeDelta({80, 28});
        info->toggle = pill->addComponent<ui::Toggle>();
        info->caption = Node::create("Caption", pill)->addComponent<ui::Text>();

        window = Node::create("ComponentInfo", canvasNode);
        window->addComponent<ui::RectTransform>();
        windowPart = window->addComponent<app::UIInfoComponentWindow>();
        for (const char* part : {"Title", "Body"}) {
            Node::create(part, window)->addComponent<ui::RectTransform>();
        }
        windowPart->SatellitePartField = window->find("Title")->addComponent<ui::Text>();
        windowPart->BulletTextField = window->find("Body")->addComponent<ui::Text>();
        window->setActive(false);

        Node* holder = Node::create("Labels", canvasNode);
        // The holder stays inactive until the manager has its template, canvas, window, camera and
        // background feed, since the manager may use them as soon as it comes to life.
        holder->setActive(false);
        holder->addComponent<ui::RectTransform>();
        // A toggle group normally keeps one toggle on; this lets the chosen label be switched off
        // again, leaving nothing chosen.
        holder->addComponent<ui::ToggleGroup>()->allowSwitchOff = true;
        manager = holder->addComponent<app::UIComponentManager>();
        manager->infoComponentTemplate = label;
        manager->myCanvas = canvas;
        manager->modalWindow = window;
        manager->orbitCamera = camera;
        manager->background = {&surroundings->backgroundChanges, &surroundings->background};
        holder->setActive(true);
        engine::ui::LayoutSystem::layoutCanvas(*canvas, {SCREEN_W, SCREEN_H});
    }

    // Places the model as the model manager does, and lets the camera settle on it.
    UnitModel place() {
        // ActiveModel must be set first, because ShowSatellite(nullptr) announces whatever model
        // is active at that moment. Returning the unit by value is fine, as it holds just pointers
        // into the tree and shared materials.
        UnitModel unit(models->modelParent);
        models->ActiveModel = unit.root;
        models->ShowSatellite(nullptr); // announces the active model
        settle();
        return unit;
    }

    app::UIComponentInfo* label(app::ComponentInfo* info) const {
        // Looked up with find because the map's index operator would insert an empty entry for an
        // unknown marker, and several tests check that the map is empty. A marker without a label
        // gives null.
        auto it = manager->uiInfoComponents.find(info);
        return it != manager->uiInfoComponents.end() ? it->second : nullptr;
    }
};

} // namespace

TEST_F(ComponentIsolationTest, MarkersComeWithTheComponentViewAndTheirLabelsGoWithThem) {
    UnitModel unit = place();
    for (Node* m : unit.markers->children()) {
        EXPECT_FALSE(m->activeSelf()) << "markers start hidden";
    }
    EXPECT_TRUE(manager->uiInfoComponents.empty());
    int changes = 0;
    auto conn = manager->OnLabelsChanged.connect([&] { ++changes; });

    // The signal fires once for each label, so three markers give three changes. The labels keep
    // the order of the markers, and each node takes its component's name as its own.
    unit.view->ToggleComponents(true);
    ASSERT_EQ(manager->labels().size(), 3u);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(manager->labels()[1]->node().name, "Control board");
    EXPECT_EQ(manager->labels()[1]->caption->text, "Control board");

    unit.view->ToggleComponents(false);
    EXPECT_TRUE(manager->uiInfoComponents.empty());
    EXPECT_EQ(surroundings->componentViewOffs, 3)
        << "each marker that goes switches the product view's switch off";
}

// Choosing a label: the window with its texts, the others see-through (dark on the grey background, light
// on the white one, redrawn when it changes), and the part's own isolation with the camera on its framing.
// Choosing another restores the first; choosing none restores everything and the model's framing.
TEST_F(ComponentIsolationTest, ChoosingALabelIsolatesItsPartAndLeavingRestoresEverything) {
    UnitModel unit = place();
    const float modelDistance = cameraDistance();
    unit.view->ToggleComponents(true);
    std::vector<app::ComponentInfo*> chosen;
    auto conn = manager->OnChosen.connect([&](app::ComponentInfo* i) { chosen.push_back(i); });

    // The background is still grey, so the board turns into the dark see-through material. The
    // case's marker names no part with an isolation of its own, so the model stays in place and
    // isolation() is null.
    manager->Choose(unit.infos[0]); // the case: no isolation of its own
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(windowPart->SatellitePartField->text, "Case");
    EXPECT_EQ(windowPart->BulletTextField->text, "\xE2\x80\xA2 Case one\n\n\xE2\x80\xA2 Case two\n");
    EXPECT_EQ(unit.caseLook(), unit.caseMat) << "matched by name: another node called Case keeps it opaque";
    EXPECT_EQ(unit.boardLook(), unit.dark);
    EXPECT_EQ(manager->isolation(), nullptr);
    // The stored colour is changed before the signal is raised, so that whoever reads the feed's
    // value and whoever uses the signal's argument get the same answer.
    surroundings->background = app::BackgroundColor::White;
    surroundings->backgroundChanges.raise(app::BackgroundColor::White);
    EXPECT_EQ(unit.boardLook(), unit.light);

    // The first choice is undone before the second takes effect, which is why a null comes between
    // the two in the recorded list. The case turns see-through in the light material, as the
    // background is white by now. The board moves into the hull, which sits beside the unit, so it
    // stays visible when the unit is hidden.
    manager->Choose(unit.infos[1]); // the board: isolated into its hull
    EXPECT_EQ(label(unit.infos[0])->isOn(), false);
    EXPECT_EQ(unit.caseLook(), unit.light);
    EXPECT_EQ(unit.boardLook(), unit.boardMat);
    EXPECT_EQ(manager->isolation(), unit.boardIsolation);
    EXPECT_EQ(unit.board->parent(), unit.hull);
    EXPECT_TRUE(unit.hull->activeSelf());
    EXPECT_TRUE(unit.note->activeSelf());
    EXPECT_FALSE(unit.unit->activeSelf()) << "the rest of the model beside the hull hides";
    EXPECT_TRUE(unit.markers->activeSelf()) << "the markers stay, and with them the way out";
    EXPECT_EQ(windowPart->SatellitePartField->text, "Control board");
    settle();
    EXPECT_NEAR(cameraDistance(), 0.45f, 0.01f) << "the camera frames the part";

    // Choosing the part that is already chosen means choosing none. The board goes back under the
    // unit with its old local position, and the renderers get their own materials back.
    manager->Choose(unit.infos[1]); // again: none
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(unit.board->parent(), unit.unit);
    EXPECT_NEAR(unit.board->transform.localPosition().x, 0.1f, 1e-5f);
    EXPECT_FALSE(unit.hull->activeSelf());
    EXPECT_FALSE(unit.note->activeSelf());
    EXPECT_TRUE(unit.unit->activeSelf());
    EXPECT_EQ(unit.caseLook(), unit.caseMat);
    EXPECT_EQ(unit.boardLook(), unit.boardMat);
    EXPECT_FALSE(unit.view->myIsosRefs.has_value());
    settle();
    EXPECT_NEAR(cameraDistance(), modelDistance, 0.01f) << "back to the model's framing";
    EXPECT_EQ(chosen, (std::vector<app::ComponentInfo*>{unit.infos[0], nullptr, unit.infos[1], nullptr}));

    // With nothing chosen a new background changes nothing.
    surroundings->backgroundChanges.raise(app::BackgroundColor::Grey);
    EXPECT_EQ(unit.boardLook(), unit.boardMat);
}

TEST_F(ComponentIsolationTest, SwitchingTheComponentViewOffWhileAPartIsIsolatedRestoresIt) {
    UnitModel unit = place();
    unit.view->ToggleComponents(true);
    manager->Choose(unit.infos[1]);
    ASSERT_EQ(unit.board->parent(), unit.hull);
    // Nobody calls Choose here: the labels disappear with their markers, and the departure of the
    // chosen one must undo the isolation. Otherwise the board would stay in the hull and the unit
    // hidden.
    unit.view->ToggleComponents(false);
    EXPECT_TRUE(manager->uiInfoComponents.empty());
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(unit.board->parent(), unit.unit);
    EXPECT_TRUE(unit.unit->activeSelf());
    EXPECT_EQ(unit.caseLook(), unit.caseMat);
    EXPECT_EQ(manager->isolation(), nullptr);
}

// The model goes while its board is isolated and the next model comes: nothing of the old one is touched or
// kept, and the camera frames the new model, not the default framing the old isolation would leave.
TEST_F(ComponentIsolationTest, AModelThatGoesWhileIsolatedLeavesNoStateBehind) {
    UnitModel first = place();
    first.view->ToggleComponents(true);
    manager->Choose(first.infos[1]);
    // The choice is still active when its nodes are destroyed. After this the pointers in first
    // are dead, so the checks look at the manager and the window alone. The manager must drop its
    // references without restoring anything, because the parts it would restore are gone.
    Node::destroy(first.root);
    frames(1);
    EXPECT_TRUE(manager->uiInfoComponents.empty());
    EXPECT_EQ(manager->isolation(), nullptr);
    EXPECT_EQ(manager->lastToggle, nullptr);
    EXPECT_FALSE(window->activeSelf());

    UnitModel second = place();
    // The distance 1.2 comes from the new model's root isolation.
    EXPECT_NEAR(cameraDistance(), 1.2f, 0.01f);
    second.view->ToggleComponents(true);
    EXPECT_EQ(manager->labels().size(), 3u);
    manager->Choose(second.infos[0]);
    EXPECT_EQ(second.boardLook(), second.dark);
}

TEST_F(ComponentIsolationTest, TheChosenLabelIsDrawnOnTopAndNearerOnesAboveFartherOnes) {
    UnitModel unit = place();
    // Markers at three depths in front of the camera.
    const Vec3 eye = camera->transform().position();
    const Vec3 forward = camera->transform().forward();
    // The case is placed 0.5 in front of the camera, the board 1.0 and the connectors 1.5. The
    // children of the manager's node are drawn in order, later ones on top, so the farthest comes
    // first: connectors, board, case.
    for (int i = 0; i < 3; ++i) {
        unit.infos[static_cast<std::size_t>(i)]->node().transform.setPosition(
            eye + forward * (0.5f + 0.5f * static_cast<float>(i)));
    }
    unit.view->ToggleComponents(true);
    frames(2);
    auto order = [&] {
        std::vector<std::string> names;
        for (Node* n : manager->node().children()) {
            names.push_back(n->name);
        }
        return names;
    };
    EXPECT_EQ(order(), (std::vector<std::string>{"Rear connectors", "Control board", "Case"}));
    // By depth alone the connectors would stay at the front of the list and be covered by the
    // others; being chosen moves them to the end.
    manager->Choose(unit.infos[2]); // the farthest
    frames(2);
    EXPECT_EQ(order().back(), "Rear connectors");
}

TEST_F(ComponentIsolationTest, TheScreenSizeAdapterGivesThePhoneItsOwnFraming) {
    for (bool phone : {false, true}) {
        surroundings->phone = phone;
        auto detached = Node::createDetached("Small");
        auto* iso = detached->addComponent<app::IsolationObject>();
        iso->isRoot = true;
        auto* adapter = detached->addComponent<app::IsolationObjectScreenSizeAdapter>();
        adapter->isoObject = iso;
        adapter->orbitDistanceTablet = 2.0f;
        adapter->orbitDistanceMobile = 2.6f;
        adapter->orbitXYMobile = {205, 22};
        adapter->orbitXYTablet = {215, 18};
        // Adopting the node wakes the adapter, which copies the distance and angles for the
        // current layout into the isolation object at once. No frame runs before the checks, so a
        // framing that starts right after placement would find the right values: 2.6 and 22 on the
        // phone, 2.0 and 18 on the tablet.
        Node* placed = models->modelParent->adopt(std::move(detached));
        EXPECT_EQ(iso->orbitDistance, phone ? 2.6f : 2.0f);
        EXPECT_EQ(iso->orbitXY.y, phone ? 22.0f : 18.0f);
        Node::destroy(placed);
        frames(1);
    }
}

// Long and empty texts: the window grows with its text up to its height and scrolls beyond it; an empty
// name and no bullet points still say something.
TEST_F(ComponentIsolationTest, TheInfoWindowWrapsGrowsAndScrollsAndCopesWithNothingToSay) {
    window->setActive(true);
    auto* rt = window->getComponent<ui::RectTransform>();
    rt->setSizeDelta({300, 100});
    Node* viewport = Node::create("Scroll", window);
    viewport->addComponent<ui::RectTransform>()->stretch(0, 0, 0, 56);
    auto* scroll = viewport->addComponent<ui::ScrollRect>();
    Node* content = Node::create("Content", viewport);
    auto* contentRect = content->addComponent<ui::RectTransform>();
    // Anchored to the top edge across the full width, with the pivot at the top, so a taller
    // content grows downwards and its first line stays put. The body text is set up the same way.
    contentRect->setAnchors({0, 1}, {1, 1});
    contentRect->setPivot({0.5f, 1});
    contentRect->setSizeDelta({0, 10});
    contentRect->setAnchoredPosition({0, 0});
    scroll->content = contentRect;
    windowPart->BulletTextField->node().setParent(content, false);
    auto* body = windowPart->BulletTextField->getComponent<ui::RectTransform>();
    body->setAnchors({0, 1}, {1, 1});
    body->setPivot({0.5f, 1});
    // With stretched anchors the width here is relative to the parent: -32 makes the body 300 - 32
    // = 268 wide, the width its text must wrap at.
    body->setSizeDelta({-32, 10});
    body->setAnchoredPosition({0, 0});
    windowPart->BulletTextField->wrap = true;
    windowPart->BulletTextField->fontSize = 16;
    windowPart->scroll = scroll;
    windowPart->content = contentRect;
    windowPart->maxHeight = 240.0f;

    windowPart->SetSatelliteInfo("Short", {"One line"});
    const float small = rt->size().y;
    EXPECT_LT(small, 240.0f);
    EXPECT_FALSE(scroll->vertical) << "all of it shows: nothing to scroll";

    // Two kinds of long text: 600 characters without a space, which can't be broken between words,
    // and 120 short words that can. Both must fit the width while the height goes past the limit
    // of 240.
    const std::string longPoint(600, 'x');
    std::string words;
    for (int i = 0; i < 120; ++i) {
        words += "word ";
    }
    windowPart->SetSatelliteInfo(std::string(200, 'N'), {words, longPoint, words});
    EXPECT_EQ(rt->size().y, 240.0f) << "no taller than its height";
    EXPECT_TRUE(scroll->vertical);
    EXPECT_GT(body->size().y, 240.0f);
    EXPECT_EQ(body->size().x, 300.0f - 32.0f) << "wrapped at the window's width";
    EXPECT_EQ(windowPart->SatellitePartField->overflow, ui::TextOverflow::Ellipsis);

    // The window stands at its full height from the long text, so this also checks that it shrinks
    // again: it may be at most 1 unit taller than with a single line.
    windowPart->SetSatelliteInfo("", {});
    EXPECT_EQ(windowPart->SatellitePartField->text, "Component");
    EXPECT_EQ(windowPart->BulletTextField->text, windowPart->emptyText);
    EXPECT_LE(rt->size().y, small + 1.0f);
}
