#pragma once

// The GPU side of textures and meshes, made lazily in the renderer's context and kept in the assets' GPU
// slots (Texture::gpu, MeshData::gpu). A slot made in a context that is gone, or in another context, is
// made again; a slot outlives its context harmlessly (it only deletes its GL objects while that context is
// current).
//
// Conventions: texture coordinates are glTF's, as the model archives carry them: uv (0, 0) is the top-left
// corner of the picture (an Image's first row) and v grows downwards. Vertex attributes: 0 position,
// 1 normal, 2 uv, 3 colour.

#include "engine/assets/MeshData.h"
#include "engine/assets/Texture.h"
#include "engine/render/GraphicsContext.h"

#include <cstddef>
#include <memory>

namespace engine::gpu {

struct Mesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ebo = 0;
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
};

// The GL texture for t in the current context, uploaded or refreshed as needed; 0 for an empty image.
unsigned texture(const Texture& t);
// The buffers for m in the current context; nullptr for a mesh without triangles.
const Mesh* mesh(const MeshData& m);

// A 1x1 white texture (materials without a texture sample it).
unsigned whiteTexture();

// Vertices streamed every frame (lines, particles, shadows): position, normal, uv, colour interleaved.
struct StreamVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

class StreamBuffer {
public:
    StreamBuffer() = default;
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer();

    // Uploads the triangles and draws them with the bound program.
    void draw(const StreamVertex* vertices, std::size_t count);

private:
    unsigned mVao = 0;
    unsigned mVbo = 0;
    std::size_t mCapacity = 0;
    GraphicsContext* mContext = nullptr;
    std::weak_ptr<std::uint64_t> mToken;
};

} // namespace engine::gpu
