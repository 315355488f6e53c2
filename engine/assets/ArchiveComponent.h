#pragma once

// A component declares, in its own file, how the entries of its type in a model archive fill it:
//
//     SHOWCASE_ARCHIVE_COMPONENT(AimControl, tip, fineAimThreshold)
//
// registers the type under its name ("AimControl") in ComponentRegistry::declared(), with a factory that
// adds the component and reads each listed field by the member's own name, as its type says: float, int,
// bool, std::string, Vec2, Vec3, Vec4/Color ([r, g, b(, a)] or "#RRGGBB"), lists of floats, strings and
// colours, and references -- a Node*, a Transform* or a component pointer holds the path of a node below
// the asset root, a std::vector of them a list of paths. A member keeps its default when the entry leaves
// the field out.
//
// A field that needs more than that (an enum, a flat list turned into vectors, a material found by name) is
// read by a function of the component's own, which reads the plain fields with SHOWCASE_ARCHIVE_READ:
//
//     SHOWCASE_ARCHIVE_READER(Radome, [](Radome& c, engine::ComponentFields& f) {
//         SHOWCASE_ARCHIVE_READ(c, f, radome, innards, isVisible);
//         c.updir = ...;
//     });
//
// Fields that a base class holds are declared once with the base, and named by the component:
//
//     SHOWCASE_ARCHIVE_FIELDS(IKSolverSettings, target, Joints, LearningRate)        // IKSolverSettings.cpp
//     SHOWCASE_ARCHIVE_COMPONENT_OF(RealIKBase, IKSolverSettings, active, testSpeed)  // RealIKBase.cpp
//
// The declarations run before main; the program links every file of the app (app/CMakeLists.txt), so that
// a component nothing else names is declared too.

#include "engine/assets/ComponentRegistry.h"

#include <string>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {

template <class T>
concept ArchiveReference = std::is_pointer_v<T> &&
    (std::is_same_v<std::remove_pointer_t<T>, Node> || std::is_same_v<std::remove_pointer_t<T>, Transform> ||
     std::is_base_of_v<Component, std::remove_pointer_t<T>>);

} // namespace detail

inline void readField(ComponentFields& f, const char* key, float& v) {
    v = f.number(key, v);
}
inline void readField(ComponentFields& f, const char* key, int& v) {
    v = f.integer(key, v);
}
inline void readField(ComponentFields& f, const char* key, bool& v) {
    v = f.boolean(key, v);
}
inline void readField(ComponentFields& f, const char* key, std::string& v) {
    v = f.string(key, v);
}
inline void readField(ComponentFields& f, const char* key, Vec2& v) {
    v = f.vec2(key, v);
}
inline void readField(ComponentFields& f, const char* key, Vec3& v) {
    v = f.vec3(key, v);
}
inline void readField(ComponentFields& f, const char* key, Color& v) {
    v = f.color(key, v);
}
inline void readField(ComponentFields& f, const char* key, std::vector<float>& v) {
    if (f.has(key)) {
        v = f.numbers(key);
    }
}
inline void readField(ComponentFields& f, const char* key, std::vector<std::string>& v) {
    if (f.has(key)) {
        v = f.strings(key);
    }
}
inline void readField(ComponentFields& f, const char* key, std::vector<Color>& v) {
    if (f.has(key)) {
        v = f.colors(key);
    }
}
template <detail::ArchiveReference T> void readField(ComponentFields& f, const char* key, T& v) {
    f.ref(key, v);
}
template <detail::ArchiveReference T> void readField(ComponentFields& f, const char* key, std::vector<T>& v) {
    f.refs(key, v);
}

// Adds a type to ComponentRegistry::declared() when the program starts.
struct ArchiveComponentDeclaration {
    ArchiveComponentDeclaration(const char* type, ComponentRegistry::Factory factory) {
        ComponentRegistry::declare(type, std::move(factory));
    }
};

} // namespace engine

// --- The macros
// ---------------------------------------------------------------------------------------------

#define SHOWCASE_ARCHIVE_FIELD_(c, f, name) ::engine::readField(f, #name, c.name);

#define SHOWCASE_ARCHIVE_EACH_1(m, c, f, x) m(c, f, x)
#define SHOWCASE_ARCHIVE_EACH_2(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_1(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_3(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_2(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_4(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_3(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_5(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_4(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_6(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_5(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_7(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_6(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_8(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_7(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_9(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_8(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_10(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_9(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_11(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_10(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_12(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_11(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_13(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_12(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_14(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_13(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_15(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_14(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_EACH_16(m, c, f, x, ...) m(c, f, x) SHOWCASE_ARCHIVE_EACH_15(m, c, f, __VA_ARGS__)
#define SHOWCASE_ARCHIVE_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, n,    \
                                ...)                                                                         \
    n
#define SHOWCASE_ARCHIVE_CAT2_(a, b) a##b
#define SHOWCASE_ARCHIVE_CAT_(a, b) SHOWCASE_ARCHIVE_CAT2_(a, b)
// Calls m(c, f, field) for each of up to 16 fields.
#define SHOWCASE_ARCHIVE_EACH_(m, c, f, ...)                                                                 \
    __VA_OPT__(SHOWCASE_ARCHIVE_CAT_(SHOWCASE_ARCHIVE_EACH_,                                                 \
                                     SHOWCASE_ARCHIVE_COUNT_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8,  \
                                                             7, 6, 5, 4, 3, 2, 1))(m, c, f, __VA_ARGS__))

// Reads the listed fields of a component by their names, inside a reader of its own.
#define SHOWCASE_ARCHIVE_READ(component, fields, ...)                                                        \
    SHOWCASE_ARCHIVE_EACH_(SHOWCASE_ARCHIVE_FIELD_, component, fields, __VA_ARGS__)

// Declares the type with the given fields (none is fine).
#define SHOWCASE_ARCHIVE_COMPONENT(Type, ...)                                                                \
    static const ::engine::ArchiveComponentDeclaration showcaseArchive##Type {                               \
#Type, [](::engine::Node& node, [[maybe_unused]] ::engine::ComponentFields& fields) {               \
            [[maybe_unused]] auto& component = *node.addComponent<Type>();                                  \
            SHOWCASE_ARCHIVE_EACH_(SHOWCASE_ARCHIVE_FIELD_, component, fields, __VA_ARGS__)                 \
        }        \
    }

// Declares a base class's fields once: defines readArchiveFields(Base&, ComponentFields&).
#define SHOWCASE_ARCHIVE_FIELDS(Base, ...)                                                                   \
    void readArchiveFields(Base& component, ::engine::ComponentFields& fields) {                             \
        SHOWCASE_ARCHIVE_EACH_(SHOWCASE_ARCHIVE_FIELD_, component, fields, __VA_ARGS__)                      \
    }

// Declares a type whose base declared its fields with SHOWCASE_ARCHIVE_FIELDS, with its own fields.
#define SHOWCASE_ARCHIVE_COMPONENT_OF(Type, Base, ...)                                                       \
    static const ::engine::ArchiveComponentDeclaration showcaseArchive##Type {                               \
#Type, [](::engine::Node& node, ::engine::ComponentFields& fields) {                                \
            auto& component = *node.addComponent<Type>();                                                   \
            readArchiveFields(static_cast<Base&>(component), fields);                                       \
            SHOWCASE_ARCHIVE_EACH_(SHOWCASE_ARCHIVE_FIELD_, component, fields, __VA_ARGS__)                 \
        }        \
    }

// Declares a type whose fields a function (or a lambda) reads: void(Type&, ComponentFields&).
#define SHOWCASE_ARCHIVE_READER(Type, ...)                                                                   \
    static const ::engine::ArchiveComponentDeclaration showcaseArchive##Type {                               \
#Type, [](::engine::Node & node,                                                                     \
                  ::engine::ComponentFields & fields) { (__VA_ARGS__)(*node.addComponent<Type>(), fields); } \
    }
