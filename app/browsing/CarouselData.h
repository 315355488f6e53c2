#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class Node;
} // namespace engine

namespace app {

// The carousel elements' shared settings: the products on the wheel (one SKU per element, in child
// order), the elements' scales at the back and at the front, and how far a pointer may move and still tap.
class CarouselData : public engine::Behaviour<CarouselData> {
public:
    engine::Camera* carouselCamera = nullptr;
    // Taps are ignored while it is active.
    engine::Node* productModalView = nullptr;
    std::vector<std::string> skuValues;
    float MinScale = 0.0075f;
    float MaxScale = 0.01f;
    float Threshold = 10.0f;

    void SetSKUValuesForElements();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
};

} // namespace app
