/*
 * Emits one textured quad for the rectangle and reports the texture's pixel size as the preferred
 * size, or -1 on both axes without a texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Texture.h"
#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace engine::ui {

Vec2 RawImage::preferredSize() const {
    return texture ? Vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()))
                   : Vec2(-1.0f);
}

void RawImage::populate(UIMesh& mesh, float alpha) const {
    auto* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    Color c = color * tint;
    c.a *= alpha;
    // Local coordinates with the pivot at the origin; at() takes them to world space.
    Rect r = rt->rect();
    Mat4 m = transform().localToWorld();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    const Rect& uv = uvRect;
    // Corners and texture coordinates must run in the same order, starting at the minimum corner.
    mesh.addQuad(
        {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)},
        {Vec2(uv.x, uv.y), Vec2(uv.x, uv.y + uv.height), Vec2(uv.x + uv.width, uv.y + uv.height),
         Vec2(uv.x + uv.width, uv.y)},
        c, texture.get());
}

} // namespace engine::ui
