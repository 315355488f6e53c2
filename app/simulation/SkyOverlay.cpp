#include "app/simulation/SkyOverlay.h"

#include "app/simulation/AimControl.h"
#include "app/simulation/PointingFeed.h"
#include "app/simulation/PointingPlot.h"
#include "app/simulation/SitePickerList.h"
#include "app/simulation/SkyInfoCard.h"
#include "app/simulation/SkyPlacement.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Node;

namespace {

// Canvas units: narrow enough for a phone held upright (about 360 wide).
constexpr float WIDTH = 320.0f;
constexpr float LEFT = 16.0f;
constexpr float GAP = 10.0f;
constexpr float PLOT_HEIGHT = 190.0f;
// Above the product view's gesture hint.
constexpr float BOTTOM = 56.0f;

} // namespace

SkyOverlay* SkyOverlay::create(Node& parent, float top) {
    Node* n = Node::create("Sky", &parent);
    n->addComponent<engine::ui::RectTransform>()->stretch();
    auto* overlay = n->addComponent<SkyOverlay>();
    overlay->mTop = top;
    overlay->feed = n->addComponent<PointingFeed>();
    Node* content = Node::create("Content", n);
    content->addComponent<engine::ui::RectTransform>()->stretch();
    overlay->content = content;
    overlay->card = SkyInfoCard::build(*content, WIDTH, {LEFT, -top});
    const float below =
        top + overlay->card->node().getComponent<engine::ui::RectTransform>()->sizeDelta().y + GAP;
    overlay->plot =
        PointingPlot::build(*content, {WIDTH, PLOT_HEIGHT}, {LEFT, -below}, &overlay->feed->record);
    overlay->plot->node().setActive(false);
    // Last, so that the open list lies over the chart.
    overlay->picker = SitePickerList::build(*content, WIDTH, {LEFT, -below});
    overlay->card->picker = overlay->picker;
    content->setActive(false);
    return overlay;
}

void SkyOverlay::awake() {
    Instance.publish(*this);
}

void SkyOverlay::showPlot(bool shown) {
    if (shown == plotShown) {
        return;
    }
    plotShown = shown;
    engine::Log::info(plotShown ? "Pointing chart shown" : "Pointing chart hidden");
    OnPlotShown.raise(plotShown);
}

void SkyOverlay::togglePlot() {
    showPlot(!plotShown);
}

void SkyOverlay::togglePicker() {
    if (picker != nullptr) {
        picker->open(!picker->isOpen());
    }
}

std::string SkyOverlay::shortSiteText() {
    const SkyPlacement* sky = SkyPlacement::Instance;
    if (sky == nullptr) {
        return "";
    }
    const SiteSource& sites = sky->sites();
    if (sites.origin() == SiteOrigin::Picked) {
        std::string name = sites.sourceText();
        constexpr std::string_view SUFFIX = " (picked)";
        if (name.size() > SUFFIX.size() && name.ends_with(SUFFIX)) {
            name.resize(name.size() - SUFFIX.size());
            return name;
        }
    }
    return sites.site().describe();
}

void SkyOverlay::placePlot() {
    const auto* area = node().getComponent<engine::ui::RectTransform>();
    if (plot == nullptr || card == nullptr || area == nullptr) {
        return;
    }
    const engine::Vec2 size = area->size();
    const int layout = size.y > 1.2f * size.x ? 1 : 0;
    if (layout == mLayout) {
        return;
    }
    mLayout = layout;
    auto* rt = plot->node().getComponent<engine::ui::RectTransform>();
    if (layout == 1) {
        rt->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rt->setPivot({0.0f, 0.0f});
        rt->setAnchoredPosition({LEFT, BOTTOM});
    } else {
        const float below =
            mTop + card->node().getComponent<engine::ui::RectTransform>()->sizeDelta().y + GAP;
        rt->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rt->setPivot({0.0f, 1.0f});
        rt->setAnchoredPosition({LEFT, -below});
    }
}

void SkyOverlay::update() {
    placePlot();
    const bool shown = AimControl::Instance != nullptr && (!viewShown || viewShown());
    if (siteText != nullptr) {
        if (std::string text = shortSiteText(); text != siteText->text) {
            siteText->text = std::move(text);
        }
    }
    if (content != nullptr && content->activeSelf() != shown) {
        content->setActive(shown);
    }
    // Without a site the view stays as it always was, until the chart is asked for; a site that could not
    // be read is said there.
    const SkyPlacement* sky = SkyPlacement::Instance;
    const bool cardShown =
        plotShown || (sky != nullptr && (sky->sites().given() || !sky->sites().message().empty()));
    if (card != nullptr && card->node().activeSelf() != cardShown) {
        card->node().setActive(cardShown);
        if (!cardShown && picker != nullptr) {
            picker->open(false);
        }
    }
    if (plot != nullptr) {
        if (plot->node().activeSelf() != plotShown) {
            plot->node().setActive(plotShown);
        }
        if (feed != nullptr) {
            plot->halfPowerBeamwidth = feed->halfPowerBeamwidth > 0.0f ? feed->halfPowerBeamwidth : 2.9f;
        }
    }
}

void SkyOverlay::remapReferences(const engine::CloneMap& map) {
    map.remap(card);
    map.remap(picker);
    map.remap(plot);
    map.remap(feed);
    map.remap(content);
    map.remap(siteText);
}

} // namespace app
