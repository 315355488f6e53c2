/*
 * Mirrors the labels of the UIComponentManager as rows cloned from a template, rebuilt in full
 * whenever the labels change. A row's click goes to the manager's Choose, and the marking is set
 * from the manager's OnChosen event, so the manager stays the one holder of the choice. If there
 * is no manager at start, nothing is subscribed.
 */
#include "app/screens/UIComponentEntries.h"

#include "app/viewer/ComponentInfo.h"
#include "app/viewer/UIComponentInfo.h"
#include "app/viewer/UIComponentManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace app {

void UIComponentEntries::start() {
    if (UIComponentManager* labels = UIComponentManager::Instance) {
        mLabels = labels->OnLabelsChanged.connect([this] { Rebuild(); });
        mChosen = labels->OnChosen.connect([this](ComponentInfo* info) { MarkChosen(info); });
    }
    Rebuild();
}

void UIComponentEntries::Rebuild() {
    // The old rows go before the checks below, so a missing manager, template or list ends with no
    // entries.
    for (const Entry& e : mEntries) {
        e.node->setActive(false); // gone from the layout now, destroyed at the frame's end
        engine::Node::destroy(e.node);
    }
    mEntries.clear();
    UIComponentManager* labels = UIComponentManager::Instance;
    if (labels == nullptr || entryTemplate == nullptr || list == nullptr) {
        return;
    }
    for (UIComponentInfo* label : labels->labels()) {
        ComponentInfo* info = label->InfoComponent.get();
        // A label whose component is gone gets no row and uses up no number: names run Entry0,
        // Entry1 without a gap.
        if (info == nullptr) {
            continue;
        }
        engine::Node* row = engine::Node::instantiate(*entryTemplate, list);
        // Numbered in the labels' order: component names may hold spaces, which a script's node path cannot.
        row->name = "Entry" + std::to_string(mEntries.size());
        row->setActive(true);
        if (auto* text = row->find("Text") != nullptr ? row->find("Text")->getComponent<engine::ui::Text>()
                                                      : nullptr) {
            text->text = info->componentName.empty() ? "Component" : info->componentName;
        }
        if (auto* button = row->getComponent<engine::ui::Button>()) {
            button->OnClick.add([info] {
                if (UIComponentManager* m = UIComponentManager::Instance) {
                    m->Choose(info);
                }
            });
        }
        mEntries.push_back({row, info});
    }
    // Fresh clones know nothing of a choice made before the rebuild, so the marking is set again.
    MarkChosen(labels->chosen());
}

void UIComponentEntries::MarkChosen(ComponentInfo* chosen) {
    for (const Entry& e : mEntries) {
        if (engine::Node* mark = e.node->find("Chosen")) {
            mark->setActive(e.info == chosen);
        }
    }
}

void UIComponentEntries::remapReferences(const engine::CloneMap& map) {
    map.remap(entryTemplate);
    map.remap(list);
}

} // namespace app
