#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace app {

// The model archive's download percentage, as text and as a filled circle. The loader reports up to 0.8
// for the download itself, so the display reaches 100 % there.
class UILoadingPercentage : public engine::Behaviour<UILoadingPercentage> {
public:
    engine::ui::Text* percentText = nullptr;
    engine::ui::Image* loadingCircle = nullptr;

    void OnAssetBundleDownloadProgress(float v);
    [[nodiscard]] static std::string percentLabel(float v);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void onDisable() override;

    engine::ScopedConnection mProgress;
};

} // namespace app
