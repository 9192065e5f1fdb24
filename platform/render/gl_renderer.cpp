/*
 * Draws a frame description with OpenGL: opaque meshes, sky in the lit look, decals, transparent
 * meshes, particles with tracers, then the UI. init() creates the programs, textures and buffers
 * that render() relies on. For each frame fitShadow() and prepareMeshes() turn the scene into one
 * instance buffer plus batches that are runs of it, and drawMeshBatches() replays those runs for
 * the shadow, depth and colour passes. Hashes kept between frames let drawShadowMap() reuse its
 * maps. The passes inherit GL state such as depth range, depth mask and program from one another,
 * so their order matters.
 */
#include "platform/render/gl_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include "platform/core/log.hpp"

namespace sf {
namespace {

// A batch key holds four flags in bits 63 to 60, the texture id in bits 59 to 32 and the mesh id
// in the low 32 bits. drawMeshBatches() takes the key apart again, so the layout must change in
// both places.
constexpr std::uint64_t transparentBit = 1ull << 63;
constexpr std::uint64_t unlitBit = 1ull << 62;
constexpr std::uint64_t doubleSidedBit = 1ull << 61;
constexpr std::uint64_t viewModelBit = 1ull << 60;
// The first-person weapon's share of the depth buffer, in front of all the world's: held
// close to the eye, it never pokes into a wall it is pushed against.
constexpr float viewModelDepth = 0.02f;
// Meshes up to this bounding radius (crates, barrels, vehicles) are left out beyond the fog.
constexpr float maxFoggedPropRadius = 4.0f;

// Collects what has to be equal for two instances to share a draw call. Colour, tint, UV transform
// and surface are left out because they travel per instance. An unlit, opaque instance with
// texture 5 and mesh 3 gets 0x4000000500000003.
std::uint64_t batchKey(const MeshInstance& m) {
    return (m.material.transparent ? transparentBit : 0) | (m.material.unlit ? unlitBit : 0) |
           (m.material.doubleSided ? doubleSidedBit : 0) | (m.material.viewModel ? viewModelBit : 0) |
           (std::uint64_t{m.material.mainTex & 0x0FFFFFFFu} << 32) | m.mesh;
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Needs the GL context to be current. Until init() sets ready_, only the programs can exist, and
// they free themselves. GL ignores the name 0 in these calls, so objects that were never made,
// such as the scaled scene target, need no test.
GlRenderer::~GlRenderer() {
    if (!ready_) return;
    for (const GpuMesh& m : meshes_) {
        if (m.vao == 0) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteTextures(1, &glyphTexture_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &spriteVbo_);
    glDeleteVertexArrays(1, &spriteVao_);
    const GLuint looks[] = {surfaceColorTex_, cloudTex_, shadowTex_, stillShadowTex_, ambientTex_};
    glDeleteTextures(5, looks);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteFramebuffers(1, &stillShadowFbo_);
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteRenderbuffers(1, &sceneColor_);
    glDeleteRenderbuffers(1, &sceneDepth_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool GlRenderer::init(const RendererSettings& settings) {
    settings_ = settings;
    // Stops at the first program that fails to build. ready_ is then not set, and render() returns
    // before it touches GL.
    if (!meshProgram_.build("mesh", shaders::meshVertex, shaders::meshFragment, settings.glsl) ||
        !spriteProgram_.build("sprite", shaders::spriteVertex, shaders::spriteFragment, settings.glsl) ||
        !litProgram_.build("lit mesh", shaders::litVertex, shaders::litFragment, settings.glsl) ||
        !litTexturedProgram_.build("lit textured mesh", shaders::litVertex, std::string("#define TEXTURED\n") + shaders::litFragment,
                                   settings.glsl) ||
        !shadowProgram_.build("shadow", shaders::shadowVertex, shaders::shadowFragment, settings.glsl) ||
        !skyProgram_.build("sky", shaders::skyVertex, shaders::skyFragment, settings.glsl))
        return false;
    // Set before the first texture or buffer is made, since the destructor frees those only when
    // the flag is on.
    ready_ = true;
    const auto m = [this](const char* n) { return meshProgram_.uniform(n); };
    // The initialisers are matched by position, so their order must follow the fields of the
    // struct. A name ending in [0] gives the location from which a whole array is uploaded.
    mu_ = {m("uViewProj"), m("uMainTex"), m("uUnlit"), m("uSunDirection"), m("uSunColor"), m("uAmbient"),
           m("uLightCount"), m("uLightPosRange[0]"), m("uLightColor[0]"), m("uLightDirCos[0]"), m("uCameraPos"),
           m("uFog"), m("uFogColor")};
    su_ = {spriteProgram_.uniform("uMatrix"), spriteProgram_.uniform("uTexture"), spriteProgram_.uniform("uGlyphs")};
    // The lit shader is linked twice, with and without TEXTURED. Locations belong to one linked
    // program, so each needs its own set.
    const auto litUniforms = [](const GlProgram& p) {
        const auto l = [&p](const char* n) { return p.uniform(n); };
        return LitUniforms{{l("uViewProj"), l("uMainTex"), l("uUnlit"), l("uSunDirection"), l("uSunColor"), l("uAmbient"),
                            l("uLightCount"), l("uLightPosRange[0]"), l("uLightColor[0]"), l("uLightDirCos[0]"), l("uCameraPos"),
                            l("uFog"), l("uFogColor")},
                           l("uSurfaceColor"), l("uSurfaceBump[0]"), l("uSurfaceRoughness[0]"), l("uShadowMap"), l("uShadowMatrix"),
                           l("uShadowParams"), l("uSurfaceRepeat[0]"), l("uSurfaceGain[0]"), l("uGroundAmbient"), l("uExposure"),
                           l("uAmbientVolume"), l("uAmbientScale"), l("uAmbientOffset")};
    };
    lu_ = litUniforms(litProgram_);
    luTextured_ = litUniforms(litTexturedProgram_);
    const auto k = [this](const char* n) { return skyProgram_.uniform(n); };
    sky_ = {k("uInvViewProj"), k("uCameraPos"), k("uZenith"), k("uHorizon"), k("uToSun"), k("uSunShown"),
            k("uSunParams"), k("uCloudColor"), k("uClouds")};
    shadowViewProj_ = shadowProgram_.uniform("uLightViewProj");
    initLook();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // A texture id is an index into textures_, so the white texel has to go in first to become id
    // 0, which materials use by default and drawMeshBatches() falls back to.
    addTexture(1, 1, white);
    // Clamped and not repeated, so that filtering at one border of the atlas does not pull in
    // texels from the opposite one.
    atlasTexture_ = addTexture(SpriteAtlas::size, SpriteAtlas::size, atlas_.pixels().data(), false);

    font_.load(settings.fontPath);
    glGenTextures(1, &glyphTexture_);
    glBindTexture(GL_TEXTURE_2D, glyphTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> empty;
    const std::uint8_t* glyphs = font_.pixels().data();
    // The result of load() is not checked because text is optional. After a failure the pixel
    // buffer may have no data, so a zeroed block of the full atlas size gives the texture defined
    // contents.
    if (!font_.loaded()) {
        empty.assign(static_cast<std::size_t>(Font::atlasSize) * Font::atlasSize, 0);
        glyphs = empty.data();
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::atlasSize, Font::atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, glyphs);
    // Text far below the baked size (HUD lines on a 640x360 window) reads the smaller mip
    // levels; from the full-size glyphs alone, thin strokes fall between the samples.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, Font::mipLevels);
    // Has to follow the level limit, since GL builds levels only up to it: from 1024 texels these
    // are 512, 256 and 128.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    textureLodBias(GL_TEXTURE_2D, -0.5f);  // a little sharper than the blend alone
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    primitives_[0] = addMesh(MeshData::box());
    primitives_[1] = addMesh(MeshData::sphere());
    primitives_[2] = addMesh(MeshData::cylinder());
    primitives_[3] = addMesh(MeshData::capsule());
    primitives_[4] = addMesh(MeshData::quad());
    primitives_[5] = addMesh(MeshData::plane());

    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &spriteVbo_);
    glGenVertexArrays(1, &spriteVao_);
    // Only the enabled attributes are recorded here. Effects and UI share this array and its
    // buffer with different vertex formats, so streamSprites() sets the pointers at each upload.
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);
    return true;
}

// Uploads a mesh and returns its index in meshes_ as the id. Attributes 0 to 2 are fixed to the
// mesh's own vertices here, while the per-instance ones get their pointers at draw time.
MeshId GlRenderer::addMesh(const MeshData& mesh) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so this must happen while g.vao is
    // bound; drawing later binds the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)), mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Seven vec4 attributes at 3 to 9 and three integers at 10 to 12. A divisor of 1 moves them on
    // once per instance and not once per vertex.
    for (GLuint a = 3; a <= 12; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // Measured from the mesh's origin and not from its middle, because prepareMeshes() centres the
    // bounding sphere on the instance's translation. A vertex at (3, 4, 0) makes the radius at
    // least 5.
    for (const MeshVertex& v : mesh.vertices) g.radius = std::max(g.radius, glm::length(v.position));
    meshes_.push_back(g);
    return static_cast<MeshId>(meshes_.size() - 1);
}

// Expects width * height * 4 tightly packed bytes and returns the index of the new texture as its
// id.
TextureId GlRenderer::addTexture(int width, int height, const std::uint8_t* rgba, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    textureLodBias(GL_TEXTURE_2D, -0.5f);  // a little sharper than the blend alone
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    textures_.push_back(t);
    return static_cast<TextureId>(textures_.size() - 1);
}

void GlRenderer::initLook() {
    surfacesFromCache_ = surfaces_.load(settings_.surfaceCache);
    // One array layer per surface, so instances with different surfaces can be drawn in one call
    // without changing the texture.
    const auto makeArray = [](GLuint& tex, GLenum format, const std::vector<std::uint8_t>& data) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, static_cast<GLint>(format), SurfaceTextures::size, SurfaceTextures::size,
                     SurfaceTextures::count, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
        // Bilinear within the nearest mip level: half the texel reads of trilinear.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    };
    makeArray(surfaceColorTex_, GL_RGBA8, surfaces_.colorHeight());

    std::vector<std::uint8_t> clouds;
    constexpr int cloudSide = 256;
    SurfaceTextures::cloudNoise(clouds, cloudSide);
    glGenTextures(1, &cloudTex_);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, cloudSide, cloudSide, 0, GL_RG, GL_UNSIGNED_BYTE, clouds.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    const int side = std::max(settings_.shadowMapSize, 64);
    // If the first target fails, the second is not attempted. Deleting its framebuffer name is
    // harmless as long as it is 0.
    if (!makeShadowTarget(shadowTex_, shadowFbo_, side) || !makeShadowTarget(stillShadowTex_, stillShadowFbo_, side)) {
        log("render: the shadow map's framebuffer is incomplete; drawing without sun shadows");
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteFramebuffers(1, &stillShadowFbo_);
        // A zero framebuffer is what fitShadow() tests to give up, so no later pass tries to draw
        // into these targets.
        shadowFbo_ = stillShadowFbo_ = 0;
    }
    // makeShadowTarget() leaves its framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGenVertexArrays(1, &emptyVao_);
    glGenTextures(1, &ambientTex_);
    // Installs the one-cell volume, so the lit shader has a complete 3D texture to sample before a
    // real one is set.
    setAmbientVolume({});
}

// Replaces the texture's contents and the transform that takes a world position to texture
// coordinates. Before initLook() has made the texture the call does nothing, and the volume given
// is not remembered.
void GlRenderer::setAmbientVolume(const AmbientVolume& volume) {
    if (ambientTex_ == 0) return;
    glBindTexture(GL_TEXTURE_3D, ambientTex_);
    // Rows are packed without padding. With GL's default alignment of 4, a row of 5 one-byte cells
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (volume.empty()) {
        // One open cell: every lookup reads the whole sky.
        const std::uint8_t open = 255;
        glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, 1, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &open);
        // With scale 0 and offset 0.5, position * scale + offset is the centre of the single cell
        // wherever the position lies.
        ambientScale_ = glm::vec3(0.0f);
        ambientOffset_ = glm::vec3(0.5f);
    } else {
        glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, volume.size.x, volume.size.y, volume.size.z, 0, GL_RED, GL_UNSIGNED_BYTE,
                     volume.cells.data());
        // Maps the volume's box to 0..1. For an origin of -10 and 40 cells of 0.5 along an axis,
        // the scale is 1 / 20 = 0.05 and the offset 0.5, so position 0 lands at 0.5 and position
        // 10 at 1.
        ambientScale_ = 1.0f / (glm::vec3(volume.size) * volume.cellSize);
        ambientOffset_ = -volume.origin * ambientScale_;
    }
    // No mip levels are uploaded, and GL's default minifying filter would need them for the
    // texture to count as complete.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_3D, 0);
}

// Creates a depth texture and a framebuffer that draws into it. Both names are written even if the
// result is incomplete, so the caller has to clean up, and the new framebuffer stays bound on
// return.
bool GlRenderer::makeShadowTarget(GLuint& tex, GLuint& fbo, int side) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow sampler then returns the result of comparing a reference depth with the stored one,
    // not the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // With no colour attachment, drawing and reading of colour have to be switched off, or desktop
    // GL 3.3 reports the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// The camera's placement in the world is its rotation followed by its translation; the view matrix
// undoes both.
glm::mat4 GlRenderer::viewMatrix(const CameraDesc& c) {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(c.rotation);
    return glm::inverse(cameraToWorld);
}

// The left-handed form fits a camera looking along +Z, and the -1..1 depth it produces is GL's
// clip range.
glm::mat4 GlRenderer::projectionMatrix(const CameraDesc& c, float aspect) {
    return glm::perspectiveLH_NO(glm::radians(c.fovY), aspect, c.nearPlane, c.farPlane);
}

// Selects unit 0 as well, because the lit look keeps other textures bound on units 1, 3 and 4 that
// must not be replaced.
void GlRenderer::bindTexture(GLuint texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlRenderer::setRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

// Zero or less switches sun shadows off but keeps the maps and the stored size, so the same size
// later switches them on again without new storage. Called before init(), it just records the size
// for initLook().
void GlRenderer::setShadowMapSize(int side) {
    shadowsOff_ = side <= 0;
    if (shadowsOff_ || side == settings_.shadowMapSize) return;
    settings_.shadowMapSize = side;
    if (!ready_ || shadowTex_ == 0) return;
    const int texels = std::max(side, 64);
    // The texture names stay the same, so both framebuffers keep their attachments; only the
    // storage behind them is replaced.
    for (const GLuint tex : {shadowTex_, stillShadowTex_}) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
}

bool GlRenderer::bindSceneTarget(int width, int height) {
    // Set before the early return below, so that drawing at full scale sees the full size.
    sceneSize_ = {width, height};
    if (renderScale_ >= 1.0f) return false;
    // Rounded, and at least one pixel: 1921 x 1080 at a scale of 0.5 becomes 961 x 540.
    const glm::ivec2 size{std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_))),
                          std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)))};
    // Created at the first frame that needs it, so drawing at full scale never allocates this
    // target.
    if (sceneFbo_ == 0) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    if (size != sceneFboSize_) {
        // Only when the window or the scale changes: steady frames allocate nothing.
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        sceneFboSize_ = size;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("render: the scaled target is incomplete; drawing at full size");
            renderScale_ = 1.0f;
            sceneFboSize_ = {0, 0};
            return false;
        }
    }
    sceneSize_ = size;
    return true;
}

void GlRenderer::render(const FrameDescription& f, int fullWidth, int fullHeight) {
    const std::int64_t start = nowNs();
    // Measured from the start of one call to the start of the next, so it includes what the
    // program does between frames. The first frame reports 0.
    const double frameMs = lastFrameStartNs_ != 0 ? static_cast<double>(start - lastFrameStartNs_) / 1e6 : 0.0;
    lastFrameStartNs_ = start;
    counting_ = {};
    width_ = fullWidth;
    height_ = fullHeight;
    if (!ready_ || fullWidth <= 0 || fullHeight <= 0) return;

    GLint output = 0;
    // The caller may have its own framebuffer bound. The finished picture has to end up there, not
    // in framebuffer 0.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
    const bool scaled = bindSceneTarget(fullWidth, fullHeight);
    // From here until the blit, sizes are those of the scene target, which can be smaller than the
    // window.
    const int width = sceneSize_.x, height = sceneSize_.y;
    glViewport(0, 0, width, height);
    glClearColor(f.camera.clearColor.r, f.camera.clearColor.g, f.camera.clearColor.b, f.camera.clearColor.a);
    // The previous frame turned depth writes off for its effects, and glClear leaves the depth
    // buffer alone while they are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Must accept equal depth: in the lit look the colour pass redraws surfaces whose depth is
    // already stored.
    glDepthFunc(GL_LEQUAL);
    // Our meshes wind so that, through the left-handed projection, front faces come out
    // counter-clockwise on screen: GL's default.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    const glm::mat4 viewProj = projectionMatrix(f.camera, static_cast<float>(width) / static_cast<float>(height)) * viewMatrix(f.camera);
    const bool lit = f.look.enabled;
    // Comes before prepareMeshes(), which uses the fitted box to pick the casters and the shadow
    // matrix to seed their hashes.
    shadowFitted_ = lit && fitShadow(f);
    prepareMeshes(f, viewProj);
    effects_.build(f);

    litActive_ = lit;
    // No lit program counts as current, so the first batch is forced to bind one.
    litVariant_ = -1;
    if (lit) {
        // Has to precede setLitUniforms(), which reads whether shadows were drawn and which of the
        // two maps to sample. It also changes the viewport, which is put back next.
        drawShadowMap();
        glViewport(0, 0, width, height);
        setLitUniforms(f, viewProj);
    } else {
        glUseProgram(meshProgram_.id());
        setLightUniforms(f);
        glUniformMatrix4fv(mu_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i(mu_.mainTex, 0);
    }
    activeUnlit_ = mu_.unlit;
    if (lit) {
        // Depth first, colour after: the lit surface is shaded once a pixel, for the nearest
        // surface only, however the batches overlap. Both passes place vertices alike
        // (invariant positions), so the second meets the first's depth exactly.
        glUseProgram(shadowProgram_.id());
        // The shadow program only needs a matrix to write depth, so the camera's matrix makes it
        // serve this pass too.
        glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        drawMeshBatches(batches_, false, MeshPass::Depth);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
    }
    drawMeshBatches(batches_, false);
    glDepthMask(GL_TRUE);
    depthRange(viewModelDepth, 1.0f);  // the sky and the effects belong to the world
    if (lit) drawSky(f, viewProj);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Effects and transparent meshes are still tested against the depth of the opaque scene but do
    // not write their own, so they cannot hide each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // effect quads face whichever way they were built
    glUseProgram(spriteProgram_.id());
    glUniformMatrix4fv(su_.matrix, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(su_.texture, 0);
    glUniform1i(su_.glyphs, 0);
    bindTexture(textures_[atlasTexture_]);
    drawEffects(effects_.decals());

    // The sprite program is bound now, so the remembered lit variant no longer describes GL's
    // state. Without this reset useLitVariant() could skip the bind, and meshes would be drawn
    // with the sprite shader.
    litVariant_ = -1;
    if (!lit) glUseProgram(meshProgram_.id());
    drawMeshBatches(batches_, true);
    depthRange(viewModelDepth, 1.0f);

    // drawMeshBatches() may have turned culling on for its last batch.
    glDisable(GL_CULL_FACE);
    // Uniform values stay with their program, so the matrix and sampler set for the decals still
    // hold.
    glUseProgram(spriteProgram_.id());
    bindTexture(textures_[atlasTexture_]);
    drawEffects(effects_.blended());
    // Adds the colour scaled by its alpha to what is there. The result does not depend on the
    // order of the quads, so they need no sorting.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawEffects(effects_.additive());

    if (scaled) {
        // The world scaled up to the viewport; the UI goes over it at full size.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(output));
        glBlitFramebuffer(0, 0, width, height, 0, 0, fullWidth, fullHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Points reading back to the output too, so a later readPixels() gets the finished picture
        // and not the scaled scene.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
        glViewport(0, 0, fullWidth, fullHeight);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    depthRange(0.0f, 1.0f);
    drawUi(f, fullWidth, fullHeight);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);

    // Published after drawUi(), which shows the figures still held in stats_.
    stats_.drawCalls = counting_.drawCalls;
    stats_.triangles = counting_.triangles;
    stats_.frameMs = frameMs;
}

// Chooses what is seen and what casts a shadow, sorts both and fills the shared instance buffer.
// It works in three steps: cull and hash, sort, then append instances while building batches. The
// drawing passes read the resulting batch lists.
void GlRenderer::prepareMeshes(const FrameDescription& f, const glm::mat4& viewProj) {
    // The view's six planes (inside: dot(plane, p) >= 0), normalised so that a bounding
    // sphere is tested by its radius.
    glm::vec4 planes[6];
    // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Each row
    // therefore gives two planes, w + row and w - row. GLM stores columns, so a row is gathered
    // across all four.
    for (int i = 0; i < 3; ++i) {
        const glm::vec4 row{viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]};
        const glm::vec4 w{viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]};
        planes[2 * i] = w + row;
        planes[2 * i + 1] = w - row;
    }
    // With a unit normal, dot(plane, point) is a distance in world units and can be compared with
    // a radius.
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    // In the lit look's fog a surface this far away shows the fog's colour to within a step
    // of 8-bit colour (the fog reaches 1 - e^-3 at its end): a prop there is not drawn. Large
    // pieces still are, since against the sky their fogged outline shows.
    const bool fogCull = f.look.enabled && f.fog.enabled && f.fog.end > f.fog.start;
    // At 1.84 spans past the start the exponent is 3 * 1.84 = 5.52, and e^-5.52 is about 0.004,
    // one step in 255. Fog from 20 to 120 hides props beyond 20 + 184 = 204.
    const float hiddenBeyond = f.fog.start + 1.84f * (f.fog.end - f.fog.start);
    const glm::vec3 eye = f.camera.position;

    order_.clear();
    casters_.clear();
    casterPose_.clear();
    casterPoses_.clear();
    // Indexed by the position in f.meshes. Entries of skipped instances keep old values, which is
    // harmless because their indices enter neither list.
    sortKeys_.resize(f.meshes.size());
    // FNV-1a over what a caster shows the map: its mesh, its faces and its pose.
    const auto mix = [](std::uint64_t hash, const void* data, std::size_t words) {
        // Room for 16 words, exactly one 4x4 float matrix; callers must not pass more.
        std::uint32_t w[16];
        std::memcpy(w, data, words * sizeof(std::uint32_t));
        for (std::size_t i = 0; i < words; ++i) hash = (hash ^ w[i]) * 1099511628211ull;
        return hash;
    };
    for (std::uint32_t i = 0; i < f.meshes.size(); ++i) {
        const MeshInstance& m = f.meshes[i];
        // Drops mesh id 0 and ids that were never added, so later lookups in meshes_ need no
        // check.
        if (m.mesh == 0 || m.mesh >= meshes_.size()) continue;
        sortKeys_[i] = batchKey(m);
        const glm::vec3 centre{m.world[3]};
        // The longest axis scales the radius, so the sphere still encloses a mesh stretched
        // unevenly. A scale of (1, 3, 1) triples it.
        const float scale = std::max({glm::length(glm::vec3(m.world[0])), glm::length(glm::vec3(m.world[1])),
                                      glm::length(glm::vec3(m.world[2]))});
        const float radius = meshes_[m.mesh].radius * scale;
        bool seen = m.material.viewModel;  // held in front of the eye, always in view
        if (!seen && fogCull && radius < maxFoggedPropRadius && glm::distance(centre, eye) - radius > hiddenBeyond) {
            // beyond the fog: not seen, though it may still cast a shadow
        } else if (!seen) {
            seen = true;
            // The sphere is out once it lies wholly behind one plane: at -3 with radius 2 it is
            // dropped, at -1 it stays.
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
                    seen = false;
                    break;
                }
        }
        if (seen) order_.push_back(i);
        // Unlit work (markers, flashes), the transparent and the held weapon cast no shadow.
        if (shadowFitted_ && !m.material.unlit && !m.material.transparent && !m.material.viewModel) {
            // Tested apart from visibility, since something outside the view can still throw its
            // shadow into it. The light's view only rotates, so the radius holds unchanged.
            const glm::vec3 c{shadowView_ * glm::vec4(centre, 1.0f)};
            if (c.x + radius >= shadowBoxMin_.x && c.x - radius <= shadowBoxMax_.x && c.y + radius >= shadowBoxMin_.y &&
                c.y - radius <= shadowBoxMax_.y && c.z + radius >= shadowBoxMin_.z && c.z - radius <= shadowBoxMax_.z) {
                casters_.push_back(i);
                const std::uint32_t what[2] = {m.mesh, m.material.doubleSided ? 1u : 0u};
                const std::uint64_t pose = mix(mix(1469598103934665603ull, what, 2), &m.world, 16);
                // Kept twice: casterPose_ runs parallel to casters_, while casterPoses_ is sorted
                // below and becomes next frame's lookup list.
                casterPose_.push_back(pose);
                casterPoses_.push_back(pose);
            }
        }
    }
    // A caster that stood in the same pose last frame goes into the still map; one that
    // moved, or came, is drawn over a copy of it each frame. The sums do not depend on the
    // order the casters come in.
    std::sort(casterPoses_.begin(), casterPoses_.end());
    // Seeds both sums with the shadow matrix, so any change of the fit makes both maps count as
    // outdated.
    const std::uint64_t fit = mix(1469598103934665603ull, &shadowMatrix_, 16);
    stillHash_ = fit;
    movingHash_ = fit;
    anyMoving_ = false;
    for (std::size_t c = 0; c < casters_.size(); ++c) {
        const std::uint64_t pose = casterPose_[c];
        // On the first frame the lookup list is empty and every caster counts as moving. One that
        // holds its pose joins the still map a frame later.
        const bool still = std::binary_search(lastCasterPoses_.begin(), lastCasterPoses_.end(), pose);
        (still ? stillHash_ : movingHash_) += pose * 0x9E3779B97F4A7C15ull + 1;
        anyMoving_ = anyMoving_ || !still;
        if (!still) casterPose_[c] = 0;  // marks it moving for the batching below
    }
    // Keeps this frame's sorted poses for the next comparison. The old list's storage is cleared
    // and reused by the next call.
    lastCasterPoses_.swap(casterPoses_);
    auto distance2 = [&](std::uint32_t i) {
        const glm::vec3 d = glm::vec3(f.meshes[i].world[3]) - eye;
        return glm::dot(d, d);
    };
    // Opaque work groups by state, and front to back inside a group so the depth test
    // rejects hidden pixels before shading; transparent work goes back to front.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        // The comparison must be a strict ordering. Transparent work goes last whatever its key,
        // and the index breaks ties, so equal distances do not swap places from frame to frame.
        const bool ta = sortKeys_[a] & transparentBit, tb = sortKeys_[b] & transparentBit;
        if (ta != tb) return tb;
        if (!ta && sortKeys_[a] != sortKeys_[b]) return sortKeys_[a] < sortKeys_[b];
        const float da = distance2(a), db = distance2(b);
        if (da != db) return ta ? da > db : da < db;
        return a < b;
    });
    instances_.clear();
    batches_.clear();
    stillShadowBatches_.clear();
    movingShadowBatches_.clear();
    // The same limit as in setLightUniforms(), so bit l of a mask and entry l of the uniform
    // arrays mean the same light.
    const std::size_t lightCount = std::min<std::size_t>(f.lights.size(), maxLocalLights);
    // Adds one instance and extends the last batch if the key matches, otherwise opens a new one.
    // Merging only with the last batch keeps each batch a contiguous run, so callers should pass
    // equal keys one after another.
    const auto append = [&](std::uint32_t i, std::uint64_t key, std::vector<Batch>& batches) {
        const MeshInstance& m = f.meshes[i];
        const glm::vec4 uvT{m.material.mainTexOffset, m.material.mainTexScale};
        // Each fragment only walks the lights whose range meets the instance's bounding sphere.
        const glm::vec3 centre{m.world[3]};
        const float scale = std::max({glm::length(glm::vec3(m.world[0])), glm::length(glm::vec3(m.world[1])),
                                      glm::length(glm::vec3(m.world[2]))});
        const float radius = meshes_[m.mesh].radius * scale;
        std::uint32_t mask = 0, end = 0;
        for (std::size_t l = 0; l < lightCount; ++l) {
            const float reach = radius + f.lights[l].range;
            const glm::vec3 d = f.lights[l].position - centre;
            // Two spheres meet when their centres are closer than the sum of the radii: with
            // radius 2 and range 10, a light 11 away counts, as 121 < 144.
            if (glm::dot(d, d) < reach * reach) {
                mask |= 1u << l;
                // One past the highest light that reaches, where a loop over the mask can stop.
                // Lights 0 and 3 give mask 9 and end 4.
                end = static_cast<std::uint32_t>(l + 1);
            }
        }
        // A surface without a layer falls back to 0, the flat one.
        const std::uint32_t surface = m.material.surface < SurfaceTextures::count ? m.material.surface : 0;
        instances_.push_back({m.world, m.material.color, m.material.tintColor, uvT, mask, surface, end, 0});
        const auto at = static_cast<std::uint32_t>(instances_.size() - 1);
        if (!batches.empty() && batches.back().key == key) ++batches.back().count;
        else batches.push_back({key, at, 1});
    };
    for (std::uint32_t i : order_) append(i, sortKeys_[i], batches_);
    // The casters go after, grouped by mesh and the faces drawn alone: depth needs nothing else.
    const int side = std::max(settings_.shadowMapSize, 64);
    // drawShadowMap() decides with the same comparisons. They have to agree, or it would redraw a
    // map from batches that were not built.
    const bool redrawStill = shadowFitted_ && (stillHash_ != drawnStillHash_ || drawnShadowSide_ != side);
    const bool redrawMoving = shadowFitted_ && anyMoving_ && (redrawStill || movingHash_ != drawnMovingHash_);
    if (redrawStill || redrawMoving) {
        // Drops texture and the other flags from the key, so casters that differ only in those
        // share a batch.
        const auto shadowKey = [&](std::uint32_t i) { return sortKeys_[i] & (doubleSidedBit | 0xFFFFFFFFull); };
        casterOrder_.resize(casters_.size());
        for (std::uint32_t c = 0; c < casterOrder_.size(); ++c) casterOrder_[c] = c;
        std::sort(casterOrder_.begin(), casterOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
            const std::uint64_t ka = shadowKey(casters_[a]), kb = shadowKey(casters_[b]);
            return ka != kb ? ka < kb : casters_[a] < casters_[b];
        });
        // One list after the other: a batch is a run of the instance stream.
        for (const bool still : {true, false}) {
            if (!(still ? redrawStill : redrawMoving)) continue;
            // casterOrder_ holds positions in casters_, not mesh indices, which is what lets
            // casterPose_ be looked up here; a pose of 0 means moving.
            for (std::uint32_t c : casterOrder_)
                if ((casterPose_[c] != 0) == still)
                    append(casters_[c], shadowKey(casters_[c]), still ? stillShadowBatches_ : movingShadowBatches_);
        }
    }
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    // Grows to at least double, so a slowly rising count reallocates rarely: a need of 1200 bytes
    // on a capacity of 1000 gives 2000.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void GlRenderer::setLightUniforms(const FrameDescription& f) { setLightUniforms(f, mu_); }

// Fills the uniforms that the flat and the lit programs have in common. The program that owns mu
// must be current, since glUniform calls act on the bound one.
void GlRenderer::setLightUniforms(const FrameDescription& f, const MeshUniforms& mu) {
    // The description gives the way the light travels, while the shaders take the direction
    // towards the sun.
    const glm::vec3 toSun = -glm::normalize(f.sun.direction);
    glUniform3fv(mu.sunDirection, 1, glm::value_ptr(toSun));
    const glm::vec3 sunColor = f.sun.color * f.sun.intensity;
    glUniform3fv(mu.sunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(mu.ambient, 1, glm::value_ptr(f.sun.ambient));
    glm::vec4 posRange[maxLocalLights], color[maxLocalLights], dirCos[maxLocalLights];
    const int count = static_cast<int>(std::min<std::size_t>(f.lights.size(), maxLocalLights));
    for (int i = 0; i < count; ++i) {
        const LocalLightDesc& l = f.lights[static_cast<std::size_t>(i)];
        // A range of zero would make the shader divide by zero.
        posRange[i] = {l.position, std::max(l.range, 1e-3f)};
        color[i] = {l.color * l.intensity, 1.0f};
        // No real cosine is below -1, so -2 marks a point light. A full cone of 60 degrees stores
        // cos 30, about 0.866.
        const float cosHalf = l.spotAngle > 0.0f ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
        dirCos[i] = {glm::normalize(l.direction), cosHalf};
    }
    glUniform1i(mu.lightCount, count);
    // Only the first count entries of the arrays were written, so no more than those are uploaded.
    if (count > 0) {
        glUniform4fv(mu.lightPosRange, count, glm::value_ptr(posRange[0]));
        glUniform4fv(mu.lightColor, count, glm::value_ptr(color[0]));
        glUniform4fv(mu.lightDirCos, count, glm::value_ptr(dirCos[0]));
    }
    glUniform3fv(mu.cameraPos, 1, glm::value_ptr(f.camera.position));
    const glm::vec4 fog{f.fog.start, f.fog.end, f.fog.enabled ? 1.0f : 0.0f, 0.0f};
    glUniform4fv(mu.fog, 1, glm::value_ptr(fog));
    glUniform3fv(mu.fogColor, 1, glm::value_ptr(f.fog.color));
}

// Binds one of the two lit programs unless it is already current. Code that binds another program
// in between must set litVariant_ back to -1.
void GlRenderer::useLitVariant(bool textured) {
    const int variant = textured ? 1 : 0;
    if (variant == litVariant_) return;
    litVariant_ = variant;
    glUseProgram(textured ? litTexturedProgram_.id() : litProgram_.id());
    // The unlit flag has a different location in each program, so it changes along with the
    // binding.
    activeUnlit_ = textured ? luTextured_.mesh.unlit : lu_.mesh.unlit;
}

// Draws the opaque or the transparent batches of a list, one instanced call each. In the depth and
// shadow passes the caller has bound the program, and the material setup is skipped.
void GlRenderer::drawMeshBatches(const std::vector<Batch>& batches, bool transparent, MeshPass pass) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (const Batch& b : batches) {
        if (((b.key & transparentBit) != 0) != transparent) continue;
        const GpuMesh& mesh = meshes_[b.key & 0xFFFFFFFFu];
        const auto tex = static_cast<std::uint32_t>((b.key >> 32) & 0x0FFFFFFFu);
        const bool shadowPass = pass == MeshPass::Shadow;
        // The held weapon gets depths 0 to 0.02 and the world the rest. The shadow pass keeps the
        // full range set by drawShadowMap().
        if (!shadowPass) depthRange((b.key & viewModelBit) ? 0.0f : viewModelDepth, (b.key & viewModelBit) ? viewModelDepth : 1.0f);
        if (shadowPass || (b.key & doubleSidedBit)) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        if (pass == MeshPass::Colour) {
            if (litActive_) useLitVariant(tex != 0);
            // Ids that were never added draw with the white texture.
            bindTexture(textures_[tex < textures_.size() ? tex : 0]);
            glUniform1i(activeUnlit_, (b.key & unlitBit) ? 1 : 0);
        }
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Neither GL 3.3 nor ES 3.0 can start an instanced draw at a later instance, so the
        // attribute pointers are moved to the batch's first one.
        const std::size_t base = std::size_t{b.first} * sizeof(Instance);
        // Four matrix columns, colour, tint and UV transform, read as seven consecutive vec4s.
        // Instance has to begin with them in this order and without gaps.
        for (GLuint a = 0; a < 7; ++a) {
            glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + a * sizeof(glm::vec4)));
        }
        // The integer form hands the bits over unchanged; glVertexAttribPointer would convert the
        // mask to a float.
        glVertexAttribIPointer(10, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(base + offsetof(Instance, lightMask)));
        glVertexAttribIPointer(11, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(base + offsetof(Instance, surface)));
        glVertexAttribIPointer(12, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(base + offsetof(Instance, lightEnd)));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++counting_.drawCalls;
        counting_.triangles += std::uint64_t{static_cast<std::uint32_t>(mesh.indexCount) / 3} * b.count;
    }
}

namespace {
// Linear light to display values with a 2.2 gamma, so 0.5 becomes about 0.73. Negative input is
// cut to 0 because its power would be undefined.
glm::vec3 shown(glm::vec3 linear) { return glm::pow(glm::max(linear, glm::vec3(0.0f)), glm::vec3(1.0f / 2.2f)); }
} // namespace

// Works out the light's view, the box the shadow map covers and the matrix for both. A false
// return means no sun shadows in this frame.
bool GlRenderer::fitShadow(const FrameDescription& f) {
    if (shadowFbo_ == 0 || shadowsOff_ || f.look.shadowDistance <= 0.0f || f.sun.intensity <= 0.0f) return false;
    const int side = std::max(settings_.shadowMapSize, 64);
    // One map fitted around the part of the view nearest the camera. The box moves in whole
    // texels so that shadow edges do not crawl as the camera turns and walks.
    const glm::vec3 l = glm::normalize(f.sun.direction);
    // A light that is almost vertical runs parallel to +Y, and lookAt could not form a side axis
    // from the two.
    const glm::vec3 up = std::fabs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    shadowView_ = glm::lookAtLH(glm::vec3(0.0f), l, up);
    // For a distance of 45 the radius is 27 and the centre lies 20.25 ahead. Before snapping, the
    // map reaches from 6.75 behind the camera to 47.25 in front of it.
    const float radius = f.look.shadowDistance * 0.6f;
    const glm::vec3 forward = f.camera.rotation * glm::vec3(0, 0, 1);
    // Looking straight up or down leaves no horizontal direction, so the box is centred on the
    // camera.
    const glm::vec3 flatForward = glm::length(glm::vec2(forward.x, forward.z)) > 1e-3f
                                      ? glm::normalize(glm::vec3(forward.x, 0.0f, forward.z)) : glm::vec3(0.0f);
    const glm::vec3 centre = f.camera.position + flatForward * (f.look.shadowDistance * 0.45f);
    glm::vec3 c = glm::vec3(shadowView_ * glm::vec4(centre, 1.0f));
    // The box moves in steps of a 32nd of its side, each a whole number of texels: walking
    // redraws the map every metre or two instead of every frame.
    const float step = 2.0f * radius / static_cast<float>(side) * static_cast<float>(std::max(1, side / 32));
    c.x = std::floor(c.x / step) * step;
    c.y = std::floor(c.y / step) * step;
    // The 150 units on either side in depth take in casters that stand well outside the lit area
    // but towards the sun.
    shadowBoxMin_ = {c.x - radius, c.y - radius, c.z - 150.0f};
    shadowBoxMax_ = {c.x + radius, c.y + radius, c.z + 150.0f};
    const glm::mat4 proj = glm::orthoLH_NO(shadowBoxMin_.x, shadowBoxMax_.x, shadowBoxMin_.y, shadowBoxMax_.y, shadowBoxMin_.z, shadowBoxMax_.z);
    shadowMatrix_ = proj * shadowView_;
    return true;
}

// Keeps two maps: one with the casters at rest, and a copy of it with the moving ones drawn on
// top. Either is redrawn only when its hash no longer matches what was last drawn, or when the
// size changed.
void GlRenderer::drawShadowMap() {
    if (!shadowFitted_ || casters_.empty()) {
        shadowsDrawn_ = false;
        // Forgets what the maps hold, so they are drawn afresh once shadows return.
        drawnStillHash_ = drawnMovingHash_ = 0;
        return;
    }
    shadowsDrawn_ = true;
    const int side = std::max(settings_.shadowMapSize, 64);
    const bool redrawStill = stillHash_ != drawnStillHash_ || drawnShadowSide_ != side;
    const bool redrawMoving = anyMoving_ && (redrawStill || movingHash_ != drawnMovingHash_);
    // With nothing moving the still map is sampled directly, which saves the copy.
    sampledShadowTex_ = anyMoving_ ? shadowTex_ : stillShadowTex_;
    // The same casters seen through the same fit: the maps already hold them.
    if (!redrawStill && !redrawMoving) return;
    // This may be the scaled scene target or the caller's framebuffer, so the binding is read back
    // and restored and not assumed to be 0.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glViewport(0, 0, side, side);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on slanted faces, to keep a lit surface
    // from shadowing itself.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_.id());
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
    depthRange(0.0f, 1.0f);
    // The still map comes first because the moving one starts as a copy of it.
    if (redrawStill) {
        glBindFramebuffer(GL_FRAMEBUFFER, stillShadowFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawMeshBatches(stillShadowBatches_, false, MeshPass::Shadow);
        drawnStillHash_ = stillHash_;
        drawnShadowSide_ = side;
    }
    if (redrawMoving) {
        // A copy of the still map, the moving casters over it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        // A depth blit must use nearest filtering and matching depth formats, which holds since
        // makeShadowTarget() creates both alike.
        glBlitFramebuffer(0, 0, side, side, 0, 0, side, side, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        drawMeshBatches(movingShadowBatches_, false, MeshPass::Shadow);
        drawnMovingHash_ = movingHash_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Fills both lit programs, because batches switch between them while drawing. The textures are
// then bound once, as bindings belong to the context and not to a program.
void GlRenderer::setLitUniforms(const FrameDescription& f, const glm::mat4& viewProj) {
    glUseProgram(litTexturedProgram_.id());
    setLitUniforms(f, viewProj, luTextured_);
    glUseProgram(litProgram_.id());
    setLitUniforms(f, viewProj, lu_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceColorTex_);
    glActiveTexture(GL_TEXTURE3);
    // A map is bound even if none was ever drawn, so the shadow sampler does not face an empty
    // unit.
    glBindTexture(GL_TEXTURE_2D, sampledShadowTex_ != 0 ? sampledShadowTex_ : shadowTex_);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_3D, ambientTex_);
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::setLitUniforms(const FrameDescription& f, const glm::mat4& viewProj, const LitUniforms& lu) {
    setLightUniforms(f, lu.mesh);
    glUniformMatrix4fv(lu.mesh.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(lu.mesh.mainTex, 0);
    // Replaces the linear fog values just set with a start and a density. Fog from 20 to 120 gives
    // 3 / 100 = 0.03 per unit.
    const glm::vec4 fog{f.fog.start, 3.0f / std::max(f.fog.end - f.fog.start, 1e-3f), f.fog.enabled ? 1.0f : 0.0f, 0.0f};
    glUniform4fv(lu.mesh.fog, 1, glm::value_ptr(fog));
    const LookDesc& look = f.look;
    glUniform3fv(lu.groundAmbient, 1, glm::value_ptr(look.groundAmbient));
    glUniform1f(lu.exposure, look.exposure);
    glUniform1i(lu.surfaceColor, 1);
    glUniform1i(lu.shadowMap, 3);
    glUniform1i(lu.ambientVolume, 4);
    glUniform3fv(lu.ambientScale, 1, glm::value_ptr(ambientScale_));
    glUniform3fv(lu.ambientOffset, 1, glm::value_ptr(ambientOffset_));
    // Sixteen slots are more than a convenience: SurfaceTextures::count must not exceed them.
    float repeat[16] = {}, bump[16] = {}, rough[16] = {};
    glm::vec3 gain[16] = {};
    for (std::uint32_t i = 0; i < SurfaceTextures::count; ++i) {
        const SurfaceInfo& info = SurfaceTextures::surfaces()[i];
        repeat[i] = 1.0f / info.metresPerRepeat;
        bump[i] = info.reliefMetres;
        rough[i] = info.roughness;
        // The inverse of the surface's average colour, so average times gain is 1: a mean of 0.25
        // gives 4. The lower bound avoids dividing by zero for black.
        gain[i] = 1.0f / glm::max(surfaces_.meanLinear(i), glm::vec3(1e-3f));
    }
    glUniform1fv(lu.surfaceRepeat, SurfaceTextures::count, repeat);
    glUniform1fv(lu.surfaceBump, SurfaceTextures::count, bump);
    glUniform1fv(lu.surfaceRoughness, SurfaceTextures::count, rough);
    glUniform3fv(lu.surfaceMean, SurfaceTextures::count, glm::value_ptr(gain[0]));
    const int side = std::max(settings_.shadowMapSize, 64);
    // An on switch, the size of a texel, and the start and inverse length of the last fifth of the
    // shadow distance. For 45 these last two are 36 and 1 / 9.
    const glm::vec4 params{shadowsDrawn_ ? 1.0f : 0.0f, 1.0f / static_cast<float>(side), look.shadowDistance * 0.8f,
                           1.0f / std::max(look.shadowDistance * 0.2f, 1e-3f)};
    glUniform4fv(lu.shadowParams, 1, glm::value_ptr(params));
    glUniformMatrix4fv(lu.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix_));
}

void GlRenderer::drawSky(const FrameDescription& f, const glm::mat4& viewProj) {
    const LookDesc& look = f.look;
    glUseProgram(skyProgram_.id());
    // Takes points on the screen back into the world, from which a view direction per pixel can be
    // found.
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.cameraPos, 1, glm::value_ptr(f.camera.position));
    glUniform3fv(sky_.zenith, 1, glm::value_ptr(look.skyZenith));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(look.skyHorizon));
    const glm::vec3 toSun = -glm::normalize(f.sun.direction);
    glUniform3fv(sky_.toSun, 1, glm::value_ptr(toSun));
    // Intensity is capped at 1.5, so a white sun enters the gamma conversion at no more than 1.2.
    const glm::vec3 sunShown = shown(f.sun.color * std::min(f.sun.intensity, 1.5f) * 0.8f);
    glUniform3fv(sky_.sunShown, 1, glm::value_ptr(sunShown));
    // The real sun is about 0.27 degrees across in radius.
    const float cosRadius = std::cos(glm::radians(0.27f * std::max(look.sunDiscSize, 0.0f)));
    const glm::vec4 params{cosRadius, std::max(look.stars, 0.0f), std::min(std::max(look.cloudCover, 0.0f), 1.0f), look.cloudTime};
    glUniform4fv(sky_.sunParams, 1, glm::value_ptr(params));
    glUniform3fv(sky_.cloudColor, 1, glm::value_ptr(look.cloudColor));
    glUniform1i(sky_.clouds, 0);
    bindTexture(cloudTex_);
    // The sky is drawn after the opaque meshes and leaves their depth as it is for the effects
    // that follow.
    glDepthMask(GL_FALSE);
    // A core profile refuses to draw without a vertex array, even though this draw reads no
    // attributes.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++counting_.drawCalls;
    ++counting_.triangles;
}

// Uploads vertices to the shared sprite buffer and describes their format. Each call discards what
// the last one sent, so the draw has to follow before the next upload.
void GlRenderer::streamSprites(const void* data, std::size_t bytes, bool uiLayout) {
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    if (bytes > spriteCapacity_) {
        spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    if (uiLayout) {
        const auto s = static_cast<GLsizei>(sizeof(UiVertex));
        // Only two components are supplied; GL fills the missing z of the shader's position with
        // 0.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    } else {
        const auto s = static_cast<GLsizei>(sizeof(EffectVertex));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(EffectVertex, position)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    }
}

// The whole list goes out in one call, since effects all sample the sprite atlas that the caller
// has bound.
void GlRenderer::drawEffects(const std::vector<EffectVertex>& v) {
    if (v.empty()) return;
    streamSprites(v.data(), v.size() * sizeof(EffectVertex), false);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    ++counting_.drawCalls;
    counting_.triangles += v.size() / 3;
}

// Lets ui_ turn the elements into vertices and batches, uploads the vertices once and draws the
// batches in order, so later elements cover earlier ones.
void GlRenderer::drawUi(const FrameDescription& f, int width, int height) {
    ui_.begin();
    for (const UiElement& e : f.ui) ui_.add(e, f.minimapIcons);
    if (f.showStats) {
        // Last frame's figures: this frame's are not known until it is drawn.
        std::snprintf(statsText_, sizeof statsText_, "%.2f ms\ndraw calls %u\ntriangles %llu", stats_.frameMs,
                      static_cast<unsigned>(stats_.drawCalls), static_cast<unsigned long long>(stats_.triangles));
        // 27 pixels at a height of 1080, shrinking with the window; the panel behind the text is
        // sized from it.
        const float px = 18.0f * static_cast<float>(height) / 1080.0f * 1.5f;
        ui_.addImage({8.0f, 8.0f, px * 11.0f, px * 3.6f}, UiImage{0, {0.0f, 0.0f, 0.0f, 0.55f}});
        ui_.addText({14.0f, 10.0f, px * 11.0f, px * 3.6f}, statsText_, px, {1.0f, 1.0f, 0.4f, 1.0f}, HAlign::Left, VAlign::Top);
    }
    if (ui_.vertices().empty()) return;
    // Maps pixels with y down to clip space: at a width of 1920, x = 960 becomes 0, and y = 0
    // becomes 1, the top edge.
    const glm::mat4 ortho{2.0f / static_cast<float>(width), 0, 0, 0, 0, -2.0f / static_cast<float>(height), 0, 0,
                          0, 0, 1, 0, -1, 1, 0, 1};
    glUseProgram(spriteProgram_.id());
    glUniformMatrix4fv(su_.matrix, 1, GL_FALSE, glm::value_ptr(ortho));
    streamSprites(ui_.vertices().data(), ui_.vertices().size() * sizeof(UiVertex), true);
    const GLint glyphs = su_.glyphs;
    for (const UiBatch& b : ui_.batches()) {
        const bool isGlyphs = b.texture == UiTexture::Glyphs;
        bindTexture(isGlyphs ? glyphTexture_ : textures_[atlasTexture_]);
        // The flag stays set in the sprite program, which is why render() clears it before drawing
        // effects.
        glUniform1i(glyphs, isGlyphs ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++counting_.drawCalls;
        counting_.triangles += b.count / 3;
    }
}

// Reads from the framebuffer currently bound for reading, at the size last given to render(), and
// returns rows from the top down.
void GlRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    width = width_;
    height = height_;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows start at the bottom; images start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With an odd height the centre row stays put:
    // of 5 rows, 0 trades with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool GlRenderer::saveScreenshot(const std::string& path) const {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    readPixels(rgba, w, h);
    // An empty picture, as for a window of zero width, counts as a failure and writes no file.
    if (rgba.empty() || stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) == 0) {
        log("render: cannot write screenshot " + path);
        return false;
    }
    return true;
}

} // namespace sf
