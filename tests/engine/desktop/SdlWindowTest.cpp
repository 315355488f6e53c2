#include "engine/desktop/SdlWindow.h"

#include "engine/assets/MeshRenderer.h"
#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

// A private X server for the test when none is there (Xvfb picks a free display and tells us its number).
class PrivateXServer {
public:
    PrivateXServer() {
        if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') {
            mReady = true;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        mPid = fork();
        if (mPid == 0) {
            // The server goes with the test program, however that ends, and keeps quiet.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            close(fds[0]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (mPid < 0) {
            close(fds[0]);
            close(fds[1]);
            mPid = 0;
            return;
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        mReady = true;
    }
    ~PrivateXServer() {
        if (mPid > 0) {
            unsetenv("DISPLAY");
            kill(mPid, SIGTERM);
            waitpid(mPid, nullptr, 0);
        }
    }
    [[nodiscard]] bool ready() const { return mReady; }

private:
    pid_t mPid = 0;
    bool mReady = false;
};

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x.ready()) {
            GTEST_SKIP() << "no X server (Xvfb) available";
        }
        WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.vsync = false;
        auto made = SdlWindow::create(o);
        ASSERT_TRUE(made.ok()) << made.error();
        window = made.value().get();
        app.setBackend(std::move(made.value()));
    }

    void push(Uint32 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->native());
        e.window.event = static_cast<Uint8>(windowEvent);
        SDL_PushEvent(&e);
    }

    PrivateXServer x;
    Application app{AppOptions{RunMode::Windowed}};
    SdlWindow* window = nullptr;
};

} // namespace

TEST_F(SdlWindowTest, OpensAndShowsTheCameraClearColour) {
    EXPECT_EQ(Screen::width(), window->drawableWidth());
    EXPECT_EQ(Screen::height(), window->drawableHeight());
    Renderer renderer(window);
    app.scenes().createScene("Window");
    auto* cam = Node::create("Camera")->addComponent<Camera>();
    cam->backgroundColor = {1.0f, 0.5f, 0.0f, 1.0f};
    cam->backdrop = StudioBackdrop{0.0f, 0.0f, 0.0f};
    renderer.renderFrame();
    // The frame was copied onto the back buffer; read it there before it is swapped.
    std::uint8_t px[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(window->drawableWidth() / 2, window->drawableHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                 px);
    EXPECT_NEAR(px[0], 255, 2);
    EXPECT_NEAR(px[1], 128, 2);
    EXPECT_NEAR(px[2], 0, 2);
    // A frame of the loop renders and presents without trouble.
    app.runFrame(1.0f / 60.0f);
    EXPECT_EQ(renderer.lastFrame().cameras, 1);
}

TEST_F(SdlWindowTest, PollTurnsWindowEventsIntoLoopActions) {
    std::vector<Uint32> seen; // window event codes the listener got
    window->addEventListener([&](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT) {
            seen.push_back(e.window.event);
        }
    });
    window->poll(); // what the window system sent on its own so far
    struct Case {
        Uint32 event;
        bool keepsRunning;
        bool pausedAfterFrame;
    } cases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true, true},
        {SDL_WINDOWEVENT_RESTORED, true, false},
        {SDL_WINDOWEVENT_CLOSE, false, false},
    };
    for (const Case& c : cases) {
        seen.clear();
        push(c.event);
        EXPECT_EQ(window->poll(), c.keepsRunning) << c.event;
        EXPECT_NE(std::find(seen.begin(), seen.end(), c.event), seen.end()) << "listeners see every event";
        app.runFrame(1.0f / 60.0f);
        EXPECT_EQ(app.paused(), c.pausedAfterFrame) << c.event;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->poll());
}

TEST_F(SdlWindowTest, ResizeUpdatesTheScreen) {
    SDL_SetWindowSize(window->native(), 400, 300);
    // The X server reports the new size asynchronously.
    for (int i = 0; i < 200 && Screen::width() != 400; ++i) {
        SDL_Delay(5);
        window->poll();
    }
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 300);
}

// The frames a window shows have smooth edges: multisampled, or on a software rasteriser (where
// multisampling costs more than the rest of the frame) through the post-process pass; a capture of the same
// scene stays multisampled.
TEST_F(SdlWindowTest, WindowFramesHaveSmoothEdges) {
    Renderer renderer(window);
    app.scenes().createScene("Window");
    Node* camNode = Node::create("Camera");
    camNode->transform.setPosition({0, 0, -5});
    auto* cam = camNode->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 0, 1};
    cam->backdrop = StudioBackdrop{0.0f, 0.0f, 0.0f};
    Node* quad = Node::create("Quad");
    quad->transform.setEulerAngles({0, 0, 17});
    auto* mr = quad->addComponent<MeshRenderer>();
    mr->mesh = Primitives::quad(2.5f, 2.5f);
    auto white = std::make_shared<Material>("White", "Unlit");
    mr->setSharedMaterial(white);

    renderer.renderFrame();
    const int w = window->drawableWidth();
    const int h = window->drawableHeight();
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int intermediate = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        intermediate += px[i] > 20 && px[i] < 235 ? 1 : 0;
    }
    EXPECT_GT(intermediate, 100);
    const bool software = std::string(window->rendererName()).find("llvmpipe") != std::string::npos;
    EXPECT_EQ(renderer.lastFrame().antiAliasing,
              software ? AntiAliasing::PostProcess : AntiAliasing::Multisample);

    // A capture smooths its edges as the window's frames do.
    ASSERT_TRUE(renderer.capture().ok());
    EXPECT_EQ(renderer.lastFrame().antiAliasing,
              software ? AntiAliasing::PostProcess : AntiAliasing::Multisample);
}
