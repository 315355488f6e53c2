#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace engine {

PhysicsSystem::PhysicsSystem(Application& application) : mApplication(&application) {
    mStepSystem =
        application.addSystem(FrameStep::Physics, [] { Physics::simulate(Time::fixedDeltaTime()); });
    mPointerSystem = application.addSystem(FrameStep::InputDispatch, [] { Physics::dispatchPointer(); });
}

PhysicsSystem::~PhysicsSystem() {
    if (mApplication != nullptr) {
        mApplication->removeSystem(mStepSystem);
        mApplication->removeSystem(mPointerSystem);
    }
}

} // namespace engine
