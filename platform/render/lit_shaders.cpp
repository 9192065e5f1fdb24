// Shaders of the lit look: meshes with generated surfaces, the sun's shadow map, and the sky.
#include "platform/render/gl_program.hpp"

namespace sf::shaders {

// Same per-instance stream as the flat mesh shader, plus the surface layer. The surface is
// mapped by box projection in the object's own scaled space, so a wall 12 m long shows
// twelve metres of brick and a moving door keeps its grain.
const char* const litVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iWorld0;
layout(location = 4) in vec4 iWorld1;
layout(location = 5) in vec4 iWorld2;
layout(location = 6) in vec4 iWorld3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iUvTransform;
layout(location = 10) in uint iLightMask;
layout(location = 11) in uint iSurface;
layout(location = 12) in uint iLightEnd;
const int MAX_SURFACES = 16;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uAmbientScale;   // world to the ambient volume's 0..1
uniform vec3 uAmbientOffset;
uniform float uSurfaceRepeat[MAX_SURFACES];   // repeats per metre
uniform vec3 uSurfaceGain[MAX_SURFACES];      // 1 / the mean linear colour of each layer
uniform float uSurfaceBump[MAX_SURFACES];     // metres of relief for the relief's 0..1
uniform float uSurfaceRoughness[MAX_SURFACES];
invariant gl_Position;
out vec3 vWorld;
out vec3 vShadow;
out vec3 vAmbient;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vTint;
out vec3 vLocal;
out vec3 vObjNormal;
flat out uint vLightMask;
flat out int vLightEnd;
flat out float vSurfaceLayer;
flat out vec3 vSurfaceGain;
flat out vec2 vSurfaceBumpRough;
void main() {
    vLightMask = iLightMask;
    vLightEnd = int(iLightEnd);
    // The surface's constants once a vertex: read per pixel, an index into a uniform array
    // costs a software rasteriser a gather in every lane.
    int layer = int(iSurface);
    vSurfaceLayer = float(layer);
    vSurfaceGain = uSurfaceGain[layer];
    vSurfaceBumpRough = vec2(uSurfaceBump[layer], uSurfaceRoughness[layer]);
    mat4 world = mat4(iWorld0, iWorld1, iWorld2, iWorld3);
    vec4 p = world * vec4(aPosition, 1.0);
    vWorld = p.xyz;
    mat3 m = mat3(world);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / s2);
    vec3 s = sqrt(s2);
    vLocal = aPosition * s * uSurfaceRepeat[layer];
    vObjNormal = aNormal;
    vUv = aUv * iUvTransform.zw + iUvTransform.xy;
    vColor = iColor;
    vTint = iTint;
    // Looked up a few centimetres off the surface, against shadow acne.
    vShadow = (uShadowMatrix * vec4(p.xyz + normalize(vNormal) * 0.05, 1.0)).xyz * 0.5 + 0.5;
    // The ambient volume is read a little off the surface, clear of the solid behind it.
    vAmbient = (p.xyz + normalize(vNormal) * 0.4) * uAmbientScale + uAmbientOffset;
    gl_Position = uViewProj * p;
}
)";

// A software rasteriser runs every instruction of a shader for every pixel whatever the
// branches, so this is written as one straight line, with the work that can be done per
// vertex (the shadow-map position, the surface's constants, the texture's scale) in the
// vertex shader. Loops are the exception: one ends when every pixel in flight is done, so
// the local lights are walked only up to the instance's last light in reach.
const char* const litFragment = R"(
const int MAX_LIGHTS = 32;
in vec3 vWorld;
in vec3 vShadow;
in vec3 vAmbient;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vTint;
in vec3 vLocal;               // object space, scaled, in surface repeats
in vec3 vObjNormal;
flat in uint vLightMask;
flat in int vLightEnd;
flat in float vSurfaceLayer;
flat in vec3 vSurfaceGain;     // 1 / the mean linear colour of the layer
flat in vec2 vSurfaceBumpRough; // metres of relief for the relief's 0..1, roughness
uniform sampler2D uMainTex;
uniform highp sampler2DArray uSurfaceColor;   // colour (gamma 2), relief in alpha
uniform highp sampler2DShadow uShadowMap;
uniform mediump sampler3D uAmbientVolume;     // the sky seen past the level's static geometry
uniform vec4 uShadowParams;                   // strength (0 none), texel size, fade start, 1 / fade length
uniform int uUnlit;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;       // colour times intensity
uniform vec3 uAmbient;        // from the sky
uniform vec3 uGroundAmbient;  // from the ground
uniform vec4 uLightPosRange[MAX_LIGHTS];
uniform vec4 uLightColor[MAX_LIGHTS];
uniform vec4 uLightDirCos[MAX_LIGHTS];
uniform vec3 uCameraPos;
uniform vec4 uFog;            // start, 3 / (end - start), enabled
uniform vec3 uFogColor;       // as shown
uniform float uExposure;
layout(location = 0) out vec4 fragColor;

void main() {
#ifdef TEXTURED
    vec4 tex = texture(uMainTex, vUv);
#else
    vec4 tex = vec4(1.0);
#endif
    vec3 shown = tex.rgb * vColor.rgb;
    vec3 geo = normalize(gl_FrontFacing ? vNormal : -vNormal);

    // The surface, box-projected on the object's own dominant axis. The material's colour is
    // the surface's average, the texture brings the detail (gamma 2 both ways).
    vec3 an = abs(vObjNormal);
    vec2 suv = an.y >= an.x && an.y >= an.z ? vec2(vLocal.x, -vLocal.z)
             : (an.x >= an.z ? vec2(vLocal.z, -vLocal.y) : vec2(vLocal.x, -vLocal.y));
    vec4 sc = texture(uSurfaceColor, vec3(suv, vSurfaceLayer));
    vec3 albedo = shown * shown * sc.rgb * sc.rgb * vSurfaceGain;
    // Bump from the relief's screen-space slope: no tangent frame, no second texture.
    vec3 dpdx = dFdx(vWorld);
    vec3 dpdy = dFdy(vWorld);
    float relief = sc.a * vSurfaceBumpRough.x;
    vec3 r1 = cross(dpdy, geo);
    vec3 r2 = cross(geo, dpdx);
    float det = dot(dpdx, r1);
    vec3 n = normalize(abs(det) * geo - sign(det) * (dFdx(relief) * r1 + dFdy(relief) * r2));
    float gloss = exp2(10.0 * (1.0 - vSurfaceBumpRough.y * (1.15 - 0.3 * sc.a)) + 1.0);

    vec3 toEye = uCameraPos - vWorld;
    float d = length(toEye);
    vec3 v = toEye / d;

    // Sun: one hardware-filtered shadow tap (four depth comparisons blended), faded out
    // towards the shadow's far edge.
    float sh = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015));
    sh = mix(1.0, sh, uShadowParams.x * clamp(1.0 - (d - uShadowParams.z) * uShadowParams.w, 0.0, 1.0));
    float ndl = max(dot(n, uSunDirection), 0.0) * clamp(dot(geo, uSunDirection) * 8.0, 0.0, 1.0) * sh;
    vec3 h = normalize(uSunDirection + v);
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    float spec = (gloss + 8.0) * 0.04 * (0.04 + 0.96 * f2 * f2 * f1) * exp2(gloss * 1.44 * (max(dot(n, h), 0.0) - 1.0));

    // Ambient occlusion: a surface facing up sees all of the open sky, one facing sideways or
    // down half of it; what the level's static geometry takes beyond that darkens the ambient
    // (squared: the light that does come in has bounced about the crowded place first).
    float ao = clamp(texture(uAmbientVolume, vAmbient).r / (0.5 + 0.5 * max(geo.y, 0.0)), 0.0, 1.0);
    ao *= ao;
    vec3 diffuse = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) * (0.7 + 0.3 * sc.a) * ao + uSunColor * ndl;
    for (int i = 0; i < vLightEnd; ++i) {
        if ((vLightMask & (1u << uint(i))) == 0u) continue;
        vec3 toLight = uLightPosRange[i].xyz - vWorld;
        float d2 = dot(toLight, toLight);
        float k = max(1.0 - d2 / (uLightPosRange[i].w * uLightPosRange[i].w), 0.0);
        vec3 l = toLight * inversesqrt(max(d2, 1e-8));
        float att = k * k;
        if (uLightDirCos[i].w >= -1.0) {
            float outer = uLightDirCos[i].w;
            att *= smoothstep(outer, mix(outer, 1.0, 0.2), dot(-l, uLightDirCos[i].xyz));
        }
        diffuse += uLightColor[i].rgb * (att * max(dot(n, l), 0.0));
    }
    vec3 x = (albedo * diffuse + uSunColor * (spec * ndl) + vTint.rgb * vTint.rgb * vTint.a) * uExposure;
    // A fitted filmic curve, then the display's gamma 2.
    vec3 lit = sqrt(clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0));
    vec3 rgb = uUnlit != 0 ? shown + vTint.rgb * vTint.a : lit;
    float fog = uFog.z * (1.0 - exp2(-1.44 * max(d - uFog.x, 0.0) * uFog.y));
    fragColor = vec4(mix(rgb, uFogColor, fog), tex.a * vColor.a);
}
)";

// Depth alone: from the sun for the shadow map, and from the camera before the lit colour pass.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iWorld0;
layout(location = 4) in vec4 iWorld1;
layout(location = 5) in vec4 iWorld2;
layout(location = 6) in vec4 iWorld3;
uniform mat4 uLightViewProj;
invariant gl_Position;
void main() {
    gl_Position = uLightViewProj * (mat4(iWorld0, iWorld1, iWorld2, iWorld3) * vec4(aPosition, 1.0));
}
)";

const char* const shadowFragment = R"(
void main() {}
)";

// The sky behind everything: a gradient from the horizon to the zenith, the sun's disc and
// glow, drifting clouds and, at night, stars. Drawn as one triangle at the far plane after
// the opaque meshes, so only uncovered pixels pay for it.
const char* const skyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = w.xyz / w.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const skyFragment = R"(
in vec3 vRay;
uniform vec3 uCameraPos;
uniform vec3 uZenith;       // as shown
uniform vec3 uHorizon;      // as shown; the fog's colour meets it
uniform vec3 uToSun;
uniform vec3 uSunShown;     // the disc's colour as shown
uniform vec4 uSunParams;    // cos of the disc radius, stars, cloud cover, time
uniform vec3 uCloudColor;
uniform sampler2D uClouds;  // cloud density in red, stars in green
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 d = normalize(vRay - uCameraPos);
    float h = max(d.y, 0.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(h));
    float c = max(dot(d, uToSun), 0.0);
    float glow = exp2((c - 1.0) * 17.0) * 0.25 + exp2((c - 1.0) * 288.0) * 0.35;
    float disc = clamp((c - uSunParams.x) * 25000.0, 0.0, 1.0);
    vec2 cl = texture(uClouds, d.xz / (h + 0.12) * 0.18 + vec2(uSunParams.w * 0.004, uSunParams.w * 0.0015)).rg;
    float cover = uSunParams.z;
    float clouds = smoothstep(1.0 - cover - 0.05, 1.0 - cover + 0.35, cl.r) * clamp(h * 6.0, 0.0, 1.0) * step(0.001, cover);
    sky = mix(sky, uCloudColor * (0.78 + 0.22 * cl.r) + uSunShown * glow * 0.6, clouds * 0.92);
    sky += uSunShown * (glow + disc * 2.0) * (1.0 - clouds * 0.85) + cl.g * uSunParams.y * (1.0 - clouds) * clamp(h * 5.0, 0.0, 1.0);
    fragColor = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

} // namespace sf::shaders
