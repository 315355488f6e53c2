#pragma once

#include "app/shared/EventManager.h"
#include "app/shared/ModelInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <string>

namespace engine {
class ModelArchive;
class Node;
namespace ui {
class Text;
}
} // namespace engine

namespace app {

// The product view's name and its online and offline variants of the product information: the name of the
// product shown, the information that needs a connection while online, an offline note while offline, and
// the view's toggles only while a model (not its offline picture) is shown.
class UIConnectionHandler : public engine::Behaviour<UIConnectionHandler> {
public:
    engine::ui::Text* productName = nullptr;
    engine::Node* productInfo = nullptr;
    engine::Node* productInfoOfflineMode = nullptr;
    engine::Node* orbitOrARToggle = nullptr;
    engine::Node* panelMenuToggle = nullptr;

    // Set by the scene: the connectivity reports and flag.
    engine::Sink<bool>* connectionUpdates = nullptr;
    std::function<bool()> isOnline;

    void OnConnectionUpdate(bool connected);
    void OnDataStatus(EventType type, EventStatus status, bool success, const std::string& message);
    void OnAssetBundleDownloadCompleted(ModelInfo& record, int bytes, bool now,
                                        engine::ModelArchive& archive);
    // The offline picture of a model is shown instead of the model.
    void OnImageVersion(const std::string& modelName);
    // A name without the word "prefab", trimmed.
    [[nodiscard]] static std::string displayName(const std::string& name);

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void start() override;
    [[nodiscard]] bool online() const { return !isOnline || isOnline(); }

    engine::ScopedConnection mConnection, mStatus, mArchive;
};

} // namespace app
