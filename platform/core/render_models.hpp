#pragma once
// Headless models of what is drawn: cameras, renderers with materials, lights and
// particle systems. The renderer reads them each frame; game code only sets state.
#include <map>
#include <memory>
#include <string>

#include "platform/core/asset.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class Camera : public Component {
    SF_COMPONENT(Camera)
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClipPlane = 0.3f, farClipPlane = 1000;
    float depth = 0;        // the enabled camera of highest depth draws
    Color backgroundColor{0.45f, 0.6f, 0.8f, 1};
    float aspect() const;
    static void describe(TypeBuilder<Camera>& t);
};

struct TextureSlot {
    std::string texture; // texture or sprite name; empty for none
    Vec2 offset{0, 0}, scale{1, 1};
};

// Named colour and texture properties, e.g. "_Color", "_TintColor", "_MainTex".
class Material : public Asset {
public:
    std::map<std::string, Color, std::less<>> colors;
    std::map<std::string, TextureSlot, std::less<>> textures;
    bool unlit = false, transparent = false, additive = false;
    std::string surface;  // generated surface drawn under the colour ("brick", "sand", ...); empty is flat
    // What the material is made of for what strikes or steps on it: "concrete", "metal",
    // "wood", "dirt", "sand", "grass", "snow", "water", "flesh", "glass", or "none" for what
    // nothing touches (flames, light, decals); empty: judged from `surface`.
    std::string impact;

    bool hasColor(std::string_view p) const { return colors.count(p) != 0; }
    Color getColor(std::string_view p) const;
    void setColor(std::string_view p, Color c) { colors[std::string(p)] = c; }
    Vec2 getTextureOffset(std::string_view p) const;
    void setTextureOffset(std::string_view p, Vec2 o) { textures[std::string(p)].offset = o; }
    void setTextureScale(std::string_view p, Vec2 s) { textures[std::string(p)].scale = s; }
};

// Draws a mesh ("box", "sphere", "cylinder", "capsule", "quad", "plane") with a material.
class Renderer : public Component {
    SF_COMPONENT(Renderer)
public:
    std::string mesh = "box";
    Material* sharedMaterial = nullptr;
    // This renderer's own material: a copy of the shared one made on first use, so
    // changing it changes this renderer only.
    Material& material();
    bool hasOwnMaterial() const { return own_ != nullptr; }
    const Material* drawnMaterial() const { return own_ ? own_.get() : sharedMaterial; }
    static void describe(TypeBuilder<Renderer>& t);

private:
    std::unique_ptr<Material> own_;
};

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    SF_COMPONENT(Light)
public:
    LightType type = LightType::Point;
    Color color = colors::white;
    float intensity = 1, range = 10, spotAngle = 30;
    static void describe(TypeBuilder<Light>& t);
};

// Particles fly from the object in a cone around its forward axis. Every setting past
// `sprite` shapes one effect's look: spreads give each particle its own share of a value
// (0: all alike), gravity pulls down in world space (negative: rises, as warm smoke does),
// drag slows them, size and colour move from the start values toward `endSize` times the
// size and `endTint` times the colour over the particle's life, while the alpha fades in
// over `fadeIn` of the life and out over the rest.
class ParticleSystem : public Component {
    SF_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = false, loop = false;
    float duration = 1, rate = 0, lifetime = 1, startSize = 0.2f, startSpeed = 1;
    int burst = 10;
    Color startColor = colors::white;
    std::string sprite;
    float coneAngle = 25;        // degrees from the forward axis; 90 a hemisphere, 180 all round
    float radius = 0;            // particles start anywhere within this sphere around the object
    float speedSpread = 0, sizeSpread = 0, lifetimeSpread = 0;  // 0..1
    float gravity = 0;           // metres per second squared, downwards
    float drag = 0;              // per second
    float endSize = 1;           // size at the end of life, times the start size
    Color endTint = colors::white;  // colour at the end of life, times the start colour
    float fadeIn = 0;            // share of the life the alpha takes to rise
    float rotationSpread = 0;    // degrees either way a particle starts turned
    float spin = 0;              // degrees per second either way a particle turns
    float stretch = 0;           // seconds of its motion a particle streaks along (sparks); 0: round
    bool additive = false;       // light added to what is behind (fire, sparks) instead of covering it

    void play();
    void stop();
    bool isPlaying() const;
    double playStartTime() const { return startedAt_; }
    void awake() override;
    static void describe(TypeBuilder<ParticleSystem>& t);

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

// A muzzle flash drawn as a star of light: a core facing the camera and `arms` flame tongues
// spreading from the object in a cross around its forward axis, with one longer tongue straight
// ahead. It shows while the Renderer on the same object is enabled (a weapon shows and fades its
// flash through it), as strong as that renderer's "_TintColor" alpha, in the "_Color" of its
// material; without a Renderer it shows at full strength whenever the object is active. The
// roll the object has when a shot shows the flash turns the star until the next shot, and that
// roll also sets the star's size, so a weapon that turns its flash at random on every shot gets
// a new shape each time.
class FlashSprites : public Component {
    SF_COMPONENT(FlashSprites)
public:
    int arms = 4;
    float length = 0.32f;      // metres, the side tongues; the forward one is half again longer
    float width = 0.12f;       // of a tongue
    float coreSize = 0.3f;     // metres across the core
    float sizeSpread = 0.35f;  // 0..1 of the size a shot may lose
    float spread = 0.55f;      // how far the side tongues lean away from the forward axis (0..1)

    // How strongly the flash shows now (0: not at all) and in what colour.
    float strength() const;
    Color color() const;
    // The roll (radians, about the forward axis) and size (times the authored one) of this shot.
    float shotRoll() const { return roll_; }
    float shotSize() const { return size_; }

    void onEnable() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<FlashSprites>& t);

private:
    void latch();
    float roll_ = 0, size_ = 1, lastStrength_ = 0;
};

} // namespace sf
