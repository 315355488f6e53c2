// Sections: the assets and their hierarchy; meshes and materials; archive components and their fields;
// unloading; broken and oversized files.

#include "engine/assets/ModelArchive.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/MeshRenderer.h"
#include "engine/core/Log.h"
#include "tests/engine/assets/GlbBuilder.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using engine::ComponentFields;
using engine::ComponentRegistry;
using engine::ModelArchive;
using engine::Node;
using nlohmann::json;

namespace {

// A component with one field of each kind the readers offer.
struct Probe : engine::Behaviour<Probe> {
    // The defaults here double as fallbacks: the reader passes the current value back in, so a
    // field that is absent or of the wrong kind leaves them standing. A test that expects 1.0 for
    // a bad "speed" relies on this initialiser.
    float speed = 1.0f;
    int count = 0;
    bool loop = false;
    std::string label = "none";
    engine::Vec3 axis{0.0f};
    engine::Color tint{1.0f};
    std::vector<std::string> tags;
    // References to a node, to its transform and to a component on it are three separate kinds for
    // the reader. All three are written as node paths in the file and stay null when the path
    // finds nothing.
    Node* target = nullptr;
    engine::Transform* pivot = nullptr;
    Probe* peer = nullptr;
    // A list of references, filled by refs() in the order of the paths in the file.
    std::vector<Node*> chain;
};

// Archives whose extras name no component the test registered.
const ComponentRegistry noComponents;

// The registry couples the type name used in the file with a reader that copies the fields into a
// Probe. The names asked for here are also the known ones: a key such as "colour", which no line
// below reads, is reported as a warning.
ComponentRegistry probeRegistry() {
    ComponentRegistry registry;
    registry.add<Probe>("Probe", [](Probe& p, ComponentFields& f) {
        p.speed = f.number("speed", p.speed);
        p.count = f.integer("count", p.count);
        p.loop = f.boolean("loop", p.loop);
        p.label = f.string("label", p.label);
        p.axis = f.vec3("axis", p.axis);
        p.tint = f.color("tint", p.tint);
        p.tags = f.strings("tags");
        // The reference readers take the member itself rather than returning a value, because the
        // node it names may not exist yet when this runs. The pointer is filled in once the whole
        // tree is built.
        f.ref("target", p.target);
        f.ref("pivot", p.pivot);
        f.ref("peer", p.peer);
        f.refs("chain", p.chain);
    });
    return registry;
}

// Antenna (root, mesh, components) -> Base -> Arm; a second root "Stand" in a second scene.
std::string sampleArchive(const json& rootComponents, const json& armComponents = json::array()) {
    // Everything is added bottom up, since later entries refer to earlier ones by index: image,
    // texture, material, mesh, then nodes from leaf to root.
    test::GlbBuilder b;
    // The half-transparent alpha of 128 is the value the material test reads back from the decoded
    // texture, so it also shows that four channels survive the PNG.
    const auto picture = engine::ImageCodec::encodePng(engine::Image::filled(2, 2, 4, 255, 0, 0, 128));
    b.doc["images"].push_back({{"bufferView", b.addView(picture.value())}, {"mimeType", "image/png"}});
    b.doc["textures"].push_back({{"source", 0}});
    // The numbers are exact in binary floating point (0.5, 0.25, 0.75), which lets the tests
    // compare the colour with plain equality. The shader name travels in "extras", outside the
    // standard material fields.
    b.doc["materials"].push_back({{"name", "Paint"},
                                  {"pbrMetallicRoughness",
                                   {{"baseColorFactor", {0.5, 0.25, 1.0, 0.5}},
                                    {"metallicFactor", 0.75},
                                    {"roughnessFactor", 0.25},
                                    {"baseColorTexture", {{"index", 0}}}}},
                                  {"alphaMode", "BLEND"},
                                  {"extras", {{"shader", "Custom/SpecialTransparent"}}}});
    const int mesh = b.addQuadMesh("Panel", 0, 2.0f);
    // Children come before their parents because a parent lists the index that addNode returned
    // for the child.
    const int arm =
        b.addNode({{"name", "Arm"}, {"translation", {0, 1, 0}}, {"extras", {{"components", armComponents}}}});
    // The quaternion is in x, y, z, w order: 0.7071068 is the sine and the cosine of 45 degrees,
    // which makes a turn of 90 degrees about y.
    const int base =
        b.addNode({{"name", "Base"}, {"children", {arm}}, {"rotation", {0, 0.7071068, 0, 0.7071068}}});
    const int root = b.addNode({{"name", "Antenna"},
                                {"mesh", mesh},
                                {"children", {base}},
                                {"translation", {1, 2, 3}},
                                {"scale", {2, 2, 2}},
                                {"extras", {{"components", rootComponents}}}});
    // Column-major: a quarter turn about z, then a move by (5, 6, 7).
    const int stand =
        b.addNode({{"name", "Stand"}, {"matrix", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}}});
    // One scene for each root, in this order, gives the asset names "Antenna", "Stand". Arm and
    // Base are reachable through Antenna and are not assets themselves.
    b.addScene({root});
    b.addScene({stand});
    return b.build();
}

// Opens an archive that is expected to be good. A failure is recorded with its error text and
// gives null, but does not end the calling test, so callers follow up with ASSERT_TRUE before
// using the pointer.
std::shared_ptr<ModelArchive> open(const std::string& bytes) {
    auto r = ModelArchive::open(bytes);
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : nullptr;
}

TEST(ModelArchive, AssetsAreTheSceneRootsInOrderWithTheirHierarchy) {
    auto archive = open(sampleArchive(json::array()));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->assetNames(), (std::vector<std::string>{"Antenna", "Stand"}));
    Node* t = archive->loadAsset("Antenna", noComponents);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_EQ(t->transform.localPosition(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(t->transform.localScale(), engine::Vec3(2, 2, 2));
    // The path is relative to the node it is asked of and leaves out that node's own name.
    Node* arm = t->find("Base/Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->transform.localPosition(), engine::Vec3(0, 1, 0));
    // The angle is compared with a tolerance because it comes back from a rounded quaternion.
    EXPECT_NEAR(engine::math::eulerAngles(t->find("Base")->transform.localRotation()).y, 90.0f, 0.01f);
    // Pointer equality is the point here: a second load hands back the same template node, not
    // another tree.
    EXPECT_EQ(archive->loadAsset("Antenna", noComponents), t) << "a template is built once";
    Node* stand = archive->loadAsset("Stand", noComponents);
    ASSERT_NE(stand, nullptr);
    // Stand gives its placement as a matrix, so position and rotation have to be taken out of it.
    // The translation is the last column (5, 6, 7), and the first column (0, 1, 0) says that the x
    // axis ends up pointing along y.
    EXPECT_TRUE(engine::math::approxEqual(stand->transform.localPosition(), engine::Vec3(5, 6, 7)));
    EXPECT_TRUE(engine::math::approxEqual(stand->transform.transformDirection(engine::Vec3(1, 0, 0)),
                                          engine::Vec3(0, 1, 0)));
    EXPECT_EQ(archive->loadAsset("Missing", noComponents), nullptr);
}

TEST(ModelArchive, MeshesAndMaterialsCarryTheArchiveData) {
    auto archive = open(sampleArchive(json::array()));
    ASSERT_TRUE(archive);
    auto* renderer = archive->loadAsset("Antenna", noComponents)->getComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const auto& mesh = *renderer->mesh;
    EXPECT_EQ(mesh.positions.size(), 4U);
    // The quad was built with size 2, so the corner opposite the origin lies at (2, 2, 0). The
    // same point is the upper bound checked below.
    EXPECT_EQ(mesh.positions[2], engine::Vec3(2, 2, 0));
    EXPECT_EQ(mesh.normals[1], engine::Vec3(0, 0, -1));
    EXPECT_EQ(mesh.uvs[2], engine::Vec2(1, 1));
    // Two triangles share the diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.bounds.max, engine::Vec3(2, 2, 0));

    auto material = renderer->sharedMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->name, "Paint");
    EXPECT_EQ(material->shader, "Custom/SpecialTransparent");
    EXPECT_EQ(material->color, engine::Color(0.5f, 0.25f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(material->metallic, 0.75f);
    // The file stores roughness and the material stores smoothness: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(material->smoothness, 0.75f);
    EXPECT_EQ(material->alphaMode, engine::AlphaMode::Blend);
    ASSERT_TRUE(material->mainTexture);
    EXPECT_EQ(material->mainTexture->width(), 2);
    // Channel 3 is the alpha written by sampleArchive; reading it shows that the embedded PNG was
    // decoded and linked through texture and material.
    EXPECT_EQ(material->mainTexture->image().pixel(1, 1)[3], 128);
}

// Primitives of one mesh share its arrays: each one's indices are offset by the vertices before it, vertex
// attributes a primitive lacks are filled so that the arrays stay parallel, strided and normalised data are
// read as such, only whole triangles are kept, and the bounds cover every vertex.
TEST(ModelArchive, PrimitivesOfAMeshShareItsArrays) {
    // Three primitives with 3, 4 and 3 vertices give ten entries in each vertex array. Their
    // indices therefore start at vertex 0, 3 and 7. The views are created in a fixed order, and
    // the broken cases at the end address them by number, so adding a view in between shifts those
    // numbers.
    test::GlbBuilder b;
    using test::GlbBuilder;
    // A: three positions in a strided view, normalised 16-bit UVs, four 8-bit indices (the fourth dropped).
    const int strided = b.addView(GlbBuilder::raw(std::vector<float>{0, 0, 0, 9, 1, 0, 0, 9, 0, 1, 0, 9}));
    // Each vertex takes 16 bytes: 12 for the position and 4 for a filler 9. A reader that ignored
    // the stride would take (9, 1, 0) as the second position instead of (1, 0, 0).
    b.doc["bufferViews"][strided]["byteStride"] = 16;
    const int aPos = b.addAccessor(strided, 5126, 3, "VEC3");
    const int aUv = b.addAccessor(
        b.addView(GlbBuilder::raw(std::vector<std::uint16_t>{0, 65535, 32768, 0, 65535, 65535})), 5123, 3,
        "VEC2");
    // Normalised 16-bit values are divided by 65535, so the pairs become (0, 1), (about 0.5, 0)
    // and (1, 1).
    b.doc["accessors"][aUv]["normalized"] = true;
    // Four indices make one triangle and a rest of one. The last value, 1, is valid but belongs to
    // no whole triangle.
    const int aIdx =
        b.addAccessor(b.addView(GlbBuilder::raw(std::vector<std::uint8_t>{2, 1, 0, 1})), 5121, 4, "SCALAR");
    // B: four positions with normals, no indices (the fourth vertex makes no triangle).
    const int bPos = b.addAccessor(
        b.addView(GlbBuilder::raw(std::vector<float>{0, 0, -5, 1, 0, 0, 0, 1, 0, 7, 7, 7})), 5126, 4, "VEC3");
    // All four normals point along x, unlike the filled-in default along y, so the expected array
    // shows which entries came from the file.
    const int bNrm = b.addAccessor(
        b.addView(GlbBuilder::raw(std::vector<float>{1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0})), 5126, 4, "VEC3");
    // C: three positions, 32-bit indices.
    const int cPos = b.addAccessor(b.addView(GlbBuilder::raw(std::vector<float>{0, 0, 0, 2, 0, 0, 0, 2, 0})),
                                   5126, 3, "VEC3");
    // The order 0, 2, 1 differs from a simple count, which tells stored indices apart from
    // generated ones: with the offset of 7 they must read 7, 9, 8.
    const int cIdx =
        b.addAccessor(b.addView(GlbBuilder::raw(std::vector<std::uint32_t>{0, 2, 1})), 5125, 3, "SCALAR");
    // A lacks normals, B lacks texture coordinates and indices, and C lacks normals and texture
    // coordinates, so each gap has to be filled at least once.
    b.doc["meshes"].push_back(
        {{"name", "Parts"},
         {"primitives",
          {{{"attributes", {{"POSITION", aPos}, {"TEXCOORD_0", aUv}}}, {"indices", aIdx}},
           {{"attributes", {{"POSITION", bPos}, {"NORMAL", bNrm}}}},
           {{"attributes", {{"POSITION", cPos}}}, {"indices", cIdx}}}}});
    b.addScene({b.addNode({{"name", "Root"}, {"mesh", 0}})});
    auto archive = open(b.build());
    ASSERT_TRUE(archive);
    const auto& mesh = *archive->meshes().at(0);
    using engine::Vec2;
    using engine::Vec3;
    EXPECT_EQ(mesh.positions, (std::vector<Vec3>{{0, 0, 0},
                                                 {1, 0, 0},
                                                 {0, 1, 0},
                                                 {0, 0, -5},
                                                 {1, 0, 0},
                                                 {0, 1, 0},
                                                 {7, 7, 7},
                                                 {0, 0, 0},
                                                 {2, 0, 0},
                                                 {0, 2, 0}}));
    // Primitives without normals get (0, 1, 0) for every vertex, which keeps the normals as long
    // as the positions.
    const Vec3 up{0, 1, 0};
    const Vec3 x{1, 0, 0};
    EXPECT_EQ(mesh.normals, (std::vector<Vec3>{up, up, up, x, x, x, x, up, up, up}));
    ASSERT_EQ(mesh.uvs.size(), 10U);
    EXPECT_EQ(mesh.uvs[0], Vec2(0, 1));
    EXPECT_NEAR(mesh.uvs[1].x, 32768.0f / 65535.0f, 1e-6f);
    EXPECT_EQ(mesh.uvs[2], Vec2(1, 1));
    // Vertex 5 belongs to B, which has no texture coordinates, and gets zero.
    EXPECT_EQ(mesh.uvs[5], Vec2(0, 0));
    // A keeps 2, 1, 0 unchanged. B has no indices, so its vertices are counted off as 0, 1, 2 and
    // moved by 3 to 3, 4, 5. C's are moved by 3 + 4 = 7.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{2, 1, 0, 3, 4, 5, 7, 9, 8}));
    ASSERT_EQ(mesh.subMeshes.size(), 3U);
    // Ranges count entries of the index array, not vertices: A's dropped fourth index does not
    // move B's start, which is 3.
    EXPECT_EQ(mesh.subMeshes[1].firstIndex, 3U);
    EXPECT_EQ(mesh.subMeshes[1].indexCount, 3U);
    EXPECT_EQ(mesh.subMeshes[2].firstIndex, 6U);
    // No primitive names a material, yet the third has material index 2, the same as its place in
    // the list.
    EXPECT_EQ(mesh.subMeshes[2].materialIndex, 2);
    EXPECT_EQ(mesh.bounds.min, Vec3(0, 0, -5));
    EXPECT_EQ(mesh.bounds.max, Vec3(7, 7, 7)); // a vertex no triangle uses still counts

    // An index past the vertices is refused even in the dropped tail, and so is a non-finite normal.
    struct Broken {
        const char* what;
        // Changes a private copy of the builder before the archive is built from it.
        std::function<void(test::GlbBuilder&)> spoil;
        // Part of the expected error text. Matching it makes sure that the file is refused for the
        // reason under test and not for some other damage.
        const char* error;
    };
    const Broken broken[] = {
        {"index",
         [&](test::GlbBuilder& g) {
             // View 2 holds A's 8-bit indices, and byte 3 is the one left over after the triangle.
             // A has vertices 0 to 2, so the value 3 is the first one out of range.
             g.bin[g.doc["bufferViews"][2]["byteOffset"].get<std::size_t>() + 3] = 3;
         },
         "index out of range"},
        {"normal",
         [&](test::GlbBuilder& g) {
             // View 4 holds B's normals. Skipping 4 bytes passes x and lands on the y of the first
             // normal.
             const float inf = std::numeric_limits<float>::infinity();
             std::memcpy(g.bin.data() + g.doc["bufferViews"][4]["byteOffset"].get<std::size_t>() + 4, &inf,
                         4);
         },
         "non-finite vertex data"},
    };
    for (const auto& c : broken) {
        // A fresh copy for each case keeps the damage of one from reaching the next.
        test::GlbBuilder g = b;
        c.spoil(g);
        auto r = ModelArchive::open(g.build());
        ASSERT_FALSE(r) << c.what;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
}

TEST(ModelArchive, ComponentsGetTheirFieldsAndReferencesResolvedAfterTheTree) {
    // Paths start at the node that carries the component, here Antenna. The empty path in "chain"
    // therefore means Antenna itself.
    const json root = json::array({{{"type", "Probe"},
                                    {"speed", 2.5},
                                    {"count", 7},
                                    {"loop", true},
                                    {"label", "az"},
                                    {"axis", {0, 1, 0}},
                                    {"tint", "#FF000080"},
                                    {"tags", {"Ku", "Ka"}},
                                    {"target", "Base/Arm"},
                                    {"pivot", "Base"},
                                    {"peer", "Base/Arm"},
                                    {"chain", {"", "Base", "Base/Arm"}}}});
    // The second Probe sits on Arm so that the root's "peer" has something to find. Its colour is
    // given as three numbers, which leaves alpha at 1, whereas the root uses the text form with
    // alpha.
    const json arm = json::array({{{"type", "Probe"}, {"tint", {0, 0, 1}}}});
    auto registry = probeRegistry();
    auto archive = open(sampleArchive(root, arm));
    ASSERT_TRUE(archive);
    Node* t = archive->loadAsset("Antenna", registry);
    auto* p = t->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, 7);
    EXPECT_TRUE(p->loop);
    EXPECT_EQ(p->label, "az");
    EXPECT_EQ(p->axis, engine::Vec3(0, 1, 0));
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(p->tint.r, 1.0f);
    EXPECT_EQ(p->tags, (std::vector<std::string>{"Ku", "Ka"}));
    Node* armNode = t->find("Base/Arm");
    EXPECT_EQ(p->target, armNode);
    EXPECT_EQ(p->pivot, &t->find("Base")->transform);
    // A component reference is written as a node path; the component of the member's type is then
    // looked up on that node.
    EXPECT_EQ(p->peer, armNode->getComponent<Probe>()) << "a component further down the file";
    EXPECT_EQ(p->chain, (std::vector<Node*>{t, t->find("Base"), armNode}));
    EXPECT_EQ(armNode->getComponent<Probe>()->tint, engine::Color(0, 0, 1, 1));
}

TEST(ModelArchive, UnknownTypesFieldsAndWrongKindsAreLoggedAndSkipped) {
    // The first entry has a type the registry lacks. The second has a known type with three
    // separate faults: text for a number, a key nobody reads and a path that leads nowhere.
    const json root =
        json::array({{{"type", "Hovercraft"}, {"speed", 3}},
                     {{"type", "Probe"}, {"speed", "fast"}, {"colour", 1}, {"target", "No/Such"}}});
    auto registry = probeRegistry();
    auto archive = open(sampleArchive(root));
    ASSERT_TRUE(archive);
    // Capturing starts after the archive is open and before the asset is loaded, because the
    // components are read, and their warnings written, by loadAsset.
    engine::LogCapture log;
    Node* t = archive->loadAsset("Antenna", registry);
    auto probes = t->getComponents<Probe>();
    // The unknown entry is passed over without stopping the one after it.
    ASSERT_EQ(probes.size(), 1U);
    EXPECT_FLOAT_EQ(probes[0]->speed, 1.0f) << "a field of the wrong kind keeps the default";
    EXPECT_EQ(probes[0]->target, nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Hovercraft"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"colour\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "\"speed\""));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "No/Such"));
}

TEST(ModelArchive, UnloadDropsTemplatesAndRefusesLaterLoads) {
    auto archive = open(sampleArchive(json::array()));
    ASSERT_TRUE(archive);
    Node* t = archive->loadAsset("Antenna", noComponents);
    // A weak pointer watches the mesh without keeping it alive, so the test can tell when the last
    // owner has let go.
    std::weak_ptr<const engine::MeshData> mesh = t->getComponent<engine::MeshRenderer>()->mesh;
    // The copy has to be made before unload(), which drops the template that t points to; t must
    // not be used after that call.
    auto copy = Node::cloneDetached(*t);
    archive->unload();
    EXPECT_FALSE(archive->loaded());
    EXPECT_EQ(archive->loadAsset("Antenna", noComponents), nullptr);
    EXPECT_FALSE(mesh.expired()) << "a copy keeps the mesh it shares";
    copy.reset();
    EXPECT_TRUE(mesh.expired()) << "nothing else holds the archive's mesh";
}

// --- hostile files
// -------------------------------------------------------------------------------------------

std::string withJson(const std::function<void(test::GlbBuilder&)>& edit) {
    // Starts from a small archive that opens without error: node 0 is Root, with one quad mesh.
    // The edit runs before build(), so the file around it is put together from the changed
    // document, and a case breaks just what it sets out to break.
    test::GlbBuilder b;
    const int mesh = b.addQuadMesh("Quad");
    b.addScene({b.addNode({{"name", "Root"}, {"mesh", mesh}})});
    edit(b);
    return b.build();
}

TEST(ModelArchive, BrokenFilesAreRefusedWithATextNeverACrash) {
    // The unedited archive must open; otherwise the refusals below would prove nothing.
    const std::string good = withJson([](test::GlbBuilder&) {});
    ASSERT_TRUE(ModelArchive::open(good).ok());
    std::string badLength = good;
    // A binary glTF file has its total length at byte 8. Adding 4 makes that field disagree with
    // the real size.
    badLength[8] = static_cast<char>(badLength[8] + 4);
    std::string badJson = good;
    // The file header takes 12 bytes and the first chunk header 8, so the JSON text starts at byte
    // 20. Byte 21 follows its opening brace, where '#' cannot stand. Cutting at 20, as "header
    // only" does, leaves no JSON at all.
    badJson[21] = '#';
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "{\"asset\":{\"version\":\"2.0\"}}"},
        {"header only", good.substr(0, 20)},
        {"truncated", good.substr(0, good.size() - 16)},
        {"length field wrong", badLength},
        {"JSON not parseable", badJson},
        {"external buffer", withJson([](test::GlbBuilder& b) {
             // The data would have to come from a file outside the archive. View 0 is pointed at
             // that second buffer, so the reference is really used.
             b.doc["buffers"] = {{{"byteLength", b.bin.size()}}, {{"byteLength", 4}, {"uri", "/etc/passwd"}}};
             b.doc["bufferViews"][0]["buffer"] = 1;
         })},
        {"external image", withJson([](test::GlbBuilder& b) {
             // Images named by a path are refused just like buffers; the accepted ones in these
             // tests lie in a buffer view.
             b.doc["images"] = {{{"uri", "../../secret.png"}}};
         })},
        {"image that is not an image", withJson([](test::GlbBuilder& b) {
             b.doc["images"] = {{{"bufferView", b.addView("not really a PNG")}, {"mimeType", "image/png"}}};
         })},
        {"accessor past its view",
         withJson([](test::GlbBuilder& b) { b.doc["accessors"][0]["count"] = 1000; })},
        {"accessor offset past its view",
         withJson([](test::GlbBuilder& b) { b.doc["accessors"][0]["byteOffset"] = 4000000000U; })},
        {"view past its buffer",
         withJson([](test::GlbBuilder& b) { b.doc["bufferViews"][0]["byteLength"] = 1 << 20; })},
        {"index out of range", withJson([](test::GlbBuilder& b) {
             // The accessor covers the first three values, 0, 1 and 9. The quad has four vertices,
             // so 9 is out of range.
             b.doc["meshes"][0]["primitives"][0]["indices"] = b.addAccessor(
                 b.addView(test::GlbBuilder::raw(std::vector<std::uint16_t>{0, 1, 9, 0})), 5123, 3, "SCALAR");
         })},
        {"mesh index out of range", withJson([](test::GlbBuilder& b) { b.doc["nodes"][0]["mesh"] = 99; })},
        {"node cycle", withJson([](test::GlbBuilder& b) {
             // Root is node 0, so A becomes 1 and B becomes 2. A lists B, B lists A, and Root
             // leads into the loop, which a plain recursive walk would follow without end.
             b.addNode({{"name", "A"}, {"children", {2}}});
             b.addNode({{"name", "B"}, {"children", {1}}});
             b.doc["nodes"][0]["children"] = {1};
         })},
        {"node with two parents", withJson([](test::GlbBuilder& b) {
             // Leaf is listed by both Root and Other. There is no loop here, but a node has one
             // parent in the tree, so the file is refused all the same.
             const int leaf = b.addNode({{"name", "Leaf"}});
             b.addNode({{"name", "Other"}, {"children", {leaf}}});
             b.doc["nodes"][0]["children"] = {leaf};
         })},
        {"scene root out of range", withJson([](test::GlbBuilder& b) { b.doc["scenes"][0]["nodes"] = {5}; })},
        {"positions that are not floats",
         withJson([](test::GlbBuilder& b) { b.doc["accessors"][0]["componentType"] = 5121; })},
    };
    for (const auto& c : cases) {
        auto r = ModelArchive::open(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        if (!r.ok()) {
            // A refusal must come with a text, though the wording is left open here.
            EXPECT_FALSE(r.error().empty()) << c.name;
        }
    }
}

TEST(ModelArchive, LimitsRefuseOversizedArchives) {
    const std::string bytes = withJson([](test::GlbBuilder& b) {
        // The picture has 64 * 64 = 4096 pixels, and the limit cases below are set against that
        // number. A plain colour keeps the encoded file small.
        const auto picture = engine::ImageCodec::encodePng(engine::Image::filled(64, 64, 3, 1, 2, 3));
        b.doc["images"] = {{{"bufferView", b.addView(picture.value())}, {"mimeType", "image/png"}}};
    });
    struct Case {
        const char* name;
        // Lowers one limit and leaves the others at their defaults. As the "defaults" case is
        // accepted with the same bytes, each refusal is down to the one limit that was changed.
        std::function<void(engine::ArchiveLimits&)> set;
        bool ok;
    } cases[] = {
        {"defaults", [](engine::ArchiveLimits&) {}, true},
        {"bytes", [&](engine::ArchiveLimits& l) { l.maxBytes = static_cast<std::int64_t>(bytes.size()) - 1; },
         false},
        {"nodes", [](engine::ArchiveLimits& l) { l.maxNodes = 0; }, false},
        {"image pixels", [](engine::ArchiveLimits& l) { l.maxImagePixels = 64 * 64 - 1; }, false},
        {"all image pixels", [](engine::ArchiveLimits& l) { l.maxTotalImagePixels = 100; }, false},
        {"vertices", [](engine::ArchiveLimits& l) { l.maxVertices = 3; }, false},
    };
    for (const auto& c : cases) {
        // Built anew in each round so that a lowered limit does not carry over to the next case.
        engine::ArchiveLimits limits;
        c.set(limits);
        EXPECT_EQ(ModelArchive::open(bytes, limits).ok(), c.ok) << c.name;
    }
}

} // namespace
