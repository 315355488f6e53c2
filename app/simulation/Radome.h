#pragma once

#include "engine/core/Component.h"
#include "engine/core/Published.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
}

namespace app {

enum class XYZ { X = 0, Y = 1, Z = 2 };

// The antenna's protective dome: a plain dome slides away along one local axis while fading out and comes
// back fading in; an animated dome is driven by its animation's "Open" and "Close" triggers; an instant
// dome is shown and hidden at once. The inner parts are shown exactly while the dome is off.
class Radome : public engine::Behaviour<Radome> {
public:
    static inline engine::Published<Radome> Instance;
    static constexpr const char* TRANSPARENT_SHADER = "Custom/SpecialTransparent";

    engine::Node* radome = nullptr;
    engine::Node* innards = nullptr;
    bool isVisible = true;
    XYZ updir = XYZ::Z;
    float radomeYPos = 0.0f;
    float radomeSpeed = 2.0f;
    bool negative = false;
    bool instant = false;
    bool moving = false;
    bool desiredState = true;
    bool animatedRadome = false;
    std::string animatedRadomeText = "Top open";

    void EnableRadome(bool enable, float speedModifier, float delay);
    void InstantMove(bool on);
    [[nodiscard]] bool TestRadomePos(bool on) const;

    // The dome as the user sees it. EnableRadome follows the dome switch, whose "on" puts a plain or instant
    // dome in place but opens an animated dome's top (its switch is titled animatedRadomeText); these speak
    // of the dome itself. Open: the dome is away or its top open (or on its way there).
    [[nodiscard]] bool IsOpen() const;
    void SetOpen(bool open, float speedModifier, float delay);
    // The dome is in place, closed and opaque: nothing inside it (the reflector, the beam leaving the feed)
    // can be seen.
    [[nodiscard]] bool Covers() const;

    void remapReferences(const engine::CloneMap& map) override;

private:
    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    engine::Routine MoveRadome(bool on, float speedmodifier, float delay);
    void setDomeOffset(float offset) const;

    engine::RoutineHandle mMove;
    // What the animated dome's controller was last asked for: it starts in its default, closed state.
    bool mTopOpen = false;
    std::vector<std::shared_ptr<engine::Material>> mMaterials;
};

} // namespace app
