/*
 * Turns effect settings and a time into sprite descriptions appended to the caller's vector,
 * keeping no state of its own. For a particle system, append works out which birth indices can
 * still be living, from bursts and from a steady rate, and emit rebuilds each one from the seed
 * and its index. appendFlash is separate: it places a glow, a core and a fan of tongues from the
 * flash's shot values. Earlier entries in the vector stay, and the counts returned cover just the
 * new ones.
 */
#include "platform/client/particle_simulator.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/object.hpp"
#include "platform/core/render_models.hpp"

namespace sf {
namespace {

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Each step can be undone,
// so two inputs never share a result, but 0 maps to 0.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}
// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
// rounds up to 1.
float unit(std::uint64_t h) { return static_cast<float>(h >> 40) / static_cast<float>(1 << 24); }

} // namespace

void ParticleSimulator::emit(const ParticleSystem& system, std::uint64_t seed, std::uint32_t index, float age,
                             SpriteId sprite, std::vector<ParticleDesc>& out) {
    const std::uint64_t h1 = mix(seed ^ (static_cast<std::uint64_t>(index) * 0x9e3779b97f4a7c15ULL));
    const std::uint64_t h2 = mix(h1);
    const std::uint64_t h3 = mix(h2 ^ 0x2545f4914f6cdd1dULL);
    const std::uint64_t h4 = mix(h3);
    // Every particle draws its own shares of the spreads from its hash.
    auto share = [](std::uint64_t h, int slot) { return unit(mix(h + static_cast<std::uint64_t>(slot))); };

    // A spread of 0 or more only shortens life: a lifetime of 2 with spread 0.5 and share 0.4
    // gives 1.6. append relies on this when it takes the system's lifetime as the upper bound.
    const float lifetime = system.lifetime * (1.0f - system.lifetimeSpread * share(h3, 0));
    if (lifetime <= 0 || age >= lifetime) return;
    // Uniform over the cone's cap: cos of the angle from the axis between cos(half) and 1.
    const float half = std::clamp(system.coneAngle, 0.0f, 180.0f) * 3.14159265f / 180.0f;
    // Drawing the angle itself evenly would crowd particles around the axis. At 60 degrees the
    // cosine runs from 1 down to 0.5, and a draw of 0.5 gives 0.75.
    const float cosT = 1.0f - unit(h1) * (1.0f - std::cos(half));
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = unit(h2) * 6.2831853f;
    const GameObject& o = system.gameObject();
    const Vec3 dir = o.rotation() * Vec3{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    Vec3 origin = o.position();
    if (system.radius > 0) {
        // A point in the ball: a direction and a radius of cube-root share.
        const float z = share(h4, 0) * 2.0f - 1.0f, a = share(h4, 1) * 6.2831853f;
        const float rxy = std::sqrt(std::max(0.0f, 1.0f - z * z));
        // The cube root keeps the density even, since half the radius holds an eighth of the
        // volume: a share of 0.125 lands at half the radius.
        origin += Vec3{rxy * std::cos(a), z, rxy * std::sin(a)} * (system.radius * std::cbrt(share(h4, 2)));
    }

    // Motion under gravity and drag, in closed form from the age: dv/dt = g - k v.
    const Vec3 v0 = dir * (system.startSpeed * (1.0f - system.speedSpread * share(h3, 1)));
    const Vec3 g{0, -system.gravity, 0};
    const float k = system.drag;
    Vec3 offset, velocity;
    // With drag near 0 the divisions by k would blow up, so the plain constant-acceleration
    // formulas take over.
    if (k > 1e-4f) {
        const float decay = std::exp(-k * age);
        const Vec3 terminal = g / k;
        velocity = terminal + (v0 - terminal) * decay;
        offset = terminal * age + (v0 - terminal) * ((1.0f - decay) / k);
    } else {
        velocity = v0 + g * age;
        offset = v0 * age + g * (0.5f * age * age);
    }

    const float life = age / lifetime;
    ParticleDesc p;
    p.position = origin + offset;
    p.size = system.startSize * (1.0f - system.sizeSpread * share(h3, 2)) * (1.0f + (system.endSize - 1.0f) * life);
    const Color& c = system.startColor;
    const Color& e = system.endTint;
    // Alpha climbs from 0 to 1 over the fade-in share of life, then falls to 0 at its end. With
    // fadeIn 0.2, life 0.1 gives 0.5, and life 0.6 gives 1 - 0.4 / 0.8 = 0.5.
    const float fade = system.fadeIn > 0 && life < system.fadeIn ? life / system.fadeIn : 1.0f - (life - std::min(life, system.fadeIn)) / std::max(1e-4f, 1.0f - system.fadeIn);
    p.color = {c.r * (1.0f + (e.r - 1.0f) * life), c.g * (1.0f + (e.g - 1.0f) * life),
               c.b * (1.0f + (e.b - 1.0f) * life), c.a * std::clamp(fade, 0.0f, 1.0f)};
    p.sprite = sprite;
    p.additive = system.additive;
    constexpr float toRadians = 3.14159265f / 180.0f;
    p.rotation = ((share(h4, 3) * 2.0f - 1.0f) * system.rotationSpread + (share(h4, 4) * 2.0f - 1.0f) * system.spin * age) * toRadians;
    if (system.stretch > 0) p.streak = velocity * system.stretch;
    out.push_back(p);
}

int ParticleSimulator::append(const ParticleSystem& system, double now, SpriteId sprite, std::vector<ParticleDesc>& out) {
    const float t = static_cast<float>(now - system.playStartTime());
    const float life = system.lifetime;
    if (t < 0 || life <= 0) return 0;
    const float duration = std::max(system.duration, 1e-3f);
    // A pooled effect plays again and again: each play gets its own particles, the same
    // on every run for the same game time.
    std::uint64_t startBits = 0;
    const double startedAt = system.playStartTime();
    std::memcpy(&startBits, &startedAt, sizeof startBits);
    // mix leaves 0 as 0, so the + 1 keeps an id of 0 from adding nothing to the seed.
    const std::uint64_t seed = mix(system.gameObject().id() + 1) ^ mix(startBits);
    const std::size_t before = out.size();
    auto full = [&] { return out.size() - before >= static_cast<std::size_t>(maxParticlesPerSystem); };

    // Bursts at the start of every cycle (only the first unless looping).
    if (system.burst > 0) {
        const int cycle = system.loop ? static_cast<int>(std::floor(t / duration)) : 0;
        // Older cycles cannot have living particles. With life 2.5, duration 1 and t 7.3, cycles 4
        // to 7 are tried, and cycle 4, aged 3.3, is skipped.
        const int firstCycle = system.loop ? std::max(0, cycle - static_cast<int>(std::ceil(life / duration))) : 0;
        for (int c = firstCycle; c <= cycle && !full(); ++c) {
            const float age = t - static_cast<float>(c) * duration;
            if (age < 0 || age >= life) continue;
            for (int k = 0; k < system.burst && !full(); ++k)
                emit(system, seed, static_cast<std::uint32_t>(c) * 4096u + static_cast<std::uint32_t>(k), age, sprite, out);
        }
    }
    // A steady rate: particle k is born at k / rate, while the emitter runs.
    if (system.rate > 0) {
        const float emitting = system.loop ? t : std::min(t, duration);
        const auto last = static_cast<long long>(std::floor(emitting * system.rate));
        const auto first = std::max(0LL, static_cast<long long>(std::ceil((t - life) * system.rate)));
        // Only indices born within one lifetime are walked, and when there are too many the newest
        // are kept. With rate 10, life 1 and t 2.55, k runs from 16 to 24, aged 0.95 down to 0.15.
        for (long long k = std::max(first, last - maxParticlesPerSystem); k < last && !full(); ++k) {
            const float age = t - static_cast<float>(k) / system.rate;
            if (age < 0 || age >= life) continue;
            emit(system, seed ^ 0x5bd1e995ULL, static_cast<std::uint32_t>(k), age, sprite, out);
        }
    }
    return static_cast<int>(out.size() - before);
}

int ParticleSimulator::appendFlash(const FlashSprites& flash, float strength, glm::vec3 color, const FlashSpriteIds& sprites,
                                   std::vector<ParticleDesc>& out) {
    if (strength <= 0) return 0;
    const GameObject& o = flash.gameObject();
    const Vec3 at = o.position(), forward = o.forward();
    // The star keeps the roll of its shot, whatever the object's roll is now.
    const Vec3 x = o.localRotation * Vec3{1, 0, 0};
    // The object's current roll is measured from its turned x axis and subtracted, so the star's
    // axes end up at the shot's roll.
    const float turn = flash.shotRoll() - std::atan2(x.y, x.x);
    const Vec3 right = o.right() * std::cos(turn) + o.up() * std::sin(turn);
    const Vec3 up = glm::cross(forward, right);
    const float roll = flash.shotRoll();
    const float size = flash.shotSize();
    const float a = std::clamp(strength, 0.0f, 1.0f);
    const std::size_t before = out.size();
    auto sprite = [&](SpriteId id, glm::vec3 position, float width, glm::vec3 streak, float alpha, float rotation) {
        ParticleDesc& p = out.emplace_back();
        p.position = position;
        p.size = width;
        p.color = {color, alpha};
        p.sprite = id;
        p.additive = true;
        p.rotation = rotation;
        p.streak = streak;
    };
    // A warm glow behind everything, the core star over it, then the tongues.
    sprite(sprites.glow, at + forward * (0.05f * size), flash.coreSize * 2.2f * size, Vec3{0}, a * 0.35f, 0);
    sprite(sprites.core, at + forward * (0.03f * size), flash.coreSize * size, Vec3{0}, a, roll);
    const float len = flash.length * size;
    sprite(sprites.arm, at + forward * (len * 1.5f), flash.width * 1.2f * size, forward * (len * 1.5f), a, 0);
    const int arms = std::clamp(flash.arms, 0, 8);
    const float lean = std::clamp(flash.spread, 0.0f, 1.0f);
    for (int i = 0; i < arms; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(arms, 1));
        const Vec3 radial = right * std::cos(angle) + up * std::sin(angle);
        // forward and radial are perpendicular, so the sum is never zero and can be normalized:
        // lean 0 points straight ahead, lean 1 straight out.
        const Vec3 dir = glm::normalize(forward * (1.0f - lean) + radial * lean);
        sprite(sprites.arm, at + dir * len, flash.width * size, dir * len, a * 0.85f, 0);
    }
    return static_cast<int>(out.size() - before);
}

} // namespace sf
