#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
} // namespace ui
} // namespace engine

namespace app {

class CarouselPicker;
class UILoading;
class UISideMenu;

// The dialog that deletes the downloaded models: it states their megabytes, empties the archive cache on
// confirmation while a wheel spins, and leads home once the cache reports it cleared. Records, pictures and
// the stored feed stay. A cache that refuses (an archive still loading) deletes nothing: the dialog then
// says so instead of leading home, and no size is reset.
class UIDeleteContentCanvas : public engine::Behaviour<UIDeleteContentCanvas> {
public:
    UISideMenu* uISideMenu = nullptr;
    CarouselPicker* carouselPicker = nullptr;
    engine::ui::Text* infoText = nullptr;
    // The confirm button's label, and its button (locked while deleting).
    engine::ui::Text* buttonText = nullptr;
    engine::ui::Button* confirmButton = nullptr;
    engine::Node* loadingWheel = nullptr;
    UILoading* wheel = nullptr;
    engine::ui::Button* backgroundButton = nullptr;
    engine::RoutineHandle wheelRoutine;

    std::string start = "Do you really want to delete all downloaded 3D models (";
    std::string end = " MB) so they are no longer available offline?";
    static constexpr const char* NOT_DELETED =
        "Nothing was deleted: a 3D model is still being loaded. Try again "
        "once it has opened.";

    void SetupText();
    void DeleteCachedData();
    void EndLoadingRoutine();
    void Cancel();
    void ClearEverything();
    void ClearRoutine();

    [[nodiscard]] bool deleting() const { return mDeleting; }

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void onDisable() override;

    engine::Routine Deleting();
    // The carousel's cards and their dimming read the records' sizes, which the deletion set to 0.
    void refreshCarousel();

    engine::ScopedConnection mCleared;
    engine::ListenerToken mBackgroundTap{};
    bool mDeleting = false;
    bool mCacheCleared = false;
};

} // namespace app
