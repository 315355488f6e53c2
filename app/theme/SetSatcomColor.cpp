/*
 * Paints one graphic with the palette entry chosen by type. At awake it looks up the graphic that
 * reference selects and connects to the palette's two events; each enable also reads the palette
 * at the end of the frame. These paths meet in UpdateColor(), which puts activeColor on whichever
 * graphic was found.
 */
#include "app/theme/SetSatcomColor.h"

#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace app {

void SetSatcomColor::awake() {
    switch (reference) {
    case MaterialType::image:
        imgRef = getComponent<engine::ui::Image>();
        break;
    case MaterialType::rawImage:
        rawImgRef = getComponent<engine::ui::RawImage>();
        break;
    case MaterialType::tmpColor:
        tmpRef = getComponent<engine::ui::Text>();
        break;
    }
    // The palette outlives the element, which must not be called once it is gone.
    mUpdate = ColorReferences::OnSatcomColorUpdate.connect([this](ColorType t) { UpdateColor(t); });
    mClear = ColorReferences::OnSatcomClearColor.connect([this] { ResetColor(); });
}

void SetSatcomColor::onEnable() {
    // A routine still waiting from an earlier enable is dropped, so switching off and on within a
    // frame leaves one pending.
    stopRoutine(mPending);
    mPending = startRoutine(UpdateEndOfFrame());
}

engine::Routine SetSatcomColor::UpdateEndOfFrame() {
    co_await engine::EndOfFrame{};
    // Read after the wait, so that palette changes made earlier in the frame are included.
    const SatcomColor entry = ColorReferences::GetColor(type);
    activeColor = ColorReferences::useDefaultColor ? entry.defaultColor : entry.color;
    UpdateColor();
}

void SetSatcomColor::UpdateColor(ColorType eventType) {
    // An event for another entry leaves activeColor as it is; the call below then just repaints
    // the same colour.
    if (eventType == type) {
        activeColor = ColorReferences::GetColor(type).color;
    }
    UpdateColor();
}

void SetSatcomColor::ResetColor() {
    activeColor = ColorReferences::GetColor(type).defaultColor;
    UpdateColor();
}

void SetSatcomColor::UpdateColor() {
    if (imgRef != nullptr) {
        imgRef->color = activeColor;
    }
    if (rawImgRef != nullptr) {
        rawImgRef->color = activeColor;
    }
    if (tmpRef != nullptr) {
        tmpRef->color = activeColor;
    }
}

void SetSatcomColor::remapReferences(const engine::CloneMap& map) {
    map.remap(imgRef);
    map.remap(rawImgRef);
    map.remap(tmpRef);
}

} // namespace app
