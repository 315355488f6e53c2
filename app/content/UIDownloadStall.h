#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

namespace app {

// While a model archive's download receives nothing, says that the server is not responding and offers to
// cancel the download. Cancelling ends it (which changes nothing on the device) and leaves the view through
// backToWelcome, which the scene sets: the screens sit above this part.
class UIDownloadStall : public engine::Behaviour<UIDownloadStall> {
public:
    // Shown while the download stands still: the text and the cancel button.
    engine::Node* stallNotice = nullptr;
    std::function<void()> backToWelcome;

    static constexpr const char* NOT_RESPONDING = "The server is not responding";

    void DownloadStalled(bool stalled);
    void Cancel();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void onEnable() override;
    void start() override;
    void onDisable() override;

    engine::ScopedConnection mStall;
};

} // namespace app
