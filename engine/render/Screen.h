#pragma once

namespace engine {

// The size and density of the surface the app draws on, as the renderer and the window see it: the
// window's drawable size, the headless size from the launch options, or a simulated device screen. The
// values are the running application's screen (Application::screen(), which SystemInfo's screen values
// read too: one source for the app and the engine); the window keeps them current when it is resized.
class Screen {
public:
    static constexpr float DEFAULT_DPI = 96.0f;

    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    // Dots per inch; DEFAULT_DPI when the display does not say.
    [[nodiscard]] static float dpi();

    static void setSize(int width, int height);
    static void setDpi(float dpi);

    // Makes width() and height() report another size for the life of the object (offscreen captures of a
    // size of their own), without touching SystemInfo.
    class ScopedSize {
    public:
        ScopedSize(int width, int height);
        ~ScopedSize();
        ScopedSize(const ScopedSize&) = delete;
        ScopedSize& operator=(const ScopedSize&) = delete;

    private:
        int mPreviousWidth;
        int mPreviousHeight;
    };
};

} // namespace engine
