#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace engine {
class Node;
namespace ui {
class Button;
class CanvasGroup;
class RectTransform;
} // namespace ui
} // namespace engine

namespace app {

class ARManager;
class ARPlacementAssistent;
class ARSatelliteModelManager;

// The AR status overlay: tells the user what to do next (find a floor, place the model, turn, move and
// zoom it) and holds the reset button, which works only while the model stands on the floor.
class UIARStatusVisualizer : public engine::Behaviour<UIARStatusVisualizer> {
public:
    // AR references.
    ARManager* arManager = nullptr;
    ARSatelliteModelManager* arModelManager = nullptr;
    // UI references: the three hint boxes.
    engine::ui::RectTransform* searchForPlane = nullptr;
    engine::ui::RectTransform* placeModel = nullptr;
    engine::ui::RectTransform* scaleViewer = nullptr;
    engine::ui::Button* resetPositionBtn = nullptr;
    // Device specific set-up: hint boxes for one layout only.
    std::vector<engine::Node*> infoBoxesTablet;
    std::vector<engine::Node*> infoBoxesMobile;
    // What belongs to the orbit view only, hidden while in AR: the gesture caption, which says what the
    // mouse does to the orbit camera (the overlay's own caption names the keys that move the device), and
    // the name strip, which would stand over the overlay's reset button and caption.
    std::vector<engine::Node*> orbitOnly;

    // The overlay's alpha while it is shown.
    static constexpr float SHOWN_ALPHA = 0.8f;
    // Where the reset button sits above the bottom on the phone layout.
    static constexpr float PHONE_RESET_Y = 160.0f;

    [[nodiscard]] bool InARView() const { return mInARView; }
    [[nodiscard]] bool ArPlaneFound() const { return mArPlaneFound; }
    [[nodiscard]] bool ArModelPlaced() const { return mArModelPlaced; }
    void setInARView(bool value);
    void setArPlaneFound(bool value);
    void setArModelPlaced(bool value);

    void SetupUI(bool isMobileLayout);
    void UpdateUI();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;
    void showGroup(bool shown);
    // A changed value is stored and shown; an unchanged one does nothing.
    void setFlag(bool& flag, bool value);

    engine::ui::CanvasGroup* group = nullptr;
    ARPlacementAssistent* arModelAssist = nullptr;
    bool mInARView = false;
    bool mArPlaneFound = false;
    bool mArModelPlaced = false;
    engine::ScopedConnection mToggle, mFound, mLost, mPlaced, mAvailable, mReset;
};

} // namespace app
