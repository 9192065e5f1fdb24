/*
 * Holds the logic behind the drawing components: camera aspect, material lookups, per-renderer
 * material copies, particle timing and the look of muzzle flashes. The describe functions bind
 * field names to members. Particle playback is not stepped here; it is judged from the start time
 * and the clock. FlashSprites reads its renderer's drawn material each frame and picks a new roll
 * and size when the flash brightens.
 */
#include "platform/core/render_models.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"

namespace sf {

float Camera::aspect() const {
    const Engine& e = engine();
    // Falls back to 16:9 while the screen height is not positive, which also avoids dividing by
    // zero.
    return e.screenHeight > 0 ? e.screenWidth / e.screenHeight : 16.0f / 9.0f;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

// A missing colour reads as white, which leaves a multiplied tint unchanged; use hasColor to tell
// missing from white.
Color Material::getColor(std::string_view p) const {
    auto it = colors.find(p);
    return it == colors.end() ? colors::white : it->second;
}

Vec2 Material::getTextureOffset(std::string_view p) const {
    auto it = textures.find(p);
    return it == textures.end() ? Vec2(0) : it->second.offset;
}

Material& Renderer::material() {
    // The first call copies the shared material, and later calls return that same copy. Edits then
    // affect this renderer alone, and later changes to sharedMaterial do not reach the copy.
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
    // Calling this while already playing restarts the clock, so a one-shot effect runs its full
    // time again.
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
        .field("sprite", &ParticleSystem::sprite)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("radius", &ParticleSystem::radius)
        .field("speedSpread", &ParticleSystem::speedSpread)
        .field("sizeSpread", &ParticleSystem::sizeSpread)
        .field("lifetimeSpread", &ParticleSystem::lifetimeSpread)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("endSize", &ParticleSystem::endSize)
        .field("endTint", &ParticleSystem::endTint)
        .field("fadeIn", &ParticleSystem::fadeIn)
        .field("rotationSpread", &ParticleSystem::rotationSpread)
        .field("spin", &ParticleSystem::spin)
        .field("stretch", &ParticleSystem::stretch)
        .field("additive", &ParticleSystem::additive);
}

// No renderer counts as full strength, while a disabled one counts as dark. Otherwise the alpha of
// the tint colour decides, or 1 if the material has none.
float FlashSprites::strength() const {
    const Renderer* r = gameObject().getComponent<Renderer>();
    if (!r) return 1;
    if (!r->enabled()) return 0;
    const Material* m = r->drawnMaterial();
    return m && m->hasColor("_TintColor") ? m->getColor("_TintColor").a : 1.0f;
}

Color FlashSprites::color() const {
    const Renderer* r = gameObject().getComponent<Renderer>();
    const Material* m = r ? r->drawnMaterial() : nullptr;
    // The warm yellow stands in when there is no renderer, no material or no such colour.
    return m && m->hasColor("_Color") ? m->getColor("_Color") : Color{1, 0.85f, 0.5f, 1};
}

void FlashSprites::latch() {
    // The roll is the angle of the turned x axis in the parent's xy plane: a quarter turn about z
    // gives (0, 1, 0) and so about 1.571 radians.
    const Vec3 x = gameObject().localRotation * Vec3{1, 0, 0};
    roll_ = std::atan2(x.y, x.x);
    // The roll and the strength were both drawn at random for this shot; their fractions,
    // spread over the unit interval again, give its size.
    const float draw = std::fmod(std::abs(roll_) * 7.31f + strength() * 13.7f, 1.0f);
    // With roll 1.571, strength 1 and sizeSpread 0.5, the sum is about 25.18, draw is 0.18 and the
    // size 0.91. Clamping the spread keeps a large setting from turning the size negative.
    size_ = 1.0f - std::clamp(sizeSpread, 0.0f, 1.0f) * draw;
}

void FlashSprites::onEnable() {
    latch();
    // Remembered here so that the first lateUpdate does not take the flash just latched for a new
    // shot.
    lastStrength_ = strength();
}

// After every update: a shot shows the flash or brightens it again, and sets its roll.
void FlashSprites::lateUpdate() {
    const float s = strength();
    // Only a rise since the previous frame counts: going from 0.2 to 0.8 latches again, while
    // fading from 0.8 to 0.6 keeps roll and size steady. The small margin ignores rounding noise.
    if (s > lastStrength_ + 1e-4f) latch();
    lastStrength_ = s;
}

void FlashSprites::describe(TypeBuilder<FlashSprites>& t) {
    t.field("arms", &FlashSprites::arms)
        .field("length", &FlashSprites::length)
        .field("width", &FlashSprites::width)
        .field("coreSize", &FlashSprites::coreSize)
        .field("sizeSpread", &FlashSprites::sizeSpread)
        .field("spread", &FlashSprites::spread);
}

} // namespace sf
