#pragma once

#include "engine/core/Component.h"

namespace app {

// The node that turns the satellite display; registered at creation.
class SatelliteSpinner : public engine::Behaviour<SatelliteSpinner> {
public:
    static inline engine::Node* Spinner = nullptr;

private:
    void awake() override { Spinner = &node(); }
    void onDestroy() override {
        if (Spinner == &node()) {
            Spinner = nullptr;
        }
    }
};

} // namespace app
