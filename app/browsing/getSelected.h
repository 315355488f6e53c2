#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Text;
}

namespace app {

class CarouselPicker;

// A label with the name of the carousel's selected element.
class getSelected : public engine::Behaviour<getSelected> {
public:
    CarouselPicker* picker = nullptr;

    void UpdateText();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;

    engine::ui::Text* mLabel = nullptr;
    engine::ScopedConnection mChanged;
    engine::ScopedConnection mData;
};

} // namespace app
