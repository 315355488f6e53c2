#pragma once

namespace engine {

// The size and density of the surface the app draws on: the window's drawable size, the headless target
// from the launch options, or a simulated device screen. Read live: it changes with resizing and rotation.
// The window and the headless context write it; everything else reads it.
class Screen {
public:
    static constexpr float DEFAULT_DPI = 96.0f;

    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    // Dots per inch of the display; DEFAULT_DPI when the display does not say.
    [[nodiscard]] static float dpi();

    static void setSize(int width, int height);
    static void setDpi(float dpi);

    // A simulated device screen (e.g. 1080 x 1920 at 440 dpi) replaces what the window reports until it
    // is cleared; a dpi of 0 keeps the display's.
    static void setOverride(int width, int height, float dpi = 0.0f);
    static void clearOverride();
    [[nodiscard]] static bool overridden();

    // Sets the size for the life of the object and restores the previous one (offscreen captures of a
    // size of their own).
    class ScopedSize {
    public:
        ScopedSize(int width, int height);
        ~ScopedSize();
        ScopedSize(const ScopedSize&) = delete;
        ScopedSize& operator=(const ScopedSize&) = delete;

    private:
        int mWidth;
        int mHeight;
        bool mOverridden;
        int mOverrideWidth;
        int mOverrideHeight;
    };
};

} // namespace engine
