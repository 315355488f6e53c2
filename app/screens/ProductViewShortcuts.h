#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {
class Node;
}

namespace app {

class SnapSlider;
class UIProductViewScreen;

// The desktop's keys of the product view, each a shortcut of one of the control panel's switches (the key
// caps beside the switches name them; ? or F1 shows them all):
//   T tracking (or the sweep)   V satellite view   R radome      C components   A 3D view
//   M ship motion               1 2 3 sea state    S sweep       I idle mode    B background
//   P pointing chart
// A key acts like a tap on its switch, so that every binding the switch has runs; it first counts as the
// user's input (idle ends). What it did, or why it could do nothing for this product, is said in OnNotice
// and logged. Keys wait while the screen comes or goes, while it is not shown and while a text field has
// the focus. With trackOnOpen (`--view SKU --track`) each tracking antenna that is placed gets its
// tracking switched on through the panel, its dome open. The moments a script can wait for are logged: the
// fine solver taking over and the radio signal starting.
class ProductViewShortcuts : public engine::Behaviour<ProductViewShortcuts> {
public:
    bool trackOnOpen = false;
    // The shortcut list (? or F1); built with the screen.
    engine::Node* help = nullptr;

    engine::Event<ProductViewShortcuts, std::string> OnNotice;

    // What a key press does, also for tests.
    void press(char key);
    void toggleHelp();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void update() override;
    void lateUpdate() override;

    void onModelChanged(engine::Node* model);
    void notice(const std::string& text);
    [[nodiscard]] bool keysAllowed() const;
    // Flips a switch the product has; false (and nothing done) when its row is not shown.
    bool flip(SnapSlider* sw) const;
    void tracking();
    void satelliteView();
    void radome();
    void shipMotion();
    void seaState(float value);
    void sweep();

    engine::ScopedConnection mModelChanged;
    bool mPendingTrack = false;
    bool mFineLogged = false;
    bool mSignalLogged = false;
    // The sweep the user asked for with S, kept when idle ends (which stops the idle sweep).
    bool mSweepRequested = false;
};

} // namespace app
