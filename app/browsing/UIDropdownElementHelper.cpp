#include "app/browsing/UIDropdownElementHelper.h"

#include "app/browsing/UIProductModalView.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace app {

void UIDropdownElementHelper::Clicked() {
    engine::Log::info("Click!");
    if (modal != nullptr) {
        modal->OnProductSelected(index, false);
    }
}

void UIDropdownElementHelper::remapReferences(const engine::CloneMap& map) {
    map.remap(btn);
    map.remap(txfProductName);
    map.remap(modal);
}

} // namespace app
