#pragma once
// The GL renderer: draws one FrameDescription into the current framebuffer with an
// OpenGL 3.3 core context (the shaders also build as GLSL ES 3.00). Owns the meshes,
// textures, sprite atlas and font; keeps every per-frame buffer between frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/ambient_volume.hpp"
#include "platform/render/effect_mesher.hpp"
#include "platform/render/font.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/gl_program.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/sprite_atlas.hpp"
#include "platform/render/surface_textures.hpp"
#include "platform/render/ui_mesher.hpp"

namespace sf {

enum class Primitive : std::uint8_t { Box, Sphere, Cylinder, Capsule, Quad, Plane };

struct FrameStats {
    std::uint32_t drawCalls = 0;
    std::uint64_t triangles = 0;
    double frameMs = 0.0;  // wall time between the starts of the last two frames
};

struct RendererSettings {
    std::string fontPath = Font::defaultPath;
    GlslTarget glsl = GlslTarget::Core330;
    // Where the generated surfaces are kept between runs; empty generates them every time.
    std::string surfaceCache;
    int shadowMapSize = 2048;  // texels on a side of the sun's shadow map
};

class GlRenderer {
public:
    static constexpr int maxLocalLights = 32;

    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    // Frees the GL resources: destroy the renderer while its context is still current.
    ~GlRenderer();

    // Creates GL resources in the current context; logs and returns false when a shader fails.
    bool init(const RendererSettings& settings = {});

    // Uploads a mesh and returns its id.
    MeshId addMesh(const MeshData& mesh);
    // The id of a built-in primitive mesh.
    MeshId primitive(Primitive p) const { return primitives_[static_cast<int>(p)]; }
    // Uploads an RGBA8 texture (row 0 at the top) and returns its id.
    TextureId addTexture(int width, int height, const std::uint8_t* rgba, bool repeat = true);
    // The sprite atlas as a texture, for materials that use sprites.
    TextureId atlasTexture() const { return atlasTexture_; }
    const SpriteAtlas& atlas() const { return atlas_; }
    const Font& font() const { return font_; }
    // The generated surfaces (their layers are MaterialDesc::surface).
    const SurfaceTextures& surfaces() const { return surfaces_; }
    // Whether init read the surfaces from the cache instead of generating them.
    bool surfacesFromCache() const { return surfacesFromCache_; }

    // Draws the frame into a viewport of the given pixel size.
    void render(const FrameDescription& frame, int width, int height);
    // Counts of the frame last drawn.
    const FrameStats& stats() const { return stats_; }

    // The share of the viewport's pixels the world is drawn at (0.25..1): below 1 it goes
    // into a smaller target scaled up to the viewport, and the UI is drawn over it at full
    // size. In force from the next frame.
    void setRenderScale(float scale);
    // The world's target of the last frame: the viewport, or smaller by the render scale.
    glm::ivec2 sceneTargetSize() const { return sceneSize_; }
    // Texels on a side of the sun's shadow map; 0 draws no sun shadows.
    void setShadowMapSize(int side);
    // The baked sky visibility of the level drawn, which darkens the ambient light of the lit
    // look; an empty volume leaves the ambient as it is.
    void setAmbientVolume(const AmbientVolume& volume);

    // Reads the last frame back as RGBA8, row 0 at the top.
    void readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // Reads the last frame back and writes it as a PNG; logs and returns false on failure.
    bool saveScreenshot(const std::string& path) const;

    // View and projection of a camera (left-handed, depth -1..1).
    static glm::mat4 viewMatrix(const CameraDesc& camera);
    static glm::mat4 projectionMatrix(const CameraDesc& camera, float aspect);

private:
    struct GpuMesh { GLuint vao = 0, vbo = 0, ibo = 0; GLsizei indexCount = 0; float radius = 0.0f; };
    struct Instance {
        glm::mat4 world;
        glm::vec4 color, tint, uvTransform;
        std::uint32_t lightMask;  // bit i: local light i can reach this instance
        std::uint32_t surface;    // generated surface layer
        std::uint32_t lightEnd;   // one past the highest bit of lightMask: the lights a pixel walks
        std::uint32_t pad;
    };
    struct Batch { std::uint64_t key; std::uint32_t first, count; };

    // Sorts and batches what the camera sees, and the sun's casters when the shadow map is
    // fitted, into one instance stream.
    void prepareMeshes(const FrameDescription& f, const glm::mat4& viewProj);
    // Shadow: depth from the sun, both faces. Depth: the camera's depth alone, before the
    // lit colour pass. Colour: textures and the unlit flag per batch.
    enum class MeshPass : std::uint8_t { Shadow, Depth, Colour };
    void drawMeshBatches(const std::vector<Batch>& batches, bool transparent, MeshPass pass = MeshPass::Colour);
    // Places the sun's shadow map around the view; false when this frame has no sun shadows.
    bool fitShadow(const FrameDescription& f);
    void setLightUniforms(const FrameDescription& f);
    void setLitUniforms(const FrameDescription& f, const glm::mat4& viewProj);
    // The lit program for a batch's texture: with its own texture or without (no lookup).
    void useLitVariant(bool textured);
    // Draws the still casters into the cached map when they or the fit changed, and the
    // moving ones over a copy of it.
    void drawShadowMap();
    // Depth texture and framebuffer of one shadow map of `side` texels; false when incomplete.
    bool makeShadowTarget(GLuint& tex, GLuint& fbo, int side);
    // Binds the smaller target for the world when the render scale asks for one.
    bool bindSceneTarget(int width, int height);
    void drawSky(const FrameDescription& f, const glm::mat4& viewProj);
    void initLook();
    void drawEffects(const std::vector<EffectVertex>& v);
    void drawUi(const FrameDescription& f, int width, int height);
    void streamSprites(const void* data, std::size_t bytes, bool uiLayout);
    void bindTexture(GLuint texture);

    // Uniform locations, looked up once after linking.
    struct MeshUniforms {
        GLint viewProj, mainTex, unlit, sunDirection, sunColor, ambient, lightCount, lightPosRange, lightColor,
            lightDirCos, cameraPos, fog, fogColor;
    };
    void setLightUniforms(const FrameDescription& f, const MeshUniforms& mu);
    struct SpriteUniforms { GLint matrix, texture, glyphs; };
    struct LitUniforms {
        MeshUniforms mesh;
        GLint surfaceColor, surfaceBump, surfaceRoughness, shadowMap, shadowMatrix, shadowParams, surfaceRepeat, surfaceMean,
            groundAmbient, exposure, ambientVolume, ambientScale, ambientOffset;
    };
    void setLitUniforms(const FrameDescription& f, const glm::mat4& viewProj, const LitUniforms& lu);
    struct SkyUniforms { GLint invViewProj, cameraPos, zenith, horizon, toSun, sunShown, sunParams, cloudColor, clouds; };

    RendererSettings settings_;
    // The lit look in two variants: a software rasteriser runs both sides of a branch, so the
    // texture lookup of the few meshes with a texture of their own is compiled in or out.
    GlProgram meshProgram_, spriteProgram_, litProgram_, litTexturedProgram_, shadowProgram_, skyProgram_;
    MeshUniforms mu_{};
    SpriteUniforms su_{};
    LitUniforms lu_{}, luTextured_{};
    SkyUniforms sky_{};
    GLint shadowViewProj_ = -1;
    GLint activeUnlit_ = -1;  // "uUnlit" of the mesh program this frame draws with
    bool litActive_ = false;  // the colour passes draw with the lit variants
    int litVariant_ = -1;     // the lit variant in use (1 textured), -1 none yet
    SurfaceTextures surfaces_;
    bool surfacesFromCache_ = false;
    GLuint surfaceColorTex_ = 0, cloudTex_ = 0;
    // The sun's shadow in two maps of one fit: the still casters, drawn again only when they
    // or the fit change, and the frame's map, a copy of it with the moving casters over it
    // (only while something in the map moves; otherwise the still map is looked up itself).
    GLuint shadowFbo_ = 0, shadowTex_ = 0, stillShadowFbo_ = 0, stillShadowTex_ = 0, emptyVao_ = 0;
    GLuint sampledShadowTex_ = 0;
    GLuint ambientTex_ = 0;
    glm::vec3 ambientScale_{0.0f}, ambientOffset_{0.5f};  // world position to the volume's 0..1
    glm::mat4 shadowMatrix_{1.0f};
    glm::vec3 shadowBoxMin_{0.0f}, shadowBoxMax_{0.0f};  // the fitted map's volume in the sun's view
    glm::mat4 shadowView_{1.0f};
    bool shadowFitted_ = false;  // this frame wants the map
    bool shadowsDrawn_ = false;  // the map holds this frame's casters
    // What the map was last drawn from: while the casters, the fit and the size stay the same
    // the map is reused as it stands.
    // A caster is still when it stood in the same pose last frame.
    std::uint64_t stillHash_ = 0, drawnStillHash_ = 0, movingHash_ = 0, drawnMovingHash_ = 0;
    bool anyMoving_ = false;
    int drawnShadowSide_ = 0;
    std::vector<std::uint64_t> casterPoses_, lastCasterPoses_;  // (mesh, faces, world) hashes, sorted
    std::vector<GpuMesh> meshes_{GpuMesh{}};  // id 0 is "no mesh"
    std::vector<GLuint> textures_;
    MeshId primitives_[6] = {};
    TextureId atlasTexture_ = 0;
    GLuint glyphTexture_ = 0;
    GLuint instanceVbo_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    std::size_t instanceCapacity_ = 0, spriteCapacity_ = 0;

    SpriteAtlas atlas_;
    Font font_;
    EffectMesher effects_{atlas_};
    UiMesher ui_{atlas_, font_};

    // Reused every frame.
    std::vector<std::uint32_t> order_;
    std::vector<std::uint64_t> sortKeys_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;        // seen by the camera
    std::vector<Batch> stillShadowBatches_, movingShadowBatches_;  // casting into the fitted maps
    std::vector<std::uint32_t> casters_;
    std::vector<std::uint64_t> casterPose_;  // per caster, in casters_'s order; 0 when it moved
    std::vector<std::uint32_t> casterOrder_;  // into casters_, grouped by mesh and faces
    char statsText_[128] = {};

    FrameStats stats_, counting_;
    std::int64_t lastFrameStartNs_ = 0;
    int width_ = 0, height_ = 0;
    float renderScale_ = 1.0f;
    glm::ivec2 sceneSize_{0};
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    glm::ivec2 sceneFboSize_{0};
    bool shadowsOff_ = false;
    bool ready_ = false;
};

} // namespace sf
