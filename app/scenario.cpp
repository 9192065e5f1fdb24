#include "app/scenario.hpp"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/log.hpp"
#include "platform/core/ui.hpp"
#include "platform/prefs/memory_preference_store.hpp"

namespace sf {

using nlohmann::json;

namespace {

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SceneLookup : public ResolveContext {
public:
    explicit SceneLookup(Engine& e) : e_(e) {}
    GameObject* findObject(std::string_view path) override { return e_.scene().find(path); }
    AssetDatabase& assets() override { return e_.assets(); }

private:
    Engine& e_;
};

class Runner {
public:
    Runner(Engine& e, MemoryPreferenceStore& p, std::ostream& out, bool quiet)
        : e_(e), prefs_(p), out_(out), quiet_(quiet) {}

    ScenarioResult run(const json& s) {
        auto previous = setLogSink([this](std::string_view line) {
            emit({{"frame", e_.time().frameCount}, {"log", std::string(line)}});
        });
        try {
            if (s.contains("dt")) dt_ = s["dt"].get<float>();
            const json prefs = s.value("prefs", json::object());
            for (auto& [key, value] : prefs.items()) prefs_.setInt(key, value.get<int>());
            bool loaded = true;
            if (s.contains("scene")) loaded = e_.loadScene(s["scene"].get<int>());
            else if (s.contains("sceneFile")) loaded = e_.loadSceneFile(s["sceneFile"].get<std::string>());
            if (!loaded) throw ScenarioError("the scenario's scene did not load");
            e_.activatePendingScene();
            for (const auto& step : s.value("steps", json::array())) runStep(step);
        } catch (const std::exception& ex) {
            emit({{"frame", e_.time().frameCount}, {"error", ex.what()}});
            result_.error = true;
        }
        json all = json::object();
        std::vector<std::pair<std::string, int>> keys(prefs_.values().begin(), prefs_.values().end());
        std::sort(keys.begin(), keys.end());
        for (auto& [k, v] : keys) all[k] = v;
        emit({{"frame", e_.time().frameCount}, {"prefs", all}});
        setLogSink(std::move(previous));
        return result_;
    }

private:
    void emit(const json& line) { out_ << line.dump() << '\n'; }

    void frames(int n, const json* dts) {
        for (int i = 0; i < n; ++i) {
            float dt = dt_;
            if (dts && dts->is_array() && !dts->empty()) dt = (*dts)[static_cast<size_t>(i) % dts->size()].get<float>();
            else if (dts && dts->is_number()) dt = dts->get<float>();
            e_.frame(dt);
            if (e_.quitRequested()) return;
        }
    }

    GameObject& object(const json& spec) {
        auto path = spec.at("object").get<std::string>();
        GameObject* o = e_.scene().find(path);
        if (!o) throw ScenarioError("no object at path '" + path + "'");
        return *o;
    }

    Component& component(const json& spec) {
        GameObject& o = object(spec);
        auto type = spec.at("component").get<std::string>();
        for (auto& c : o.components())
            if (c->typeName() == type && !c->destroyPending()) return *c;
        throw ScenarioError("object '" + o.path() + "' has no component '" + type + "'");
    }

    json probe(const json& spec) {
        if (spec.contains("pref")) {
            auto key = spec["pref"].get<std::string>();
            return prefs_.hasKey(key) ? json(prefs_.getInt(key, 0)) : json(nullptr);
        }
        if (spec.contains("time"))
            return {{"time", e_.time().time}, {"timeScale", e_.time().timeScale}, {"unscaledTime", e_.time().unscaledTime}};
        if (spec.contains("sceneIndex")) return e_.scene().buildIndex();
        if (spec.contains("field")) return readField(component(spec), spec["field"].get<std::string>());
        if (spec.contains("active")) return object(spec).activeInHierarchy();
        if (spec.contains("position")) {
            Vec3 p = object(spec).position();
            return json::array({p.x, p.y, p.z});
        }
        if (spec.contains("exists")) return e_.scene().find(spec["object"].get<std::string>()) != nullptr;
        throw ScenarioError("a probe needs \"pref\", \"time\", \"sceneIndex\", \"field\", \"active\", \"position\" or \"exists\"");
    }

    static bool matches(const json& got, const json& want) {
        if (got.is_number() && want.is_number()) {
            double tol = 1e-4;
            return std::abs(got.get<double>() - want.get<double>()) <= tol * std::max(1.0, std::abs(want.get<double>()));
        }
        return got == want;
    }

    void runStep(const json& step) {
        if (step.contains("frames") && !step.contains("hold")) {
            frames(step["frames"].get<int>(), step.contains("dt") ? &step["dt"] : nullptr);
        } else if (step.contains("press")) {
            e_.input().setButton(step["press"].get<std::string>(), true);
        } else if (step.contains("release")) {
            e_.input().setButton(step["release"].get<std::string>(), false);
        } else if (step.contains("tap")) {
            auto name = step["tap"].get<std::string>();
            e_.input().setButton(name, true);
            frames(1, nullptr);
            e_.input().setButton(name, false);
        } else if (step.contains("hold")) {
            auto name = step["hold"].get<std::string>();
            e_.input().setButton(name, true);
            frames(step.value("frames", 1), step.contains("dt") ? &step["dt"] : nullptr);
            e_.input().setButton(name, false);
        } else if (step.contains("axis")) {
            e_.input().setAxis(step["axis"].get<std::string>(), step.at("value").get<float>());
        } else if (step.contains("set")) {
            const json& s = step["set"];
            SceneLookup lookup(e_);
            writeField(component(s), s.at("field").get<std::string>(), s.at("value"), lookup);
        } else if (step.contains("call")) {
            const json& c = step["call"];
            callOperation(component(c), c.at("operation").get<std::string>(), c.value("argument", json()));
        } else if (step.contains("click")) {
            GameObject* o = e_.scene().find(step["click"].get<std::string>());
            auto* b = o ? o->getComponent<Button>() : nullptr;
            if (!b) throw ScenarioError("no button at '" + step["click"].get<std::string>() + "'");
            bool clicked = b->click();
            if (step.value("mustClick", true) && !clicked)
                throw ScenarioError("button '" + o->path() + "' is not interactable or not shown");
        } else if (step.contains("move")) {
            const json& m = step["move"];
            auto p = m.at("position").get<std::vector<float>>();
            object(m).setPosition({p.at(0), p.at(1), p.at(2)});
        } else if (step.contains("gui")) {
            auto p = step["gui"].get<std::vector<float>>();
            e_.clickGuiAt(p.at(0), p.at(1));
        } else if (step.contains("timeScale")) {
            e_.time().timeScale = step["timeScale"].get<float>();
        } else if (step.contains("probe")) {
            emit({{"frame", e_.time().frameCount}, {"probe", step.value("label", std::string("probe"))},
                  {"value", probe(step["probe"])}});
        } else if (step.contains("expect")) {
            const json& x = step["expect"];
            json got = probe(x);
            if (!matches(got, x.at("equals"))) {
                ++result_.failedExpectations;
                emit({{"frame", e_.time().frameCount}, {"expectFailed", x}, {"got", got}});
            } else if (!quiet_) {
                emit({{"frame", e_.time().frameCount}, {"expectPassed", step.value("label", std::string("expect"))}});
            }
        } else if (step.contains("until")) {
            const json& u = step["until"];
            int limit = step.value("maxFrames", 600);
            int n = 0;
            while (!matches(probe(u), u.at("equals")) && n < limit) {
                frames(1, step.contains("dt") ? &step["dt"] : nullptr);
                ++n;
            }
            if (n == limit) {
                ++result_.failedExpectations;
                emit({{"frame", e_.time().frameCount}, {"untilTimedOut", u}});
            }
        } else if (step.contains("comment")) {
        } else {
            throw ScenarioError("unknown step: " + step.dump());
        }
    }

    Engine& e_;
    MemoryPreferenceStore& prefs_;
    std::ostream& out_;
    bool quiet_;
    float dt_ = 1.0f / 60.0f;
    ScenarioResult result_;
};

} // namespace

ScenarioResult runScenario(Engine& engine, MemoryPreferenceStore& prefs, const json& scenario, const std::string& file,
                           std::ostream& out, bool quiet) {
    (void)file;
    Runner r(engine, prefs, out, quiet);
    return r.run(scenario);
}

} // namespace sf
