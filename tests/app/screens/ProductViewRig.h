#pragma once

// The main scene's screens, viewer and simulation as the app builds them (without the start-up's network
// work), on a 1280 x 800 desktop, with the product view shown and the demo catalogue's models at hand.
// Frames are 1/60 s.

#include "app/screens/UIProductViewScreen.h"
#include "engine/core/Application.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace engine {
class ModelArchive;
class Node;
} // namespace engine

namespace app {
class ModelManager;
class UIManager;
} // namespace app

namespace productviewtest {

// The newest archive of each product of the demo catalogue in this build's format, by product name
// ("SeaTrack 60"), generated once per test program; empty when the generator is not built.
const std::map<std::string, std::shared_ptr<engine::ModelArchive>>& demoModels();

class ProductViewRig : public ::testing::Test {
protected:
    ProductViewRig();
    ~ProductViewRig() override;

    engine::Application app;
    std::filesystem::path dataDir;
    engine::Scene* scene = nullptr;
    app::UIManager* hub = nullptr;
    app::UIProductViewScreen* view = nullptr;
    app::ModelManager* models = nullptr;

    void frames(int n) { app.runFrames(n); }
    // Shows the product view as a tap on a product does, and waits until it stands.
    void showProductView();
    // Places the product's model as the model manager does when its archive has loaded; the last one goes.
    engine::Node* place(const std::string& product);
    // Places a model made in code.
    engine::Node* place(std::unique_ptr<engine::Node> model);
    // A node below the control panel's content ("Tracking/Satellite").
    [[nodiscard]] engine::Node* panel(const std::string& path) const;
    // Whether a row of the panel is shown (it and the section around it).
    [[nodiscard]] bool shows(const std::string& path) const;
};

} // namespace productviewtest
