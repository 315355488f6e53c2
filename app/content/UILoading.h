#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class Node;
} // namespace engine

namespace app {

// A spinner of rings that turn in opposite directions, each faster than the one before, while loading.
class UILoading : public engine::Behaviour<UILoading> {
public:
    // The turning rings, each turned about its own z axis.
    std::vector<engine::Node*> rotatingObjects;
    float rotationSpeed = 40.0f;
    float speedDifference = 1.0f;
    engine::Node* loadingObject = nullptr;
    bool isLoading = false;

    void StartLoading();
    void StopLoading();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void update() override;
};

} // namespace app
