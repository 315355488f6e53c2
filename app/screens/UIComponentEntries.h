#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace engine {
class Node;
}

namespace app {

class ComponentInfo;

// The entries of the shown model's components in the control panel, one per label: a tap on an entry
// chooses its component as a tap on its label does, and the chosen one stands out. Entries come and go with
// the labels.
class UIComponentEntries : public engine::Behaviour<UIComponentEntries> {
public:
    engine::Node* entryTemplate = nullptr; // a button row with a label "Text" and a "Chosen" marking
    engine::Node* list = nullptr;          // where the entries go

    void Rebuild();
    void MarkChosen(ComponentInfo* chosen);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void start() override;

    struct Entry {
        engine::Node* node = nullptr;
        ComponentInfo* info = nullptr;
    };
    std::vector<Entry> mEntries;
    engine::ScopedConnection mLabels;
    engine::ScopedConnection mChosen;
};

} // namespace app
