#pragma once
// Value types of the weapon's data that the core field codecs do not cover yet: layer
// masks (one bit per physics layer, authored as an unsigned integer), rotations (authored
// as Euler degrees, like object rotations in scene files) and rays.
#include <cstdint>

#include "platform/core/fields.hpp"
#include "platform/core/math.hpp"

namespace sf {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 0};
};

template <> struct Codec<std::uint32_t> {
    static void read(std::uint32_t& v, const json& j, ResolveContext&) {
        if (!j.is_number_integer()) throw FieldError("expected a layer mask (an integer)");
        auto x = j.get<long long>();
        if (x < 0 || x > static_cast<long long>(UINT32_MAX)) throw FieldError("layer mask out of range");
        v = static_cast<std::uint32_t>(x);
    }
    static json write(std::uint32_t v) { return v; }
};

template <> struct Codec<Quat> {
    static void read(Quat& v, const json& j, ResolveContext& ctx) {
        Vec3 degrees{0};
        Codec<Vec3>::read(degrees, j, ctx);
        v = quatFromEuler(degrees);
    }
    static json write(Quat v) { return Codec<Vec3>::write(eulerFromQuat(v)); }
};

template <> struct Codec<Ray> {
    static void read(Ray& v, const json& j, ResolveContext& ctx) {
        if (!j.is_object() || !j.contains("origin") || !j.contains("direction"))
            throw FieldError("expected {\"origin\": [x, y, z], \"direction\": [x, y, z]}");
        Codec<Vec3>::read(v.origin, j["origin"], ctx);
        Codec<Vec3>::read(v.direction, j["direction"], ctx);
    }
    static json write(const Ray& v) {
        return {{"origin", Codec<Vec3>::write(v.origin)}, {"direction", Codec<Vec3>::write(v.direction)}};
    }
};

} // namespace sf
