/*
 * Turns an extensionless base path into a shared texture or node by appending known extensions and
 * reading the file that exists. Both overloads report failure as null, and warn only when a file
 * was found but could not be decoded or opened. Nodes are built with the running application's
 * component registry.
 */
#include "engine/assets/ResourceLoaders.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/ModelArchive.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/store/FileSystem.h"

namespace engine {

std::shared_ptr<Texture> loadResource(std::type_identity<Texture>, const std::filesystem::path& base) {
    for (const char* ext : {".png", ".jpg", ".jpeg"}) {
        auto file = base;
        // Appends instead of replacing an extension, so a base of icon.v2 gives icon.v2.png.
        file += ext;
        if (!fs::fileExists(file)) {
            continue;
        }
        auto bytes = fs::readAll(file);
        if (!bytes) {
            continue;
        }
        auto image = ImageCodec::decode(bytes.value());
        // An unreadable file falls through to the next extension, but one that fails to decode
        // ends the search, even if a .jpg lies beside the broken .png.
        if (!image) {
            Log::warning("Resources: " + file.string() + ": " + image.error());
            return nullptr;
        }
        return std::make_shared<Texture>(std::move(image.value()), base.filename().string());
    }
    return nullptr;
}

std::shared_ptr<Node> loadResource(std::type_identity<Node>, const std::filesystem::path& base) {
    auto file = base;
    file += ".glb";
    if (!fs::fileExists(file)) {
        return nullptr;
    }
    auto archive = ModelArchive::openFile(file);
    if (!archive) {
        Log::warning("Resources: " + file.string() + ": " + archive.error());
        return nullptr;
    }
    if (archive.value()->assetNames().empty()) {
        return nullptr;
    }
    // Built-in models carry the same components as downloaded ones: the running application's registry.
    static const ComponentRegistry none;
    // current() would abort without an application; here the empty registry is used instead.
    Application* app = Application::tryCurrent();
    const ComponentRegistry* registry = app != nullptr ? app->find<ComponentRegistry>() : nullptr;
    Node* node = archive.value()->loadAsset(archive.value()->assetNames().front(),
                                            registry != nullptr ? *registry : none);
    if (node == nullptr) {
        return nullptr;
    }
    // The template lives as long as its archive; the pointer shares the archive's ownership.
    return std::shared_ptr<Node>(archive.value(), node);
}

} // namespace engine
