/*
 * Collects the lights that shine by walking the node tree under each root of the application's
 * scenes. The list is built afresh on each call and holds non-owning pointers, so an Application
 * must exist.
 */
#include "engine/render/Light.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"

namespace engine {

std::vector<Light*> Light::activeLights() {
    std::vector<Light*> lights;
    for (Scene* scene : Application::current()->scenes().scenes()) {
        for (Node* root : scene->roots()) {
            root->visit(
                [&](Node& node) {
                    for (Light* l : node.getComponents<Light>()) {
                        if (l->isActiveAndEnabled()) {
                            lights.push_back(l);
                        }
                    }
                },
                false);
        }
    }
    return lights;
}

} // namespace engine
