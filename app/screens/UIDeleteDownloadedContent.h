#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Node;
namespace ui {
class Button;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace app {

// The side menu's entry for deleting the downloaded models: it shows how much storage they use and opens
// the dialog that deletes them.
class UIDeleteDownloadedContent : public engine::Behaviour<UIDeleteDownloadedContent> {
public:
    engine::ui::RectTransform* parentRect = nullptr;
    engine::ui::Text* storageSize = nullptr;
    engine::Node* infoBox = nullptr;
    engine::ui::RectTransform* thisRect = nullptr;
    engine::ui::Button* btn = nullptr;

    void OnButtonClick();
    void DeleteDownloadContentTextUpdateLongName();
    void NullSize();

    // Megabytes with three significant digits at most: 123, 45.6, 7.89.
    [[nodiscard]] static std::string megabytes(float mb);
    // The downloaded models' storage in megabytes, as the records know it.
    [[nodiscard]] static std::string storedMegabytes();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    // The records' sizes change as models download and when the cache is emptied: the label follows.
    void update() override;

    std::string mShown;
};

} // namespace app
