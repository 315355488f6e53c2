#pragma once

// Read-only assets shipped with the program, addressed by a path without an extension ("Models/Satellites/
// Sat01", "Textures/Placeholder") and loaded as a type. Files live in the resources folder: the one set, else
// $SHOWCASE_RESOURCES, else "resources" beside the program (or one folder up, for build trees).
//
// A type is loadable when a function `std::shared_ptr<T> loadResource(std::type_identity<T>, const
// std::filesystem::path& base)` is visible to argument-dependent lookup where load<T>() is called;
// engine/assets provides them for textures and node templates (include "engine/assets/ResourceLoaders.h").
// base is the file's path without an extension; the loader picks the extensions it knows. Loaded assets are
// kept and shared until unloadUnused() finds that nothing else holds them.

#include "engine/core/Event.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

class Application;

template <class T> struct ResourceRequest {
    // Set in the scene-operations step of a later frame, never inside loadAsync().
    bool isDone = false;
    std::shared_ptr<T> asset;
};

class Resources {
public:
    static void setRoot(std::filesystem::path root);
    [[nodiscard]] static std::filesystem::path root();

    // The asset, or null when there is none of that type at that path.
    template <class T> static std::shared_ptr<T> load(std::string_view path) {
        if (auto kept = find(path, typeid(T))) {
            return std::static_pointer_cast<T>(kept);
        }
        const auto base = resolve(path);
        if (base.empty()) {
            return nullptr;
        }
        std::shared_ptr<T> asset = loadResource(std::type_identity<T>{}, base);
        if (asset) {
            keep(path, typeid(T), asset);
        }
        return asset;
    }

    template <class T> static std::shared_ptr<ResourceRequest<T>> loadAsync(std::string_view path) {
        auto request = std::make_shared<ResourceRequest<T>>();
        defer([request, p = std::string(path)] {
            request->asset = load<T>(p);
            request->isDone = true;
        });
        return request;
    }

    // In the next frame's scene-operations step, drops kept assets that nothing else holds.
    static void unloadUnused();
    // Drops everything kept now (tests, shutdown).
    static void clear();

    // Keeps an asset made in code under a path, as if loaded from the folder.
    template <class T> static void add(std::string_view path, std::shared_ptr<T> asset) {
        keep(path, typeid(T), std::move(asset));
    }

private:
    // Empty when the path leaves the resources folder or is not a relative path of names.
    static std::filesystem::path resolve(std::string_view path);
    static std::shared_ptr<void> find(std::string_view path, const std::type_info& type);
    static void keep(std::string_view path, const std::type_info& type, std::shared_ptr<void> asset);
    static void defer(std::function<void()> work);
};

} // namespace engine
