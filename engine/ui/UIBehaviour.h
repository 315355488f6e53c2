#pragma once

#include "engine/core/Component.h"

#include <memory>

namespace engine::ui {

// Gives a concrete UI component clone() when it derives from an abstract UI base (Graphic, Selectable,
// LayoutGroup) rather than from Component directly.
template <class Derived, class Base> class UIBehaviour : public Base {
public:
    using Base::Base;
    [[nodiscard]] std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine::ui
