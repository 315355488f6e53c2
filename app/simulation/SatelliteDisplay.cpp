#include "app/simulation/SatelliteDisplay.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/NorthFinder.h"
#include "app/simulation/RealIKBase.h"
#include "app/simulation/SatelliteTarget.h"
#include "app/viewer/ProductInformation.h"
#include "engine/assets/ResourceLoaders.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/ik/AimSolver.h"

#include <glm/geometric.hpp>

namespace app {

void SatelliteDisplay::awake() {
    Instance.publish(*this);
}

void SatelliteDisplay::onDestroy() {
    Instance.withdraw(*this);
}

engine::Node* SatelliteDisplay::aimedSatellite() const {
    const AimControl* aim = AimControl::Instance;
    if (aim != nullptr && aim->ikBase != nullptr && aim->ikBase->target != nullptr) {
        return aim->ikBase->target;
    }
    return SatelliteTarget::Target;
}

std::string SatelliteDisplay::displayName() const {
    const engine::Node* aimed = aimedSatellite();
    if (aimed == nullptr || aimed == SatelliteTarget::Target) {
        const NorthFinder* finder = NorthFinder::Instance;
        if (const SatelliteInfo* info = finder != nullptr ? finder->CurrentSatInfo() : nullptr) {
            return info->Name;
        }
        return mProductName;
    }
    return aimed->name + "-band satellite";
}

void SatelliteDisplay::show(const std::string& name) {
    if (name == mShown) {
        return;
    }
    mShown = name;
    if (mModel != nullptr) {
        engine::Node::destroy(mModel);
        mModel = nullptr;
    }
    auto tmpl = engine::Resources::load<engine::Node>(resourceFolder + name);
    if (tmpl == nullptr) {
        engine::Log::warning("SatelliteDisplay: the resources have no satellite model " + resourceFolder +
                             name);
        return;
    }
    const auto* info = tmpl->getComponent<ProductInformation>();
    mProductName = info != nullptr ? info->productName : name;
    // The template's root is a model's root (it frames itself as a product would); only its parts are
    // taken, so that the satellite does not pose as the product shown.
    mModel = engine::Node::create("Model", &node());
    for (std::size_t i = 0; i < tmpl->childCount(); ++i) {
        engine::Node::instantiate(*tmpl->child(i), mModel);
    }
}

void SatelliteDisplay::Follow() {
    engine::Node* aimed = aimedSatellite();
    const AimControl* aim = AimControl::Instance;
    if (aimed == nullptr) {
        return;
    }
    show(aimed == SatelliteTarget::Target ? defaultModel : aimed->name);
    // Only an antenna that can track aims at a satellite.
    if (mModel != nullptr) {
        mModel->setActive(aim != nullptr && aim->aimSolver != nullptr);
    }
    // The fine solver aims at the position copied when the satellite was chosen.
    const engine::Vec3 at = aim != nullptr ? aim->mySatelliteTarget : aimed->transform.position();
    transform().setPosition(at);
    const engine::Vec3 antenna =
        aim != nullptr && aim->tip != nullptr ? aim->tip->transform.position() : engine::Vec3(0.0f);
    if (glm::length(antenna - at) > 1e-3f) {
        transform().lookAt(antenna);
    }
}

void SatelliteDisplay::lateUpdate() {
    Follow();
}

} // namespace app
