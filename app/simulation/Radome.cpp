#include "app/simulation/Radome.h"

#include "app/shared/AnimationCurveManager.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ArchiveComponent.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace app {

// The up axis comes as its index (0 x, 1 y, 2 z).
SHOWCASE_ARCHIVE_READER(Radome, [](Radome& c, engine::ComponentFields& f) {
    SHOWCASE_ARCHIVE_READ(c, f, radome, innards, isVisible, radomeSpeed, negative, instant, animatedRadome,
                          animatedRadomeText);
    const int axis = f.integer("updir", static_cast<int>(c.updir));
    c.updir = axis >= 0 && axis <= 2 ? static_cast<XYZ>(axis) : c.updir;
});

namespace {
// The app's shared ease-in-out curve; the engine's standard one while the curve manager is absent.
const engine::Curve& easeCurve() {
    static const engine::Curve fallback = engine::Curve::easeInOut();
    return AnimationCurveManager::Instance != nullptr ? AnimationCurveManager::Instance->EaseInOut : fallback;
}
} // namespace

void Radome::remapReferences(const engine::CloneMap& map) {
    map.remap(radome);
    map.remap(innards);
}

void Radome::awake() {
    Instance.publish(*this);
    if (radome != nullptr) {
        radome->setActive(isVisible);
    }
    if (innards != nullptr) {
        innards->setActive(!isVisible);
    }
}

void Radome::onEnable() {
    // A slide cut short by the model's deactivation is completed at once.
    if (moving) {
        InstantMove(desiredState);
    }
}

void Radome::onDestroy() {
    Instance.withdraw(*this);
}

void Radome::EnableRadome(bool enable, float speedModifier, float delay) {
    if (radome != nullptr) {
        if (animatedRadome) {
            if (auto* animator = radome->getComponentInChildren<engine::Animator>(true)) {
                animator->resetTrigger("Open");
                animator->resetTrigger("Close");
                animator->setTrigger(enable ? "Open" : "Close");
            }
            mTopOpen = enable;
        } else if (instant) {
            radome->setActive(enable);
        } else {
            stopRoutine(mMove);
            mMove.reset();
            if (node().activeInHierarchy()) {
                mMove = startRoutine(MoveRadome(enable, speedModifier, delay));
            } else {
                InstantMove(enable);
            }
        }
    }
    if (innards != nullptr) {
        innards->setActive(!enable);
    }
    isVisible = enable;
}

void Radome::setDomeOffset(float offset) const {
    engine::Vec3 p = radome->transform.localPosition();
    p[static_cast<int>(updir)] = offset;
    radome->transform.setLocalPosition(p);
}

void Radome::InstantMove(bool on) {
    if (radome == nullptr) {
        return;
    }
    setDomeOffset(on ? 0.0f : (negative ? -1.0f : 1.0f));
    radome->setActive(on);
}

bool Radome::TestRadomePos(bool on) const {
    return on ? radomeYPos > 0.0f : radomeYPos < 1.0f;
}

bool Radome::IsOpen() const {
    return animatedRadome ? mTopOpen : !isVisible;
}

void Radome::SetOpen(bool open, float speedModifier, float delay) {
    EnableRadome(animatedRadome ? open : !open, speedModifier, delay);
    // The switch's sense would hide an animated dome's inner parts as its top opens; they show with it.
    if (innards != nullptr) {
        innards->setActive(open);
    }
}

bool Radome::Covers() const {
    if (radome == nullptr || !radome->activeInHierarchy() || IsOpen()) {
        return false;
    }
    if (animatedRadome) {
        // Closed once the closing has played to its end.
        const auto* animator = radome->getComponentInChildren<engine::Animator>(true);
        if (animator != nullptr && animator->currentState() != animator->defaultState &&
            animator->normalizedTime() < 1.0f) {
            return false;
        }
    } else if (moving) {
        return false;
    }
    // A dome that lets the light through hides nothing.
    for (const auto* renderer : radome->getComponentsInChildren<engine::MeshRenderer>(false)) {
        for (const auto& material : renderer->sharedMaterials()) {
            if (material != nullptr && material->color.a < 0.99f) {
                return false;
            }
        }
    }
    return true;
}

engine::Routine Radome::MoveRadome(bool on, float speedmodifier, float delay) {
    desiredState = on;
    moving = true;
    if (delay > 0.0f) {
        radomeYPos = on ? -1.0f : 1.0f;
        co_await engine::Seconds{delay};
    }
    // Inactive renderers count too: a dome brought back from hidden must not keep its faded-out alpha.
    mMaterials.clear();
    for (auto* renderer : radome->getComponentsInChildren<engine::MeshRenderer>(true)) {
        for (const auto& material : renderer->materials()) {
            if (material && material->shader == TRANSPARENT_SHADER) {
                mMaterials.push_back(material);
            }
        }
    }
    if (on) {
        radome->setActive(true);
    }
    const float direction = on ? -1.0f : 1.0f;
    for (;;) {
        if (on ? radomeYPos <= 0.0f : radomeYPos >= 1.0f) {
            if (!on) {
                radome->setActive(false);
            }
            moving = false;
            co_return;
        }
        radomeYPos += speedmodifier * radomeSpeed * engine::Time::deltaTime() * direction;
        const float e = easeCurve().evaluate(radomeYPos);
        for (const auto& material : mMaterials) {
            engine::Color c = material->color;
            c.a = 1.0f - e;
            material->color = c;
        }
        if (on ? radomeYPos < 0.0f : radomeYPos > 1.0f) {
            radomeYPos = on ? 0.0f : 1.0f;
        }
        setDomeOffset(e * (negative ? -1.0f : 1.0f) / transform().localScale().x);
        co_await engine::EndOfFrame{};
    }
}

} // namespace app
