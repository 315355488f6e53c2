#pragma once

#include "app/shared/EventManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/PointerPressHandler.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Camera;
class Node;
class Texture;
namespace ui {
class Canvas;
class CanvasGroup;
class RawImage;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class CarouselData;
class CarouselPicker;

// One element of the carousel: a small panel in the 3D scene with a product's picture and name. It finds
// its product among the local records once they are loaded, dims itself when the product can be neither
// loaded from the device nor fetched, fades and scales by its depth so that the front element stands
// out, and opens the product view when tapped.
class CarouselElement : public engine::Behaviour<CarouselElement>, public engine::PointerPressHandler {
public:
    std::string productSku;
    CarouselPicker* carouselPicker = nullptr;
    CarouselData* data = nullptr;
    engine::Node* productModalView = nullptr;
    engine::Camera* carouselCamera = nullptr;
    engine::Quat startRot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::ui::RawImage* image = nullptr;
    engine::ui::Text* textField = nullptr;
    // Shown while the product is unavailable (offline and not on the device).
    engine::Node* offlineCaption = nullptr;
    int index = 0;
    float distanceToCam = 0.0f;
    float minScaleDist = 9.0f;
    float minDist = 12.0f;
    float maxDist = 14.0f;
    engine::Vec3 touchStart{0.0f};
    engine::Vec3 touchEnd{0.0f};
    bool localModelExist = false;
    bool allowRotations = false;
    bool appIsReady = false;
    bool hasConnectionBeenRunOnce = false;
    bool isConnectionLocalReady = false;
    // The element's product is not in the records: it is left off the wheel.
    bool skipped = false;

    static constexpr float DIMMED_ALPHA = 0.3f;
    static constexpr float CLICK_DELAY = 0.35f;

    void InitializeElements(EventType type, EventStatus status, bool success, const std::string& message);
    void UpdateElement(bool connection);
    engine::Routine ChangeImageSize();
    void Selected(int id);
    engine::Routine ClickedProduct(int id);

    void onPointerPressed() override;
    void onPointerReleased() override;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void setSkipped(bool skip);
    void showPicture(std::shared_ptr<engine::Texture> texture);
    [[nodiscard]] bool wheelShown() const;
    void showPendingPicture();
    [[nodiscard]] bool pointerOverUI() const;

    engine::ScopedConnection mDataEvents;
    engine::ScopedConnection mConnection;
    engine::ui::Canvas* mCanvas = nullptr;
    std::shared_ptr<engine::Texture> mPicture;
    // The product's picture, until the wheel is first seen.
    struct PendingPicture {
        std::string assetName;
        bool stored = false;
    };
    std::optional<PendingPicture> mPendingPicture;
    bool mAvailabilityTold = false;
    bool mAvailable = true;
};

} // namespace app
