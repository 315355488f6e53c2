#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace app {

// A label with the app's version: "VERSION " and the version string.
class UIVersionText : public engine::Behaviour<UIVersionText> {
public:
    engine::ui::Text* versionText = nullptr;

    [[nodiscard]] static std::string label();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
