/*
 * Turns an image into textured triangles in world space. populate() works out the final colour,
 * drops an image that is fully transparent, and hands over to populateFilled() or populateSliced()
 * by type, or adds a single quad itself. Those two use rectTransform() without a null test,
 * relying on the one in populate(), and they ignore preserveAspect. Without a sprite the quad or
 * fill is drawn with a null texture and the full 0 to 1 texture range.
 */
#include "engine/ui/Image.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

void Image::setFillAmount(float v) {
    // NaN is caught first because std::clamp would pass it through, its comparisons with NaN being
    // false.
    mFillAmount = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

Vec2 Image::preferredSize() const {
    return sprite ? sprite->pixelSize : Vec2(-1.0f);
}

namespace {
const Texture* textureOf(const std::shared_ptr<Sprite>& s) {
    return s ? s->texture.get() : nullptr;
}
Rect uvOf(const std::shared_ptr<Sprite>& s) {
    return s ? s->uv : Rect{0, 0, 1, 1};
}
} // namespace

void Image::populate(UIMesh& mesh, float alpha) const {
    auto* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    Color c = color * tint;
    c.a *= alpha;
    if (c.a <= 0.0f) {
        return;
    }
    if (type == ImageType::Filled) {
        populateFilled(mesh, c);
        return;
    }
    if (type == ImageType::Sliced && sprite && sprite->border != Vec4(0.0f)) {
        populateSliced(mesh, c);
        return;
    }
    Rect r = rt->rect();
    if (preserveAspect && sprite && sprite->pixelSize.x > 0 && sprite->pixelSize.y > 0) {
        float aspect = sprite->pixelSize.x / sprite->pixelSize.y;
        // A rectangle of 200 by 100 with a square sprite is too wide: the width becomes 100 and x
        // moves by 50 to centre it.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    Rect uv = uvOf(sprite);
    mesh.addQuad(
        {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)},
        {Vec2(uv.x, uv.y), Vec2(uv.x, uv.y + uv.height), Vec2(uv.x + uv.width, uv.y + uv.height),
         Vec2(uv.x + uv.width, uv.y)},
        c, textureOf(sprite));
}

void Image::populateSliced(UIMesh& mesh, Color c) const {
    Rect r = rectTransform()->rect();
    // As used below, the border holds left, bottom, right and top in that order, in sprite pixels.
    Vec4 b = sprite->border;
    // Borders shrink together when the rectangle is smaller than both of them.
    float sx = std::min(1.0f, r.width / std::max(b.x + b.z, 1e-6f));
    float sy = std::min(1.0f, r.height / std::max(b.y + b.w, 1e-6f));
    // With borders of 20 and 20 in a width of 30, sx is 0.75: each border takes 15 and the middle
    // column has no width.
    float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    Rect uv = sprite->uv;
    Vec2 ps = glm::max(sprite->pixelSize, Vec2(1.0f));
    // Texture cuts use the unshrunk border, so a squeezed border still shows its whole picture; a
    // 16 pixel border of a 64 pixel sprite takes a quarter of the uv width.
    float us[4] = {uv.x, uv.x + uv.width * b.x / ps.x, uv.x + uv.width * (1 - b.z / ps.x), uv.x + uv.width};
    float vs[4] = {uv.y, uv.y + uv.height * b.y / ps.y, uv.y + uv.height * (1 - b.w / ps.y),
                   uv.y + uv.height};
    Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;
            }
            mesh.addQuad(
                {at(xs[i], ys[j]), at(xs[i], ys[j + 1]), at(xs[i + 1], ys[j + 1]), at(xs[i + 1], ys[j])},
                {Vec2(us[i], vs[j]), Vec2(us[i], vs[j + 1]), Vec2(us[i + 1], vs[j + 1]),
                 Vec2(us[i + 1], vs[j])},
                c, sprite->texture.get());
        }
    }
}

void Image::populateFilled(UIMesh& mesh, Color c) const {
    if (mFillAmount <= 0.0f) {
        return;
    }
    Rect r = rectTransform()->rect();
    Rect uv = uvOf(sprite);
    Mat4 m = transform().localToWorld();
    auto vertex = [&](Vec2 local) {
        // Texture coordinates follow the position within the full rectangle, so a partial fill
        // crops the picture instead of squeezing it.
        Vec2 f = (local - r.min()) / glm::max(r.size(), Vec2(1e-6f));
        return UIVertex{Vec3(m * Vec4(local, 0, 1)), Vec2(uv.x + f.x * uv.width, uv.y + f.y * uv.height), c};
    };
    const Texture* tex = textureOf(sprite);
    if (fillMethod != FillMethod::Radial360) {
        Rect f = r;
        if (fillMethod == FillMethod::Horizontal) {
            f.width *= mFillAmount;
            if (fillOrigin == FillOrigin::Right) {
                f.x = r.x + r.width - f.width;
            }
        } else {
            f.height *= mFillAmount;
            if (fillOrigin == FillOrigin::Top) {
                f.y = r.y + r.height - f.height;
            }
        }
        UIVertex a = vertex(f.min()), b = vertex({f.x, f.y + f.height}), cc = vertex(f.max()),
                 d = vertex({f.x + f.width, f.y});
        mesh.addTriangle(a, b, cc, tex);
        mesh.addTriangle(a, cc, d, tex);
        return;
    }
    // A fan from the centre through the points where the sweep meets the rectangle's edge; the corners are
    // included so that the fan is exact.
    Vec2 center = r.center();
    Vec2 half = r.size() * 0.5f;
    float startDeg = 0.0f;
    switch (fillOrigin) {
    case FillOrigin::Top:
        startDeg = 90.0f;
        break;
    case FillOrigin::Left:
        startDeg = 180.0f;
        break;
    case FillOrigin::Bottom:
        startDeg = 270.0f;
        break;
    case FillOrigin::Right:
        startDeg = 0.0f;
        break;
    }
    // Angles grow counter-clockwise from the right, as cos and sin give them, so a clockwise sweep
    // steps backwards.
    float dir = fillClockwise ? -1.0f : 1.0f;
    float sweep = 360.0f * mFillAmount;
    auto edgePoint = [&](float deg) {
        float rad = deg * math::DEG2RAD;
        Vec2 d(std::cos(rad), std::sin(rad));
        // The ray is stretched to whichever side it meets first. The huge fallback for a direction
        // along an axis avoids dividing by zero and loses to the other distance in std::min.
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return center + d * std::min(tx, ty);
    };
    std::vector<float> angles{0.0f};
    float cornerDeg[4] = {std::atan2(half.y, half.x) * math::RAD2DEG,
                          180.0f - std::atan2(half.y, half.x) * math::RAD2DEG,
                          180.0f + std::atan2(half.y, half.x) * math::RAD2DEG,
                          360.0f - std::atan2(half.y, half.x) * math::RAD2DEG};
    // From the top and clockwise, the 45 degree corner of a square lies (45 - 90) * -1 = 45 along
    // and the 135 degree one 315. Adding 720 keeps fmod's argument positive, since its result
    // takes the argument's sign.
    for (float corner : cornerDeg) {
        // Angle of the corner measured along the sweep from its start.
        float along = std::fmod((corner - startDeg) * dir + 720.0f, 360.0f);
        if (along > 0.0f && along < sweep) {
            angles.push_back(along);
        }
    }
    angles.push_back(sweep);
    std::sort(angles.begin(), angles.end());
    UIVertex cv = vertex(center);
    // A quarter fill of a square from the top has the angles 0, 45 and 90, which give two
    // triangles.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 a = edgePoint(startDeg + dir * angles[i]);
        Vec2 b = edgePoint(startDeg + dir * angles[i + 1]);
        mesh.addTriangle(cv, vertex(a), vertex(b), tex);
    }
}

} // namespace engine::ui
