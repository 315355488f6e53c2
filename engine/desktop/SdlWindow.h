#pragma once

#include "engine/core/Application.h"
#include "engine/core/Result.h"
#include "engine/platform/DesktopWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

// The desktop window: SDL2 with an OpenGL 3.3 core context (functions loaded by libepoxy). As the
// application's platform backend, poll() drains SDL's event queue once per frame:
//   - the window's close button (or SDL_QUIT) makes poll() return false, which ends the loop;
//   - minimising asks the application to pause, restoring to resume (Application::requestPause);
//   - size changes update Screen (SystemInfo's screen size) to the new drawable size;
//   - every event, these included, then goes to the listeners, in the order they were added. The input
//     backend may instead watch SDL's queue itself (SdlInput::install); both see every event.
// present() swaps the buffers; the application paces frames to its target frame rate.
class SdlWindow : public DesktopWindow {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // Fails with SDL's reason when there is no display or no OpenGL 3.3 core context.
    static Result<std::unique_ptr<SdlWindow>> create(const WindowOptions& options = {});
    ~SdlWindow() override;

    bool poll() override;
    void present() override;
    [[nodiscard]] bool minimised() const override { return mMinimised; }

    bool makeCurrent() override;
    void doneCurrent() override;
    [[nodiscard]] bool hasWindow() const override { return true; }
    void swapBuffers() override;
    [[nodiscard]] int drawableWidth() const override { return mDrawableWidth; }
    [[nodiscard]] int drawableHeight() const override { return mDrawableHeight; }

    int addEventListener(EventListener listener);
    void removeEventListener(int id);

    void setTitle(const std::string& title);
    [[nodiscard]] SDL_Window* native() const { return mWindow; }

private:
    SdlWindow() = default;
    void refreshSize();

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr; // SDL_GLContext
    bool mVideo = false;      // SDL's video part was started for this window
    bool mMinimised = false;
    int mDrawableWidth = 0;
    int mDrawableHeight = 0;
    std::vector<std::pair<int, EventListener>> mListeners;
    int mNextListener = 1;
};

} // namespace engine
