#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class ArchiveAnimations;
class Material;

// What an entry may name besides plain values: the archive's animation clips and materials.
struct ArchiveReferences {
    const ArchiveAnimations* animations = nullptr;
    const std::vector<std::shared_ptr<Material>>* materials = nullptr;
};

// Reads the fields of one `{ "type": ..., field: value, ... }` entry of a node's extras for a component
// factory. Readers return the default when the field is absent or of the wrong kind (the latter is logged);
// fields no reader asked for are logged as unknown once the factory returns.
//
// Node references are paths relative to the asset root ("Pedestal/Azimuth"; "" is the root itself). They are
// resolved after the whole template is built, so a component may refer to nodes further down the file.
class ComponentFields {
public:
    ComponentFields(const nlohmann::json& entry, std::string context);

    [[nodiscard]] bool has(std::string_view key) const;
    float number(std::string_view key, float fallback = 0.0f);
    int integer(std::string_view key, int fallback = 0);
    bool boolean(std::string_view key, bool fallback = false);
    std::string string(std::string_view key, std::string fallback = {});
    Vec2 vec2(std::string_view key, Vec2 fallback = Vec2{0.0f});
    Vec3 vec3(std::string_view key, Vec3 fallback = Vec3{0.0f});
    Vec4 vec4(std::string_view key, Vec4 fallback = Vec4{0.0f});
    // [r, g, b(, a)] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    Color color(std::string_view key, Color fallback = Color{1.0f});
    // A list of colours, each written as color() reads it.
    std::vector<Color> colors(std::string_view key);
    std::vector<std::string> strings(std::string_view key);
    std::vector<float> numbers(std::string_view key);
    std::vector<Vec3> vec3s(std::string_view key);
    // A list of objects, each read by a reader of its own (kept by this one, which also reports their
    // unread fields).
    std::vector<ComponentFields*> entries(std::string_view key);

    // What the archive holds besides the entry, and the archive node the component is on.
    void setArchive(const ArchiveReferences& references, int node);
    // The archive's animation of that name, its tracks relative to the component's node; nullopt (logged)
    // when the archive has none of that name.
    std::optional<AnimationClip> clip(std::string_view key);
    // The archive's material of that name; null (logged) when there is none.
    std::shared_ptr<Material> material(std::string_view key);

    // target is a Node*, a Transform* or a component pointer (the first such component on the node).
    template <class T> void ref(std::string_view key, T*& target) {
        if (auto path = refPath(key)) {
            mRefs.push_back({*path, std::string(key), [&target](Node* n) { return assign(n, target); }});
        }
    }
    template <class T> void refs(std::string_view key, std::vector<T*>& targets) {
        for (const auto& path : refPaths(key)) {
            const std::size_t index = targets.size();
            targets.push_back(nullptr);
            mRefs.push_back(
                {path, std::string(key), [&targets, index](Node* n) { return assign(n, targets[index]); }});
        }
    }

    // Called by the archive loader.
    void reportUnread() const;
    void resolve(Node& root) const;

private:
    struct PendingRef {
        std::string path;
        std::string key;
        std::function<bool(Node*)> assign;
    };
    template <class T> static bool assign(Node* n, T*& target) {
        if (n == nullptr) {
            return false;
        }
        if constexpr (std::is_same_v<T, Node>) {
            target = n;
        } else if constexpr (std::is_same_v<T, Transform>) {
            target = &n->transform;
        } else {
            target = n->getComponent<T>();
        }
        return target != nullptr;
    }
    const nlohmann::json* field(std::string_view key);
    void wrongKind(std::string_view key, std::string_view expected) const;
    std::optional<std::string> refPath(std::string_view key);
    std::vector<std::string> refPaths(std::string_view key);

    const nlohmann::json& mEntry;
    std::string mContext;
    ArchiveReferences mArchive;
    int mNode = -1;
    std::deque<ComponentFields> mEntries;
    std::set<std::string, std::less<>> mRead;
    std::vector<PendingRef> mRefs;
};

} // namespace engine
