#pragma once
// The frame description: everything the renderer draws in one frame, as plain data.
// The scene binding fills it each frame; the vectors keep their capacity between
// frames (clear() then push_back), so steady play allocates nothing.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sf {

using MeshId = std::uint32_t;     // from MeshLibrary; 0 is "no mesh"
using TextureId = std::uint32_t;  // 0 is the built-in white texture
using SpriteId = std::uint32_t;   // from SpriteAtlas; 0 is "ui/white"

// Left-handed, +Y up, +Z forward, +X right.
struct CameraDesc {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fovY = 60.0f;  // vertical field of view in degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    glm::vec4 clearColor{0.45f, 0.55f, 0.65f, 1.0f};
};

struct MaterialDesc {
    glm::vec4 color{1.0f};              // "_Color", multiplies the lit texture
    glm::vec4 tintColor{0.0f};          // "_TintColor", added after lighting (muzzle flash)
    TextureId mainTex = 0;              // "_MainTex"
    glm::vec2 mainTexOffset{0.0f};
    glm::vec2 mainTexScale{1.0f};
    bool unlit = false;
    bool transparent = false;           // alpha-blended, drawn after opaque, back to front
    bool doubleSided = false;           // draw back faces too (quads seen from both sides)
    std::uint32_t surface = 0;          // generated surface layer (SurfaceTextures::find); 0 is flat
    bool viewModel = false;             // the first-person weapon: in its own depth range, before the world
};

struct MeshInstance {
    MeshId mesh = 0;
    glm::mat4 world{1.0f};
    MaterialDesc material;
};

struct DirectionalLightDesc {
    glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.25f};
};

// A point light when spotAngle is 0, else a spot light of that full cone angle (degrees).
struct LocalLightDesc {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 0.0f;
};

struct FogDesc {
    bool enabled = false;
    glm::vec3 color{0.5f};
    float start = 20.0f;
    float end = 120.0f;
};

// The lit look: generated surfaces, the sun's shadow, hemisphere ambient, a sky, exponential
// fog and a tone-mapped, gamma-correct picture. Without it (`enabled` false) meshes draw in
// the flat look: Lambert plus ambient in display space, linear fog, the clear colour behind.
struct LookDesc {
    bool enabled = false;
    float exposure = 1.0f;
    glm::vec3 groundAmbient{0.12f, 0.1f, 0.08f};  // ambient from below; the sun's `ambient` is the sky's
    glm::vec3 skyZenith{0.2f, 0.4f, 0.75f};        // sky colours as shown; fog fades into the horizon's
    glm::vec3 skyHorizon{0.65f, 0.75f, 0.85f};
    float sunDiscSize = 1.0f;                       // angular size relative to the real sun's (about 0.5 degrees)
    float cloudCover = 0.4f;                        // 0 clear .. 1 overcast
    glm::vec3 cloudColor{1.0f};                     // as shown
    float stars = 0.0f;                             // brightness of the stars (night skies)
    float cloudTime = 0.0f;                         // seconds; clouds drift with it
    float shadowDistance = 45.0f;                   // metres from the camera that get sun shadows; 0 none
};

// A sprite facing the camera, turned by `rotation` (radians) in the view; or, when `streak`
// is not zero, a ribbon `size` wide from position - streak to position that turns its flat
// side to the camera (sparks, flame tongues), the sprite's top at `position`.
struct ParticleDesc {
    glm::vec3 position{0.0f};
    float size = 0.2f;
    glm::vec4 color{1.0f};
    SpriteId sprite = 0;
    bool additive = true;
    float rotation = 0.0f;
    glm::vec3 streak{0.0f};
};

struct TracerDesc {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 color{1.0f, 0.9f, 0.5f, 1.0f};
    float width = 0.02f;
};

// A bullet mark: a small quad lying on a surface, facing along normal.
struct DecalDesc {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float size = 0.08f;
    glm::vec4 color{0.05f, 0.05f, 0.05f, 0.9f};
    SpriteId sprite = 0;
};

// ---- UI ----

// A rectangle relative to its parent: anchors in 0..1 of the parent, pivot in 0..1 of
// itself, offsets in reference pixels (y grows upwards, as on a canvas).
struct UiRect {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};  // pivot's offset from the anchor reference point
    glm::vec2 sizeDelta{100.0f};       // size beyond the anchors' span
};

enum class UiFill : std::uint8_t { None, Horizontal, Radial360 };
enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct UiImage {
    SpriteId sprite = 0;
    glm::vec4 color{1.0f};
    UiFill fill = UiFill::None;
    float fillAmount = 1.0f;  // 0..1; radial fills clockwise from the top
};

struct UiText {
    std::string_view text;  // must outlive the frame; "\n" breaks lines
    float size = 32.0f;     // reference pixels
    glm::vec4 color{1.0f};
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
};

// A button: an image with a label on it. A pressed button multiplies its image colour by
// pressedTint; one that is not interactable by disabledTint (and hit-tests as a miss).
struct UiButton {
    UiImage image;
    UiText label;
    glm::vec4 pressedTint{0.7f, 0.7f, 0.7f, 1.0f};
    glm::vec4 disabledTint{0.55f, 0.55f, 0.55f, 0.6f};
    bool pressed = false;
    bool interactable = true;
};

struct MinimapIcon {
    SpriteId sprite = 0;
    float worldX = 0.0f, worldZ = 0.0f;
    glm::vec4 color{1.0f};
    float size = 24.0f;  // reference pixels
};

// Top-down inset: icons within the rect, placed around (centerX, centerZ), +Z up on screen.
struct UiMinimap {
    float centerX = 0.0f, centerZ = 0.0f;
    float pixelsPerMetre = 2.0f;  // reference pixels per world unit
    float headingDegrees = 0.0f;  // rotates the map so this yaw points up
    std::uint32_t firstIcon = 0, iconCount = 0;  // range of FrameDescription::minimapIcons
};

enum class UiKind : std::uint8_t { Image, Text, Minimap };

// One UI element with a rect already resolved to screen pixels (see resolveRect).
struct UiElement {
    UiKind kind = UiKind::Image;
    glm::vec4 screenRect{0.0f};  // x, y (top-left, y down), width, height in pixels
    UiImage image;
    UiText text;
    UiMinimap minimap;
    float textScale = 1.0f;  // canvas scale: reference pixels to screen pixels
};

struct FrameDescription {
    CameraDesc camera;
    DirectionalLightDesc sun;
    std::vector<LocalLightDesc> lights;  // up to GlRenderer::maxLocalLights are used
    FogDesc fog;
    LookDesc look;
    std::vector<MeshInstance> meshes;
    std::vector<ParticleDesc> particles;
    std::vector<TracerDesc> tracers;
    std::vector<DecalDesc> decals;
    std::vector<UiElement> ui;  // drawn in order, over the scene
    std::vector<MinimapIcon> minimapIcons;
    bool showStats = false;

    // Empties every list and keeps the capacity.
    void clear();
};

} // namespace sf
