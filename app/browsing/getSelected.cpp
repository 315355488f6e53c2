#include "app/browsing/getSelected.h"

#include "app/browsing/CarouselElement.h"
#include "app/browsing/CarouselPicker.h"
#include "app/shared/EventManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace app {

void getSelected::start() {
    mLabel = getComponent<engine::ui::Text>();
    if (picker != nullptr) {
        mChanged = picker->OnSelectedObjectChange.connect(this, &getSelected::UpdateText);
    }
    // The names arrive with the records, after the wheel's first selection.
    mData = EventManager::OnDataStatusEvent.connect(
        [this](EventType type, EventStatus, bool, const std::string&) {
            if (type == EventType::Data) {
                UpdateText();
            }
        });
    UpdateText();
}

void getSelected::UpdateText() {
    if (mLabel == nullptr || picker == nullptr) {
        return;
    }
    // The element's own name label carries the product's name once the records are loaded.
    engine::Node* selected = picker->objectCount > 0 ? picker->getSelectedObject() : nullptr;
    if (selected == nullptr) {
        mLabel->text.clear();
        return;
    }
    auto* element = selected->getComponent<CarouselElement>();
    engine::ui::Text* name = element != nullptr ? element->textField : nullptr;
    if (name == nullptr) {
        name = selected->getComponentInChildren<engine::ui::Text>(true);
    }
    mLabel->text = name != nullptr ? name->text : selected->name;
}

void getSelected::remapReferences(const engine::CloneMap& map) {
    map.remap(picker);
    map.remap(mLabel);
}

} // namespace app
