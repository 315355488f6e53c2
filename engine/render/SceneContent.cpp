#include "engine/render/SceneContent.h"

#include "engine/assets/MeshRenderer.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

void SceneContent::gather(SceneManager& scenes) {
    meshes.clear();
    lines.clear();
    particles.clear();
    lights.clear();
    for (Scene* scene : scenes.scenes()) {
        for (Node* root : scene->roots()) {
            root->visit(
                [&](Node& node) {
                    for (const auto& c : node.components()) {
                        if (!c->isActiveAndEnabled()) {
                            continue;
                        }
                        if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) {
                            meshes.push_back(m);
                        } else if (auto* l = dynamic_cast<LineRenderer*>(c.get())) {
                            lines.push_back(l);
                        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
                            particles.push_back(p);
                        } else if (auto* li = dynamic_cast<Light*>(c.get())) {
                            lights.push_back(li);
                        }
                    }
                },
                false);
        }
    }
}

} // namespace engine
