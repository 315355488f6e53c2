#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application;
class Node;

// Where the tap-node and drag-node steps of a script aim: a node found by its path of names in the
// application's live scenes, at the centre of its rectangle on the screen. An application service
// (app.add<ScriptTargets>()); the modules that put nodes on the screen (the UI toolkit, physics) register
// providers; the steps ask them in order -- the UI first, as it lies over the 3D scene -- and refuse, with
// the reason, a node that is missing, inactive, hidden, off screen, or covered at its centre by something
// else that would take the pointer.
class ScriptTargets {
public:
    struct Provider {
        // The node's rectangle on the screen (x, y, width, height in pixels from the bottom left); nothing
        // when the node is not of this provider's kind; an error when it is but cannot be tapped.
        std::function<std::optional<Result<Vec4>>(Node&)> locate;
        // What the pointer would reach at a screen point among this provider's nodes (nullptr: nothing).
        std::function<Node*(Vec2)> hitAt;
        // What the provider's nodes are called in messages ("UI element", "collider").
        std::string kind;
    };

    explicit ScriptTargets(Application& app) : mApp(app) {}

    // Lower orders are asked first and lie on top. Returns an id for remove.
    int add(Provider provider, int order);
    void remove(int id);

    // The screen point to tap for the node at path, or why there is none.
    [[nodiscard]] Result<Vec2> locate(std::string_view path) const;
    // The node at path in the loaded scenes (inactive ones included), or why there is none.
    [[nodiscard]] Result<Node*> find(std::string_view path) const;
    // The path of names from the node's root, as locate takes it.
    [[nodiscard]] static std::string pathOf(const Node& node);

private:
    struct Entry {
        int order = 0;
        Provider provider;
    };
    [[nodiscard]] std::vector<const Entry*> inOrder() const;

    Application& mApp;
    std::map<int, Entry> mProviders;
    int mNext = 1;
};

} // namespace engine
