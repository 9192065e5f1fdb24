/*
 * Turns JSON scene text or an object tree into live objects in three steps. The prepare calls
 * flatten nested specs, and the prefabs they name, into one list of entries with each parent ahead
 * of its children. buildSome then makes objects and components from that list, a limited number
 * per call, and notes which JSON belongs to which component. resolve comes last, because a
 * component field may name an object that stands later in the file: it reads the fields, swaps
 * materials and checks required references. Content faults found here are thrown as SceneError
 * with the file and, for most, the object's path.
 */
#include "platform/core/scene_builder.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/ui.hpp"

namespace sf {

using nlohmann::json;

namespace {
// How deeply lists and objects nest in the text, counted outside strings; stops
// counting once past `limit`.
int nestingDepth(std::string_view text, int limit) {
    // For [{"a":"]"}] the result is 2, since the bracket inside the string is not counted. Past
    // the limit the scan ends with limit + 1, which is all the caller needs to know. Closers
    // without an opener only lower the count; judging the syntax is left to the parser.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}
} // namespace

namespace {
// Copying, printing and walking a document recurse once per level; a file nested deeper
// than any content needs is refused before it is parsed.
template <class Parse> auto parseChecked(std::string_view text, const std::string& source, Parse parse) {
    if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth)
        throw SceneError(source + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    try {
        return parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError(source + ": not valid JSON: " + e.what());
    } catch (const json::exception& e) { // a number too large for a double, such as 1e400
        throw SceneError(source + ": not valid JSON: " + e.what());
    }
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError(path + ": cannot open the file");
    // Read in one piece into a string of the file's size: no stream buffer to copy out of.
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // A failed tellg gives -1, so it ends like an empty file: with empty text.
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        // Trimmed to what was really read, so a short read leaves no zero bytes at the end.
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    return text;
}
} // namespace

json parseJsonText(std::string_view text, const std::string& source) {
    return parseChecked(text, source, [](std::string_view t) { return json::parse(t); });
}

json readJsonFile(const std::string& path) { return parseJsonText(readText(path), path); }

JsonTree parseJsonTree(std::string_view text, const std::string& source) {
    return parseChecked(text, source, [](std::string_view t) { return JsonTree::parse(t); });
}

JsonTree readJsonTree(const std::string& path) { return parseJsonTree(readText(path), path); }

// A scene without a name goes by the file string it was given; a name that is present but not a
// string is refused rather than replaced.
std::string sceneNameOf(const json& sceneJson, const std::string& file) {
    if (!sceneJson.is_object()) throw SceneError(file + ": a scene file must be a JSON object");
    if (!sceneJson.contains("name")) return file;
    if (!sceneJson["name"].is_string()) throw SceneError(file + ": \"name\" must be a string");
    return sceneJson["name"].get<std::string>();
}

std::string sceneNameOf(const JsonTree& sceneJson, const std::string& file) {
    const JsonValue root = sceneJson.root();
    if (!root.isObject()) throw SceneError(file + ": a scene file must be a JSON object");
    const JsonValue name = root.find("name");
    if (!name) return file;
    if (!name.isString()) throw SceneError(file + ": \"name\" must be a string");
    return std::string(name.string());
}

// One object to be made. Entries refer to each other by index into entries_, and a parent's index
// is always lower than its children's, because flatten adds an object before it descends. `object`
// stays null until buildEntry has finished with the entry.
struct SceneBuilder::Entry {
    JsonValue spec;      // the object's own spec (for a prefab instance: the prefab root)
    JsonValue overrides; // a prefab instance's own spec, or nothing
    int parent = -1;                 // entry index, or -1 for a top-level object
    int scope = -1;                  // entry index of the enclosing prefab instance, or -1
    std::string path;                // for messages
    GameObject* object = nullptr;
};

// A component together with the JSON its fields are read from in resolve. One component can have
// several of these: the prefab's values come first and the instance's later, so the instance's win
// where both set a field.
struct SceneBuilder::Assignment {
    Component* component;
    JsonValue spec;
    int entry;
};

SceneBuilder::SceneBuilder(Scene& target, AssetDatabase& assets, std::string file)
    : target_(target), assets_(assets), file_(std::move(file)) {}
SceneBuilder::~SceneBuilder() = default;

void SceneBuilder::fail(const std::string& objectPath, const std::string& what) const {
    throw SceneError(file_ + ": object '" + objectPath + "': " + what);
}

void SceneBuilder::prepare(const JsonTree& sceneJson) {
    const JsonValue objects = sceneJson.root().find("objects");
    if (!sceneJson.root().isObject() || !objects.isArray())
        throw SceneError(file_ + ": a scene file needs an \"objects\" list");
    // Entries are added to those already there, so several prepare calls can share one builder.
    // The reservation covers the top-level objects only; children and prefab contents make the
    // list grow further.
    entries_.reserve(entries_.size() + objects.size());
    const std::string top;
    for (JsonValue o : objects) flatten(o, -1, -1, top, 0);
}

void SceneBuilder::prepare(const json& sceneJson) {
    // The entries keep JsonValues taken from this copy until resolve has run, so the builder holds
    // on to it. It is held by pointer so that it stays at its address when copies_ grows.
    copies_.push_back(std::make_unique<JsonTree>(JsonTree::of(sceneJson)));
    prepare(*copies_.back());
}

void SceneBuilder::prepareTree(const json& objectJson, GameObject* parent) {
    copies_.push_back(std::make_unique<JsonTree>(JsonTree::of(objectJson)));
    externalParent_ = parent;
    // The depth starts from where the tree will hang, so the nesting limit counts from the scene's
    // root: 0 without a parent, 1 below a root object, 2 below that root's child.
    int depth = 0;
    for (GameObject* p = parent; p; p = p->parent()) ++depth;
    flatten(copies_.back()->root(), -1, -1, parent ? parent->path() + "/" : "", depth);
}

namespace {
// flatten refuses a key that is not listed here, so a new object property has to be added to this
// list as well as read in buildEntry. "comment" is accepted but not read by the building steps.
constexpr std::string_view kObjectKeys[] = {"name",  "tag",        "layer",    "active", "position", "rotation",
                                           "scale", "components", "children", "prefab", "materials", "comment"};

bool isObjectKey(std::string_view key) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys);
}

// The instance's name comes before the prefab root's. A name that is not a string counts as absent
// and falls through to the next choice, in the end to "GameObject".
std::string_view nameOf(JsonValue spec, JsonValue overrides) {
    if (JsonValue n = overrides.find("name"); n.isString()) return n.string();
    if (JsonValue n = spec.find("name"); n.isString()) return n.string();
    return "GameObject";
}

std::string concat(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
}
} // namespace

// Adds one object and then everything below it, depth first: a prefab's own children come before
// those the placing file adds to the instance. `scope` is the instance whose prefab the spec was
// written in, or -1 for a spec written directly in the file.
void SceneBuilder::flatten(JsonValue spec, int parent, int scope, const std::string& parentPath, int depth) {
    if (!spec.isObject()) throw SceneError(file_ + ": below '" + parentPath + "': an object must be a JSON object");
    if (depth > kMaxObjectDepth)
        fail(concat(parentPath, nameOf(spec, {})),
             "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    auto e = std::make_unique<Entry>();
    e->parent = parent;
    e->scope = scope;
    bool expandsPrefab = false;
    if (JsonValue prefabName = spec.find("prefab")) {
        if (!prefabName.isString()) fail(parentPath + "?", "\"prefab\" must be an asset name");
        const std::string_view name = prefabName.string();
        // The chain holds only the prefabs being expanded at this moment, so siblings may use the
        // same prefab freely. If A contains B and B contains A, the second A is stopped with "A ->
        // B -> A"; without this test the expansion would run on until the depth limit.
        if (std::find(prefabChain_.begin(), prefabChain_.end(), name) != prefabChain_.end()) {
            std::string chain;
            for (const auto& p : prefabChain_) chain += p + " -> ";
            fail(concat(parentPath, nameOf(spec, {})),
                 concat("prefab '" + std::string(name) + "' includes itself (" + chain, name) + ")");
        }
        auto* prefab = assets_.find<Prefab>(name);
        if (!prefab) fail(concat(parentPath, nameOf(spec, {})), concat("no prefab named '", name) + "'");
        if (!prefab->spec.root().isObject())
            fail(concat(parentPath, nameOf(spec, {})), concat("prefab '", name) + "' must be a JSON object");
        // For an instance the roles change: the prefab's root becomes the spec and the JSON that
        // named the prefab becomes the overrides. Later steps tell an instance from a plain object
        // by whether overrides is set.
        e->spec = prefab->spec.root();
        e->overrides = spec;
        prefabChain_.emplace_back(name);
        expandsPrefab = true;
    } else {
        e->spec = spec;
    }
    e->path = concat(parentPath, nameOf(e->spec, e->overrides));
    for (JsonValue s : {e->spec, e->overrides})
        for (JsonValue m : s)
            if (!isObjectKey(m.key())) fail(e->path, concat("unknown key \"", m.key()) + "\"");
    // Refused in two places: on a plain object, and on a prefab's own root, since
    // applyMaterialMaps reads the map from the overrides alone.
    if ((spec.find("materials") && !e->overrides) || (e->overrides && e->spec.find("materials")))
        fail(e->path, "\"materials\" belongs on a prefab instance (with \"prefab\")");
    int self = static_cast<int>(entries_.size());
    // Children written in the prefab get this instance as their scope, so their "./" paths stay
    // within it. The children added by the placing file, further down, are given the outer scope
    // instead.
    int childScope = e->overrides ? self : scope;
    const std::string& path = e->path; // entries are held by pointer: the string stays put
    const JsonValue spec0 = e->spec;
    const JsonValue overrides = e->overrides;
    entries_.push_back(std::move(e));
    std::string childPath; // made once, for every child
    if (JsonValue children = spec0.find("children")) {
        if (!children.isArray()) fail(path, "\"children\" must be a list");
        if (children.size() > 0) childPath = path + "/";
        for (JsonValue c : children) flatten(c, self, childScope, childPath, depth + 1);
    }
    // The instance's own children belong to the file that places the prefab.
    if (expandsPrefab) prefabChain_.pop_back();
    if (JsonValue children = overrides.find("children")) {
        if (!children.isArray()) fail(path, "\"children\" must be a list");
        if (childPath.empty()) childPath = path + "/";
        for (JsonValue c : children) flatten(c, self, scope, childPath, depth + 1);
    }
}

// Returns true once each entry has had its turn: with 5 entries and a limit of 2, the calls build
// 2, 2 and 1, and the third returns true. Wait for that before calling resolve, or a field may
// name an object that does not exist yet.
bool SceneBuilder::buildSome(size_t maxObjects) {
    for (size_t n = 0; n < maxObjects && built_ < entries_.size(); ++n) buildEntry(built_++);
    return built_ == entries_.size();
}

namespace {
// `file` and `path` only go into the message of a value that cannot be read.
template <class T> T readValue(JsonValue value, const char* key, const std::string& file, const std::string& path) {
    T v{};
    if constexpr (std::is_same_v<T, Vec3>) {
        // The common case at once: three numbers a float holds. Anything else goes the
        // codec's way, which words the fault.
        if (value.isArray() && value.size() == 3) {
            bool plain = true;
            for (int i = 0; i < 3; ++i) {
                const JsonValue x = value[static_cast<std::size_t>(i)];
                const double d = x.number();
                // The bound is tested before the cast because a double outside float's range has
                // no defined conversion. 1e39 is a number but lies past the float maximum of about
                // 3.4e38, so it takes the codec's way.
                plain = plain && x.isNumber() && std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max());
                if (plain) v[i] = static_cast<float>(d);
            }
            if (plain) return v;
        }
    }
    const json j = value.toJson();
    // Plain object properties such as tag, layer or position refer to nothing, so this context
    // finds no object and throws if a codec asks for assets.
    struct NoRefs : ResolveContext {
        GameObject* findObject(std::string_view) override { return nullptr; }
        AssetDatabase& assets() override { throw FieldError("no assets here"); }
    } none;
    try {
        Codec<T>::read(v, j, none);
    } catch (const FieldError& e) {
        throw SceneError(file + ": object '" + path + "': \"" + key + "\": " + e.what());
    }
    return v;
}
} // namespace

// Makes the object and its components and sets the plain properties. Component fields are only
// noted for resolve, as the objects they name may not have been made.
void SceneBuilder::buildEntry(size_t index) {
    Entry& e = *entries_[index];
    GameObject* parent = e.parent >= 0 ? entries_[e.parent]->object : externalParent_;
    // Made under its parent at once: passing through the roots would cost a search of them.
    GameObject* o = target_.createObject(std::string(nameOf(e.spec, e.overrides)), parent);
    // The prefab's values are applied first and the instance's over them. They replace and do not
    // add up: a prefab position of [0, 1, 0] with an instance position of [5, 0, 0] ends as [5, 0,
    // 0]. A plain object has no overrides, and that pass is skipped.
    for (JsonValue s : {e.spec, e.overrides}) {
        if (!s) continue;
        if (JsonValue v = s.find("tag")) o->tag = readValue<std::string>(v, "tag", file_, e.path);
        if (JsonValue v = s.find("layer")) {
            o->layer = readValue<int>(v, "layer", file_, e.path);
            if (o->layer < 0 || o->layer > 31) fail(e.path, "\"layer\" must be 0 to 31");
        }
        if (JsonValue v = s.find("active")) o->setActive(readValue<bool>(v, "active", file_, e.path));
        if (JsonValue v = s.find("position")) o->localPosition = readValue<Vec3>(v, "position", file_, e.path);
        if (JsonValue v = s.find("rotation"))
            o->localRotation = quatFromEuler(readValue<Vec3>(v, "rotation", file_, e.path));
        if (JsonValue v = s.find("scale")) o->localScale = readValue<Vec3>(v, "scale", file_, e.path);
        const JsonValue comps = s.find("components");
        if (!comps) continue;
        if (!comps.isArray()) fail(e.path, "\"components\" must be a list");
        for (JsonValue c : comps) {
            const JsonValue typeField = c.find("type");
            if (!typeField.isString()) fail(e.path, "each component needs a \"type\"");
            const std::string_view typeName = typeField.string();
            const ComponentType* type = ComponentRegistry::global().find(typeName);
            if (!type) fail(e.path, concat("unknown component type '", typeName) + "'");
            Component* target = nullptr;
            // The match is the first component of that type, so two overrides of one type both
            // land on the same component. If the prefab has none, one is added. Within a spec that
            // is no override, each listed component becomes a new one, even when types repeat.
            if (s == e.overrides) // a prefab instance changes the prefab's component of that type
                for (auto& existing : o->components())
                    if (existing->typeName() == typeName) {
                        target = existing.get();
                        break;
                    }
            if (!target) target = o->addComponent(type->create());
            if (JsonValue enabled = c.find("enabled")) {
                if (!enabled.isBoolean())
                    fail(e.path, concat("component '", typeName) + "': \"enabled\" must be true or false");
                target->setEnabled(enabled.boolean());
            }
            // The order of this list is the order in which fields are written, which is what lets
            // instance values replace the prefab's.
            assignments_.push_back({target, c, static_cast<int>(index)});
        }
    }
    // Set last, so an entry whose build threw keeps a null object, which the later passes skip.
    e.object = o;
}

namespace {
// Reads references as paths: "." is the scope object, "./Muzzle" is searched below it, and other
// paths start at the scene's roots. This lets a prefab placed many times refer to its own parts in
// each instance. Without a scope, "." finds nothing and "./Muzzle" is looked up from the roots as
// "Muzzle".
class BuildContext : public ResolveContext {
public:
    BuildContext(Scene& scene, AssetDatabase& assets, GameObject* scope) : scene_(scene), assets_(assets), scope_(scope) {}
    GameObject* findObject(std::string_view path) override {
        if (path == ".") return scope_;
        if (path.substr(0, 2) == "./") return scope_ ? scope_->findChild(path.substr(2)) : scene_.find(path.substr(2));
        return scene_.find(path);
    }
    AssetDatabase& assets() override { return assets_; }

private:
    Scene& scene_;
    AssetDatabase& assets_;
    GameObject* scope_;
};
} // namespace

// Takes the assignments in the order they were noted, choosing for each the scope its paths start
// from. It needs all entries built.
void SceneBuilder::resolve() {
    for (const auto& a : assignments_) {
        const Entry& e = *entries_[a.entry];
        // This is the enclosing instance, right for plain objects and for an instance's overrides.
        // Values from the root of the instance's own prefab need the instance itself, which the
        // block below puts in its place.
        GameObject* scope = e.scope >= 0 ? entries_[e.scope]->object : nullptr;
        if (e.overrides && a.spec.isObject()) {
            // A prefab instance's own component values resolve against the scene; the
            // prefab's values against the instance.
            bool fromInstance = false;
            for (JsonValue c : e.overrides.find("components"))
                if (c == a.spec) fromInstance = true;
            if (!fromInstance) scope = e.object;
        }
        BuildContext ctx(target_, assets_, scope);
        const ComponentType& type = ComponentRegistry::global().of(*a.component);
        for (JsonValue member : a.spec) {
            const std::string_view key = member.key();
            // Both were dealt with in buildEntry, when the component was found or made.
            if (key == "type" || key == "enabled") continue;
            // A lambda, so that the message prefix is put together only when a field fails.
            auto where = [&] { return concat("component '" + type.name + "': field '", key) + "': "; };
            const FieldInfo* f = type.field(key);
            if (!f) fail(e.path, where() + "no such field");
            if (f->hidden) fail(e.path, where() + "not settable in a scene");
            try {
                f->read(*a.component, member.toJson(), ctx);
            } catch (const FieldError& err) {
                fail(e.path, where() + err.what());
            } catch (const json::exception& err) {
                fail(e.path, where() + err.what());
            }
        }
    }
    // The material maps look at the material each renderer ended up with, so all fields must have
    // been read by now. The required check follows when nothing more will change.
    applyMaterialMaps();
    checkRequired();
}

// An instance has a lower index than the instances inside it, so the walk runs from the back. If
// an inner map turns "Red" into "Blue" and the outer one turns "Blue" into "Green", the renderer
// ends with "Green". The outer map therefore has to use the names the inner one left behind: "Red"
// would no longer match that renderer.
void SceneBuilder::applyMaterialMaps() {
    // Inner instances first, so the file that places the outer one has the last word.
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = *entries_[i];
        const JsonValue map = e.overrides.find("materials");
        if (!map || !e.object) continue;
        if (!map.isObject()) fail(e.path, "\"materials\" must map material names to material names");
        const std::vector<Renderer*> renderers = e.object->getComponentsInChildren<Renderer>(true);
        // Slot k belongs to the k-th member of the map, and the counters below rely on that order.
        // All replacements are looked up before a renderer is touched, so an unknown name fails
        // with none of this map applied.
        std::vector<std::pair<Material*, bool>> to;  // per entry: the replacement, whether anything drew the name
        for (JsonValue it : map) {
            if (!it.isString()) fail(e.path, concat("\"materials\": \"", it.key()) + "\" must name a material");
            const std::string name(it.string());
            Material* replacement = assets_.find<Material>(name);
            if (!replacement) fail(e.path, "\"materials\": no material named '" + name + "'");
            to.emplace_back(replacement, false);
        }
        // Each renderer is looked up once, so two entries may exchange materials.
        for (Renderer* r : renderers) {
            if (!r->sharedMaterial) continue;
            size_t k = 0;
            for (JsonValue it : map) {
                if (it.key() == r->sharedMaterial->name) {
                    r->sharedMaterial = to[k].first;
                    to[k].second = true;
                    // With {"A": "B", "B": "A"}, a renderer just changed from A to B would
                    // otherwise meet the second member and be turned back to A.
                    break;
                }
                ++k;
            }
        }
        // A name nothing under the instance draws with is a slip of the pen, not a no-op.
        size_t k = 0;
        for (JsonValue it : map) {
            if (!to[k].second)
                fail(e.path, concat("\"materials\": nothing in the prefab is drawn with '", it.key()) + "'");
            ++k;
        }
    }
}

// Looks at all components on the objects this builder made and fails at the first required field
// left unset, or at the first button call whose operation lacks a field it needs.
void SceneBuilder::checkRequired() const {
    // What each type needs looking at, worked out at its first component: most types have
    // no required field and are no button, and a scene holds thousands of them.
    struct Checks {
        bool required = false, button = false;
    };
    std::unordered_map<const ComponentType*, Checks> checksOf;
    for (const auto& e : entries_) {
        if (!e->object) continue;
        for (const auto& c : e->object->components()) {
            const ComponentType* type = ComponentRegistry::global().find(c->typeName());
            if (!type) continue;
            // try_emplace reports whether the type is new, so the field scan and the cast below
            // run once per type and later components reuse the answer.
            auto [at, first] = checksOf.try_emplace(type);
            if (first) {
                at->second.required = std::any_of(type->fields.begin(), type->fields.end(),
                                                  [](const FieldInfo& f) { return f.required; });
                at->second.button = dynamic_cast<const Button*>(c.get()) != nullptr;
            }
            const Checks checks = at->second;
            if (checks.required)
                for (const auto& f : type->fields)
                    if (f.required && f.unset(*c))
                        fail(e->path, "component '" + type->name + "': field '" + f.name +
                                          "': a required reference is not set (or null)");
            // A button may only be bound to an operation whose references are set.
            if (const auto* button = checks.button ? dynamic_cast<const Button*>(c.get()) : nullptr)
                for (const ButtonCall& call : button->onClick) {
                    // A call without a target is passed over here.
                    if (!call.target) continue;
                    for (const auto& tc : call.target->components()) {
                        if (tc->typeName() != call.component) continue;
                        const ComponentType* targetType = ComponentRegistry::global().find(call.component);
                        // An unknown type or operation leaves `op` null, and the call then passes
                        // this check without a complaint.
                        const OperationInfo* op = targetType ? targetType->operation(call.operation) : nullptr;
                        if (const std::string* need = op ? missingNeed(*tc, *op) : nullptr)
                            fail(e->path, "component 'Button': field 'onClick': operation '" + call.operation +
                                              "' of '" + call.component + "' on '" + call.target->path() +
                                              "' needs field '" + *need + "', which is not set");
                        // Only the target's first component of the named type is examined.
                        break;
                    }
                }
        }
    }
}

// The objects without a parent entry, in the order they were prepared; for prepareTree that is the
// tree's own top, even when it hangs below an existing object. Entries not built yet give null
// pointers.
std::vector<GameObject*> SceneBuilder::tops() const {
    std::vector<GameObject*> out;
    for (auto& e : entries_)
        if (e->parent < 0) out.push_back(e->object);
    return out;
}

} // namespace sf
