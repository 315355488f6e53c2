/*
 * Runs the placing function on layout changes while enabled, and compares version numbers to find
 * changes missed while disabled.
 */
#include "app/theme/UILayoutRule.h"

namespace app {

void UILayoutRule::Apply() {
    UILayoutManager* manager = UILayoutManager::of(node());
    // Recorded even when apply is empty, so a function assigned later needs its own Apply() call.
    mAppliedVersion = manager != nullptr ? manager->layoutVersion() : -1;
    if (apply) {
        apply(node(), UILayoutManager::layoutFor(node()));
    }
}

void UILayoutRule::onEnable() {
    UILayoutManager* manager = UILayoutManager::of(node());
    if (manager == nullptr) {
        return;
    }
    mChanged = manager->OnLayoutChanged.connect(this, &UILayoutRule::changed);
    if (manager->layoutVersion() != mAppliedVersion) {
        Apply();
    }
}

void UILayoutRule::onDisable() {
    mChanged.disconnect();
}

void UILayoutRule::changed() {
    Apply();
}

} // namespace app
