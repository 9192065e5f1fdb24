#include "platform/client/particle_simulator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/object.hpp"
#include "platform/core/render_models.hpp"

namespace sf {
namespace {

constexpr float coneHalfAngle = 25.0f * 3.14159265f / 180.0f;

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}
float unit(std::uint64_t h) { return static_cast<float>(h >> 40) / static_cast<float>(1 << 24); }

} // namespace

void ParticleSimulator::emit(const ParticleSystem& system, std::uint64_t seed, std::uint32_t index, float age,
                             SpriteId sprite, std::vector<ParticleDesc>& out) {
    const std::uint64_t h1 = mix(seed ^ (static_cast<std::uint64_t>(index) * 0x9e3779b97f4a7c15ULL));
    const std::uint64_t h2 = mix(h1);
    // Uniform over the cone's cap: cos of the angle from the axis between cos(half) and 1.
    const float cosT = 1.0f - unit(h1) * (1.0f - std::cos(coneHalfAngle));
    const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    const float phi = unit(h2) * 6.2831853f;
    const GameObject& o = system.gameObject();
    const Vec3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    const Vec3 dir = o.rotation() * local;
    ParticleDesc p;
    p.position = o.position() + dir * (system.startSpeed * age);
    p.size = system.startSize;
    const float life = system.lifetime > 0 ? age / system.lifetime : 1.0f;
    p.color = {system.startColor.r, system.startColor.g, system.startColor.b, system.startColor.a * (1.0f - life)};
    p.sprite = sprite;
    p.additive = false;
    out.push_back(p);
}

int ParticleSimulator::append(const ParticleSystem& system, double now, SpriteId sprite, std::vector<ParticleDesc>& out) {
    const float t = static_cast<float>(now - system.playStartTime());
    const float life = system.lifetime;
    if (t < 0 || life <= 0) return 0;
    const float duration = std::max(system.duration, 1e-3f);
    const std::uint64_t seed = mix(system.gameObject().id() + 1);
    const std::size_t before = out.size();
    auto full = [&] { return out.size() - before >= static_cast<std::size_t>(maxParticlesPerSystem); };

    // Bursts at the start of every cycle (only the first unless looping).
    if (system.burst > 0) {
        const int cycle = system.loop ? static_cast<int>(std::floor(t / duration)) : 0;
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
        for (long long k = std::max(first, last - maxParticlesPerSystem); k < last && !full(); ++k) {
            const float age = t - static_cast<float>(k) / system.rate;
            if (age < 0 || age >= life) continue;
            emit(system, seed ^ 0x5bd1e995ULL, static_cast<std::uint32_t>(k), age, sprite, out);
        }
    }
    return static_cast<int>(out.size() - before);
}

} // namespace sf
