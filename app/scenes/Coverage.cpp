#include "app/scenes/Coverage.h"

namespace app::look {

std::shared_ptr<engine::Texture> Coverage::texture(const std::string& name) const {
    engine::Image img = engine::Image::filled(mSize, mSize, 4, 255, 255, 255, 0);
    for (int y = 0; y < mSize; ++y) {
        for (int x = 0; x < mSize; ++x) {
            img.pixel(x, y)[3] = engine::unitToByte(at(x, y));
        }
    }
    return finish(std::move(img), name);
}

std::shared_ptr<engine::Texture> Coverage::finish(engine::Image img, const std::string& name) {
    auto tex = std::make_shared<engine::Texture>(std::move(img), name);
    tex->wrap = engine::TextureWrap::Clamp;
    tex->mipmaps = true;
    return tex;
}

} // namespace app::look
