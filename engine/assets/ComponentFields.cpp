// Sections: field lookup and the wrong-kind warning; scalars; vectors and colours; lists (also of objects);
// what the archive holds (animation clips, materials); node references (collected while reading, resolved
// once the template is built); the unread-field report.

#include "engine/assets/ComponentFields.h"

#include "engine/assets/ArchiveAnimations.h"
#include "engine/assets/Material.h"
#include "engine/core/HtmlColor.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

namespace engine {

// The context string is only used as the prefix of the warnings, so that a reader of the log can
// tell which entry a message is about.
ComponentFields::ComponentFields(const nlohmann::json& entry, std::string context)
    : mEntry(entry), mContext(std::move(context)) {}

// A key whose value is null counts as present here, whereas field() treats it as missing. Asking
// does not mark the key as read, so a field that is only tested with this is still reported by
// reportUnread().
bool ComponentFields::has(std::string_view key) const {
    return mEntry.is_object() && mEntry.find(key) != mEntry.end();
}

// The lookup that the typed readers go through. A missing key, a null value and an entry that is
// not an object all give nullptr, which the readers answer quietly with their fallback or an empty
// result. The pointer refers into the entry's JSON and owns nothing.
const nlohmann::json* ComponentFields::field(std::string_view key) {
    // The key is noted before the lookup, so that a field with a null value or one of the wrong
    // kind counts as known and does not also get the "unknown field" warning.
    mRead.emplace(key);
    if (!mEntry.is_object()) {
        return nullptr;
    }
    auto it = mEntry.find(key);
    return it == mEntry.end() || it->is_null() ? nullptr : &*it;
}

void ComponentFields::wrongKind(std::string_view key, std::string_view expected) const {
    Log::warning(fmt::format("{}: field \"{}\" is not {}; the default is kept", mContext, key, expected));
}

float ComponentFields::number(std::string_view key, float fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    if (!v->is_number()) {
        wrongKind(key, "a number");
        return fallback;
    }
    return v->get<float>();
}

// Takes whole numbers however they are written: 3 and 3.0 both give 3, while 2.5 and 3000000000
// are reported and give the fallback.
int ComponentFields::integer(std::string_view key, int fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    if (v->is_number_integer()) {
        const auto i = v->get<std::int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) {
            return static_cast<int>(i);
        }
    } else if (v->is_number_float()) {
        const double d = v->get<double>();
        // The range is tested before the cast, because converting a double that does not fit into
        // an int is undefined behaviour.
        if (d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) {
            return static_cast<int>(d);
        }
    }
    wrongKind(key, "an integer");
    return fallback;
}

bool ComponentFields::boolean(std::string_view key, bool fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    if (!v->is_boolean()) {
        wrongKind(key, "true or false");
        return fallback;
    }
    return v->get<bool>();
}

std::string ComponentFields::string(std::string_view key, std::string fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    if (!v->is_string()) {
        wrongKind(key, "a string");
        return fallback;
    }
    return v->get<std::string>();
}

namespace {

// Reads [x, y, ...] or {"x":..., "y":...} with exactly N components (colours also take 3 for 4).
template <int N> bool readVector(const nlohmann::json& v, float (&out)[N], int minimum = N) {
    static const char* NAMES[] = {"x", "y", "z", "w"};
    // On failure the leading components of out may already be overwritten, so callers must drop
    // the whole array when this returns false.
    if (v.is_array()) {
        // With N = 4 and minimum = 3, [1, 0, 0] is accepted and out[3] keeps what the caller put
        // there; two or five numbers are refused.
        if (static_cast<int>(v.size()) < minimum || static_cast<int>(v.size()) > N) {
            return false;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) {
                return false;
            }
            out[i] = v[i].get<float>();
        }
        return true;
    }
    if (v.is_object()) {
        for (int i = 0; i < N; ++i) {
            auto it = v.find(NAMES[i]);
            if (it == v.end()) {
                // Only components from minimum on may be left out, and they keep the caller's
                // preset. Keys other than the component names are ignored.
                if (i < minimum) {
                    return false;
                }
                continue;
            }
            if (!it->is_number()) {
                return false;
            }
            out[i] = it->get<float>();
        }
        return true;
    }
    return false;
}

} // namespace

Vec2 ComponentFields::vec2(std::string_view key, Vec2 fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    float c[2] = {fallback.x, fallback.y};
    if (!readVector<2>(*v, c)) {
        wrongKind(key, "a vector of 2 numbers");
        return fallback;
    }
    return {c[0], c[1]};
}

Vec3 ComponentFields::vec3(std::string_view key, Vec3 fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    float c[3] = {fallback.x, fallback.y, fallback.z};
    if (!readVector<3>(*v, c)) {
        wrongKind(key, "a vector of 3 numbers");
        return fallback;
    }
    return {c[0], c[1], c[2]};
}

Vec4 ComponentFields::vec4(std::string_view key, Vec4 fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    float c[4] = {fallback.x, fallback.y, fallback.z, fallback.w};
    if (!readVector<4>(*v, c)) {
        wrongKind(key, "a vector of 4 numbers");
        return fallback;
    }
    return {c[0], c[1], c[2], c[3]};
}

// Takes an HTML colour string, an array of 3 or 4 numbers, or an object with x, y, z and
// optionally w. A string that does not parse falls through to the same warning as a value of
// another kind.
Color ComponentFields::color(std::string_view key, Color fallback) {
    const auto* v = field(key);
    if (v == nullptr) {
        return fallback;
    }
    if (v->is_string()) {
        if (auto c = parseHtmlColor(v->get<std::string>())) {
            return *c;
        }
    } else {
        // Alpha is preset to 1 rather than to the fallback's, so [0.5, 0, 0] gives an opaque
        // colour whatever the default was.
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (readVector<4>(*v, c, 3)) {
            return {c[0], c[1], c[2], c[3]};
        }
    }
    wrongKind(key, "a colour");
    return fallback;
}

std::vector<Color> ComponentFields::colors(std::string_view key) {
    std::vector<Color> out;
    const auto* v = field(key);
    if (v == nullptr) {
        return out;
    }
    if (!v->is_array()) {
        wrongKind(key, "a list of colours");
        return out;
    }
    for (const auto& item : *v) {
        std::optional<Color> c;
        if (item.is_string()) {
            c = parseHtmlColor(item.get<std::string>());
        } else {
            float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            if (readVector<4>(item, rgba, 3)) {
                c = Color{rgba[0], rgba[1], rgba[2], rgba[3]};
            }
        }
        // One bad item discards the whole list instead of being skipped, so that the positions of
        // the others never shift. The other list readers do the same.
        if (!c) {
            wrongKind(key, "a list of colours");
            return {};
        }
        out.push_back(*c);
    }
    return out;
}

std::vector<std::string> ComponentFields::strings(std::string_view key) {
    std::vector<std::string> out;
    const auto* v = field(key);
    if (v == nullptr) {
        return out;
    }
    if (!v->is_array()) {
        wrongKind(key, "a list of strings");
        return out;
    }
    for (const auto& item : *v) {
        if (!item.is_string()) {
            wrongKind(key, "a list of strings");
            return {};
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::vector<float> ComponentFields::numbers(std::string_view key) {
    std::vector<float> out;
    const auto* v = field(key);
    if (v == nullptr) {
        return out;
    }
    if (!v->is_array()) {
        wrongKind(key, "a list of numbers");
        return out;
    }
    for (const auto& item : *v) {
        if (!item.is_number()) {
            wrongKind(key, "a list of numbers");
            return {};
        }
        out.push_back(item.get<float>());
    }
    return out;
}

std::vector<Vec3> ComponentFields::vec3s(std::string_view key) {
    std::vector<Vec3> out;
    const auto* v = field(key);
    if (v == nullptr) {
        return out;
    }
    if (!v->is_array()) {
        wrongKind(key, "a list of vectors of 3 numbers");
        return out;
    }
    for (const auto& item : *v) {
        // Declared inside the loop, so that no item can inherit components from the one before it.
        float c[3] = {0.0f, 0.0f, 0.0f};
        if (!readVector<3>(item, c)) {
            wrongKind(key, "a list of vectors of 3 numbers");
            return {};
        }
        out.emplace_back(c[0], c[1], c[2]);
    }
    return out;
}

// Gives each object of a list its own ComponentFields, with its own record of read keys. This
// object keeps them in mEntries and returns plain pointers, which are valid only as long as it
// lives; mEntries must therefore be a container that does not move its elements when it grows.
std::vector<ComponentFields*> ComponentFields::entries(std::string_view key) {
    std::vector<ComponentFields*> out;
    const auto* v = field(key);
    if (v == nullptr) {
        return out;
    }
    if (!v->is_array()) {
        wrongKind(key, "a list of objects");
        return out;
    }
    // All items are checked before any child is made. Otherwise a list refused halfway would leave
    // children in mEntries, and reportUnread() and resolve() would go on to visit them.
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_object()) {
            wrongKind(key, "a list of objects");
            return {};
        }
    }
    for (std::size_t i = 0; i < v->size(); ++i) {
        // The child's context extends this one: the second item of "limits" in an entry with
        // context "Arm" warns as "Arm: limits[1]".
        ComponentFields& entry = mEntries.emplace_back((*v)[i], fmt::format("{}: {}[{}]", mContext, key, i));
        entry.setArchive(mArchive, mNode);
        out.push_back(&entry);
    }
    return out;
}

// Has to be called before clip() or material() is used, since they look names up in these
// references. entries() passes the current values on, so children made earlier do not follow a
// later call.
void ComponentFields::setArchive(const ArchiveReferences& references, int node) {
    mArchive = references;
    mNode = node;
}

// An empty name gives no clip and no warning of its own. The clip is built relative to mNode, and
// targets outside that node's subtree are only warned about: the rest of the clip is still
// returned.
std::optional<AnimationClip> ComponentFields::clip(std::string_view key) {
    const std::string name = string(key);
    if (name.empty()) {
        return std::nullopt;
    }
    if (mArchive.animations == nullptr || !mArchive.animations->has(name)) {
        Log::warning(
            fmt::format("{}: field \"{}\": the archive has no animation \"{}\"", mContext, key, name));
        return std::nullopt;
    }
    std::vector<std::string> outside;
    auto clip = mArchive.animations->clip(name, mNode, &outside);
    for (const auto& node : outside) {
        Log::warning(fmt::format("{}: field \"{}\": animation \"{}\" drives \"{}\", which is not below this "
                                 "node; that part is not played",
                                 mContext, key, name, node));
    }
    return clip;
}

// The first material with the name wins if several share it. The archive's own object is returned,
// not a copy, so a change made through it shows wherever else that material is used.
std::shared_ptr<Material> ComponentFields::material(std::string_view key) {
    const std::string name = string(key);
    if (name.empty()) {
        return nullptr;
    }
    if (mArchive.materials != nullptr) {
        for (const auto& m : *mArchive.materials) {
            if (m != nullptr && m->name == name) {
                return m;
            }
        }
    }
    Log::warning(fmt::format("{}: field \"{}\": the archive has no material \"{}\"", mContext, key, name));
    return nullptr;
}

// Returns the path as text without looking for the node. An empty string is returned as a value,
// distinct from the nullopt of a missing field.
std::optional<std::string> ComponentFields::refPath(std::string_view key) {
    const auto* v = field(key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (!v->is_string()) {
        wrongKind(key, "a node path");
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::vector<std::string> ComponentFields::refPaths(std::string_view key) {
    std::vector<std::string> out;
    const auto* v = field(key);
    if (v == nullptr) {
        return out;
    }
    if (!v->is_array()) {
        wrongKind(key, "a list of node paths");
        return out;
    }
    for (const auto& item : *v) {
        if (!item.is_string()) {
            wrongKind(key, "a list of node paths");
            return {};
        }
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Meant to run after the component has read everything it wants, as any key not requested by then
// is reported, which makes misspelt names visible. "type" is exempt at every level. A nested list
// that was never requested has no children here, so only its own key is reported.
void ComponentFields::reportUnread() const {
    if (!mEntry.is_object()) {
        return;
    }
    for (const auto& [key, value] : mEntry.items()) {
        (void)value;
        if (key != "type" && mRead.find(key) == mRead.end()) {
            Log::warning(fmt::format("{}: unknown field \"{}\" skipped", mContext, key));
        }
    }
    for (const auto& entry : mEntries) {
        entry.reportUnread();
    }
}

// Runs once the nodes exist below root. A reference that cannot be filled is warned about and the
// remaining ones are still tried.
void ComponentFields::resolve(Node& root) const {
    for (const auto& ref : mRefs) {
        // An empty path or "." means the asset root itself; anything else is searched for from the
        // root.
        Node* target = ref.path.empty() || ref.path == "." ? &root : root.find(ref.path);
        if (target == nullptr) {
            Log::warning(fmt::format("{}: field \"{}\": no node \"{}\" under the asset root", mContext,
                                     ref.key, ref.path));
            continue;
        }
        // The node was found, but assign refuses it when it lacks the component the field points
        // to.
        if (!ref.assign(target)) {
            Log::warning(fmt::format("{}: field \"{}\": node \"{}\" has no such component", mContext, ref.key,
                                     ref.path));
        }
    }
    // Nested entries resolve against the same root, so their paths are written from the asset root
    // too, not relative to the enclosing entry.
    for (const auto& entry : mEntries) {
        entry.resolve(root);
    }
}

} // namespace engine
