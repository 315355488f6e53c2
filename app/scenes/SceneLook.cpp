// Sections: signed distances, panels and shadows, fades, icons, the app's mark.

#include "app/scenes/SceneLook.h"

#include "app/scenes/Coverage.h"
#include "engine/assets/Image.h"
#include "engine/assets/Texture.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace app::look {

using engine::Vec2;

namespace {

// Sprites are drawn at this many texture pixels per canvas unit, so that they stay sharp on dense screens.
constexpr float DENSITY = 4.0f;

// Signed distance from p to a box with rounded corners: negative inside, zero on the edge,
// positive outside. `half` is measured to the outer edge and includes the corner, so radius must
// not exceed either half side. With half 10, radius 4 and p 10 to the right of the centre, q is
// (4, -6), which gives 4 + 0 - 4 = 0: on the edge.
float roundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    Vec2 q = glm::abs(p - centre) - (half - Vec2(radius));
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Signed distance to a stroke with round ends. Clamping h to 0..1 measures points beyond an end
// from that end, which makes the caps; strokes that share an end point therefore join smoothly.
// The 1e-6 keeps the division defined when a equals b, where the result is a disc.
float segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 pa = p - a;
    Vec2 ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// An arc of a circle from angle `from` to `to` (degrees, counter-clockwise in the image's coordinates),
// stroked with round ends.
float arc(Vec2 p, Vec2 centre, float radius, float from, float to, float halfWidth) {
    Vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x) * engine::math::RAD2DEG;
    // Both angles are taken relative to `from`, so an arc may cross 0 or end above 360. The 720
    // keeps fmod's argument positive, as atan2 gives -180 to 180. For 270 to 360 the span is 90,
    // and a point at -45 is 45 along it, so inside. A whole turn would come out as a span of 0, so
    // full circles are drawn as rings instead.
    auto inside = [&](float a) {
        float span = std::fmod(to - from + 720.0f, 360.0f);
        float off = std::fmod(a - from + 720.0f, 360.0f);
        return off <= span;
    };
    if (inside(angle)) {
        return std::abs(glm::length(d) - radius) - halfWidth;
    }
    auto end = [&](float a) {
        float r = a * engine::math::DEG2RAD;
        return centre + Vec2(std::cos(r), std::sin(r)) * radius;
    };
    // Beside the sweep the nearest part of the stroke is one of its two ends, which rounds them
    // off.
    return std::min(glm::length(p - end(from)), glm::length(p - end(to))) - halfWidth;
}

std::shared_ptr<engine::ui::Sprite> sprite(const std::string& name, std::shared_ptr<engine::Texture> tex,
                                           float border) {
    auto s = engine::ui::Sprite::fromTexture(name, std::move(tex), engine::Vec4(border));
    // Sizes and borders are in canvas units: the texture holds DENSITY pixels per unit.
    s->pixelSize /= DENSITY;
    return s;
}

} // namespace

// --- Panels and shadows
// --------------------------------------------------------------------------------------

std::shared_ptr<engine::ui::Sprite> rounded(float radius) {
    // Sprites are built on first use and kept for the life of the program. Callers with the same
    // radius share one sprite, so a change made to a returned sprite shows everywhere it is used.
    static std::map<float, std::shared_ptr<engine::ui::Sprite>> cache;
    auto& s = cache[radius];
    if (!s) {
        // Two corners plus two units on each side. For radius 12 that is 28 units or 112 pixels;
        // the shape's half side is 56 - 4 = 52 pixels, leaving one clear unit around it for the
        // smoothed edge. The border of 14 covers that unit, the 12 of the curve and one straight
        // unit, so the corners lie wholly within the border.
        int n = static_cast<int>(std::ceil((radius * 2.0f + 4.0f) * DENSITY));
        float c = static_cast<float>(n) * 0.5f;
        Coverage cov(n);
        cov.add([&](Vec2 p) { return roundedBox(p, Vec2(c), Vec2(c - DENSITY), radius * DENSITY); });
        s = sprite("Rounded" + std::to_string(static_cast<int>(radius)), cov.texture("UI/Rounded"),
                   radius + 2.0f);
    }
    return s;
}

std::shared_ptr<engine::ui::Sprite> softShadow(float radius, float blur) {
    static std::map<std::pair<float, float>, std::shared_ptr<engine::ui::Sprite>> cache;
    auto& s = cache[{radius, blur}];
    if (!s) {
        // A lower density is enough for something this soft.
        constexpr float SHADOW_DENSITY = 2.0f;
        // Room for the corner and for a falloff of twice the blur. With radius 12 and blur 8,
        // outer is 28 and the texture 112 pixels; the box below then has a half side of 56 - 32 =
        // 24 pixels, equal to its corner radius, so the shape being blurred is a disc.
        float outer = radius + blur * 2.0f;
        int n = static_cast<int>(std::ceil(outer * 2.0f * SHADOW_DENSITY));
        float c = static_cast<float>(n) * 0.5f;
        engine::Image img = engine::Image::filled(n, n, 4, 0, 0, 0, 0);
        // The shadow is the same in its four quarters (mirrored across both axes): one is computed.
        const int half = (n + 1) / 2;
        // Sampling at pixel centres makes x and n - 1 - x equally far from c, which the mirroring
        // relies on. With an odd n, half includes the middle row and column, which mirror onto
        // themselves: for n = 7, half is 4 and column 3 maps to 3.
        for (int y = 0; y < half; ++y) {
            for (int x = 0; x < half; ++x) {
                Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Distance in units of twice the blur, so blur must be above zero. At the panel's
                // edge d is 0 and the alpha one half; it reaches 0 at two blurs outside, which is
                // the texture's border, and would reach 1 at two blurs inside.
                float d =
                    roundedBox(p, Vec2(c), Vec2(c - blur * SHADOW_DENSITY * 2.0f), radius * SHADOW_DENSITY) /
                    (blur * SHADOW_DENSITY * 2.0f);
                // A smooth falloff from the panel's edge to blur units beyond it.
                float t = std::clamp(0.5f - d * 0.5f, 0.0f, 1.0f);
                const std::uint8_t a = engine::unitToByte(t * t * (3.0f - 2.0f * t));
                img.pixel(x, y)[3] = a;
                img.pixel(n - 1 - x, y)[3] = a;
                img.pixel(x, n - 1 - y)[3] = a;
                img.pixel(n - 1 - x, n - 1 - y)[3] = a;
            }
        }
        auto tex = Coverage::finish(std::move(img), "UI/Shadow");
        s = engine::ui::Sprite::fromTexture("Shadow", tex, engine::Vec4(outer));
        // The shadow's own density applies here, which is why it does not go through sprite(),
        // where DENSITY is used.
        s->pixelSize /= SHADOW_DENSITY;
    }
    return s;
}

// --- Fades
// ------------------------------------------------------------------------------------------------------

namespace {

// White fading to nothing along one axis, quadratically: strong at the start, soft at the end.
std::shared_ptr<engine::ui::Sprite> fade(bool vertical) {
    constexpr int N = 64;
    // The image stays white even where its alpha is 0, so filtering between pixels brings in no
    // darker colour. The short side is 4 pixels of equal value.
    engine::Image img = engine::Image::filled(vertical ? 4 : N, vertical ? N : 4, 4, 255, 255, 255, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Dividing by N - 1 puts t at exactly 1 in the last pixel, so the fade ends at 0
            // there; halfway along, the alpha is about a quarter.
            float t = static_cast<float>(vertical ? y : x) / static_cast<float>(N - 1);
            img.pixel(x, y)[3] = engine::unitToByte((1.0f - t) * (1.0f - t));
        }
    }
    return engine::ui::Sprite::fromTexture(vertical ? "VerticalFade" : "HorizontalFade",
                                           Coverage::finish(std::move(img), "UI/Fade"));
}

} // namespace

std::shared_ptr<engine::ui::Sprite> verticalFade() {
    static std::shared_ptr<engine::ui::Sprite> s = fade(true);
    return s;
}

// Returns an opaque sprite: base's alpha is neither used nor part of the key. The falloff repeats
// the one in fade(), so a change to either curve has to be made in both for them to keep matching.
std::shared_ptr<engine::ui::Sprite> litStage(engine::Color base, float light) {
    static std::map<std::array<float, 4>, std::shared_ptr<engine::ui::Sprite>> cache;
    auto& s = cache[{base.r, base.g, base.b, light}];
    if (!s) {
        // The vertical fade's light, at that strength, over the base: what drawing the two would blend.
        constexpr int N = 64;
        engine::Image img = engine::Image::filled(4, N, 4, 0, 0, 0, 255);
        for (int y = 0; y < N; ++y) {
            const float t = static_cast<float>(y) / static_cast<float>(N - 1);
            // With light 0.4, the first row is mixed 40% towards white, the middle about 10%, and
            // the last row is the base colour itself.
            const float a = light * (1.0f - t) * (1.0f - t);
            const engine::Color c = engine::math::lerp(base, WHITE, a);
            for (int x = 0; x < 4; ++x) {
                auto* px = img.pixel(x, y);
                px[0] = engine::unitToByte(c.r);
                px[1] = engine::unitToByte(c.g);
                px[2] = engine::unitToByte(c.b);
            }
        }
        s = engine::ui::Sprite::fromTexture("LitStage", Coverage::finish(std::move(img), "UI/LitStage"));
    }
    return s;
}

std::shared_ptr<engine::ui::Sprite> horizontalFade() {
    static std::shared_ptr<engine::ui::Sprite> s = fade(false);
    return s;
}

// --- Icons
// -------------------------------------------------------------------------------------------------------

namespace {

// Icons are drawn on a 24-unit grid, y down from the top, with 2-unit strokes.
std::shared_ptr<engine::Texture> drawIcon(Icon which) {
    constexpr float UNITS = 24.0f;
    constexpr float S = 4.0f; // texture pixels per icon unit
    const int n = static_cast<int>(UNITS * S);
    const float w = 1.0f * S; // half the stroke
    Coverage cov(n);
    auto pt = [&](float x, float y) { return Vec2(x * S, y * S); };
    // The shape refers to this lambda's parameters, so it relies on add() sampling it before
    // returning.
    auto line = [&](float x0, float y0, float x1, float y1) {
        cov.add([&](Vec2 p) { return segment(p, pt(x0, y0), pt(x1, y1), w); });
    };
    switch (which) {
    case Icon::Menu:
        line(5, 7, 19, 7);
        line(5, 12, 19, 12);
        line(5, 17, 19, 17);
        break;
    case Icon::ChevronLeft:
        line(14.5f, 5.5f, 8.5f, 12);
        line(8.5f, 12, 14.5f, 18.5f);
        break;
    case Icon::ChevronRight:
        line(9.5f, 5.5f, 15.5f, 12);
        line(15.5f, 12, 9.5f, 18.5f);
        break;
    case Icon::Back:
        line(5, 12, 19, 12);
        line(5, 12, 11, 6);
        line(5, 12, 11, 18);
        break;
    case Icon::Close:
        line(6.5f, 6.5f, 17.5f, 17.5f);
        line(17.5f, 6.5f, 6.5f, 17.5f);
        break;
    case Icon::Home:
        // The roof's left slope passes x = 6.5 at about y = 9.3, so walls starting at 10 run into
        // its stroke without showing above it.
        line(4, 11.5f, 12, 4.5f);
        line(12, 4.5f, 20, 11.5f);
        line(6.5f, 10, 6.5f, 19);
        line(6.5f, 19, 17.5f, 19);
        line(17.5f, 19, 17.5f, 10);
        break;
    case Icon::Grid:
        for (float y : {5.0f, 13.0f}) {
            for (float x : {5.0f, 13.0f}) {
                // The absolute value turns the filled box into an outline centred on its edge. The
                // boxes span 5 to 11 and 13 to 19; a full stroke would make neighbours touch at
                // 12, while 0.85 leaves a gap of 0.3 units.
                cov.add([&, x, y](Vec2 p) {
                    return std::abs(roundedBox(p, pt(x + 3, y + 3), Vec2(3 * S), 1.0f * S)) - w * 0.85f;
                });
            }
        }
        break;
    case Icon::Globe:
        cov.add([&](Vec2 p) { return std::abs(glm::length(p - pt(12, 12)) - 8 * S) - w; });
        line(4.5f, 12, 19.5f, 12);
        // The meridian is an ellipse, measured as a unit circle in scaled space and brought back
        // by its horizontal half axis. The stroke is therefore true at the sides and thicker
        // towards the top and bottom.
        cov.add([&](Vec2 p) {
            Vec2 d = (p - pt(12, 12)) / Vec2(3.6f * S, 8 * S);
            return std::abs(glm::length(d) - 1.0f) * 3.6f * S - w;
        });
        break;
    case Icon::Offline:
        // With y down, 270 points up, so 220 to 320 is a fan reaching 50 degrees to either side of
        // upright.
        cov.add([&](Vec2 p) { return arc(p, pt(12, 18), 11 * S, 220, 320, w); });
        cov.add([&](Vec2 p) { return arc(p, pt(12, 18), 6.5f * S, 220, 320, w); });
        cov.add([&](Vec2 p) { return glm::length(p - pt(12, 18)) - 1.6f * S; });
        // The cut has to come before the slash: it clears 2.2 units to each side of the diagonal,
        // and the slash then fills 1 of them, leaving a gap of 1.2 between it and the waves. Cut
        // afterwards, the slash would go too.
        cov.cut([&](Vec2 p) { return segment(p, pt(4, 4), pt(20, 20), w * 2.2f); });
        line(5, 5, 19, 19);
        break;
    case Icon::Alert:
        cov.add([&](Vec2 p) { return std::abs(glm::length(p - pt(12, 12)) - 9 * S) - w; });
        line(12, 7.5f, 12, 13);
        cov.add([&](Vec2 p) { return glm::length(p - pt(12, 16.5f)) - 1.4f * S; });
        break;
    case Icon::Search:
        cov.add([&](Vec2 p) { return std::abs(glm::length(p - pt(10.5f, 10.5f)) - 5.5f * S) - w; });
        // The handle starts about 6.1 units from the lens's centre, within the ring's stroke of
        // 4.5 to 6.5, so its round end does not show inside the lens.
        line(14.8f, 14.8f, 19.5f, 19.5f);
        break;
    case Icon::Trash:
        line(4.5f, 7, 19.5f, 7);
        line(10, 4.5f, 14, 4.5f);
        line(7, 7, 8, 19.5f);
        line(17, 7, 16, 19.5f);
        line(8, 19.5f, 16, 19.5f);
        line(10.5f, 10.5f, 10.5f, 16.5f);
        line(13.5f, 10.5f, 13.5f, 16.5f);
        break;
    case Icon::Controls:
        // Three sliders, their knobs at different places.
        for (const Vec2 knob : {Vec2(15.0f, 6.5f), Vec2(8.5f, 12.0f), Vec2(13.0f, 17.5f)}) {
            line(4, knob.y, 20, knob.y);
            cov.add([&, knob](Vec2 p) { return glm::length(p - pt(knob.x, knob.y)) - 2.6f * S; });
        }
        break;
    case Icon::Antenna:
        // A dish seen from the side: its bowl closed by the rim, the feed on a strut, the pedestal below,
        // and its signal.
        cov.add([&](Vec2 p) { return arc(p, pt(10, 12), 7.5f * S, 45, 225, w * 1.15f); });
        // The ends of this rim are the ends of the bowl's arc: 7.5 units from (10, 12) at 225 and
        // 45 degrees is 5.3 along each axis. Moving or resizing the bowl means recomputing them.
        line(4.7f, 6.7f, 15.3f, 17.3f);
        line(10, 12, 14, 8);
        cov.add([&](Vec2 p) { return glm::length(p - pt(14.6f, 7.4f)) - 1.7f * S; });
        line(7.5f, 17, 8.5f, 20.5f);
        line(5, 20.5f, 12, 20.5f);
        cov.add([&](Vec2 p) { return arc(p, pt(14.6f, 7.4f), 4.2f * S, 270, 360, w * 0.8f); });
        break;
    case Icon::Satellite:
        // A body between two panels, turned a little.
        cov.add([&](Vec2 p) { return std::abs(roundedBox(p, pt(12, 12), Vec2(2.6f * S), 0.8f * S)) - w; });
        for (float side : {-1.0f, 1.0f}) {
            // The panels' centres are at 5.4 and 18.6 and their half width is 3, so their inner
            // edges lie 3.6 from the middle, where the short connecting lines end.
            const float cx = 12 + side * 6.6f;
            cov.add([&, cx](Vec2 p) {
                return std::abs(roundedBox(p, pt(cx, 12), Vec2(3.0f * S, 5.2f * S), 0.6f * S)) - w * 0.8f;
            });
            line(12 + side * 2.6f, 12, 12 + side * 3.6f, 12);
        }
        break;
    case Icon::Info:
        cov.add([&](Vec2 p) { return std::abs(glm::length(p - pt(12, 12)) - 9 * S) - w; });
        line(12, 11, 12, 16.5f);
        cov.add([&](Vec2 p) { return glm::length(p - pt(12, 7.5f)) - 1.4f * S; });
        break;
    case Icon::Help:
        cov.add([&](Vec2 p) { return std::abs(glm::length(p - pt(12, 12)) - 9 * S) - w; });
        // 380 stands for 20 degrees on the next turn: the hook runs 220 degrees from the lower
        // left over the top to the lower right, where the following line carries it on to the
        // stem.
        cov.add([&](Vec2 p) { return arc(p, pt(12, 9.6f), 2.9f * S, 160, 380, w); });
        line(13.9f, 11.8f, 12, 13.6f);
        cov.add([&](Vec2 p) { return glm::length(p - pt(12, 17)) - 1.4f * S; });
        break;
    }
    return cov.texture("UI/Icon");
}

} // namespace

std::shared_ptr<engine::ui::Sprite> icon(Icon which) {
    static std::map<Icon, std::shared_ptr<engine::ui::Sprite>> cache;
    auto& s = cache[which];
    if (!s) {
        // pixelSize is left as it is here, unlike in the panels and shadows, so the 96 pixels are
        // not scaled back to the 24-unit grid.
        s = engine::ui::Sprite::fromTexture("Icon", drawIcon(which));
    }
    return s;
}

// --- The app's mark
// ---------------------------------------------------------------------------------------------

std::shared_ptr<engine::ui::Sprite> appMark() {
    static std::shared_ptr<engine::ui::Sprite> s = [] {
        constexpr int N = 256;
        const float u = static_cast<float>(N) / 24.0f; // pixels per mark unit, on a 24-unit grid
        auto pt = [&](float x, float y) { return Vec2(x * u, y * u); };
        // Badge and glyph are gathered separately because they play different parts below: the
        // badge gives the alpha, the glyph the mix from PRIMARY to WHITE. The radius of 11.5
        // leaves half a unit for the smoothed edge.
        Coverage badge(N);
        badge.add([&](Vec2 p) { return glm::length(p - pt(12, 12)) - 11.5f * u; });
        Coverage glyph(N);
        float w = 0.95f * u;
        // The dish: a solid bowl facing the upper right, its feed on a strut, a post and a foot below.
        const Vec2 centre = pt(10.0f, 12.5f);
        const Vec2 facing = glm::normalize(Vec2(1.0f, -1.0f));
        glyph.add([&](Vec2 p) {
            Vec2 d = p - centre;
            // The larger of two distances is the overlap of their shapes: the disc, and the half
            // plane lying at least 0.6 units behind the centre as seen along `facing`. What
            // remains is the lower left part of the disc.
            return std::max(glm::length(d) - 6.2f * u, glm::dot(d, facing) + 0.6f * u);
        });
        const Vec2 feed = centre + facing * 5.2f * u;
        // The strut starts at the centre, 0.6 units in front of the bowl's flat face; its round
        // end reaches back about 0.71, so the two meet.
        glyph.add([&](Vec2 p) { return segment(p, centre, feed, w * 0.75f); });
        glyph.add([&](Vec2 p) { return glm::length(p - feed) - 1.35f * u; });
        glyph.add([&](Vec2 p) { return segment(p, pt(9.0f, 16.0f), pt(9.0f, 19.2f), w); });
        glyph.add([&](Vec2 p) { return segment(p, pt(6.2f, 19.2f), pt(11.8f, 19.2f), w); });
        // Its signal.
        glyph.add([&](Vec2 p) { return arc(p, feed, 2.9f * u, 270, 360, w * 0.8f); });
        glyph.add([&](Vec2 p) { return arc(p, feed, 5.1f * u, 270, 360, w * 0.8f); });
        engine::Image img = engine::Image::filled(N, N, 4, 0, 0, 0, 0);
        for (int y = 0; y < N; ++y) {
            for (int x = 0; x < N; ++x) {
                float b = badge.at(x, y);
                // Multiplying by the badge keeps the glyph within it. Outside, the colour stays
                // PRIMARY at alpha 0, so the badge's soft edge does not blend towards another
                // colour.
                float g = glyph.at(x, y) * b;
                engine::Color c = engine::math::lerp(PRIMARY, WHITE, g);
                auto* px = img.pixel(x, y);
                px[0] = engine::unitToByte(c.r);
                px[1] = engine::unitToByte(c.g);
                px[2] = engine::unitToByte(c.b);
                px[3] = engine::unitToByte(b);
            }
        }
        return engine::ui::Sprite::fromTexture("AppMark", Coverage::finish(std::move(img), "UI/AppMark"));
    }();
    return s;
}

} // namespace app::look
