#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class Node;
}
namespace engine::ui {
class ScrollRect;
}

namespace app {

// Locks a two-axis scroll view to the axis the user starts dragging along, and unlocks once it has come
// to rest. It also decides, for each new model, whether the content is tall enough to scroll vertically.
class ScrollControll : public engine::Behaviour<ScrollControll>,
                       public engine::ui::BeginDragHandler,
                       public engine::ui::DragHandler {
public:
    // In normalised scroll position; the horizontal threshold is ten times as large.
    float verticalDragTreshold = 0.05f;
    bool locked = false;
    bool scrollable = false;
    // The product view's model notification; SetScrollable subscribes to it when the component starts.
    engine::Sink<engine::Node*>* modelChanged = nullptr;

    [[nodiscard]] float horizontalDragTreshold() const { return verticalDragTreshold * 10.0f; }

    void SetScrollable(engine::Node* model);

    void onBeginDrag(engine::ui::PointerEventData& e) override;
    void onDrag(engine::ui::PointerEventData& e) override;

private:
    void awake() override;
    void start() override;
    void update() override;

    engine::ui::ScrollRect* mScroll = nullptr;
    float mStartH = 0.0f;
    float mStartV = 0.0f;
    engine::ScopedConnection mConnection;
};

} // namespace app
