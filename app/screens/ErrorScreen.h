#pragma once

#include "app/shared/UIScreen.h"
#include "engine/core/Event.h"
#include "engine/ui/UIBehaviour.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace app {

// The modal error panel: a header and a message, and a button that dismisses it.
class ErrorScreen : public engine::ui::UIBehaviour<ErrorScreen, UIScreen> {
public:
    engine::ui::Text* messageText = nullptr;
    engine::ui::Text* headerText = nullptr;

    // The navigation hub listens and hides the error (its HideError).
    engine::Event<ErrorScreen> OnDismiss;

    void SetErrorMessage(const std::string& message, const std::string& header);
    // Bound to the panel's button.
    void Dismiss();

    void remapReferences(const engine::CloneMap& map) override;
};

} // namespace app
