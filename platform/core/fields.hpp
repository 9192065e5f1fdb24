#pragma once
// Authored fields and public operations of component types.
//
// Every component type describes itself once, in a static describe():
//
//   static void describe(TypeBuilder<GameManager>& t) {
//       t.field("isMissionComplete", &GameManager::isMissionComplete)
//        .field("MissionFaild", &GameManager::MissionFaild)
//        .hidden("timer", &GameManager::timer)   // readable by name, not set by scenes
//        .op("PutBomb", &GameManager::PutBomb);
//   }
//
// Scene files set fields by name, scenario files and tests read and write them by name,
// bound buttons call operations by name, and instantiating a copy copies them. Supported
// field types: bool, int, float, double, std::string, Vec2, Vec3, Color, enums (as
// integers), GameObject*, pointers to components and to assets, and std::vector of those.
#include <cmath>
#include <cstdint>
#include <limits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/asset.hpp"
#include "platform/core/object.hpp"

namespace sf {

using json = nlohmann::json;

// Raised when a value does not fit its field; the loader adds the file, object and field.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How references in authored values are found while a scene or prefab is built.
class ResolveContext {
public:
    virtual ~ResolveContext() = default;
    virtual GameObject* findObject(std::string_view path) = 0;
    virtual AssetDatabase& assets() = 0;
};

// Old-to-new mapping used when a subtree is copied, so references inside the copy point
// at the copy.
struct Remap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

struct FieldInfo {
    std::string name;
    bool hidden = false; // not settable from scene files
    // A reference the component's code uses without checking: a scene that leaves it
    // unset or null (or a list of them with a null entry) is refused.
    bool required = false;
    std::function<bool(const Component&)> unset; // references only: true when null

    std::function<void(Component&, const json&, ResolveContext&)> read;
    std::function<json(const Component&)> write;
    std::function<void(const Component& from, Component& to, const Remap&)> copy;
};

struct OperationInfo {
    std::string name;
    bool takesArgument = false;
    std::function<void(Component&, const json& argument)> call;
    // References the operation uses without checking: a button bound to it in a scene
    // that leaves one unset is refused at load, and a call without them is refused.
    std::vector<std::string> needs = {};
};

// A static member of a component type that the game keeps across objects (a kill flag,
// a working balance), readable and writable by name like a field.
struct StaticFieldInfo {
    std::string name;
    std::function<json()> get;
    std::function<void(const json&, ResolveContext&)> set;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<StaticFieldInfo> statics;
    const FieldInfo* field(std::string_view n) const;
    const StaticFieldInfo* staticField(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

// --- value codecs
template <class M, class = void> struct Codec;

template <> struct Codec<bool> {
    static void read(bool& v, const json& j, ResolveContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false");
        v = j.get<bool>();
    }
    static json write(bool v) { return v; }
};
template <> struct Codec<int> {
    static void read(int& v, const json& j, ResolveContext&) {
        if (!j.is_number_integer()) throw FieldError("expected an integer");
        if (j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX) throw FieldError("integer out of range");
        auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) throw FieldError("integer out of range");
        v = static_cast<int>(x);
    }
    static json write(int v) { return v; }
};
// Unsigned 32-bit values such as layer masks (one bit per physics layer).
template <> struct Codec<std::uint32_t> {
    static void read(std::uint32_t& v, const json& j, ResolveContext&) {
        if (!j.is_number_integer()) throw FieldError("expected an unsigned integer");
        if (j.is_number_unsigned() && j.get<unsigned long long>() > UINT32_MAX)
            throw FieldError("unsigned integer out of range");
        auto x = j.get<long long>();
        if (x < 0 || x > static_cast<long long>(UINT32_MAX)) throw FieldError("unsigned integer out of range");
        v = static_cast<std::uint32_t>(x);
    }
    static json write(std::uint32_t v) { return v; }
};
template <class F> struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void read(F& v, const json& j, ResolveContext&) {
        if (!j.is_number()) throw FieldError("expected a number");
        const double x = j.get<double>();
        if (!(std::abs(x) <= static_cast<double>(std::numeric_limits<F>::max()))) throw FieldError("number out of range");
        v = static_cast<F>(x);
    }
    static json write(F v) { return v; }
};
template <> struct Codec<std::string> {
    static void read(std::string& v, const json& j, ResolveContext&) {
        if (!j.is_string()) throw FieldError("expected a string");
        v = j.get<std::string>();
    }
    static json write(const std::string& v) { return v; }
};
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(E& v, const json& j, ResolveContext&) {
        if (!j.is_number_integer()) throw FieldError("expected an integer");
        v = static_cast<E>(j.get<int>());
    }
    static json write(E v) { return static_cast<int>(v); }
};
template <> struct Codec<Vec2> {
    static void read(Vec2& v, const json& j, ResolveContext&);
    static json write(Vec2 v) { return json::array({v.x, v.y}); }
};
template <> struct Codec<Vec3> {
    static void read(Vec3& v, const json& j, ResolveContext&);
    static json write(Vec3 v) { return json::array({v.x, v.y, v.z}); }
};
template <> struct Codec<Color> {
    static void read(Color& v, const json& j, ResolveContext&);
    static json write(Color v) { return json::array({v.r, v.g, v.b, v.a}); }
};
// Rotations are authored as Euler degrees, like object rotations in scene files.
template <> struct Codec<Quat> {
    static void read(Quat& v, const json& j, ResolveContext& ctx) {
        Vec3 degrees{0};
        Codec<Vec3>::read(degrees, j, ctx);
        v = quatFromEuler(degrees);
    }
    static json write(Quat v) { return Codec<Vec3>::write(eulerFromQuat(v)); }
};
template <> struct Codec<Ray> {
    static void read(Ray& v, const json& j, ResolveContext& ctx);
    static json write(const Ray& v) {
        return {{"origin", Codec<Vec3>::write(v.origin)}, {"direction", Codec<Vec3>::write(v.direction)}};
    }
};
template <> struct Codec<GameObject*> {
    static void read(GameObject*& v, const json& j, ResolveContext& ctx);
    static json write(const GameObject* v) { return v ? json(v->path()) : json(nullptr); }
    static void remap(GameObject*& v, const Remap& r) {
        if (auto it = r.objects.find(v); it != r.objects.end()) v = it->second;
    }
};
// Pointer to a component: authored as the object's path; the component of the field's
// type is taken from that object.
template <class C> struct Codec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(C*& v, const json& j, ResolveContext& ctx) {
        GameObject* o = nullptr;
        Codec<GameObject*>::read(o, j, ctx);
        if (!o) {
            v = nullptr;
            return;
        }
        v = o->getComponent<C>();
        if (!v) throw FieldError("object '" + o->path() + "' has no component of the field's type");
    }
    static json write(const C* v) { return v ? json(v->gameObject().path()) : json(nullptr); }
    static void remap(C*& v, const Remap& r) {
        if (auto it = r.components.find(v); it != r.components.end()) v = static_cast<C*>(it->second);
    }
};
// Pointer to an asset: authored as the asset's name.
template <class A> struct Codec<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void read(A*& v, const json& j, ResolveContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) throw FieldError("expected an asset name");
        auto name = j.get<std::string>();
        v = ctx.assets().template find<A>(name);
        if (!v) throw FieldError("no asset named '" + name + "' of the field's kind");
    }
    static json write(const A* v) { return v ? json(v->name) : json(nullptr); }
};
template <class E> struct Codec<std::vector<E>> {
    static void read(std::vector<E>& v, const json& j, ResolveContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list");
        std::vector<E> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<E>::read(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("element " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
    static json write(const std::vector<E>& v) {
        json a = json::array();
        for (const auto& e : v) a.push_back(Codec<E>::write(e));
        return a;
    }
};

namespace detail {
template <class M, class = void> struct HasRemap : std::false_type {};
template <class M>
struct HasRemap<M, std::void_t<decltype(Codec<M>::remap(std::declval<M&>(), std::declval<const Remap&>()))>>
    : std::true_type {};
template <class M> void remapValue(M& v, const Remap& r) {
    if constexpr (HasRemap<M>::value) Codec<M>::remap(v, r);
}
template <class M> struct IsReference : std::is_pointer<M> {};
template <class E> struct IsReference<std::vector<E>> : std::is_pointer<E> {};
template <class P> bool isUnset(P* const& p) { return p == nullptr; }
template <class P> bool isUnset(const std::vector<P*>& list) {
    for (P* p : list)
        if (p == nullptr) return true;
    return false;
}
template <class E> void remapValue(std::vector<E>& v, const Remap& r) {
    for (auto& e : v) remapValue(e, r);
}
} // namespace detail

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class M, class C> TypeBuilder& field(std::string name, M C::*member) {
        return add(std::move(name), member, false);
    }
    // Marks the field just described as a reference the component cannot do without.
    TypeBuilder& required() {
        if (type_.fields.empty() || !type_.fields.back().unset)
            throw std::logic_error(type_.name + ": only a reference field can be required");
        type_.fields.back().required = true;
        return *this;
    }
    // The operation just described uses these reference fields without checking them.
    TypeBuilder& needs(std::initializer_list<const char*> fieldNames) {
        if (type_.operations.empty()) throw std::logic_error(type_.name + ": needs() follows an operation");
        for (const char* n : fieldNames) {
            const FieldInfo* f = type_.field(n);
            if (!f || !f->unset) throw std::logic_error(type_.name + ": '" + n + "' is not a reference field");
            type_.operations.back().needs.emplace_back(n);
        }
        return *this;
    }
    // Readable and writable by name (scenarios, tests) but not settable from scene files.
    template <class M, class C> TypeBuilder& hidden(std::string name, M C::*member) {
        return add(std::move(name), member, true);
    }
    // A field read and written through the component's own getter and setter (for values
    // the component keeps in range, such as an image's fill).
    template <class M, class C> TypeBuilder& property(std::string name, M (C::*get)() const, void (C::*set)(M)) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.read = [set](Component& c, const json& j, ResolveContext& ctx) {
            M v{};
            Codec<M>::read(v, j, ctx);
            (static_cast<T&>(c).*set)(v);
        };
        f.write = [get](const Component& c) { return json(Codec<M>::write((static_cast<const T&>(c).*get)())); };
        f.copy = [get, set](const Component& from, Component& to, const Remap&) {
            (static_cast<T&>(to).*set)((static_cast<const T&>(from).*get)());
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    // A static member of the type, read and written by name (not part of any object).
    template <class M> TypeBuilder& staticField(std::string name, M* member) {
        StaticFieldInfo f;
        f.name = std::move(name);
        f.get = [member] { return json(Codec<M>::write(*member)); };
        f.set = [member](const json& j, ResolveContext& ctx) { Codec<M>::read(*member, j, ctx); };
        type_.statics.push_back(std::move(f));
        return *this;
    }
    template <class C> TypeBuilder& op(std::string name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        type_.operations.push_back({std::move(name), false, [fn](Component& c, const json&) {
                                        (static_cast<T&>(c).*fn)();
                                    }});
        return *this;
    }
    template <class C, class A> TypeBuilder& op(std::string name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        type_.operations.push_back({std::move(name), true, [fn](Component& c, const json& j) {
                                        Arg a{};
                                        if constexpr (std::is_same_v<Arg, int>) {
                                            if (!j.is_number_integer()) throw FieldError("expected an integer argument");
                                            a = j.get<int>();
                                        } else {
                                            a = j.get<Arg>();
                                        }
                                        (static_cast<T&>(c).*fn)(a);
                                    }});
        return *this;
    }

private:
    template <class M, class C> TypeBuilder& add(std::string name, M C::*member, bool hidden) {
        static_assert(std::is_base_of_v<C, T>);
        M T::*m = member;
        FieldInfo f;
        f.name = std::move(name);
        f.hidden = hidden;
        f.read = [m](Component& c, const json& j, ResolveContext& ctx) {
            Codec<M>::read(static_cast<T&>(c).*m, j, ctx);
        };
        f.write = [m](const Component& c) { return json(Codec<M>::write(static_cast<const T&>(c).*m)); };
        f.copy = [m](const Component& from, Component& to, const Remap& r) {
            auto& dst = static_cast<T&>(to).*m;
            dst = static_cast<const T&>(from).*m;
            detail::remapValue(dst, r);
        };
        if constexpr (detail::IsReference<M>::value)
            f.unset = [m](const Component& c) { return detail::isUnset(static_cast<const T&>(c).*m); };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    ComponentType& type_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& global();

    // Registers T (once; later calls do nothing). T needs SF_COMPONENT and describe().
    template <class T> void add() {
        if (find(T::staticTypeName())) return;
        auto type = std::make_unique<ComponentType>();
        type->name = std::string(T::staticTypeName());
        type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeBuilder<T> builder(*type);
        T::describe(builder);
        types_.push_back(std::move(type));
    }
    const ComponentType* find(std::string_view name) const;
    const ComponentType& of(const Component& c) const; // the type of a registered component
    const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
};

// Reads a field by name as JSON; throws FieldError for an unknown field.
json readField(const Component& c, std::string_view field);
// Sets a field by name from JSON, resolving references with `ctx`.
void writeField(Component& c, std::string_view field, const json& value, ResolveContext& ctx);
// The first reference `operation` needs that is not set on `c`, or nullptr.
const std::string* missingNeed(const Component& c, const OperationInfo& operation);
// Calls an operation by name, with the argument when it takes one; throws FieldError
// when it has no such operation or a reference the operation needs is not set.
void callOperation(Component& c, std::string_view operation, const json& argument);

} // namespace sf
