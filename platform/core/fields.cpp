/*
 * Reads authored JSON into vectors, colors, rays and object references, and finds component types,
 * fields and operations by name. readField, writeField and callOperation start from the global
 * registry's entry for the component's typeName(), pick the matching descriptor and run the
 * std::function stored in it. An unknown type, field or operation throws FieldError before that
 * function runs.
 */
#include "platform/core/fields.hpp"

#include <cmath>
#include <limits>

namespace sf {

namespace {
// Writes only as many floats as the list holds, so slots past j.size() keep what the caller put
// there. out must have room for n.
void readFloats(float* out, size_t n, size_t required, const json& j) {
    if (!j.is_array() || j.size() < required || j.size() > n)
        throw FieldError("expected a list of " + std::to_string(required) +
                         (required == n ? "" : " to " + std::to_string(n)) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError("expected numbers in the list");
        const double x = j[i].get<double>();
        // Written as a negated <= so that NaN, which compares false, is refused too. A value such
        // as 1e39 is caught here, before a cast that float cannot represent.
        if (!(std::abs(x) <= static_cast<double>(std::numeric_limits<float>::max())))
            throw FieldError("number out of range in the list");
        out[i] = static_cast<float>(x);
    }
}
} // namespace

void Codec<Vec2>::read(Vec2& v, const json& j, ResolveContext&) { readFloats(&v.x, 2, 2, j); }
void Codec<Vec3>::read(Vec3& v, const json& j, ResolveContext&) { readFloats(&v.x, 3, 3, j); }
void Codec<Color>::read(Color& v, const json& j, ResolveContext&) {
    // Alpha starts at 1, so [0.5, 0, 0] becomes {0.5, 0, 0, 1}. Reading into c first leaves v
    // unchanged when the list is refused.
    float c[4] = {1, 1, 1, 1};
    readFloats(c, 4, 3, j);
    v = {c[0], c[1], c[2], c[3]};
}

void Codec<Ray>::read(Ray& v, const json& j, ResolveContext& ctx) {
    if (!j.is_object() || !j.contains("origin") || !j.contains("direction"))
        throw FieldError("expected {\"origin\": [x, y, z], \"direction\": [x, y, z]}");
    Codec<Vec3>::read(v.origin, j["origin"], ctx);
    Codec<Vec3>::read(v.direction, j["direction"], ctx);
}

void Codec<GameObject*>::read(GameObject*& v, const json& j, ResolveContext& ctx) {
    // JSON null clears the reference; a path that finds nothing is an error instead.
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw FieldError("expected an object path");
    auto path = j.get<std::string>();
    v = ctx.findObject(path);
    if (!v) throw FieldError("no object at path '" + path + "'");
}

const FieldInfo* ComponentType::field(std::string_view n) const {
    // The result points into the fields vector, so describing further fields may invalidate it.
    // With a repeated name the first one wins.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const StaticFieldInfo* ComponentType::staticField(std::string_view n) const {
    for (auto& f : statics)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view n) const {
    for (auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::global() {
    // Built on the first call, so code running during static initialization can already register
    // types.
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    // The types are held by unique_ptr, so a returned pointer survives later growth of types_.
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType& ComponentRegistry::of(const Component& c) const {
    const ComponentType* t = find(c.typeName());
    if (!t) throw FieldError("component type '" + std::string(c.typeName()) + "' is not registered");
    return *t;
}

json readField(const Component& c, std::string_view field) {
    const FieldInfo* f = ComponentRegistry::global().of(c).field(field);
    if (!f) throw FieldError("'" + std::string(c.typeName()) + "' has no field '" + std::string(field) + "'");
    return f->write(c);
}

void writeField(Component& c, std::string_view field, const json& value, ResolveContext& ctx) {
    const FieldInfo* f = ComponentRegistry::global().of(c).field(field);
    if (!f) throw FieldError("'" + std::string(c.typeName()) + "' has no field '" + std::string(field) + "'");
    f->read(c, value, ctx);
}

const std::string* missingNeed(const Component& c, const OperationInfo& operation) {
    const ComponentType& type = ComponentRegistry::global().of(c);
    // Fields without an unset test are skipped. A list counts as unset when one entry is null, but
    // an empty list passes. The result points into operation.needs.
    for (const std::string& n : operation.needs)
        if (const FieldInfo* f = type.field(n); f && f->unset && f->unset(c)) return &n;
    return nullptr;
}

void callOperation(Component& c, std::string_view operation, const json& argument) {
    const OperationInfo* op = ComponentRegistry::global().of(c).operation(operation);
    if (!op)
        throw FieldError("'" + std::string(c.typeName()) + "' has no operation '" + std::string(operation) + "'");
    // Checked before the call, so the operation never starts with a needed reference missing.
    if (const std::string* need = missingNeed(c, *op))
        throw FieldError("'" + std::string(c.typeName()) + "' operation '" + op->name + "' needs field '" + *need +
                         "', which is not set");
    op->call(c, argument);
}

} // namespace sf
