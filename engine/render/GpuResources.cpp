#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cstdint>
#include <epoxy/gl.h>
#include <memory>
#include <vector>

namespace engine::gpu {

namespace {

// What a GPU slot holds: the GL names and the context they belong to.
struct Owner {
    GraphicsContext* context = GraphicsContext::current();
    std::weak_ptr<std::uint64_t> token =
        context != nullptr ? context->token() : std::weak_ptr<std::uint64_t>{};

    [[nodiscard]] bool inCurrentContext() const {
        return !token.expired() && GraphicsContext::current() == context;
    }
};

struct TextureSlot : Owner {
    GLuint id = 0;
    ~TextureSlot() {
        if (id != 0 && inCurrentContext()) {
            glDeleteTextures(1, &id);
        }
    }
};

struct MeshSlot : Owner {
    Mesh mesh;
    ~MeshSlot() {
        if (mesh.vao != 0 && inCurrentContext()) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteBuffers(1, &mesh.ebo);
        }
    }
};

// One mipmap level from the one above: each pixel the mean of the 2x2 pixels it covers (of the last row or
// column again where a size is odd), as glGenerateMipmap computes it.
std::vector<std::uint8_t> halve(const std::uint8_t* src, int width, int height, int channels, int& outWidth,
                                int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(outWidth) * outHeight * channels);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(
            src[(static_cast<std::size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) *
                    channels +
                c]);
    };
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                                     at(2 * x + 1, 2 * y + 1, c);
                dst[(static_cast<std::size_t>(y) * outWidth + x) * channels + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return dst;
}

// A software rasteriser generates mipmaps by drawing each level with a pipeline it compiles first (one per
// texture format, tens of milliseconds each on the first pictures); halving the picture here costs less.
void uploadMipmapsFromCpu(const Image& img, GLenum internal, GLenum format) {
    std::vector<std::uint8_t> level;
    const std::uint8_t* src = img.bytes.data();
    int width = img.width;
    int height = img.height;
    for (GLint n = 1; width > 1 || height > 1; ++n) {
        int w = 0;
        int h = 0;
        level = halve(src, width, height, img.channels, w, h);
        glTexImage2D(GL_TEXTURE_2D, n, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE,
                     level.data());
        src = level.data();
        width = w;
        height = h;
    }
}

void upload(GLuint id, const Texture& t) {
    const Image& img = t.image();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = img.channels == 4 ? GL_RGBA : (img.channels == 3 ? GL_RGB : GL_RED);
    const GLint internal = img.channels == 4 ? GL_RGBA8 : (img.channels == 3 ? GL_RGB8 : GL_R8);
    // The first row goes first: GL's t = 0 is then the picture's top, which is where glTF puts v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, img.width, img.height, 0, format, GL_UNSIGNED_BYTE,
                 img.bytes.data());
    if (img.channels == 1) {
        const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t.mipmaps) {
        const GraphicsContext* context = GraphicsContext::current();
        if (context != nullptr && context->softwareRasteriser()) {
            uploadMipmapsFromCpu(img, static_cast<GLenum>(internal), format);
        } else {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
}

} // namespace

unsigned texture(const Texture& t) {
    const Image& img = t.image();
    if (img.empty() || img.bytes.size() < img.rowBytes() * static_cast<std::size_t>(img.height)) {
        return 0;
    }
    auto* slot = static_cast<TextureSlot*>(t.gpu.get());
    if (slot == nullptr || !slot->inCurrentContext()) {
        auto fresh = std::make_shared<TextureSlot>();
        glGenTextures(1, &fresh->id);
        upload(fresh->id, t);
        t.gpuVersion = t.version();
        slot = fresh.get();
        t.gpu = std::move(fresh);
    } else if (t.gpuVersion != t.version()) {
        upload(slot->id, t);
        t.gpuVersion = t.version();
    }
    return slot->id;
}

const Mesh* mesh(const MeshData& m) {
    if (m.positions.empty() || m.indices.empty()) {
        return nullptr;
    }
    auto* slot = static_cast<MeshSlot*>(m.gpu.get());
    // Meshes are shared read-only data; a changed vertex or index count means someone rebuilt it in place.
    if (slot != nullptr && slot->inCurrentContext() && slot->mesh.vertexCount == m.positions.size() &&
        slot->mesh.indexCount == m.indices.size()) {
        return &slot->mesh;
    }
    auto fresh = std::make_shared<MeshSlot>();
    Mesh& g = fresh->mesh;
    g.vertexCount = m.positions.size();
    g.indexCount = m.indices.size();

    struct Vertex {
        Vec3 position;
        Vec3 normal;
        Vec2 uv;
    };
    std::vector<Vertex> vertices(g.vertexCount);
    for (std::size_t i = 0; i < g.vertexCount; ++i) {
        vertices[i].position = m.positions[i];
        vertices[i].normal = i < m.normals.size() ? m.normals[i] : Vec3{0.0f, 1.0f, 0.0f};
        vertices[i].uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0.0f};
    }
    // Indices that point past the vertices would read outside the buffer; they become vertex 0.
    std::vector<std::uint32_t> indices(m.indices);
    for (auto& idx : indices) {
        if (idx >= g.vertexCount) {
            idx = 0;
        }
    }

    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glDisableVertexAttribArray(3);
    glBindVertexArray(0);

    const Mesh* out = &fresh->mesh;
    m.gpu = std::move(fresh);
    return out;
}

unsigned whiteTexture() {
    // Clamped like the glyph atlas: a software rasteriser compiles a pipeline per sampler state, and the
    // interface draws with both in its first picture. (One texel repeats or clamps to the same colour.)
    static Texture white = [] {
        Texture t(Image::filled(1, 1, 4, 255, 255, 255, 255), "white");
        t.wrap = TextureWrap::Clamp;
        return t;
    }();
    return texture(white);
}

StreamBuffer::~StreamBuffer() {
    if (mVao != 0 && !mToken.expired() && GraphicsContext::current() == mContext) {
        glDeleteVertexArrays(1, &mVao);
        glDeleteBuffers(1, &mVbo);
    }
}

void StreamBuffer::draw(const StreamVertex* vertices, std::size_t count) {
    if (count == 0) {
        return;
    }
    if (mVao != 0 && (mToken.expired() || GraphicsContext::current() != mContext)) {
        mVao = 0; // made in a context that is gone
        mCapacity = 0;
    }
    if (mVao == 0) {
        mContext = GraphicsContext::current();
        mToken = mContext != nullptr ? mContext->token() : std::weak_ptr<std::uint64_t>{};
        glGenVertexArrays(1, &mVao);
        glGenBuffers(1, &mVbo);
        glBindVertexArray(mVao);
        glBindBuffer(GL_ARRAY_BUFFER, mVbo);
        const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(StreamVertex, color)));
    }
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    const std::size_t bytes = count * sizeof(StreamVertex);
    if (bytes > mCapacity) {
        mCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

} // namespace engine::gpu
