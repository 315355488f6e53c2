#pragma once

#include "engine/assets/ComponentFields.h"
#include "engine/core/Node.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// Makes the app's components from archive data: one factory per type name. A factory adds its component to
// the node and fills it from the fields. An application's registry is app.components(), usually a copy of
// declared().
class ComponentRegistry {
public:
    using Factory = std::function<void(Node& node, ComponentFields& fields)>;

    // Every type the program declared beside its class (ArchiveComponent.h).
    static const ComponentRegistry& declared();
    // Called by those declarations, before main runs.
    static void declare(std::string type, Factory factory);

    void add(std::string type, Factory factory);
    template <class T> void add(std::string type, std::function<void(T&, ComponentFields&)> fill) {
        add(std::move(type), [fill = std::move(fill)](Node& node, ComponentFields& fields) {
            fill(*node.addComponent<T>(), fields);
        });
    }
    void remove(std::string_view type);
    [[nodiscard]] bool has(std::string_view type) const;
    [[nodiscard]] const Factory* find(std::string_view type) const;

private:
    std::map<std::string, Factory, std::less<>> mFactories;
};

} // namespace engine
