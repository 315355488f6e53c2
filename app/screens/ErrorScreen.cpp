#include "app/screens/ErrorScreen.h"

#include "engine/ui/Text.h"

namespace app {

void ErrorScreen::SetErrorMessage(const std::string& message, const std::string& header) {
    if (messageText != nullptr) {
        messageText->text = message;
    }
    if (headerText != nullptr) {
        headerText->text = header;
    }
}

void ErrorScreen::Dismiss() {
    OnDismiss.raise();
}

void ErrorScreen::remapReferences(const engine::CloneMap& map) {
    UIScreen::remapReferences(map);
    map.remap(messageText);
    map.remap(headerText);
}

} // namespace app
