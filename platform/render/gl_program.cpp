/*
 * Turns GLSL bodies without a version line into linked programs, and holds the text of the
 * flat-look mesh shaders and the sprite shaders. build() sends both bodies through withVersion()
 * and compile(), links the results and keeps the program id only if linking succeeds. Failures are
 * logged under the program's name. The attribute locations written in the shaders are matched by
 * number in the renderer's vertex setup, so the two have to change together.
 */
#include "platform/render/gl_program.hpp"

#include "platform/core/log.hpp"

namespace sf {

// Needs the GL context to be current, unless nothing was built and the id is still 0.
GlProgram::~GlProgram() {
    if (id_ != 0) glDeleteProgram(id_);
}

// The version line has to come before any other directive. A caller that wants a #define puts it
// at the front of the body, and it then lands right after the header.
std::string GlProgram::withVersion(std::string_view body, GlslTarget target, bool fragment) {
    std::string s = target == GlslTarget::Core330 ? "#version 330 core\n" : "#version 300 es\n";
    // ES fragment shaders have no default float precision, and their integers default to mediump,
    // which need not hold the 32 bits of the light mask.
    if (target == GlslTarget::Es300) s += fragment ? "precision highp float;\nprecision highp int;\n" : "precision highp float;\n";
    s += body;
    return s;
}

namespace {
// Returns the shader object, which the caller must delete, or 0 after logging and deleting it. GL
// copies the source text during glShaderSource, so src need not outlive the call.
GLuint compile(std::string_view name, GLenum type, const std::string& src) {
    const GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled so that it is a valid string even if GL writes nothing; a longer message is
        // cut to fit.
        char msg[1024] = {};
        glGetShaderInfoLog(s, sizeof msg, nullptr, msg);
        log(std::string("render: shader ") + std::string(name) + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
            " does not compile: " + msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

bool GlProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment, GlslTarget target) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, withVersion(vertex, target, false));
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, withVersion(fragment, target, true));
    // Both stages are compiled before this test, so one run logs the errors of both. The stage
    // that did compile must be freed here.
    if (vs == 0 || fs == 0) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // The shaders are still attached, so GL only marks them for deletion and frees them together
    // with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[1024] = {};
        glGetProgramInfoLog(id_, sizeof msg, nullptr, msg);
        log(std::string("render: shader ") + std::string(name) + " does not link: " + msg);
        glDeleteProgram(id_);
        // Back to 0, so the destructor does not delete the same program a second time.
        id_ = 0;
        return false;
    }
    return true;
}

namespace shaders {

// Lit, instanced mesh. Per instance: world matrix, "_Color", "_TintColor", the
// "_MainTex" offset (xy) and scale (zw), and the mask of local lights that reach it.
const char* const meshVertex = R"(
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
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vTint;
flat out uint vLightMask;
void main() {
    vLightMask = iLightMask;
    mat4 world = mat4(iWorld0, iWorld1, iWorld2, iWorld3);
    vec4 p = world * vec4(aPosition, 1.0);
    vWorld = p.xyz;
    // For a translate-rotate-scale matrix M = R S, the inverse transpose is R S^-1, which is
    // M with each column divided by its squared length: no per-vertex inverse needed.
    mat3 m = mat3(world);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / s2);
    vUv = aUv * iUvTransform.zw + iUvTransform.xy;
    vColor = iColor;
    vTint = iTint;
    gl_Position = uViewProj * p;
}
)";

// Flat-look shading: texture times colour, lit by ambient, sun and the local lights in the
// instance's mask, then tint, then linear fog. A light fades as (1 - d²/r²)², so at half its range
// it gives 0.75² = 0.5625. MAX_LIGHTS is tied to the 32 bits of the mask. A spot's edge softens
// over the first fifth of the way from its outer cosine to 1.
const char* const meshFragment = R"(
const int MAX_LIGHTS = 32;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vTint;
flat in uint vLightMask;
uniform sampler2D uMainTex;
uniform int uUnlit;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;       // colour times intensity
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPosRange[MAX_LIGHTS];
uniform vec4 uLightColor[MAX_LIGHTS];
uniform vec4 uLightDirCos[MAX_LIGHTS];  // spot axis and cosine of the half angle; w < -1 for a point light
uniform vec3 uCameraPos;
uniform vec4 uFog;                      // start, end, enabled
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUv) * vColor;
    vec3 rgb = albedo.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        vec3 light = uAmbient + uSunColor * max(dot(n, uSunDirection), 0.0);
        for (int i = 0; i < uLightCount; ++i) {
            if ((vLightMask & (1u << uint(i))) == 0u) continue;
            vec3 toLight = uLightPosRange[i].xyz - vWorld;
            float d2 = dot(toLight, toLight);
            if (d2 >= uLightPosRange[i].w * uLightPosRange[i].w) continue;  // cheap for whole pixel groups out of range
            float d = sqrt(d2);
            vec3 l = toLight / max(d, 1e-4);
            float k = clamp(1.0 - d2 / (uLightPosRange[i].w * uLightPosRange[i].w), 0.0, 1.0);
            float att = k * k;
            if (uLightDirCos[i].w >= -1.0) {
                float c = dot(-l, uLightDirCos[i].xyz);
                float outer = uLightDirCos[i].w;
                att *= smoothstep(outer, mix(outer, 1.0, 0.2), c);
            }
            light += uLightColor[i].rgb * att * max(dot(n, l), 0.0);
        }
        rgb *= light;
    }
    rgb += vTint.rgb * vTint.a;
    if (uFog.z > 0.5) {
        float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        rgb = mix(rgb, uFogColor, f);
    }
    fragColor = vec4(rgb, albedo.a);
}
)";

// Coloured, textured triangles: particles, tracers, decals and the UI. Glyph batches
// read coverage from the red channel of a one-channel texture.
const char* const spriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// With uGlyphs set, the vertex supplies the colour and the red channel only scales alpha;
// otherwise texel and vertex colour are multiplied.
const char* const spriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uGlyphs;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uGlyphs != 0 ? vec4(vColor.rgb, vColor.a * t.r) : t * vColor;
}
)";

} // namespace shaders
} // namespace sf
