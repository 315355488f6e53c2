#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {
class Node;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

namespace app {

class SitePickerList;
class SkyPlacement;

// A small card of the satellite info: the site in force with where it came from, the satellite the antenna
// aims at with its azimuth, elevation and polarisation skew from that site (or why it cannot be aimed at),
// and the last problem with a given site. A tap on it opens the site picker, when it has one. It reads the
// scene's SkyPlacement late in every frame and changes its texts only when they change.
class SkyInfoCard : public engine::Behaviour<SkyInfoCard> {
public:
    // The placement read; the scene's one when null.
    SkyPlacement* sky = nullptr;
    SitePickerList* picker = nullptr;

    engine::ui::Image* background = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Text* siteLine = nullptr;
    engine::ui::Text* sourceLine = nullptr;
    engine::ui::Text* satelliteLine = nullptr;
    engine::ui::Text* lookLine = nullptr;
    engine::ui::Text* noteLine = nullptr;

    // A card of the given width at the top left of parent (offset by position, y down negative).
    static SkyInfoCard* build(engine::Node& parent, float width, engine::Vec2 position);

    // Reads the placement now.
    void refresh();

    void remapReferences(const engine::CloneMap& map) override;

private:
    void lateUpdate() override;
    void togglePicker();
};

} // namespace app
