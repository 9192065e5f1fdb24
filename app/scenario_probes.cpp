// Reading the game's state for probe, expect and until steps, and comparing it.
#include <algorithm>
#include <cmath>

#include "app/scenario_runner.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/ui.hpp"
#if HAVE_SF_ANIM_BINDING
#include "platform/anim/scene/animation.hpp"
#endif
#if HAVE_SF_ADS
#include "platform/ads/ad_service.hpp"
#endif
#if HAVE_SF_SERVICES
#include "platform/services/app_services.hpp"
#endif
#if HAVE_SF_MINIMAP
#include "platform/minimap/minimap_registry.hpp"
#endif

namespace sf {

using nlohmann::json;

namespace {

// Turns the state of the running game into JSON and compares it with what a scenario step wants.
// probe picks one reading by the first selector key it finds in the spec, resolves objects and
// components through objectAt and component where the reading needs them, and often answers null
// for something absent. holds then judges such a value against the comparisons in the same spec,
// using same and numbersClose for the tolerance. Apart from the exists reading, a path that leads
// to no live object raises ScenarioError, while a value that merely differs gives false.
json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
json vec(Vec2 v) { return json::array({v.x, v.y}); }
// The scalar part w comes first, so an expected quaternion has to be written in that order: no
// rotation is [1, 0, 0, 0].
json quat(Quat q) { return json::array({q.w, q.x, q.y, q.z}); }
json color(Color c) { return json::array({c.r, c.g, c.b, c.a}); }
// Null stands for no asset, so a step can compare with null to check that nothing is set.
json assetName(const Asset* a) { return a ? json(a->name) : json(nullptr); }

// "Type" or "Type[2]" (the third component of that type on the object).
std::pair<std::string, size_t> componentName(const std::string& spec) {
    // A spec without brackets means index 0. The npos test has to come before back(), which must
    // not be called on an empty string.
    auto open = spec.find('[');
    if (open == std::string::npos || spec.back() != ']') return {spec, 0};
    size_t index = 0;
    for (size_t i = open + 1; i + 1 < spec.size(); ++i) {
        if (spec[i] < '0' || spec[i] > '9') throw ScenarioError("bad component index in '" + spec + "'");
        index = index * 10 + static_cast<size_t>(spec[i] - '0');
        // Checked after each digit, so a long run of digits is refused well before the index could
        // overflow. For "[12]" the index goes 0, 1, 12.
        if (index > 100000) throw ScenarioError("bad component index in '" + spec + "'");
    }
    return {spec.substr(0, open), index};
}

// A tolerance in the spec is absolute and replaces the default. The default scales with the wanted
// value but is at least 1e-4: wanting 2000 allows 0.2 either way, wanting 0.5 allows 0.0001.
bool numbersClose(double got, double want, const json& spec) {
    if (spec.contains("tolerance")) return std::abs(got - want) <= spec["tolerance"].get<double>();
    return std::abs(got - want) <= 1e-4 * std::max(1.0, std::abs(want));
}

// Recursion carries the tolerance down to numbers inside arrays and objects, and an integer 1
// matches a float 1.0. Strings, booleans, nulls and mixed types have to be exactly equal.
bool same(const json& got, const json& want, const json& spec) {
    if (got.is_number() && want.is_number()) return numbersClose(got.get<double>(), want.get<double>(), spec);
    if (got.is_array() && want.is_array()) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!same(got[i], want[i], spec)) return false;
        return true;
    }
    if (got.is_object() && want.is_object()) {
        // With equal sizes, finding each wanted key in got also proves that got has no extra keys.
        if (got.size() != want.size()) return false;
        for (auto& [key, value] : want.items())
            if (!got.contains(key) || !same(got[key], value, spec)) return false;
        return true;
    }
    return got == want;
}

} // namespace

// The comparisons present are joined by "and", so a spec with none of them holds for whatever was
// read.
bool ScenarioRunner::holds(const json& got, const json& spec) {
    if (spec.contains("equals") && !same(got, spec["equals"], spec)) return false;
    if (spec.contains("not") && same(got, spec["not"], spec)) return false;
    const bool number = got.is_number();
    // A value that is not a number, such as the null of a missing preference, fails the bound here
    // instead of making get<double> throw.
    if (spec.contains("atLeast") && !(number && got.get<double>() >= spec["atLeast"].get<double>())) return false;
    if (spec.contains("atMost") && !(number && got.get<double>() <= spec["atMost"].get<double>())) return false;
    if (spec.contains("between")) {
        const json& b = spec["between"];
        // Both ends are inside the range: [1, 3] accepts 1 and 3.
        if (!number || got.get<double>() < b[0].get<double>() || got.get<double>() > b[1].get<double>()) return false;
    }
    return true;
}

GameObject& ScenarioRunner::objectAt(const std::string& path) {
    // An object waiting to be destroyed counts as gone, even if the scene still finds it by its
    // path.
    GameObject* o = e_.scene().find(path);
    if (!o || o->destroyPending()) throw ScenarioError("no object at path '" + path + "'");
    return *o;
}

GameObject& ScenarioRunner::object(const json& spec) { return objectAt(spec.at("object").get<std::string>()); }

// The type name is matched exactly, so naming a base type does not find a component of a derived
// one.
Component& ScenarioRunner::component(const json& spec) {
    GameObject& o = object(spec);
    auto [type, index] = componentName(spec.at("component").get<std::string>());
    size_t seen = 0;
    // The increment is reached only for a live component of the right type. For "Type[1]" the
    // first match compares 0 with 1 and moves seen on, the second compares 1 with 1 and is
    // returned. Components waiting to be destroyed take up no index, so later ones move down.
    for (auto& c : o.components())
        if (c->typeName() == type && !c->destroyPending() && seen++ == index) return *c;
    throw ScenarioError("object '" + o.path() + "' has no component '" + spec.at("component").get<std::string>() + "'");
}

// The order of the tests matters when a spec holds several selectors, as the first match returns.
// Keys that only refine a reading, such as since, are read inside its branch. Reading a const json
// with [] needs the key to be there, so a new branch must test for it or rely on the parser's
// check.
json ScenarioRunner::probe(const json& spec) {
    const Time& t = e_.time();
    if (spec.contains("pref")) {
        auto key = spec["pref"].get<std::string>();
        // Null keeps a missing key apart from a stored 0.
        return prefs_.hasKey(key) ? json(prefs_.getInt(key, 0)) : json(nullptr);
    }
    if (spec.contains("prefLog")) {
        size_t from = 0;
        if (spec.contains("since")) {
            auto it = markPrefs_.find(spec["since"].get<std::string>());
            if (it == markPrefs_.end()) throw ScenarioError("no mark '" + spec["since"].get<std::string>() + "'");
            // The mark holds the number of changes made before it, which is also the index of the
            // first one after it: a mark set after 3 changes starts at changes[3].
            from = it->second;
        }
        json all = json::array();
        const auto& changes = prefs_.changes();
        for (size_t i = from; i < changes.size(); ++i)
            all.push_back({{"frame", changes[i].frame}, {"key", changes[i].key},
                           {"value", changes[i].value ? json(*changes[i].value) : json(nullptr)}});
        return all;
    }
    if (spec.contains("time"))
        return {{"time", t.time}, {"timeScale", t.timeScale}, {"unscaledTime", t.unscaledTime}};
    if (spec.contains("clock")) {
        auto c = spec["clock"].get<std::string>();
        if (c == "time") return t.time;
        if (c == "deltaTime") return t.deltaTime;
        if (c == "unscaledTime") return t.unscaledTime;
        if (c == "unscaledDeltaTime") return t.unscaledDeltaTime;
        if (c == "timeScale") return t.timeScale;
        if (c == "audioTime") return e_.audioTime();
        if (c == "frameCount") return t.frameCount;
        if (c == "listenerVolume") return e_.listenerVolume;
        if (c == "timeSinceLevelLoad") return t.timeSinceLevelLoad();
        // A clock name not matched above ends up here, so a new clock needs its own test before
        // this line.
        return t.fixedTime;
    }
    if (spec.contains("sceneIndex")) return e_.scene().buildIndex();
    if (spec.contains("sceneName")) return e_.scene().name();
    if (spec.contains("asyncLoad")) {
        // Null until a loadScene step has started an asynchronous load.
        if (!asyncLoad_) return nullptr;
        return {{"progress", asyncLoad_->progress}, {"isDone", asyncLoad_->isDone}, {"failed", asyncLoad_->failed}};
    }
    if (spec.contains("log")) {
        auto what = spec["log"].get<std::string>();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        const bool count = what.rfind("count ", 0) == 0;
        // The prefix is cut off by length, 6 characters for "count " and 9 for the other form, so
        // the text searched for keeps its own spaces.
        const std::string text = what.substr(count ? 6 : 9);
        size_t from = 0;
        if (spec.contains("since")) {
            auto it = marks_.find(spec["since"].get<std::string>());
            if (it == marks_.end()) throw ScenarioError("no mark '" + spec["since"].get<std::string>() + "'");
            from = it->second;
        }
        // Lines are counted, not occurrences: a line holding the text twice adds 1.
        long long n = 0;
        for (size_t i = from; i < log_.size(); ++i)
            if (log_[i].find(text) != std::string::npos) ++n;
        return count ? json(n) : json(n > 0);
    }
    if (spec.contains("minimap")) {
        // Stays an empty array when the build or the engine has no minimap registry, so an
        // expectation on it still gets a value to compare.
        json all = json::array();
#if HAVE_SF_MINIMAP
        if (auto* m = e_.service<MinimapRegistry>())
            for (const MapObject& r : m->mapObjects())
                all.push_back({{"owner", r.owner ? json(r.owner->path()) : json(nullptr)},
                               {"icon", r.icon ? assetName(r.icon->sprite) : json(nullptr)}});
#endif
        return all;
    }
    if (spec.contains("ads")) {
#if HAVE_SF_ADS
        if (auto* a = e_.service<AdService>()) return a->interstitialCount();
#endif
        return 0;
    }
    if (spec.contains("urls")) {
        json all = json::array();
#if HAVE_SF_SERVICES
        if (auto* a = e_.service<AppServices>())
            for (const auto& u : a->openedUrls()) all.push_back(u);
#endif
        return all;
    }
    if (spec.contains("quit")) {
        // A quit may be asked of the engine or of the app services; either one counts.
        bool quit = e_.quitRequested();
#if HAVE_SF_SERVICES
        if (auto* a = e_.service<AppServices>()) quit = quit || a->quitRequested();
#endif
        return quit;
    }
    if (spec.contains("static")) {
        auto typeName = spec["component"].get<std::string>();
        // A static field belongs to the type, so no object is looked up and the reading works
        // without an instance in the scene.
        const ComponentType* type = ComponentRegistry::global().find(typeName);
        if (!type) throw ScenarioError("no component type '" + typeName + "'");
        const StaticFieldInfo* f = type->staticField(spec["static"].get<std::string>());
        if (!f) throw ScenarioError("'" + typeName + "' has no static field '" + spec["static"].get<std::string>() + "'");
        return f->get();
    }
    // Everything else reads an object or one of its components.
    if (spec.contains("exists")) {
        // Looks the object up directly instead of through objectAt, which would throw where the
        // answer has to be false.
        GameObject* o = e_.scene().find(spec["object"].get<std::string>());
        return o != nullptr && !o->destroyPending();
    }
    if (spec.contains("field")) return readField(component(spec), spec["field"].get<std::string>());
    if (spec.contains("enabled")) return component(spec).enabled();
    if (spec.contains("playing")) {
        Component& c = component(spec);
        if (auto* a = dynamic_cast<AudioSource*>(&c)) return a->isPlaying();
        if (auto* p = dynamic_cast<ParticleSystem*>(&c)) return p->isPlaying();
#if HAVE_SF_ANIM_BINDING
        if (auto* a = dynamic_cast<Animation*>(&c)) return a->isPlaying();
#endif
        throw ScenarioError("a '" + std::string(c.typeName()) + "' neither plays nor stops");
    }
    // From here on a missing object is an error, not a null reading.
    GameObject& o = object(spec);
    if (spec.contains("active")) return o.activeInHierarchy();
    if (spec.contains("activeSelf")) return o.activeSelf();
    if (spec.contains("position")) return vec(o.position());
    if (spec.contains("height")) return o.position().y;
    if (spec.contains("localPosition")) return vec(o.localPosition);
    if (spec.contains("rotation")) return vec(o.eulerAngles());
    if (spec.contains("localRotation")) return vec(o.localEulerAngles());
    if (spec.contains("quaternion")) return quat(o.rotation());
    if (spec.contains("localQuaternion")) return quat(o.localRotation);
    if (spec.contains("scale")) return vec(o.localScale);
    if (spec.contains("lossyScale")) return vec(o.lossyScale());
    if (spec.contains("parent")) return o.parent() ? json(o.parent()->path()) : json(nullptr);
    if (spec.contains("tag")) return o.tag;
    if (spec.contains("layer")) return o.layer;
    if (spec.contains("animator")) {
        auto* a = o.getComponent<Animator>();
        if (!a) throw ScenarioError("object '" + o.path() + "' has no Animator");
        return a->getBool(spec["animator"].get<std::string>());
    }
    if (spec.contains("audio")) {
        auto* a = o.getComponent<AudioSource>();
        // A component in the spec chooses among several sources on one object. The cast gives null
        // for a component of another type, which the next check reports.
        if (spec.contains("component")) a = dynamic_cast<AudioSource*>(&component(spec));
        if (!a) throw ScenarioError("object '" + o.path() + "' has no AudioSource");
        auto what = spec["audio"].get<std::string>();
        if (what == "playCount") return a->playCount;
        if (what == "oneShotCount") return a->oneShotCount;
        if (what == "stopCount") return a->stopCount;
        if (what == "lastOneShot") return assetName(a->lastOneShot);
        if (what == "clip") return assetName(a->clip);
        // The remaining value of "audio" reads whether the source is playing.
        return a->isPlaying();
    }
    if (spec.contains("animation")) {
#if HAVE_SF_ANIM_BINDING
        auto* a = o.getComponent<Animation>();
        if (!a) throw ScenarioError("object '" + o.path() + "' has no Animation");
        auto what = spec["animation"].get<std::string>();
        if (what == "playing") return a->isPlaying();
        // The playing clip of most weight, the first of equals.
        const AnimationState* top = nullptr;
        for (const auto& s : a->player().states())
            if (s->enabled() && (!top || s->weight() > top->weight())) top = s.get();
        // Without an enabled state there is no top, and both the clip and its time read as null.
        if (what == "clip") return top ? json(top->name()) : json(nullptr);
        return top ? json(top->normalizedTime()) : json(nullptr);
#else
        throw ScenarioError("this build has no clip players");
#endif
    }
    auto* r = o.getComponent<Renderer>();
    if (!r) throw ScenarioError("object '" + o.path() + "' has no Renderer");
    // The material may be null, which the readings below turn into a null value, whereas a missing
    // Renderer is an error.
    const Material* m = r->drawnMaterial();
    if (spec.contains("material")) {
        auto p = spec["material"].get<std::string>();
        return m && m->hasColor(p) ? color(m->getColor(p)) : json(nullptr);
    }
    // The last two selectors share the lookup by texture property name; without "texture" the spec
    // must have "textureOffset".
    auto p = spec.contains("texture") ? spec["texture"].get<std::string>() : spec["textureOffset"].get<std::string>();
    if (!m) return nullptr;
    auto it = m->textures.find(p);
    if (it == m->textures.end()) return nullptr;
    if (spec.contains("texture")) return it->second.texture;
    return vec(it->second.offset);
}

} // namespace sf
