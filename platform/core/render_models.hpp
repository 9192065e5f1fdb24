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

class ParticleSystem : public Component {
    SF_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = false, loop = false;
    float duration = 1, rate = 0, lifetime = 1, startSize = 0.2f, startSpeed = 1;
    int burst = 10;
    Color startColor = colors::white;
    std::string sprite;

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

} // namespace sf
