// Sections: materials · shared helpers · stabilised antennas · ship rig · below-deck unit · entry point.
#include "tools/democatalogue/ProductModels.h"

#include "tools/democatalogue/MeshBuilder.h"
#include "tools/democatalogue/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>
#include <stdexcept>

namespace democatalogue {

namespace {

using nlohmann::json;

// --- materials -------------------------------------------------------------------------------------------

MaterialDef makeMaterial(const std::string& name, glm::vec4 colour, float metallic, float roughness,
                         AlphaMode mode = AlphaMode::Opaque, const std::string& shader = "") {
    MaterialDef m;
    m.name = name;
    m.baseColor = colour;
    m.metallic = metallic;
    m.roughness = roughness;
    m.alphaMode = mode;
    m.shader = shader;
    return m;
}

// Materials are added to an archive on first use, so that none is left unused.
int material(AssetModel& model, const std::string& name) {
    if (int existing = model.materialIndex(name); existing >= 0) {
        return existing;
    }
    static const std::map<std::string, MaterialDef> table = [] {
        std::map<std::string, MaterialDef> t;
        auto add = [&t](MaterialDef m) { t.emplace(m.name, std::move(m)); };
        // The dome fades through the main colour's alpha, which the transparent shader honours. It is
        // single-sided: see-through surfaces are drawn without depth writes, so a double-sided shell would
        // let its far side paint over its near side.
        add(makeMaterial("RadomeShell", {0.97f, 0.97f, 0.96f, 1.0f}, 0.0f, 0.55f, AlphaMode::Blend,
                         "Custom/SpecialTransparent"));
        add(makeMaterial("RadomeBase", {0.22f, 0.24f, 0.27f, 1.0f}, 0.2f, 0.6f));
        add(makeMaterial("PedestalAluminium", {0.62f, 0.64f, 0.67f, 1.0f}, 0.8f, 0.35f));
        add(makeMaterial("JointHousing", {0.30f, 0.32f, 0.35f, 1.0f}, 0.5f, 0.45f));
        add(makeMaterial("ReflectorWhite", {0.93f, 0.94f, 0.95f, 1.0f}, 0.05f, 0.3f));
        add(makeMaterial("ReflectorGrey", {0.70f, 0.71f, 0.72f, 1.0f}, 0.05f, 0.45f));
        add(makeMaterial("FeedHornBlack", {0.10f, 0.10f, 0.11f, 1.0f}, 0.3f, 0.5f));
        add(makeMaterial("FeedHornGold", {0.85f, 0.66f, 0.25f, 1.0f}, 0.9f, 0.3f));
        add(makeMaterial("AccentOrange", {0.96f, 0.46f, 0.12f, 1.0f}, 0.1f, 0.4f));
        add(makeMaterial("AccentBlue", {0.12f, 0.42f, 0.85f, 1.0f}, 0.1f, 0.4f));
        add(makeMaterial("AccentRed", {0.80f, 0.12f, 0.14f, 1.0f}, 0.1f, 0.4f));
        add(makeMaterial("AccentGreen", {0.15f, 0.62f, 0.35f, 1.0f}, 0.1f, 0.4f));
        // The instant radome is simply shown and hidden, so it needs no fading and stays opaque.
        add(makeMaterial("RadomeSolid", {0.95f, 0.96f, 0.97f, 1.0f}, 0.0f, 0.5f));
        // The opening top is moved by its animation, never faded: opaque, and seen from inside once open.
        MaterialDef cap = makeMaterial("RadomeCap", {0.95f, 0.96f, 0.97f, 1.0f}, 0.0f, 0.5f);
        cap.doubleSided = true;
        add(cap);
        add(makeMaterial("CableBlack", {0.06f, 0.06f, 0.07f, 1.0f}, 0.0f, 0.8f));
        add(makeMaterial("ElectronicsGreen", {0.10f, 0.42f, 0.22f, 1.0f}, 0.1f, 0.5f));
        add(makeMaterial("ChipBlack", {0.08f, 0.08f, 0.09f, 1.0f}, 0.2f, 0.4f));
        add(makeMaterial("ChassisGrey", {0.46f, 0.48f, 0.51f, 1.0f}, 0.7f, 0.4f));
        add(makeMaterial("FrontPanelDark", {0.14f, 0.15f, 0.17f, 1.0f}, 0.4f, 0.5f));
        add(makeMaterial("PowerSupplySilver", {0.74f, 0.75f, 0.77f, 1.0f}, 0.85f, 0.3f));
        add(makeMaterial("LedGreen", {0.2f, 0.95f, 0.35f, 1.0f}, 0.0f, 0.2f));
        add(makeMaterial("LedAmber", {1.0f, 0.7f, 0.1f, 1.0f}, 0.0f, 0.2f));
        add(makeMaterial("HullBlue", {0.12f, 0.20f, 0.34f, 1.0f}, 0.2f, 0.6f));
        add(makeMaterial("DeckGrey", {0.55f, 0.56f, 0.54f, 1.0f}, 0.1f, 0.8f));
        add(makeMaterial("SuperstructureWhite", {0.90f, 0.90f, 0.88f, 1.0f}, 0.1f, 0.6f));
        add(makeMaterial("QuayConcrete", {0.64f, 0.63f, 0.60f, 1.0f}, 0.0f, 0.9f));
        add(makeMaterial("MooringRope", {0.80f, 0.70f, 0.45f, 1.0f}, 0.0f, 0.9f));
        add(makeMaterial("PatchPanel", {0.85f, 0.86f, 0.88f, 1.0f}, 0.2f, 0.4f));
        add(makeMaterial("SeeThroughDark", {0.25f, 0.28f, 0.32f, 0.25f}, 0.0f, 0.5f, AlphaMode::Blend,
                         "Custom/SpecialTransparent"));
        add(makeMaterial("SeeThroughLight", {0.85f, 0.88f, 0.92f, 0.25f}, 0.0f, 0.5f, AlphaMode::Blend,
                         "Custom/SpecialTransparent"));
        add(makeMaterial("MarkerPin", {0.96f, 0.46f, 0.12f, 1.0f}, 0.0f, 0.4f));
        return t;
    }();
    auto it = table.find(name);
    if (it == table.end()) {
        throw std::logic_error("no material named " + name);
    }
    return model.addMaterial(it->second);
}

// --- shared helpers --------------------------------------------------------------------------------------

json paths(const AssetModel& model, const std::vector<int>& nodes) {
    json list = json::array();
    for (int n : nodes) {
        list.push_back(model.path(n));
    }
    return list;
}

void hideSubtreeInPicture(AssetModel& model, int node) {
    model.nodes[static_cast<std::size_t>(node)].hiddenInPicture = true;
}

// Bounds of the geometry under a node that the product picture shows, in the node's parent space.
void pictureBounds(const AssetModel& model, int root, glm::vec3& lo, glm::vec3& hi) {
    const std::vector<glm::mat4> world = model.worldMatrices();
    lo = glm::vec3{std::numeric_limits<float>::max()};
    hi = glm::vec3{std::numeric_limits<float>::lowest()};
    std::vector<int> stack{root};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        const NodeDef& node = model.nodes[static_cast<std::size_t>(n)];
        if (node.hiddenInPicture) {
            continue;
        }
        if (node.mesh >= 0) {
            for (const glm::vec3& p : model.meshes[static_cast<std::size_t>(node.mesh)].geometry.positions) {
                const glm::vec3 w{world[static_cast<std::size_t>(n)] * glm::vec4(p, 1.0f)};
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        }
        stack.insert(stack.end(), node.children.begin(), node.children.end());
    }
    if (lo.x > hi.x) {
        lo = hi = glm::vec3{0.0f};
    }
}

// The root's IsolationObject: the default framing looks at the model the way its picture does.
void addRootIsolation(AssetModel& model, int root, glm::vec3 startRotation = glm::vec3{0.0f}) {
    glm::vec3 lo;
    glm::vec3 hi;
    pictureBounds(model, root, lo, hi);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = glm::length(hi - lo) * 0.5f;
    json& c = model.addComponent(root, "IsolationObject");
    c["isRoot"] = true;
    c["isolateTransforms"] = json::array();
    c["infoObjects"] = json::array();
    c["optimizationHidden"] = json::array();
    c["orbitDistance"] = std::round(radius * 2.6f * 100.0f) / 100.0f;
    c["orbitXY"] = toJson(glm::vec2{215.0f, 18.0f});
    // The model is placed at the pivot with its start rotation, so the framing looks at its turned centre.
    const glm::vec3 turned = eulerDegrees(startRotation) * centre;
    c["orbitCenter"] = toJson(glm::round(turned * 100.0f) / 100.0f);
    c["orbitScale"] = 1.0f;
    c["startPosition"] = toJson(glm::vec3{0.0f});
    c["startRotation"] = toJson(startRotation);
}

void addProductInformation(AssetModel& model, int root, const ProductSpec& product, bool superseded) {
    json& c = model.addComponent(root, "ProductInformation");
    c["productName"] = product.name;
    c["productDetails"] = superseded ? product.details + " (superseded archive)" : product.details;
    c["productID"] = product.productId;
}

json& addComponentInfo(AssetModel& model, int marker, const std::string& name,
                       const std::vector<std::string>& bullets, const std::vector<int>& isolations) {
    json& c = model.addComponent(marker, "ComponentInfo");
    c["componentName"] = name;
    c["componentInformation"] = bullets;
    c["componentIsolations"] = paths(model, isolations);
    c["gizmoRadius"] = 0.25f;
    return c;
}

json particleSystem(glm::vec4 colour, float scale) {
    // The engine's particle system fields; the signal is started by AimControl, not on creation.
    return json{{"type", "ParticleSystem"},   {"playOnAwake", false},  {"loop", true},
                {"emissionRate", 24.0f},      {"startLifetime", 1.6f}, {"startSpeed", 3.0f * scale},
                {"startSize", 0.05f * scale}, {"coneAngle", 4.0f},     {"startColor", toJson(colour)},
                {"worldSpace", true}};
}

// --- stabilised antennas ---------------------------------------------------------------------------------

struct AntennaOptions {
    float dish = 0.6f;
    bool crossLevel = true;
    bool panel = false; // a flat patch panel instead of a reflector (L-band)
    bool fineAim = true;
    RadomeKind radome = RadomeKind::Sliding;
    float capRatio = 0.95f;
    bool dualFeed = false; // a second, smaller horn beside the main one (Ku and Ka)
    std::string accent = "AccentOrange";
    std::string reflectorMaterial = "ReflectorWhite";
    std::string hornMaterial = "FeedHornBlack";
};

struct AntennaNodes {
    int antenna = -1;
    int pedestal = -1;
    int tip = -1;
    int radome = -1;
    int innards = -1;
    int reflector = -1;
    int horn = -1;
    std::vector<int> joints;
};

void addRadome(AssetModel& model, AntennaNodes& nodes, RadomeKind kind, float radius, float baseHeight,
               float wallHeight, float capHeight) {
    const int shell = material(model, kind == RadomeKind::Instant ? "RadomeSolid" : "RadomeShell");
    const int segments = 48;
    const glm::mat4 lift = glm::translate(glm::mat4{1.0f}, glm::vec3{0.0f, baseHeight, 0.0f});
    if (kind != RadomeKind::Animated) {
        nodes.radome = model.addPart(
            nodes.antenna, "Radome",
            MeshBuilder::transformed(MeshBuilder::radome(radius, wallHeight, capHeight, segments), lift),
            shell);
        return;
    }
    // The opening dome: a fixed wall and a cap in two halves hinged at the rim, opened by its "Open" clip.
    nodes.radome = model.addNode(nodes.antenna, "Radome");
    model.addPart(
        nodes.radome, "Wall",
        MeshBuilder::transformed(MeshBuilder::lathe({{radius, 0.0f}, {radius, wallHeight}}, segments), lift),
        shell);
    const std::vector<glm::vec2> cap = MeshBuilder::radomeCapProfile(radius, wallHeight, capHeight);
    const float hingeY = baseHeight + wallHeight;
    const float quarter = 1.5707963f;
    // Left half covers -x and hinges at x = -radius; the right half mirrors it.
    const MeshGeometry leftCap =
        MeshBuilder::transformed(MeshBuilder::latheArc(cap, segments / 2, quarter, 3.0f * quarter),
                                 glm::translate(glm::mat4{1.0f}, glm::vec3{radius, -wallHeight, 0.0f}));
    const MeshGeometry rightCap =
        MeshBuilder::transformed(MeshBuilder::latheArc(cap, segments / 2, -quarter, quarter),
                                 glm::translate(glm::mat4{1.0f}, glm::vec3{-radius, -wallHeight, 0.0f}));
    const int capMaterial = material(model, "RadomeCap");
    const int left = model.addPart(nodes.radome, "TopLeft", leftCap, capMaterial, {-radius, hingeY, 0.0f});
    const int right = model.addPart(nodes.radome, "TopRight", rightCap, capMaterial, {radius, hingeY, 0.0f});
    // The picture shows the top open, which sets this product apart in the catalogue.
    model.nodes[static_cast<std::size_t>(left)].pictureRotation =
        glm::angleAxis(glm::radians(80.0f), glm::vec3{0, 0, 1});
    model.nodes[static_cast<std::size_t>(right)].pictureRotation =
        glm::angleAxis(glm::radians(-80.0f), glm::vec3{0, 0, 1});

    auto clip = [&](const std::string& name, float from, float to) {
        AnimationDef a;
        a.name = name;
        for (auto [node, sign] : {std::pair{left, 1.0f}, std::pair{right, -1.0f}}) {
            AnimationChannel ch;
            ch.node = node;
            ch.path = AnimatedPath::Rotation;
            for (int k = 0; k <= 6; ++k) {
                const float t = static_cast<float>(k) / 6.0f;
                // Ease in and out so the halves do not snap at either end.
                const float e = t * t * (3.0f - 2.0f * t);
                const float angle = glm::radians(sign * (from + (to - from) * e));
                const glm::quat q = glm::angleAxis(angle, glm::vec3{0, 0, 1});
                ch.times.push_back(1.5f * t);
                ch.values.emplace_back(q.x, q.y, q.z, q.w);
            }
            a.channels.push_back(std::move(ch));
        }
        model.animations.push_back(std::move(a));
    };
    // The controller's states play the clips of the same name; it starts closed, and either trigger moves it
    // from any state.
    clip("Closed", 0.0f, 0.0f);
    clip("Open", 0.0f, 110.0f);
    clip("Close", 110.0f, 0.0f);
    json& animator = model.addComponent(nodes.radome, "Animator");
    animator["defaultState"] = "Closed";
    animator["states"] = json::array({{{"name", "Closed"}, {"clip", "Closed"}},
                                      {{"name", "Open"}, {"clip", "Open"}},
                                      {{"name", "Close"}, {"clip", "Close"}}});
    animator["transitions"] = json::array({{{"from", ""}, {"to", "Open"}, {"trigger", "Open"}},
                                           {{"from", ""}, {"to", "Close"}, {"trigger", "Close"}}});
}

AntennaNodes buildAntenna(AssetModel& model, int parent, const AntennaOptions& o) {
    AntennaNodes nodes;
    const float d = o.dish;
    const float r = d * 0.5f;
    const int seg = 40;
    const float radomeRadius = r * 1.25f + 0.06f;
    const float baseHeight = 0.04f + 0.05f * d;
    const float columnHeight = 0.05f + 0.10f * d;
    const float turntableHeight = 0.04f;
    const float axisHeight = baseHeight + 0.55f * d + 0.12f;
    const float yokeBase = baseHeight + columnHeight + turntableHeight + 0.02f;
    const float armHeight = axisHeight - yokeBase;
    const float armX = o.panel ? r * 0.9f + 0.03f : r + 0.05f;

    nodes.antenna = model.addNode(parent, "Antenna");
    const float baseRadius = o.radome == RadomeKind::None ? r * 0.85f : radomeRadius + 0.03f;
    model.addPart(nodes.antenna, "Base",
                  MeshBuilder::cylinder(baseRadius, baseRadius - 0.01f, baseHeight, seg),
                  material(model, "RadomeBase"));
    model.addPart(nodes.antenna, "BaseTrim",
                  MeshBuilder::cylinder(baseRadius + 0.004f, baseRadius + 0.004f, baseHeight * 0.4f, seg),
                  material(model, o.accent), {0.0f, baseHeight * 0.3f, 0.0f});

    nodes.pedestal = model.addNode(nodes.antenna, "Pedestal", {0.0f, baseHeight, 0.0f});
    model.addPart(nodes.pedestal, "Column",
                  MeshBuilder::cylinder(0.10f + 0.06f * d, 0.07f + 0.05f * d, columnHeight, seg),
                  material(model, "PedestalAluminium"));

    const int azimuth = model.addNode(nodes.pedestal, "Azimuth", {0.0f, columnHeight, 0.0f});
    model.addPart(azimuth, "Turntable",
                  MeshBuilder::cylinder(0.2f * d + 0.06f, 0.2f * d + 0.05f, turntableHeight, seg),
                  material(model, "JointHousing"));
    nodes.joints.push_back(azimuth);

    int elevationParent = azimuth;
    glm::vec3 elevationOffset{0.0f, turntableHeight + 0.02f + armHeight, 0.0f};
    int yokeParent = azimuth;
    glm::vec3 yokeOffset{0.0f, turntableHeight + 0.02f, 0.0f};
    if (o.crossLevel) {
        // The cross-level axis runs forward through the yoke foot and keeps the elevation axis level.
        const int crossLevel = model.addNode(azimuth, "CrossLevel", {0.0f, turntableHeight + 0.02f, 0.0f});
        const float motor = 0.025f + 0.015f * d;
        model.addPart(crossLevel, "CrossLevelMotor",
                      MeshBuilder::transformed(MeshBuilder::cylinder(motor, motor, 0.1f, 24),
                                               glm::translate(glm::mat4{1.0f}, {0.0f, 0.025f, -0.05f}) *
                                                   MeshBuilder::yToZ()),
                      material(model, "AccentOrange"));
        nodes.joints.push_back(crossLevel);
        elevationParent = crossLevel;
        elevationOffset = {0.0f, armHeight, 0.0f};
        yokeParent = crossLevel;
        yokeOffset = glm::vec3{0.0f};
    }
    MeshGeometry yoke = MeshBuilder::transformed(MeshBuilder::box({2.0f * armX + 0.05f, 0.05f, 0.1f}),
                                                 glm::translate(glm::mat4{1.0f}, {0.0f, 0.025f, 0.0f}));
    for (float side : {-1.0f, 1.0f}) {
        yoke.append(MeshBuilder::transformed(
            MeshBuilder::box({0.05f, armHeight + 0.04f, 0.09f}),
            glm::translate(glm::mat4{1.0f}, {side * armX, (armHeight + 0.04f) * 0.5f, 0.0f})));
    }
    model.addPart(yokeParent, "Yoke", yoke, material(model, "PedestalAluminium"), yokeOffset);

    const int elevation = model.addNode(elevationParent, "Elevation", elevationOffset);
    // Pictures show the reflector raised towards a satellite; the archive keeps the rest pose.
    model.nodes[static_cast<std::size_t>(elevation)].pictureRotation = eulerDegrees({-28.0f, 0.0f, 0.0f});
    nodes.joints.push_back(elevation);

    // The reflector's rim plane lies on the elevation axis, held by two stub axles from the yoke arms.
    const float depth = 0.12f * d;
    const float vertexZ = o.panel ? 0.0f : -0.9f * depth;
    const float stubInner = o.panel ? d * 0.45f : r * 0.97f;
    MeshGeometry stubs = MeshBuilder::rod({-armX, 0, 0}, {-stubInner, 0, 0}, 0.025f, 20);
    stubs.append(MeshBuilder::rod({stubInner, 0, 0}, {armX, 0, 0}, 0.025f, 20));
    model.addPart(elevation, "ElevationAxle", stubs, material(model, "JointHousing"));
    if (o.panel) {
        nodes.reflector =
            model.addPart(elevation, "PatchPanel", MeshBuilder::box({d * 0.9f, d * 0.9f, 0.03f}),
                          material(model, "PatchPanel"), {0.0f, 0.0f, 0.02f});
        model.addPart(elevation, "PanelBack", MeshBuilder::box({d * 0.5f, d * 0.5f, 0.05f}),
                      material(model, "JointHousing"), {0.0f, 0.0f, -0.03f});
    } else {
        const float focal = r * r / (4.0f * depth);
        nodes.reflector =
            model.addPart(elevation, "Reflector", MeshBuilder::dish(r, depth, 0.012f + 0.006f * d, 48, 14),
                          material(model, o.reflectorMaterial), {0.0f, 0.0f, vertexZ});
        MeshGeometry struts;
        for (int k = 0; k < 3; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / 3.0f + 1.5707963f;
            const glm::vec3 rim{0.92f * r * std::cos(a), 0.92f * r * std::sin(a), vertexZ + depth * 0.85f};
            struts.append(
                MeshBuilder::rod(rim, {0.0f, 0.0f, vertexZ + focal - 0.02f}, 0.008f + 0.004f * d, 10));
        }
        model.addPart(elevation, "FeedStruts", struts, material(model, "PedestalAluminium"));
        // The horn's mouth faces the reflector: its y axis turned onto -z.
        const float hornLength = 0.06f + 0.05f * d;
        const glm::mat4 hornFrame =
            glm::translate(glm::mat4{1.0f}, {0.0f, 0.0f, vertexZ + focal + hornLength}) *
            glm::rotate(glm::mat4{1.0f}, glm::radians(-90.0f), glm::vec3{1, 0, 0});
        nodes.horn =
            model.addPart(elevation, "FeedHorn",
                          MeshBuilder::transformed(
                              MeshBuilder::cylinder(0.018f, 0.03f + 0.025f * d, hornLength, 24), hornFrame),
                          material(model, o.hornMaterial));
        if (o.dualFeed) {
            const float small = 0.6f * hornLength;
            const glm::mat4 frame =
                glm::translate(glm::mat4{1.0f}, {0.045f + 0.03f * d, 0.0f, vertexZ + focal + small}) *
                glm::rotate(glm::mat4{1.0f}, glm::radians(-90.0f), glm::vec3{1, 0, 0});
            model.addPart(
                elevation, "SecondFeedHorn",
                MeshBuilder::transformed(MeshBuilder::cylinder(0.012f, 0.02f + 0.012f * d, small, 20), frame),
                material(model, "FeedHornBlack"));
        }
        model.addPart(elevation, "BackFrame", MeshBuilder::box({0.45f * d, 0.32f * d, 0.07f}),
                      material(model, "JointHousing"), {0.0f, 0.0f, vertexZ - 0.05f});
    }
    // The boresight: forward (+z) is the beam.
    nodes.tip = model.addNode(elevation, "tip", {0.0f, 0.0f, o.panel ? 0.04f : vertexZ + 0.02f});

    if (o.radome != RadomeKind::None) {
        const float wall = axisHeight - baseHeight;
        addRadome(model, nodes, o.radome, radomeRadius, baseHeight, wall, radomeRadius * o.capRatio);
        // The parts inside that are shown while the dome is off.
        nodes.innards = model.addNode(nodes.antenna, "Innards");
        model.addPart(nodes.innards, "ControlUnit", MeshBuilder::box({0.16f + 0.1f * d, 0.1f, 0.12f}),
                      material(model, "FrontPanelDark"),
                      {radomeRadius * 0.55f, baseHeight + 0.05f, -radomeRadius * 0.35f});
        model.addPart(nodes.innards, "CableLoom",
                      MeshBuilder::rod({radomeRadius * 0.45f, baseHeight + 0.05f, -radomeRadius * 0.3f},
                                       {0.0f, baseHeight + 0.03f, 0.0f}, 0.015f, 10),
                      material(model, "CableBlack"));
        hideSubtreeInPicture(model, nodes.innards);
    }
    return nodes;
}

void addJointComponents(AssetModel& model, const AntennaNodes& nodes, bool crossLevel) {
    // Azimuth turns freely; its limits only shape the demonstration sweep, which stays short enough to
    // watch. Elevation points up with negative angles.
    json& az = model.addComponent(nodes.joints[0], "RealIKJoint");
    az["Axis"] = toJson(glm::vec3{0, 1, 0});
    az["Constrained"] = false;
    az["MinAngle"] = -120.0f;
    az["MaxAngle"] = 120.0f;
    std::size_t next = 1;
    if (crossLevel) {
        json& cl = model.addComponent(nodes.joints[next++], "RealIKJoint");
        cl["Axis"] = toJson(glm::vec3{0, 0, 1});
        cl["Constrained"] = true;
        cl["MinAngle"] = -30.0f;
        cl["MaxAngle"] = 30.0f;
    }
    json& el = model.addComponent(nodes.joints[next], "RealIKJoint");
    el["Axis"] = toJson(glm::vec3{1, 0, 0});
    el["Constrained"] = true;
    el["MinAngle"] = -90.0f;
    el["MaxAngle"] = 20.0f;
}

void addAimingComponents(AssetModel& model, const AntennaNodes& nodes, bool fineAim, bool crossLevel,
                         glm::vec4 signalColour, float scale) {
    addJointComponents(model, nodes, crossLevel);
    json& base = model.addComponent(nodes.pedestal, "RealIKBase");
    base["Joints"] = paths(model, nodes.joints);
    // The joint-angle solver only has to bring the beam within the fine solver's 5 degrees: at its fastest
    // learning rate, and with the base joint alone only while the yaw error is above those 5 degrees, it
    // turns a pedestal from rest onto the satellite in seconds, also on the heavy sea. Slower settings leave
    // the base joint dithering under the ship's yaw, and the fine solver never takes over.
    base["LearningRate"] = 50.0f;
    base["SamplingDistance"] = 0.1f;
    base["AngleAcceptanceTreshold"] = 0.1f;
    base["YawAngleAcceptanceTreshold"] = 5.0f;
    base["maxDelta"] = 300.0f;
    base["anglePenalty"] = 1.0f;
    base["returnSpeed"] = 100.0f;
    base["testSpeed"] = 50.0f;
    if (crossLevel) {
        base["HorizonAngleAcceptanceTreshold"] = 0.1f;
        base["horizonAnglePenalty"] = 1.0f;
    } else {
        // Without a cross-level joint the elevation joint is the second one, and its frame tilts with the
        // beam: a horizon term would pull the beam down, so only the pointing error counts.
        base["HorizonAngleAcceptanceTreshold"] = 180.0f;
        base["horizonAnglePenalty"] = 0.0f;
    }
    if (fineAim) {
        model.addComponent(nodes.pedestal, "AimSolver");
    }
    json& aim = model.addComponent(nodes.pedestal, "AimControl");
    aim["tip"] = model.path(nodes.tip);
    aim["fineAimThreshold"] = 5.0f;
    model.nodes[static_cast<std::size_t>(nodes.tip)].components.push_back(
        particleSystem(signalColour, scale));
}

json& addRadomeComponent(AssetModel& model, int root, const AntennaNodes& nodes, RadomeKind kind) {
    json& c = model.addComponent(root, "Radome");
    c["radome"] = model.path(nodes.radome);
    if (nodes.innards >= 0) {
        c["innards"] = model.path(nodes.innards);
    }
    c["isVisible"] = true;
    c["updir"] = 1; // Y: the dome lifts off upwards
    c["radomeSpeed"] = 2.0f;
    c["negative"] = false;
    c["instant"] = kind == RadomeKind::Instant;
    c["animatedRadome"] = kind == RadomeKind::Animated;
    c["animatedRadomeText"] = "Top open";
    return c;
}

void addAntennaMarkers(AssetModel& model, int root, const AntennaNodes& nodes) {
    // Markers for the main assemblies; the parts around them turn see-through when a label is chosen.
    const int markers = model.addNode(root, "ComponentMarkers");
    hideSubtreeInPicture(model, markers);
    const auto world = model.worldMatrices();
    auto at = [&world](int node) { return glm::vec3(world[static_cast<std::size_t>(node)][3]); };
    const int reflector =
        model.addNode(markers, "ReflectorMarker", at(nodes.reflector) + glm::vec3{0.0f, 0.25f, 0.1f});
    addComponentInfo(model, reflector, "Reflector",
                     {"Offset-free prime focus reflector", "Carbon fibre composite, surface accuracy 0.3 mm"},
                     {nodes.reflector});
    const int horn = model.addNode(markers, "FeedHornMarker", at(nodes.horn));
    addComponentInfo(model, horn, "Feed horn",
                     {"Circular polarisation feed with integrated LNB", "Skew set automatically"},
                     {nodes.horn});
    const int pedestal =
        model.addNode(markers, "PedestalMarker", at(nodes.pedestal) + glm::vec3{0.0f, 0.1f, 0.0f});
    addComponentInfo(model, pedestal, "Pedestal",
                     {"Azimuth, cross-level and elevation drives", "Gyro-stabilised, 60 degrees per second"},
                     {nodes.pedestal});
    json& view = model.addComponent(root, "ComponentView");
    view["parent"] = model.path(markers);
    view["componentIsolations"] = paths(model, {nodes.reflector, nodes.horn, nodes.pedestal});
    view["transparentMatDark"] =
        model.materials[static_cast<std::size_t>(material(model, "SeeThroughDark"))].name;
    view["transparentMatLight"] =
        model.materials[static_cast<std::size_t>(material(model, "SeeThroughLight"))].name;
}

AssetModel buildStabilisedAntenna(const ProductSpec& product, bool superseded) {
    AssetModel model;
    const int root = model.addRoot(product.archiveName);
    AntennaOptions o;
    o.dish = product.dishDiameter;
    o.radome = product.radome;
    o.capRatio = product.capRatio;
    o.accent = product.accent;
    o.dualFeed = product.kuKaBands;
    o.fineAim = product.kind == ProductKind::TrackingAntenna;
    o.reflectorMaterial = superseded ? "ReflectorGrey" : "ReflectorWhite";
    o.hornMaterial = product.kuKaBands ? "FeedHornGold" : "FeedHornBlack";
    AntennaNodes nodes = buildAntenna(model, root, o);
    const float scale = std::max(0.5f, product.dishDiameter);
    addAimingComponents(model, nodes, o.fineAim, true, {0.45f, 0.8f, 1.0f, 0.85f}, scale);
    addRootIsolation(model, root);
    addProductInformation(model, root, product, superseded);
    if (product.radome != RadomeKind::None) {
        addRadomeComponent(model, root, nodes, product.radome);
    }
    if (o.fineAim) {
        // The root's first child is the antenna, hidden while the view shows the satellite.
        json& flip = model.addComponent(root, "FlipToSatellite");
        flip["satelliteDistance"] = 1.5f;
    }
    if (product.kuKaBands) {
        json& bands = model.addComponent(root, "SatelliteFrequencyBand");
        // One start colour per available band satellite, in band order: Ku, then Ka.
        bands["particleColors"] = json::array(
            {toJson(glm::vec4{0.35f, 0.75f, 1.0f, 0.9f}), toJson(glm::vec4{1.0f, 0.55f, 0.2f, 0.9f})});
        bands["tipPS"] = model.path(nodes.tip);
        bands["Lband"] = false;
        bands["Sband"] = false;
        bands["Cband"] = false;
        bands["Xband"] = false;
        bands["KuBand"] = true;
        bands["KaBand"] = true;
    }
    if (product.sku == "ST100KU") {
        addAntennaMarkers(model, root, nodes);
    }
    if (product.sku == "ST060KU") {
        // Phones frame the small antenna from further away than tablets.
        json& adapter = model.addComponent(root, "IsolationObjectScreenSizeAdapter");
        const json& iso = model.nodes[static_cast<std::size_t>(root)].components[0];
        const float distance = iso["orbitDistance"].get<float>();
        adapter["isoObject"] = "";
        adapter["orbitDistanceTablet"] = distance;
        adapter["orbitDistanceMobile"] = std::round(distance * 1.3f * 100.0f) / 100.0f;
        adapter["orbitXYTablet"] = iso["orbitXY"];
        adapter["orbitXYMobile"] = toJson(glm::vec2{205.0f, 22.0f});
        adapter["orbitCenterTablet"] = iso["orbitCenter"];
        adapter["orbitCenterMobile"] = iso["orbitCenter"];
    }
    return model;
}

// --- ship rig --------------------------------------------------------------------------------------------

AssetModel buildShipRigTerminal(const ProductSpec& product, bool superseded) {
    AssetModel model;
    const int root = model.addRoot(product.archiveName);
    const int ship = model.addNode(root, "Ship");
    // The rig turns about the waterline; everything on board moves with it.
    const int rig = model.addNode(ship, "ShipRig");
    const std::vector<glm::vec2> hullOutline{{1.2f, 0.0f},   {0.5f, 0.45f},   {-1.0f, 0.45f}, {-1.1f, 0.3f},
                                             {-1.1f, -0.3f}, {-1.0f, -0.45f}, {0.5f, -0.45f}};
    model.addPart(rig, "Hull", MeshBuilder::prism(hullOutline, -0.45f, 0.0f), material(model, "HullBlue"));
    model.addPart(rig, "Deck", MeshBuilder::prism(hullOutline, 0.0f, 0.03f), material(model, "DeckGrey"));
    model.addPart(rig, "Superstructure", MeshBuilder::box({0.7f, 0.45f, 0.7f}),
                  material(model, "SuperstructureWhite"), {-0.55f, 0.255f, 0.0f});
    model.addPart(rig, "Bridge", MeshBuilder::box({0.5f, 0.2f, 0.76f}),
                  material(model, "SuperstructureWhite"), {-0.5f, 0.58f, 0.0f});
    const int mast = model.addPart(rig, "Mast", MeshBuilder::cylinder(0.035f, 0.025f, 0.45f, 20),
                                   material(model, "PedestalAluminium"), {-0.6f, 0.68f, 0.0f});
    const int mastTop = model.addNode(mast, "MastTop", {0.0f, 0.45f, 0.0f});
    model.addPart(mastTop, "Platform", MeshBuilder::cylinder(0.3f, 0.3f, 0.03f, 32),
                  material(model, "DeckGrey"), {0.0f, -0.03f, 0.0f});

    AntennaOptions o;
    o.dish = product.dishDiameter;
    o.crossLevel = false;
    o.panel = true;
    o.capRatio = product.capRatio;
    o.accent = product.accent;
    o.radome = product.radome;
    o.fineAim = true;
    AntennaNodes nodes = buildAntenna(model, mastTop, o);

    // Shown while the ship lies still at the quay, hidden while it moves.
    const int external = model.addNode(ship, "ExternalDevices");
    model.addPart(external, "Quay", MeshBuilder::box({3.2f, 0.7f, 0.9f}), material(model, "QuayConcrete"),
                  {0.0f, -0.1f, -1.0f});
    for (float x : {-0.9f, 0.9f}) {
        const std::string side = x < 0.0f ? "Aft" : "Fore";
        model.addPart(external, "Bollard" + side, MeshBuilder::cylinder(0.06f, 0.05f, 0.12f, 16),
                      material(model, "JointHousing"), {x * 1.2f, 0.25f, -0.8f});
        model.addPart(external, "MooringLine" + side,
                      MeshBuilder::rod({x * 0.7f, 0.03f, -0.35f}, {x * 1.2f, 0.33f, -0.8f}, 0.012f, 8),
                      material(model, "MooringRope"));
    }

    addAimingComponents(model, nodes, true, false, {0.6f, 0.9f, 1.0f, 0.85f}, 0.5f);
    addRootIsolation(model, root);
    addProductInformation(model, root, product, superseded);
    addRadomeComponent(model, root, nodes, product.radome);
    json& flip = model.addComponent(root, "FlipToSatellite");
    flip["satelliteDistance"] = 1.5f;
    json& shaker = model.addComponent(rig, "ShakerRig");
    shaker["externalDevices"] = model.path(external);
    shaker["backToNormalTime"] = 1.0f;
    shaker["cycles"] = toJson(glm::vec3{0.166667f, 0.0666667f, 0.125f});
    shaker["maxRotations"] = toJson(glm::vec3{14.0f, 8.0f, 18.0f});
    return model;
}

// --- below-deck unit -------------------------------------------------------------------------------------

std::vector<std::uint8_t> displayPicture() {
    // A status screen: signal bars and a heading line on dark blue.
    RgbImage image;
    image.width = 128;
    image.height = 64;
    image.pixels.resize(128 * 64 * 3);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * 128 + x) * 3)];
            p[0] = 10;
            p[1] = 24;
            p[2] = 48;
            const int bar = x / 16;
            const int barTop = 56 - bar * 6;
            if (x % 16 < 11 && y >= barTop && y < 58 && bar < 6) {
                p[0] = 40;
                p[1] = static_cast<std::uint8_t>(200 - bar * 10);
                p[2] = 90;
            }
            if (y == 8 || (y == 9 && x < 70)) {
                p[0] = p[1] = p[2] = 220;
            }
        }
    }
    return PngCodec::encode(image);
}

std::vector<std::uint8_t> dashPicture() {
    RgbImage image;
    image.width = 64;
    image.height = 8;
    image.channels = 4;
    image.pixels.resize(64 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * 64 + x) * 4)];
            const bool dash = x < 40;
            p[0] = 90;
            p[1] = 210;
            p[2] = 255;
            p[3] = dash ? 255 : 0;
        }
    }
    return PngCodec::encode(image);
}

AssetModel buildBelowDeckUnit(const ProductSpec& product, bool superseded) {
    AssetModel model;
    const int root = model.addRoot(product.archiveName);
    const int unit = model.addNode(root, "Unit");
    const float width = 0.483f;
    const float height = 0.089f;
    const float depth = 0.34f;
    const int chassis = model.addPart(unit, "Chassis", MeshBuilder::box({0.44f, height - 0.002f, depth}),
                                      material(model, "ChassisGrey"), {0.0f, height * 0.5f, -depth * 0.5f});
    const int front = model.addPart(unit, "FrontPanel", MeshBuilder::box({width, height, 0.006f}),
                                    material(model, "FrontPanelDark"), {0.0f, height * 0.5f, 0.003f});

    MaterialDef screen;
    screen.name = "DisplayScreen";
    screen.baseColor = glm::vec4{1.0f};
    screen.metallic = 0.0f;
    screen.roughness = 0.15f;
    screen.baseColorTexture = model.addImage("StatusScreen", displayPicture());
    const int screenMaterial = model.addMaterial(screen);
    const int display = model.addPart(front, "Display", MeshBuilder::box({0.12f, 0.05f, 0.002f}),
                                      screenMaterial, {-0.12f, 0.005f, 0.004f});
    json& texture = model.addComponent(display, "MaterialTexture");
    texture["texture"] = screen.baseColorTexture;
    texture["metallic"] = 0.0f;
    texture["smoothness"] = 0.85f;
    texture["mat"] = screen.name;

    MeshGeometry buttons;
    for (int k = 0; k < 4; ++k) {
        buttons.append(MeshBuilder::transformed(
            MeshBuilder::box({0.014f, 0.014f, 0.006f}),
            glm::translate(glm::mat4{1.0f}, {0.0f + 0.022f * static_cast<float>(k), 0.0f, 0.0f})));
    }
    model.addPart(front, "Buttons", buttons, material(model, "JointHousing"), {0.0f, 0.0f, 0.005f});
    model.addPart(front, "LedPower", MeshBuilder::box({0.006f, 0.006f, 0.004f}), material(model, "LedGreen"),
                  {0.14f, 0.02f, 0.004f});
    model.addPart(front, "LedLink", MeshBuilder::box({0.006f, 0.006f, 0.004f}), material(model, "LedAmber"),
                  {0.155f, 0.02f, 0.004f});
    for (float side : {-1.0f, 1.0f}) {
        model.addPart(unit, side < 0.0f ? "RackEarLeft" : "RackEarRight",
                      MeshBuilder::box({0.022f, height, 0.004f}), material(model, "ChassisGrey"),
                      {side * (width * 0.5f - 0.011f), height * 0.5f, 0.008f});
    }

    const int power = model.addPart(unit, "PowerSupply", MeshBuilder::box({0.12f, 0.06f, 0.2f}),
                                    material(model, "PowerSupplySilver"), {0.14f, 0.035f, -0.2f});
    const int board = model.addPart(unit, "ControlBoard", MeshBuilder::box({0.22f, 0.006f, 0.25f}),
                                    material(model, "ElectronicsGreen"), {-0.07f, 0.012f, -0.17f});
    MeshGeometry chips;
    for (int k = 0; k < 3; ++k) {
        chips.append(MeshBuilder::transformed(
            MeshBuilder::box({0.03f, 0.006f, 0.03f}),
            glm::translate(glm::mat4{1.0f}, {-0.06f + 0.06f * static_cast<float>(k), 0.006f, 0.02f})));
    }
    model.addPart(board, "Chips", chips, material(model, "ChipBlack"));
    MeshGeometry fanGeometry;
    for (float x : {-0.12f, 0.0f}) {
        fanGeometry.append(
            MeshBuilder::transformed(MeshBuilder::cylinder(0.03f, 0.03f, 0.02f, 24),
                                     glm::translate(glm::mat4{1.0f}, {x, 0.0f, 0.0f}) * MeshBuilder::yToZ()));
    }
    const int fans = model.addPart(unit, "Fans", fanGeometry, material(model, "ChipBlack"),
                                   {0.0f, 0.045f, -depth - 0.012f});
    MeshGeometry connectorGeometry;
    for (int k = 0; k < 5; ++k) {
        connectorGeometry.append(MeshBuilder::transformed(
            MeshBuilder::box({0.016f, 0.012f, 0.012f}),
            glm::translate(glm::mat4{1.0f}, {0.05f + 0.028f * static_cast<float>(k), 0.0f, 0.0f})));
    }
    const int connectors = model.addPart(unit, "Connectors", connectorGeometry,
                                         material(model, "FeedHornGold"), {0.0f, 0.03f, -depth - 0.006f});

    // Data to the antenna: a dashed line whose texture scrolls along the cable.
    const int dataLink = model.addNode(unit, "DataLink", {0.11f, 0.03f, -depth - 0.012f});
    MaterialDef flow;
    flow.name = "DataFlow";
    flow.baseColor = glm::vec4{1.0f};
    flow.alphaMode = AlphaMode::Blend;
    flow.doubleSided = true;
    flow.shader = "Unlit";
    flow.baseColorTexture = model.addImage("DataFlowDash", dashPicture());
    const int flowMaterial = model.addMaterial(flow);
    json& line = model.addComponent(dataLink, "LineRenderer");
    line["positions"] = json::array({toJson(glm::vec3{0.0f}), toJson(glm::vec3{0.0f, 0.0f, -0.25f}),
                                     toJson(glm::vec3{0.0f, -0.3f, -0.45f})});
    line["startWidth"] = 0.01f;
    line["endWidth"] = 0.01f;
    line["useWorldSpace"] = false;
    line["material"] = model.materials[static_cast<std::size_t>(flowMaterial)].name;
    json& scroll = model.addComponent(dataLink, "OffsetTiling");
    scroll["speed"] = 0.5f;

    // Isolation: the isolated part moves into the hull, the rest of the unit hides, the note appears.
    const int hull = model.addNode(root, "IsolationHull");
    const int info = model.addNode(root, "IsolationInfo");
    hideSubtreeInPicture(model, hull);
    hideSubtreeInPicture(model, info);
    MeshGeometry pin = MeshBuilder::rod({0, 0, 0}, {0, 0.05f, 0}, 0.002f, 8);
    pin.append(MeshBuilder::transformed(MeshBuilder::sphere(0.006f, 12, 8),
                                        glm::translate(glm::mat4{1.0f}, {0, 0.056f, 0})));
    struct IsolatedPart {
        int node;
        const char* note;
        glm::vec2 orbitXY;
    };
    for (const IsolatedPart& part : {IsolatedPart{power, "PowerSupplyNote", {200.0f, 30.0f}},
                                     IsolatedPart{board, "ControlBoardNote", {230.0f, 45.0f}}}) {
        const glm::vec3 at = model.nodes[static_cast<std::size_t>(part.node)].translation;
        const int note = model.addPart(info, part.note, pin, material(model, "MarkerPin"),
                                       at + glm::vec3{0.0f, 0.04f, 0.0f});
        json& iso = model.addComponent(part.node, "IsolationObject");
        iso["isolateTransforms"] = paths(model, {part.node});
        iso["infoObjects"] = paths(model, {note});
        iso["isolationInfo"] = model.path(info);
        iso["isolationHull"] = model.path(hull);
        iso["orbitDistance"] = 0.45f;
        iso["orbitXY"] = toJson(part.orbitXY);
        iso["orbitCenter"] = toJson(at);
        iso["orbitScale"] = 1.0f;
        iso["optimizationHidden"] = json::array();
        iso["isRoot"] = false;
    }

    const int markers = model.addNode(root, "ComponentMarkers");
    hideSubtreeInPicture(model, markers);
    const int displayMarker =
        model.addNode(markers, "DisplayMarker", {-0.12f, height * 0.5f + 0.005f, 0.02f});
    addComponentInfo(
        model, displayMarker, "Display and keypad",
        {"Shows signal level, satellite and antenna state", "Four-key menu for set-up without a laptop"},
        {front, display});
    const int powerMarker = model.addNode(markers, "PowerSupplyMarker", {0.14f, 0.07f, -0.2f});
    addComponentInfo(model, powerMarker, "Power supply",
                     {"24 V DC or 100-240 V AC input", "Feeds the antenna over the coaxial cable"}, {power});
    const int boardMarker = model.addNode(markers, "ControlBoardMarker", {-0.07f, 0.03f, -0.17f});
    addComponentInfo(model, boardMarker, "Antenna control board",
                     {"Tracking receiver and motor control", "Logs every search and handover"}, {board});
    const int connectorMarker = model.addNode(markers, "ConnectorMarker", {0.1f, 0.03f, -depth - 0.02f});
    addComponentInfo(model, connectorMarker, "Rear connectors",
                     {"Antenna, modem, Ethernet and NMEA inputs", "Gold-plated for salt air"}, {connectors});

    json& view = model.addComponent(root, "ComponentView");
    view["parent"] = model.path(markers);
    view["componentIsolations"] = paths(model, {chassis, front, power, board, fans, connectors});
    view["transparentMatDark"] =
        model.materials[static_cast<std::size_t>(material(model, "SeeThroughDark"))].name;
    view["transparentMatLight"] =
        model.materials[static_cast<std::size_t>(material(model, "SeeThroughLight"))].name;

    // The unit is shown turned a little towards its front panel.
    addRootIsolation(model, root, {0.0f, 20.0f, 0.0f});
    addProductInformation(model, root, product, superseded);
    // Root components come first, like the others: IsolationObject was added last here.
    auto& list = model.nodes[static_cast<std::size_t>(root)].components;
    std::rotate(list.begin(), list.end() - 2, list.end());
    return model;
}

} // namespace

// --- entry point -----------------------------------------------------------------------------------------

AssetModel ProductModels::build(const ProductSpec& product, bool superseded) {
    switch (product.kind) {
    case ProductKind::ShipRigTerminal:
        return buildShipRigTerminal(product, superseded);
    case ProductKind::BelowDeckUnit:
        return buildBelowDeckUnit(product, superseded);
    case ProductKind::TrackingAntenna:
    case ProductKind::TvReceiveOnly:
        break;
    }
    return buildStabilisedAntenna(product, superseded);
}

} // namespace democatalogue
