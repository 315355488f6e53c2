#pragma once

// GLSL 3.30 sources of the renderer's programs. Colours arrive in sRGB; lit shading is done in linear light
// and written back as sRGB through a tone curve, so bright highlights roll off instead of clipping.
//
// Sections: meshes (the vertex stage, lit, unlit) | particles and shadows | full-screen passes (backdrop,
// vignette, edge smoothing)

#include <string_view>

namespace engine::shaders {

// --- meshes ----------------------------------------------------------------------------------------------

inline constexpr std::string_view MESH_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform; // scale.xy, offset.zw
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr std::string_view LIT_FS = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uMetallic;
uniform float uSmoothness;
uniform int uAlphaMode; // 0 opaque, 1 blend, 2 mask
uniform float uAlphaCutoff;
uniform bool uDoubleSided;
uniform vec3 uCameraPos;
uniform int uDirCount;
uniform vec3 uDirTowards[4]; // towards the light
uniform vec3 uDirRadiance[4];
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointRadiance[4];
uniform float uPointRange[4];
uniform vec3 uSky;    // linear ambient from above
uniform vec3 uGround; // linear ambient from below
uniform float uEnvIntensity;
#ifdef IMAGE_BASED
// The studio environment (StudioEnvironment): per direction the weights of the ground, sky and panel
// colours, prefiltered down the mip chain for rougher surfaces, and the diffuse light as SH9.
uniform samplerCube uEnvMap;
uniform float uEnvMaxLod;
uniform vec3 uEnvSh[9];
uniform vec3 uPanel; // linear colour of the softboxes
#endif

const float PI = 3.14159265;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// The neutral tone mapping of glTF viewers (Khronos PBR Neutral): base colours come out as authored up to
// a peak of 0.76; brighter light is compressed by its largest channel, keeping the hue, and whitened a
// little, as film does.
vec3 neutralTone(vec3 c) {
    const float start = 0.76;
    const float desaturation = 0.15;
    float x = min(c.r, min(c.g, c.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    c -= offset;
    float peak = max(c.r, max(c.g, c.b));
    if (peak < start) {
        return c;
    }
    const float d = 1.0 - start;
    float newPeak = 1.0 - d * d / (peak + d - start);
    c *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(c, vec3(newPeak), g);
}

#ifdef IMAGE_BASED
vec3 studioDiffuse(vec3 n) {
    vec3 w = uEnvSh[0] + uEnvSh[1] * n.y + uEnvSh[2] * n.z + uEnvSh[3] * n.x + uEnvSh[4] * (n.x * n.y) +
             uEnvSh[5] * (n.y * n.z) + uEnvSh[6] * (3.0 * n.z * n.z - 1.0) + uEnvSh[7] * (n.x * n.z) +
             uEnvSh[8] * (n.x * n.x - n.y * n.y);
    w = max(w, vec3(0.0));
    return uGround * w.x + uSky * w.y + uPanel * (w.z * uEnvIntensity);
}

vec3 studioSpecular(vec3 r, float rough) {
    vec3 w = textureLod(uEnvMap, r, rough * uEnvMaxLod).rgb;
    return (uGround * w.x + uSky * w.y + uPanel * w.z) * uEnvIntensity;
}
#else
// Without the environment map: a photo studio seen in reflections, a dark floor, a soft horizon, a large
// softbox above and a strip light to the side. Rougher surfaces see it blurred.
vec3 studio(vec3 d, float rough) {
    float w = mix(0.08, 0.9, rough);
    vec3 c = mix(uGround, uSky, smoothstep(-w, w, d.y));
    float box = smoothstep(0.80 - w * 0.8, 0.97, dot(d, normalize(vec3(-0.35, 1.0, -0.45))));
    float strip = smoothstep(0.90 - w * 0.8, 0.99, dot(d, normalize(vec3(1.0, 0.25, -0.35))));
    float energy = 1.0 - 0.65 * rough;
    return c + (vec3(2.2) * box + vec3(1.1) * strip) * energy;
}
#endif

vec3 envBrdf(vec3 f0, float rough, float nv) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = rough * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
    vec2 ab = vec2(-1.04, 1.04) * a004 + r.zw;
    return f0 * ab.x + ab.y;
}

vec3 brdf(vec3 n, vec3 v, vec3 l, vec3 diffuse, vec3 f0, float rough) {
    float nl = max(dot(n, l), 0.0);
    if (nl <= 0.0) {
        return vec3(0.0);
    }
    vec3 h = normalize(l + v);
    float nv = max(dot(n, v), 1e-4);
    float nh = max(dot(n, h), 0.0);
    float vh = max(dot(v, h), 0.0);
    float a = rough * rough;
    float a2 = a * a;
    float dd = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * dd * dd);
    float k = (rough + 1.0) * (rough + 1.0) / 8.0;
    float G = (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
    vec3 F = f0 + (1.0 - f0) * pow(1.0 - vh, 5.0);
    vec3 specular = D * G * F / (4.0 * nv * nl + 1e-4);
    return ((1.0 - F) * diffuse / PI + specular) * nl;
}

void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    if (uAlphaMode == 2 && base.a < uAlphaCutoff) {
        discard;
    }
    vec3 n = normalize(vNormal);
    if (uDoubleSided && !gl_FrontFacing) {
        n = -n;
    }
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 albedo = toLinear(base.rgb);
    float metal = clamp(uMetallic, 0.0, 1.0);
    float rough = clamp(1.0 - uSmoothness, 0.045, 1.0);
    vec3 f0 = mix(vec3(0.04), albedo, metal);
    vec3 diffuse = albedo * (1.0 - metal);

    vec3 color = vec3(0.0);
    for (int i = 0; i < uDirCount; ++i) {
        color += brdf(n, v, uDirTowards[i], diffuse, f0, rough) * uDirRadiance[i];
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPos[i] - vWorldPos;
        float dist = length(toLight);
        float fall = clamp(1.0 - dist / max(uPointRange[i], 1e-3), 0.0, 1.0);
        color += brdf(n, v, toLight / max(dist, 1e-4), diffuse, f0, rough) * uPointRadiance[i] * fall * fall;
    }
    float nv = max(dot(n, v), 1e-4);
    vec3 r = reflect(-v, n);
#ifdef IMAGE_BASED
    color += diffuse * studioDiffuse(n);
    color += studioSpecular(r, rough) * envBrdf(f0, rough, nv);
#else
    vec3 hemi = mix(uGround, uSky, n.y * 0.5 + 0.5);
    color += diffuse * hemi;
    color += studio(r, rough) * envBrdf(f0, rough, nv) * uEnvIntensity;
#endif

    fragColor = vec4(toSrgb(neutralTone(color)), uAlphaMode == 1 ? base.a : 1.0);
}
)";

inline constexpr std::string_view UNLIT_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uAlphaMode;
uniform float uAlphaCutoff;
void main() {
    vec4 c = uColor * vColor * texture(uTexture, vUv);
    if (uAlphaMode == 2 && c.a < uAlphaCutoff) {
        discard;
    }
    fragColor = vec4(c.rgb, uAlphaMode == 1 ? c.a : 1.0);
}
)";

// --- particles and shadows -------------------------------------------------------------------------------

// Particles and lines: vertex colour times texture; uSoftDisc draws a round soft sprite instead.
inline constexpr std::string_view PARTICLE_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uSoftDisc;
void main() {
    vec4 c = uColor * vColor;
    if (uSoftDisc) {
        float d = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.35, 1.0, d);
    } else {
        c *= texture(uTexture, vUv);
    }
    fragColor = c;
}
)";

// A soft dark blob centred on the surface's texture coordinates: the contact shadow and the AR shadow plane.
inline constexpr std::string_view SHADOW_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
void main() {
    float d = length(vUv * 2.0 - 1.0);
    float a = 1.0 - smoothstep(0.15, 1.0, d);
    fragColor = vec4(uColor.rgb, uColor.a * a * sqrt(a));
}
)";

// --- full-screen passes ----------------------------------------------------------------------------------

// One triangle covering the viewport.
inline constexpr std::string_view FULLSCREEN_VS = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The studio sweep behind the product: the clear colour, lighter at the top, darker at the bottom, with a
// faint glow behind the centre.
inline constexpr std::string_view BACKDROP_FS = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform vec4 uColor;
uniform float uGradient;
void main() {
    float glow = 1.0 - smoothstep(0.0, 0.75, length((vUv - vec2(0.5, 0.55)) * vec2(1.0, 1.3)));
    float shade = 1.0 + uGradient * ((vUv.y - 0.5) * 1.6 + 0.35 * glow);
    fragColor = vec4(clamp(uColor.rgb * shade, 0.0, 1.0), 1.0);
}
)";

// Multiplied over the camera's picture: darker towards the corners.
inline constexpr std::string_view VIGNETTE_FS = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform float uStrength;
void main() {
    float d = length(vUv - 0.5) * 1.41421;
    float k = 1.0 - uStrength * smoothstep(0.45, 1.0, d);
    fragColor = vec4(k, k, k, 1.0);
}
)";

// Smooths the edges of a camera's picture where there is no multisampling, in the manner of FXAA's
// sub-pixel pass but within each pixel's 3 x 3 neighbourhood: where the neighbourhood's luma has contrast,
// the pixel is blended with its neighbour across the edge (above or below for a flatter edge, left or
// right for a steeper one) by how much it stands out from the neighbours' average. Only whole texels are
// fetched: a software rasteriser pays dearly for filtered reads at computed places. The pixel is found from
// the full-screen triangle's coordinates, as the backdrop reads them, rather than from its window position:
// the software rasteriser then sets both passes' triangles up with one compiled routine.
inline constexpr std::string_view EDGE_SMOOTHING_FS = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource; // the picture in its bottom-left corner
uniform ivec2 uLast;       // its last pixel in the source
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 fetch(ivec2 p) { return texelFetch(uSource, clamp(p, ivec2(0), uLast), 0).rgb; }
void main() {
    ivec2 p = ivec2(floor(vUv * vec2(uLast + 1)));
    vec3 m = fetch(p);
    vec3 n = fetch(p + ivec2(0, 1));
    vec3 s = fetch(p + ivec2(0, -1));
    vec3 e = fetch(p + ivec2(1, 0));
    vec3 w = fetch(p + ivec2(-1, 0));
    float lM = luma(m), lN = luma(n), lS = luma(s), lE = luma(e), lW = luma(w);
    float lNE = luma(fetch(p + ivec2(1, 1)));
    float lNW = luma(fetch(p + ivec2(-1, 1)));
    float lSE = luma(fetch(p + ivec2(1, -1)));
    float lSW = luma(fetch(p + ivec2(-1, -1)));
    float lMin = min(lM, min(min(lN, lS), min(lE, lW)));
    float lMax = max(lM, max(max(lN, lS), max(lE, lW)));
    float range = lMax - lMin;
    // Flat areas and faint edges stay as they are.
    float edge = step(max(1.0 / 24.0, lMax * 0.125), range);
    // How much the pixel stands out from its neighbourhood: most on a stair step, little along a straight run.
    float average = (2.0 * (lN + lS + lE + lW) + lNE + lNW + lSE + lSW) / 12.0;
    float sub = clamp(abs(average - lM) / max(range, 1e-4), 0.0, 1.0);
    sub = sub * sub * (3.0 - 2.0 * sub);
    float amount = edge * sub * sub * 0.75;
    // Flatter edges change from row to row, steeper ones from column to column.
    float across = abs(lN + lS - 2.0 * lM) * 2.0 + abs(lNE + lSE - 2.0 * lE) + abs(lNW + lSW - 2.0 * lW);
    float along = abs(lE + lW - 2.0 * lM) * 2.0 + abs(lNE + lNW - 2.0 * lN) + abs(lSE + lSW - 2.0 * lS);
    bool rows = across >= along;
    // The neighbour on the side with the larger luma step.
    vec3 a = rows ? n : e;
    vec3 b = rows ? s : w;
    float stepA = abs((rows ? lN : lE) - lM);
    float stepB = abs((rows ? lS : lW) - lM);
    fragColor = vec4(mix(m, stepA >= stepB ? a : b, amount), 1.0);
}
)";

} // namespace engine::shaders
