#include "engine/input/ScriptTargets.h"

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <vector>

namespace engine {

namespace {

std::vector<std::string> split(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

std::string childNames(const std::vector<Node*>& nodes) {
    std::string out;
    for (std::size_t i = 0; i < nodes.size() && i < 12; ++i) {
        out += (i == 0 ? "" : ", ") + nodes[i]->name;
    }
    if (nodes.size() > 12) {
        out += ", ...";
    }
    return out.empty() ? "none" : out;
}

// Whether the node the pointer reaches belongs to the target: the target, a part of it, or a control
// around it that takes its presses (a button around its label).
bool belongs(const Node* hit, const Node* target) {
    return hit == target || hit->isChildOf(target) || target->isChildOf(hit);
}

} // namespace

int ScriptTargets::add(Provider provider, int order) {
    int id = mNext++;
    mProviders[id] = Entry{order, std::move(provider)};
    return id;
}

void ScriptTargets::remove(int id) {
    mProviders.erase(id);
}

std::vector<const ScriptTargets::Entry*> ScriptTargets::inOrder() const {
    std::vector<const Entry*> out;
    for (const auto& [id, e] : mProviders) {
        out.push_back(&e);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Entry* a, const Entry* b) { return a->order < b->order; });
    return out;
}

std::string ScriptTargets::pathOf(const Node& node) {
    std::string path = node.name;
    for (const Node* p = node.parent(); p != nullptr; p = p->parent()) {
        path = p->name + "/" + path;
    }
    return path;
}

Result<Node*> ScriptTargets::find(std::string_view path) const {
    std::vector<std::string> parts = split(path);
    if (parts.empty()) {
        return Result<Node*>::failure("the node path is empty");
    }
    std::vector<Node*> roots;
    for (Scene* s : mApp.scenes().scenes()) {
        for (Node* r : s->roots()) {
            roots.push_back(r);
        }
    }
    // The deepest node reached, for the message when the path leads nowhere.
    Node* deepest = nullptr;
    std::size_t reached = 0;
    for (Node* root : roots) {
        if (root->name != parts.front()) {
            continue;
        }
        Node* n = root;
        std::size_t i = 1;
        for (; i < parts.size(); ++i) {
            Node* next = nullptr;
            for (Node* c : n->children()) {
                if (c->name == parts[i]) {
                    next = c;
                    break;
                }
            }
            if (next == nullptr) {
                break;
            }
            n = next;
        }
        if (i == parts.size()) {
            return n;
        }
        if (deepest == nullptr || i > reached) {
            deepest = n;
            reached = i;
        }
    }
    if (deepest == nullptr) {
        return Result<Node*>::failure(fmt::format("no root node '{}' in the loaded scenes (roots: {})",
                                                  parts.front(), childNames(roots)));
    }
    return Result<Node*>::failure(fmt::format("'{}' has no child '{}' (children: {})", pathOf(*deepest),
                                              parts[reached], childNames(deepest->children())));
}

Result<Vec2> ScriptTargets::locate(std::string_view path) const {
    auto found = find(path);
    if (!found) {
        return Result<Vec2>::failure(found.error());
    }
    Node* node = *found;
    if (!node->activeInHierarchy()) {
        const Node* off = node;
        for (const Node* n = node; n != nullptr; n = n->parent()) {
            if (!n->activeSelf()) {
                off = n;
            }
        }
        return Result<Vec2>::failure(
            off == node ? fmt::format("'{}' is inactive", path)
                        : fmt::format("'{}' is inactive: '{}' is switched off", path, pathOf(*off)));
    }
    std::vector<const Entry*> entries = inOrder();
    std::optional<Vec4> rect;
    const Entry* mine = nullptr;
    for (const Entry* e : entries) {
        if (!e->provider.locate) {
            continue;
        }
        if (auto r = e->provider.locate(*node)) {
            if (!*r) {
                return Result<Vec2>::failure(fmt::format("'{}' cannot be tapped: {}", path, r->error()));
            }
            rect = r->value();
            mine = e;
            break;
        }
    }
    if (!rect) {
        return Result<Vec2>::failure(fmt::format(
            "'{}' is neither a UI element nor a collider: it has nothing on the screen to tap", path));
    }
    Vec2 centre{rect->x + rect->z * 0.5f, rect->y + rect->w * 0.5f};
    float w = static_cast<float>(mApp.screen().width);
    float h = static_cast<float>(mApp.screen().height);
    if (!(centre.x >= 0.0f && centre.x < w && centre.y >= 0.0f && centre.y < h)) {
        return Result<Vec2>::failure(
            fmt::format("'{}' is off screen: its centre ({:.0f}, {:.0f}) is outside the "
                        "{:.0f} x {:.0f} screen",
                        path, centre.x, centre.y, w, h));
    }
    // The first provider from the top that reaches anything at the centre decides who takes the tap.
    for (const Entry* e : entries) {
        Node* hit = e->provider.hitAt ? e->provider.hitAt(centre) : nullptr;
        if (hit == nullptr) {
            if (e == mine) {
                return Result<Vec2>::failure(
                    fmt::format("nothing of '{}' takes the pointer at its centre ({:.0f}, {:.0f})", path,
                                centre.x, centre.y));
            }
            continue;
        }
        if (belongs(hit, node)) {
            return centre;
        }
        return Result<Vec2>::failure(
            fmt::format("'{}' is covered at its centre ({:.0f}, {:.0f}) by the {} '{}'", path, centre.x,
                        centre.y, e->provider.kind, pathOf(*hit)));
    }
    return centre;
}

} // namespace engine
