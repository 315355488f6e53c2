#pragma once

// The frame loop. One frame, in order:
//   1 clock                      10 update
//   2 platform poll (input)      11 routine pass
//   3 pause hook                 12 start point C
//   4 scene and resource ops     13 lateUpdate
//   5 start point A              14 destruction point 1
//   6 fixed steps + physics      15 layout
//   7 input dispatch (UI)        16 render
//   8 platform callbacks (HTTP)  17 end-of-frame routines
//   9 start point B              18 destruction point 2
//                                19 settings flush, frame pacing
// Subsystems outside the core (input, HTTP, UI, rendering) hook into their step with addSystem().
//
// The application also owns the services of the run (docs/architecture.md): the core's own (clock,
// scenes, lifecycle, screen) and the ones added with add<T>() -- HTTP, archive cache, component registry,
// input, physics, UI, renderer, and the app's settings -- and the table of published scene instances behind
// Singleton<T> and the static Instance fields.
//
// Sections: frame steps and options; the backend; the application (services, instances, frame loop).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Lifecycle;
class HttpClient;
class ArchiveCache;
class ComponentRegistry;
class InputSystem;
class PhysicsSystem;
class Renderer;
namespace ui {
class UISystem;
}

// Which of several scene components of one type is "the" instance: the first one published, or the last.
enum class Wins { First, Last };

// The size and density of the surface the run draws on (Screen and SystemInfo read it).
struct ScreenMetrics {
    int width = 1280;
    int height = 720;
    // Dots per inch; unset when the display does not say.
    std::optional<float> dpi;
};

namespace detail {
// One address per type, usable while the type is only declared.
template <class T> struct TypeKey { static inline const char id = 0; };
template <class T> const void* typeKey() {
    return &TypeKey<T>::id;
}
[[noreturn]] void missingService(const char* name);
[[noreturn]] void duplicateService(const char* name);
} // namespace detail

enum class FrameStep {
    PlatformPoll,      // 2
    SceneOperations,   // 4, after scene loads
    Physics,           // 6, once per fixed step after fixedUpdate
    InputDispatch,     // 7
    PlatformCallbacks, // 8
    Layout,            // 15
    Render,            // 16
    EndOfFrame,        // 19
};

enum class RunMode { Windowed, Headless };

struct AppOptions {
    RunMode mode = RunMode::Headless;
    // Headless runs use this fixed frame time; windowed runs measure real time.
    float frameTime = 1.0f / 60.0f;
    // Stop after this many frames (0: run until quit).
    std::int64_t maxFrames = 0;
    int targetFrameRate = 60;
};

// What a window (or the headless stand-in) does for the loop: poll the OS, present the frame, pace.
class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Returns false when the user asked to quit.
    virtual bool poll() = 0;
    virtual void present() {}
    [[nodiscard]] virtual bool minimised() const { return false; }
};

class Application {
public:
    explicit Application(AppOptions options = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // The application being run: what the engine's static facades (Time, Input, Screen, Physics) and the
    // static Instance access points act on. Code that has a component or a scene reaches its own
    // application through it instead.
    static Application* current();
    // The running application, or nullptr (after it was destroyed, for example in static destructors).
    static Application* tryCurrent();

    [[nodiscard]] const AppOptions& options() const { return mOptions; }
    [[nodiscard]] bool headless() const { return mOptions.mode == RunMode::Headless; }
    SceneManager& scenes() { return *mScenes; }
    Clock& clock() { return mClock; }
    Lifecycle& lifecycle() { return *mLifecycle; }
    ScreenMetrics& screen() { return mScreen; }

    // --- Services. add<T> makes T (with this application as the first argument when T takes one) and
    // keeps it until the application ends, after the scenes are torn down; in reverse order of adding.
    template <class T, class... A> T& add(A&&... args);
    // Null when no T was added.
    template <class T> [[nodiscard]] T* find() const;
    // Stops the program, naming the missing service, when no T was added.
    template <class T> [[nodiscard]] T& get() const;

    HttpClient& http() const { return named<HttpClient>("engine::HttpClient"); }
    ArchiveCache& archiveCache() const { return named<ArchiveCache>("engine::ArchiveCache"); }
    ComponentRegistry& components() const { return named<ComponentRegistry>("engine::ComponentRegistry"); }
    InputSystem& input() const { return named<InputSystem>("engine::InputSystem"); }
    PhysicsSystem& physics() const { return named<PhysicsSystem>("engine::PhysicsSystem"); }
    ui::UISystem& ui() const { return named<ui::UISystem>("engine::ui::UISystem"); }
    Renderer& renderer() const { return named<Renderer>("engine::Renderer"); }

    // --- Published instances: one per type, held weakly, so a destroyed one reads as null. I is the type
    // looked up by (the component's own, or an interface it implements).
    template <class I, class C> void publish(C& component, Wins rule);
    template <class I> [[nodiscard]] I* instance() const;
    // Forgets the instance of I (any one; or only `object` when given).
    template <class I> void withdraw(const I* object = nullptr);

    void setBackend(std::unique_ptr<PlatformBackend> backend) { mBackend = std::move(backend); }
    [[nodiscard]] PlatformBackend* backend() const { return mBackend.get(); }

    int addSystem(FrameStep step, std::function<void()> fn);
    void removeSystem(int id);

    // One frame of the given length (headless: the fixed frame time when negative).
    void runFrame(float frameSeconds = -1.0f);
    // Runs frames until quit() or options.maxFrames; returns the exit code.
    int run();
    // Runs n frames (tests).
    void runFrames(int n);
    void quit(int exitCode = 0);
    [[nodiscard]] bool quitting() const { return mQuit; }

    // Delivered as onApplicationPause at the next frame's pause step (headless scripts, window minimise).
    void requestPause(bool paused);
    [[nodiscard]] bool paused() const { return mPaused; }

    void setTargetFrameRate(int fps) { mOptions.targetFrameRate = fps; }
    void setFrameTime(float seconds) { mOptions.frameTime = seconds; }
    void setMaxFrames(std::int64_t frames) { mOptions.maxFrames = frames; }

    // Raised once before the scenes are torn down.
    Event<Application> quitRequested;

private:
    struct Service {
        const void* key = nullptr;
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    struct Published {
        const void* key = nullptr;
        Weak<Object> life;
        void* object = nullptr;
    };

    void runSystems(FrameStep step);
    [[nodiscard]] void* findService(const void* key) const;
    template <class T> T& named(const char* name) const {
        void* s = findService(detail::typeKey<T>());
        if (s == nullptr) {
            detail::missingService(name);
        }
        return *static_cast<T*>(s);
    }
    [[nodiscard]] const Published* findPublished(const void* key) const;
    void setPublished(const void* key, Object& life, void* object, Wins rule);
    void clearPublished(const void* key, const void* object);
    void destroyServices();

    AppOptions mOptions;
    Clock mClock;
    ScreenMetrics mScreen;
    std::unique_ptr<Lifecycle> mLifecycle;
    std::unique_ptr<SceneManager> mScenes;
    std::unique_ptr<PlatformBackend> mBackend;
    std::vector<Service> mServices;
    std::vector<Published> mPublished;
    std::multimap<FrameStep, std::pair<int, std::function<void()>>> mSystems;
    int mNextSystem = 1;
    bool mQuit = false;
    int mExitCode = 0;
    bool mPaused = false;
    int mPendingPause = -1;
    bool mFirstFrame = true;
    double mLastRealTime = 0.0;
    Application* mPrevious = nullptr;
};

template <class T, class... A> T& Application::add(A&&... args) {
    if (findService(detail::typeKey<T>()) != nullptr) {
        detail::duplicateService(typeid(T).name());
    }
    T* made = nullptr;
    if constexpr (std::is_constructible_v<T, Application&, A...>) {
        made = new T(*this, std::forward<A>(args)...);
    } else {
        made = new T(std::forward<A>(args)...);
    }
    mServices.push_back(Service{detail::typeKey<T>(), made, [](void* o) { delete static_cast<T*>(o); }});
    return *made;
}

template <class T> T* Application::find() const {
    return static_cast<T*>(findService(detail::typeKey<T>()));
}

template <class T> T& Application::get() const {
    return named<T>(typeid(T).name());
}

template <class I, class C> void Application::publish(C& component, Wins rule) {
    I& asI = component;
    setPublished(detail::typeKey<I>(), component, &asI, rule);
}

template <class I> I* Application::instance() const {
    const Published* p = findPublished(detail::typeKey<I>());
    return p != nullptr ? static_cast<I*>(p->object) : nullptr;
}

template <class I> void Application::withdraw(const I* object) {
    clearPublished(detail::typeKey<I>(), object);
}

} // namespace engine
