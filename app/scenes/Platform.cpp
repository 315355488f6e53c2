#include "app/scenes/Platform.h"

#include "app/portal/PortalServices.h"
#include "app/scenes/LaunchOptions.h"
#include "app/shared/AppSettings.h"
#include "engine/ar/ArScriptCommands.h"
#include "engine/ar/SimulatedArSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Script.h"
#include "engine/input/ScriptRunner.h"
#include "engine/input/ScriptTargets.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsScriptTargets.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DesktopModule.h"
#include "engine/render/HeadlessContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIScriptTargets.h"
#include "engine/ui/UISystem.h"

namespace app {

namespace {

std::filesystem::path shaderCache(const LaunchOptions& options) {
    if (options.headless && !options.dataDir.empty()) {
        return std::filesystem::path(options.dataDir) / "shadercache";
    }
    return {};
}

} // namespace

void Platform::prepareDisplay(const LaunchOptions& options) {
    if (options.headless && !options.script.empty()) {
        engine::HeadlessOptions display;
        display.shaderCache = shaderCache(options);
        engine::HeadlessContext::prepare(display);
    }
}

Platform::Platform(engine::Application& application, LaunchOptions& options,
                   engine::ScreenshotWriter& screenshots)
    : mApplication(application), mShotFiles(screenshots) {
    engine::GraphicsContext* context = nullptr;
    engine::DesktopWindow* window = nullptr;
    engine::DesktopPlatform* desktop = nullptr;
    if (!options.headless) {
        // Only a windowed run opens the desktop module (and the libraries behind SDL).
        auto opened = engine::DesktopModule::platform();
        if (!opened) {
            engine::Log::error(opened.error());
            mReady = false;
            return;
        }
        desktop = *opened;
        engine::WindowOptions windowOptions;
        windowOptions.width = options.screenWidth;
        windowOptions.height = options.screenHeight;
        auto created = desktop->createWindow(windowOptions);
        if (created) {
            context = created->get();
            window = created->get();
            application.setBackend(std::move(*created));
            desktop->addInput(application);
        } else {
            engine::Log::warning("No window (" + created.error() + "): running headless");
            options.headless = true;
        }
    }
    if (options.headless) {
        // A window reports its own drawable size; headless runs take the simulated screen's.
        engine::Screen::setSize(options.screenWidth, options.screenHeight);
    }
    if (options.dpi) {
        engine::Screen::setDpi(*options.dpi);
    }
    // The input follows the screen just set (portrait when taller than wide).
    application.add<engine::InputSystem>();
    application.add<engine::PhysicsSystem>();
    // The renderer draws every frame in a window; headless runs draw only when a screenshot asks for it.
    // Headless runs draw with the software rasteriser, which would compile every shader again at each
    // launch without a cache of its own in the data folder.
    engine::RendererOptions rendererOptions;
    rendererOptions.shaderCache = shaderCache(options);
    auto& renderer = application.add<engine::Renderer>(context, rendererOptions);
    // After the renderer, so that it goes first and takes its passes along.
    auto& ui = application.add<engine::ui::UISystem>();
    // Scripts aim at UI elements and colliders by their node path (tap-node, drag-node).
    auto& targets = application.add<engine::ScriptTargets>();
    engine::ui::addUIScriptTargets(targets, ui);
    engine::addPhysicsScriptTargets(targets);
    // The AR session of the desktop, before the script is read: its AR commands must be known to it. The
    // Windows desktop has no AR; the phone roles have it, and scripts may say otherwise. Added after the
    // renderer, so it goes first, with the room's pictures in the renderer's context.
    auto& ar = application.add<engine::SimulatedArSystem>();
    const bool phoneRole = options.device == "ios" || options.device == "android";
    ar.availability.setSupport(phoneRole ? engine::SimulatedAvailability::Support::Ready
                                         : engine::SimulatedAvailability::Support::Unsupported);
    application.add<engine::ArScriptCommands>(ar);
    // After the UI, so that the web views follow rectangles this frame's layout has placed; before the
    // script is read, since the headless web views add the script's web commands.
    PortalServices::Options portal;
    portal.headless = options.headless;
    if (window != nullptr) {
        portal.host = desktop->createWebHost(*window);
    }
    portal.pageServer = application.find<engine::HttpClient>();
    portal.cookieClearing =
        options.device == "ios" ? engine::CookieClearing::Unavailable : engine::CookieClearing::Available;
    application.add<PortalServices>(application.get<AppSettings>(), std::move(portal));

    if (!options.script.empty()) {
        auto script = engine::Script::load(options.script);
        if (!script) {
            engine::Log::error(script.error());
            mReady = false;
            return;
        }
        engine::ScriptRunner::Options runOptions;
        runOptions.screenshotDir = options.screenshotDir;
        // Taken in this frame's render step, after its update and layout, so that the picture shows what
        // the step just did; the first frame's would otherwise show a canvas not yet laid out. The step
        // is done once the frame is captured; its file is written meanwhile by the program's writer.
        runOptions.screenshot = [this](const std::string& path, engine::ScriptRunner::ScreenshotDone done) {
            mPendingShots.push_back({path, std::move(done)});
        };
        mShotSystem = application.addSystem(engine::FrameStep::Render, [this, r = &renderer] {
            auto shots = std::move(mPendingShots);
            mPendingShots.clear();
            for (auto& [path, done] : shots) {
                auto frame = r->capture();
                if (!frame) {
                    engine::Log::error("Screenshot " + path + " failed: " + frame.error());
                    done(engine::Status::failure("the screenshot " + path + " could not be taken"));
                    continue;
                }
                mShotFiles.write(std::move(*frame), path);
                done(engine::Status{});
            }
        });
        if (options.headless) {
            // Started by prepareDisplay() already when the run was headless from the start.
            renderer.prepareContext();
        }
        mScript = std::make_unique<engine::ScriptRunner>(std::move(*script), runOptions);
        mScript->start(application);
    }
}

Platform::~Platform() {
    if (mShotSystem != 0) {
        mApplication.removeSystem(mShotSystem);
    }
}

int Platform::exitCode(int applicationCode) const {
    if (mScript && mScript->exitCode() != 0) {
        return mScript->exitCode();
    }
    return applicationCode;
}

} // namespace app
