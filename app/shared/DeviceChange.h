#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Published.h"

namespace app {

// The orientation watcher: announces when the device turns between portrait and landscape. Lying flat
// (face up or down) or an unknown orientation changes nothing.
class DeviceChange : public engine::Behaviour<DeviceChange> {
public:
    // The first one wins; a later one removes its own node.
    static inline engine::Published<DeviceChange, engine::Wins::First> Instance;

    bool portrait = true;
    engine::Event<DeviceChange> OnOrientationChanged;

    // Announces an orientation change although the device did not turn, so that every layout listener
    // lays its element out again (the hub's ForceOrientationChange, the product list when it opens).
    void ForceOrientationChange();

private:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};

} // namespace app
