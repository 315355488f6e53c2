#include "engine/assets/ComponentRegistry.h"

namespace engine {

namespace {
ComponentRegistry& declarations() {
    static ComponentRegistry registry;
    return registry;
}
} // namespace

const ComponentRegistry& ComponentRegistry::declared() {
    return declarations();
}

void ComponentRegistry::declare(std::string type, Factory factory) {
    declarations().add(std::move(type), std::move(factory));
}

void ComponentRegistry::add(std::string type, Factory factory) {
    mFactories[std::move(type)] = std::move(factory);
}

void ComponentRegistry::remove(std::string_view type) {
    auto it = mFactories.find(type);
    if (it != mFactories.end()) {
        mFactories.erase(it);
    }
}

bool ComponentRegistry::has(std::string_view type) const {
    return mFactories.find(type) != mFactories.end();
}

const ComponentRegistry::Factory* ComponentRegistry::find(std::string_view type) const {
    auto it = mFactories.find(type);
    return it == mFactories.end() ? nullptr : &it->second;
}

} // namespace engine
