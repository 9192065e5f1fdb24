#include "platform/core/render_models.hpp"

#include "platform/core/engine.hpp"

namespace sf {

float Camera::aspect() const {
    const Engine& e = engine();
    return e.screenHeight > 0 ? e.screenWidth / e.screenHeight : 16.0f / 9.0f;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

Color Material::getColor(std::string_view p) const {
    auto it = colors.find(p);
    return it == colors.end() ? colors::white : it->second;
}

Vec2 Material::getTextureOffset(std::string_view p) const {
    auto it = textures.find(p);
    return it == textures.end() ? Vec2(0) : it->second.offset;
}

Material& Renderer::material() {
    if (!own_) {
        own_ = std::make_unique<Material>();
        if (sharedMaterial) *own_ = *sharedMaterial;
        own_->name += " (instance)";
    }
    return *own_;
}

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("mesh", &Renderer::mesh).field("material", &Renderer::sharedMaterial);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle);
}

void ParticleSystem::play() {
    playing_ = true;
    startedAt_ = time().time;
}

void ParticleSystem::stop() { playing_ = false; }

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    // A one-shot effect has stopped once its emission and its last particles are over.
    return loop || time().time - startedAt_ < duration + lifetime;
}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSize", &ParticleSystem::startSize)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startColor", &ParticleSystem::startColor)
        .field("sprite", &ParticleSystem::sprite);
}

} // namespace sf
