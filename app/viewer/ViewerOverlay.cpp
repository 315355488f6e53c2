#include "app/viewer/ViewerOverlay.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace app {

engine::Node* createViewerOverlay(engine::Scene& scene, const char* name, int order) {
    engine::Node* node = scene.createRoot(name);
    node->addComponent<engine::ui::RectTransform>();
    auto* canvas = node->addComponent<engine::ui::Canvas>();
    canvas->sortingOrder = order;
    auto* scaler = node->addComponent<engine::ui::CanvasScaler>();
    scaler->uiScaleMode = engine::ui::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = std::max(1.0f, engine::Screen::dpi() / 160.0f);
    return node;
}

} // namespace app
