#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace engine {
class Node;
}

namespace app {

class UILoading;
class UIProductViewScreen;

// Inside the product view: waits for the first model after the view opened and then puts the view into
// the orbit or the AR mode, as the camera stands.
class UIStartView : public engine::Behaviour<UIStartView> {
public:
    UIProductViewScreen* productView = nullptr;
    UILoading* loader = nullptr; // while an AR placement is pending
    engine::Node* preChoiceObject = nullptr;
    engine::Node* postChoiceObject = nullptr;
    // The product strip's UpdateSelectors, when the scene has one.
    std::function<void(int)> updateSelectors;

    void Init();
    void OnSelectedProduct(engine::Node* model);
    void OnSelectedProduct();
    void OnSelectedAR();
    void OnTrackingChanged(bool found);
    void TrackingFound();
    void Cancel();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void subscribe();
    void unsubscribe();
};

} // namespace app
