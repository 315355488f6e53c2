// Sections: set-up, the product and its picture, availability, taps, the depth effect.

#include "app/browsing/CarouselElement.h"

#include "app/browsing/CarouselData.h"
#include "app/browsing/CarouselPicker.h"
#include "app/content/DataHandler.h"
#include "app/screens/UIManager.h"
#include "app/shared/AnimationCurveManager.h"
#include "app/shared/DeviceInfo.h"
#include "app/startup/ConnectionChecker.h"
#include "app/viewer/ModelManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/Texture.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/store/FileSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace app {

using engine::Vec3;

// --- Set-up ------------------------------------------------------------------------------------------------

void CarouselElement::awake() {
    startRot = transform().rotation();
    canvasGroup = getComponent<engine::ui::CanvasGroup>();
    mCanvas = getComponent<engine::ui::Canvas>();
    if (carouselPicker == nullptr) {
        carouselPicker = getComponentInParent<CarouselPicker>();
    }
    if (data == nullptr) {
        data = getComponentInParent<CarouselData>();
    }
    if (data != nullptr) {
        productModalView = data->productModalView;
        carouselCamera = data->carouselCamera;
    }
    image = getComponentInChildren<engine::ui::RawImage>(true);
    textField = getComponentInChildren<engine::ui::Text>(true);
}

void CarouselElement::onEnable() {
    mDataEvents = EventManager::OnDataStatusEvent.connect(this, &CarouselElement::InitializeElements);
    mConnection = ConnectionChecker::OnConnectionUpdate.connect(this, &CarouselElement::UpdateElement);
}

void CarouselElement::onDisable() {
    mDataEvents.disconnect();
    mConnection.disconnect();
}

// --- The product and its picture
// -----------------------------------------------------------------------------

void CarouselElement::setSkipped(bool skip) {
    skipped = skip;
    if (canvasGroup != nullptr && skip) {
        canvasGroup->setAlpha(0.0f);
    }
    for (auto* collider : node().getComponents<engine::Collider>()) {
        collider->setEnabled(!skip);
    }
}

void CarouselElement::showPicture(std::shared_ptr<engine::Texture> texture) {
    mPicture = std::move(texture);
    if (image != nullptr) {
        image->texture = mPicture;
    }
}

void CarouselElement::InitializeElements(EventType type, EventStatus, bool, const std::string&) {
    if (type != EventType::Data) {
        return;
    }
    DataHandler* handler = DataHandler::Instance();
    if (handler == nullptr) {
        return;
    }
    const auto& records = handler->modelData;
    std::size_t found = records.size();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].sku == productSku) {
            found = i;
            break;
        }
    }
    if (found == records.size()) {
        // Standing in for another product would open the wrong one; the wheel closes up instead.
        if (!skipped) {
            engine::Log::warning("Carousel: the catalogue has no product with the SKU " + productSku +
                                 "; its element is left off the wheel");
        }
        setSkipped(true);
        appIsReady = false;
        return;
    }
    setSkipped(false);
    const ModelInfo& record = records[found];
    index = static_cast<int>(found);
    if (textField != nullptr) {
        textField->text = record.assetName;
    }
    // The picture is decoded in the next frame the wheel is seen in: a launch straight into a product view
    // (which opens on this same event) never shows it.
    mPendingPicture = PendingPicture{record.assetName, !record.picturePath.empty()};
    appIsReady = true;
    if (hasConnectionBeenRunOnce) {
        UpdateElement(isConnectionLocalReady);
    }
}

bool CarouselElement::wheelShown() const {
    return carouselCamera == nullptr || carouselCamera->node().activeInHierarchy();
}

void CarouselElement::showPendingPicture() {
    if (!mPendingPicture) {
        return;
    }
    const PendingPicture pending = std::move(*mPendingPicture);
    mPendingPicture.reset();
    DataHandler* handler = DataHandler::Instance();
    std::shared_ptr<engine::Texture> picture;
    if (pending.stored) {
        const char* folder =
            DeviceInfo::Memory == DeviceMemory::highMemoryDevice ? "/pictures/" : "/pictures512x512/";
        std::string path = engine::fs::persistentDataPath().string() + folder + pending.assetName + ".png";
        auto bytes = engine::fs::readAll(path);
        if (bytes) {
            auto decoded = engine::ImageCodec::decode(*bytes, engine::PixelLayout::Rgb);
            if (decoded) {
                picture = std::make_shared<engine::Texture>(std::move(*decoded), pending.assetName);
                picture->mipmaps = false;
            } else {
                engine::Log::warning("Carousel: the picture of " + pending.assetName +
                                     " cannot be decoded (" + decoded.error() + "); showing the placeholder");
            }
        }
    }
    bool stored = picture != nullptr;
    if (picture == nullptr && handler != nullptr) {
        picture = handler->placeholderTexture;
    }
    showPicture(picture);
    engine::Log::info("Carousel: " + productSku + " shows " + pending.assetName +
                      (stored ? " with its stored picture" : " with the placeholder picture"));
    if (appIsReady && node().activeInHierarchy()) {
        startRoutine(ChangeImageSize());
    }
}

// --- Availability
// ---------------------------------------------------------------------------------------------

void CarouselElement::UpdateElement(bool connection) {
    hasConnectionBeenRunOnce = true;
    isConnectionLocalReady = connection;
    if (!appIsReady) {
        return;
    }
    DataHandler* handler = DataHandler::Instance();
    if (handler == nullptr || index < 0 || index >= static_cast<int>(handler->modelData.size())) {
        return;
    }
    localModelExist = handler->modelData[static_cast<std::size_t>(index)].size > 0;
    bool available = localModelExist || connection;
    if (!mAvailabilityTold || available != mAvailable) {
        engine::Log::info("Carousel: " + productSku +
                          (available ? " available" : " dimmed: offline and not on the device"));
    }
    mAvailabilityTold = true;
    mAvailable = available;
    float a = available ? 1.0f : DIMMED_ALPHA;
    if (image != nullptr) {
        image->color.a = a;
    }
    if (textField != nullptr) {
        textField->color.a = a;
    }
    if (offlineCaption != nullptr) {
        offlineCaption->setActive(!available);
    }
    if (node().activeInHierarchy()) {
        startRoutine(ChangeImageSize());
    }
    float z = node().parent() != nullptr ? node().parent()->transform.position().z : 0.0f;
    minScaleDist = z - 4.0f;
    minDist = z;
    maxDist = z + 4.0f;
    allowRotations = true;
}

engine::Routine CarouselElement::ChangeImageSize() {
    co_await engine::EndOfFrame{};
    if (image == nullptr || image->texture == nullptr || image->texture->width() <= 0) {
        co_return;
    }
    auto* rt = image->rectTransform();
    if (rt == nullptr) {
        co_return;
    }
    float w = rt->rect().width;
    float h = rt->rect().height;
    float r = static_cast<float>(image->texture->height()) / static_cast<float>(image->texture->width());
    engine::Vec2 size = (r > 1.0f || w < h) ? engine::Vec2{h / r, h} : engine::Vec2{w, w * r};
    rt->setSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, size.x);
    rt->setSizeWithCurrentAnchors(engine::ui::Axis::Vertical, size.y);
}

// --- Taps
// ------------------------------------------------------------------------------------------------------

bool CarouselElement::pointerOverUI() const {
    auto* ui = app().find<engine::ui::UISystem>();
    if (ui == nullptr) {
        return false;
    }
    engine::ui::EventSystem* events = &ui->events();
    engine::Vec2 size{static_cast<float>(engine::Screen::width()),
                      static_cast<float>(engine::Screen::height())};
    // Only overlay controls count: the element's own panel is a UI canvas too.
    for (const auto& hit : events->raycastAll(engine::Input::mousePosition(), size)) {
        if (hit.canvas != nullptr && hit.canvas->renderMode == engine::ui::RenderMode::ScreenSpaceOverlay) {
            return true;
        }
    }
    return false;
}

void CarouselElement::onPointerPressed() {
    UIManager* hub = UIManager::Instance;
    if (hub != nullptr && hub->showingError) {
        return;
    }
    // Physics does not know the interface: a press on a control over the wheel is that control's.
    if (pointerOverUI()) {
        touchStart = Vec3(std::numeric_limits<float>::infinity());
        return;
    }
    touchStart = Vec3(engine::Input::mousePosition(), 0.0f);
}

void CarouselElement::onPointerReleased() {
    UIManager* hub = UIManager::Instance;
    if (hub != nullptr && hub->showingError) {
        return;
    }
    touchEnd = Vec3(engine::Input::mousePosition(), 0.0f);
    float threshold = data != nullptr ? data->Threshold : 10.0f;
    bool tap = glm::length(touchEnd - touchStart) <= threshold;
    bool modalOpen = productModalView != nullptr && productModalView->activeInHierarchy();
    bool frozen = carouselPicker != nullptr && carouselPicker->hasSelected;
    DataHandler* handler = DataHandler::Instance();
    bool ready = handler != nullptr && handler->CarouselActive;
    if (tap && !modalOpen && !frozen && ready && !skipped && appIsReady) {
        Selected(index);
    }
}

void CarouselElement::Selected(int id) {
    if (auto* animator = getComponentInChildren<engine::Animator>()) {
        animator->setTrigger("Clicked");
    }
    if (carouselPicker != nullptr) {
        carouselPicker->hasSelected = true;
    }
    engine::Log::info("Carousel: selected " + productSku);
    startRoutine(ClickedProduct(id));
}

engine::Routine CarouselElement::ClickedProduct(int id) {
    co_await engine::Seconds{CLICK_DELAY};
    if (carouselPicker != nullptr) {
        carouselPicker->hasSelected = false;
    }
    UIManager* hub = UIManager::Instance;
    if (hub != nullptr) {
        hub->ShowProductView(false);
    }
    if (auto* models = ModelManager::Instance()) {
        models->SetupModel(id);
    }
    if (hub != nullptr) {
        hub->HideSideMenu(true);
    }
}

// --- The depth effect
// --------------------------------------------------------------------------------------------

void CarouselElement::update() {
    if (mPendingPicture && !skipped && wheelShown()) {
        showPendingPicture();
    }
    if (!allowRotations || skipped) {
        return;
    }
    transform().setRotation(startRot);
    float camZ = carouselCamera != nullptr ? carouselCamera->transform().position().z : 0.0f;
    distanceToCam = transform().position().z - camZ;
    float span = maxDist - minDist;
    float fade = span != 0.0f ? (distanceToCam - minDist) / span : 0.0f;
    if (canvasGroup != nullptr) {
        canvasGroup->setAlpha(engine::math::lerp(1.0f, 0.2f, fade));
    }
    float scaleSpan = maxDist - minScaleDist;
    float s = scaleSpan != 0.0f ? engine::math::clamp01((distanceToCam - minScaleDist) / scaleSpan) : 0.0f;
    const AnimationCurveManager* curves = AnimationCurveManager::Instance;
    float shaped = curves != nullptr ? curves->CarouselScale.evaluate(s) : s;
    float minScale = data != nullptr ? data->MinScale : 0.0075f;
    float maxScale = data != nullptr ? data->MaxScale : 0.01f;
    transform().setLocalScale(Vec3(engine::math::lerp(maxScale, minScale, shaped)));
    // Panels on the wheel overlap on screen: the nearer ones are drawn later.
    if (mCanvas != nullptr) {
        mCanvas->sortingOrder = -static_cast<int>(std::lround(distanceToCam * 100.0f));
    }
}

void CarouselElement::remapReferences(const engine::CloneMap& map) {
    map.remap(carouselPicker);
    map.remap(data);
    map.remap(productModalView);
    map.remap(carouselCamera);
    map.remap(canvasGroup);
    map.remap(image);
    map.remap(textField);
    map.remap(offlineCaption);
    map.remap(mCanvas);
}

} // namespace app
