// Running the steps of a scenario: frames, inputs, writes into the game, and checks.
#include <cmath>

#include "app/scenario_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"
#if HAVE_SF_KIT
#include "platform/kit/damage.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/player_character.hpp"
#endif

namespace sf {

using nlohmann::json;

namespace {

// Carries out scenario steps against the engine. runStep chooses the action by the step's kind,
// and steps that let time pass go through frame, which writes the active pins before it runs one
// engine frame. Checks use probe and holds: an unmet expect or until is counted in the result and
// written out, while a step that cannot be carried out throws ScenarioError. The lookup class
// gives field writes access to the scene's objects and the assets, so it must not outlive the
// engine it refers to.
class SceneLookup : public ResolveContext {
public:
    explicit SceneLookup(Engine& e) : e_(e) {}
    GameObject* findObject(std::string_view path) override { return e_.scene().find(path); }
    AssetDatabase& assets() override { return e_.assets(); }

private:
    Engine& e_;
};

Vec3 vec3(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

// Degrees in one radian, for the results of atan2.
constexpr float kDegrees = 57.29577951308232f;

} // namespace

void ScenarioRunner::frame(float dt) {
    SceneLookup lookup(e_);
    // Pins are written in the order they were added, so the later of two pins on one field wins.
    // The component is looked up anew each frame, so no pointer is kept across a scene change; if
    // it can no longer be found, the lookup throws before the engine frame runs.
    for (auto it = pins_.begin(); it != pins_.end();) {
        json where = {{"object", it->object}, {"component", it->type}};
        writeField(component(where), it->field, it->value, lookup);
        // The count drops after the write, so a pin with 3 frames is written before three engine
        // frames and then removed. erase returns the next pin, which is why the loop header does
        // not advance.
        it = --it->framesLeft <= 0 ? pins_.erase(it) : it + 1;
    }
    e_.frame(dt);
}

void ScenarioRunner::frames(int n, const json* dts) {
    for (int i = 0; i < n; ++i) {
        float dt = scenario_.dt;
        // An array of frame times is repeated as needed: [0.01, 0.02] over 3 frames gives 0.01,
        // 0.02, 0.01. It must not be empty, because its size is the divisor.
        if (dts && dts->is_array()) dt = (*dts)[static_cast<size_t>(i) % dts->size()].get<float>();
        else if (dts && dts->is_number()) dt = dts->get<float>();
        frame(dt);
        // Tested after the frame, so the frame in which the game asks to quit still counts as run.
        if (e_.quitRequested()) return;
    }
}

void ScenarioRunner::damage(const json& d) {
    GameObject& target = object(d);
    const auto amount = d["amount"].get<float>();
    GameObject* attacker = nullptr;
    // An attacker that is not a string, such as null, means damage without an attacker.
    if (d.contains("attacker") && d["attacker"].is_string()) attacker = &objectAt(d["attacker"].get<std::string>());
    Component* receiver = nullptr;
    if (d.contains("component")) receiver = &component(d);
#if HAVE_SF_KIT
    // A named component decides who is hit, even if the object also has a PlayerCharacter; without
    // one the player is tried first.
    auto* player = receiver ? dynamic_cast<PlayerCharacter*>(receiver) : target.getComponent<PlayerCharacter>();
    if (player) {
        player->ApplyDamage(amount, attacker, d.value("melee", false));
        return;
    }
    // Any other damage receiver (an enemy, a crate, a barrel, a mine), as a shot or a blast
    // would reach it: the amount from the attacker's side.
    DamageReceiver* hitReceiver = receiver ? dynamic_cast<DamageReceiver*>(receiver) : nullptr;
    // Searched only when no component was named, so a named one that cannot take damage ends in
    // the error below instead of passing the hit to a neighbour.
    if (!receiver)
        for (auto& c : target.components())
            if (auto* r = dynamic_cast<DamageReceiver*>(c.get()); r && !c->destroyPending()) {
                receiver = c.get();
                hitReceiver = r;
                break;
            }
    if (!hitReceiver) throw ScenarioError("object '" + target.path() + "' has no damage receiver");
    DamageHit hit;
    hit.amount = amount;
    hit.attacker = attacker;
    hit.fromPlayer = attacker && attacker->getComponent<PlayerCharacter>() != nullptr;
    hit.melee = d.value("melee", false);
    // Without an attacker the position and direction keep the defaults of DamageHit. The direction
    // runs from the attacker to the damage centre and is not normalised.
    if (attacker) {
        hit.attackerPosition = attacker->position();
        hit.direction = hitReceiver->damageCentre() - hit.attackerPosition;
    }
    hitReceiver->takeDamage(hit);
#else
    (void)receiver;
    (void)amount;
    (void)attacker;
    throw ScenarioError("object '" + target.path() + "' has no damage receiver");
#endif
}

void ScenarioRunner::lookAt(const std::string& path) {
    GameObject& target = objectAt(path);
#if HAVE_SF_KIT
    auto* look = e_.findObjectOfType<LookController>();
    if (!look) throw ScenarioError("no player with a LookController to aim");
    GameObject& body = look->gameObject();
    // Distances are measured from the camera pivot if there is one, since the eye may sit away
    // from the body's origin.
    GameObject& eye = look->cameraPivot ? *look->cameraPivot : body;
    const Vec3 d = target.position() - eye.position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // With no distance in any axis there is no direction to turn to.
    if (flat < 1e-5f && std::abs(d.y) < 1e-5f) throw ScenarioError("the view is at '" + path + "' already");
    // Yaw is measured from +z towards +x, so a target straight along +x lies at 90 degrees. The
    // axis needs the turn still missing, hence the difference from the body's present angle.
    const float yaw = deltaAngle(body.eulerAngles().y, std::atan2(d.x, d.z) * kDegrees);
    const float pitch = std::atan2(d.y, flat) * kDegrees - look->pitch();
    // A sensitivity of 0 is replaced by 1 to keep the divisions below from dividing by zero.
    const float sensitivity = look->sensitivity != 0 ? look->sensitivity : 1;
    e_.input().setAxis(inputs::lookX, yaw / sensitivity);
    e_.input().setAxis(inputs::lookY, pitch / sensitivity * (look->invert ? -1.0f : 1.0f));
    frame(scenario_.dt);
    // The axes go back to 0 after the one frame, or the turn would still be applied in the frames
    // of later steps.
    e_.input().setAxis(inputs::lookX, 0);
    e_.input().setAxis(inputs::lookY, 0);
#else
    (void)target;
    throw ScenarioError("this build has no look controller");
#endif
}

void ScenarioRunner::runStep(const ScenarioStep& step) {
    const json& s = step.spec;
    const std::string& k = step.kind;
    // The value under the action key; its shape depends on the kind.
    const json& v = s[k];
    const json* dts = s.contains("dt") ? &s["dt"] : nullptr;
    SceneLookup lookup(e_);
    if (k == "frames") {
        frames(v.get<int>(), dts);
    } else if (k == "press" || k == "release") {
        e_.input().setButton(v.get<std::string>(), k == "press");
    } else if (k == "tap" || k == "hold") {
        auto name = v.get<std::string>();
        e_.input().setButton(name, true);
        // The button stays down for the whole run of frames and is let go afterwards, also when a
        // quit ends the run early.
        frames(k == "tap" ? 1 : s.value("frames", 1), dts);
        e_.input().setButton(name, false);
    } else if (k == "axis") {
        e_.input().setAxis(v.get<std::string>(), s["value"].get<float>());
    } else if (k == "set") {
        writeField(component(v), v["field"].get<std::string>(), v["value"], lookup);
    } else if (k == "pin") {
        Component& c = component(v); // checked now, so a wrong path fails at the pin
        (void)c;
        pins_.push_back({v["object"].get<std::string>(), v["component"].get<std::string>(),
                         v["field"].get<std::string>(), v["value"], s["frames"].get<int>()});
    } else if (k == "call") {
        callOperation(component(v), v["operation"].get<std::string>(), v.value("argument", json()));
    } else if (k == "click") {
        GameObject& o = objectAt(v.get<std::string>());
        auto* b = o.getComponent<Button>();
        if (!b) throw ScenarioError("no button at '" + o.path() + "'");
        // The click is tried in either case; mustClick set to false only accepts that the button
        // refuses it.
        if (!b->click() && s.value("mustClick", true))
            throw ScenarioError("button '" + o.path() + "' is not interactable or not shown");
    } else if (k == "move") {
        GameObject& o = object(v);
        if (v.contains("position")) o.setPosition(vec3(v["position"]));
        if (v.contains("rotation")) o.setEulerAngles(vec3(v["rotation"]));
    } else if (k == "gui") {
        e_.clickGuiAt(v[0].get<float>(), v[1].get<float>());
    } else if (k == "timeScale") {
        e_.time().timeScale = v.get<float>();
    } else if (k == "listenerVolume") {
        e_.listenerVolume = v.get<float>();
    } else if (k == "setPref") {
        prefs_.setInt(v.get<std::string>(), s["value"].get<std::int32_t>());
    } else if (k == "deletePref") {
        prefs_.deleteKey(v.get<std::string>());
    } else if (k == "show" || k == "hide") {
        objectAt(v.get<std::string>()).setActive(k == "show");
    } else if (k == "enable" || k == "disable") {
        component(v).setEnabled(k == "enable");
    } else if (k == "destroy") {
        e_.destroy(&objectAt(v.get<std::string>()));
    } else if (k == "instantiate") {
        GameObject* parent = s.contains("parent") ? &objectAt(s["parent"].get<std::string>()) : nullptr;
        Vec3 at = s.contains("position") ? vec3(s["position"]) : Vec3{0, 0, 0};
        Quat turn = quatFromEuler(s.contains("rotation") ? vec3(s["rotation"]) : Vec3{0, 0, 0});
        GameObject* o = e_.instantiatePrefab(v.get<std::string>(), at, turn, parent);
        if (!o) throw ScenarioError("prefab '" + v.get<std::string>() + "' could not be instantiated");
        if (s.contains("name")) o->name = s["name"].get<std::string>();
    } else if (k == "damage") {
        damage(v);
    } else if (k == "loadScene") {
        if (s.value("async", false)) {
            asyncLoad_ = e_.loadSceneAsync(v.get<int>());
            // Only a load that has failed at once is caught here; how it goes on is read with the
            // asyncLoad probe.
            if (asyncLoad_->failed) throw ScenarioError("no scene with build index " + std::to_string(v.get<int>()));
        } else if (!(v.is_string() ? e_.loadSceneFile(v.get<std::string>()) : e_.loadScene(v.get<int>()))) {
            throw ScenarioError("scene " + v.dump() + " did not load");
        }
    } else if (k == "look") {
        e_.input().setAxis(inputs::lookX, v[0].get<float>());
        e_.input().setAxis(inputs::lookY, v[1].get<float>());
        frame(scenario_.dt);
        e_.input().setAxis(inputs::lookX, 0);
        e_.input().setAxis(inputs::lookY, 0);
    } else if (k == "lookAt") {
        lookAt(v.get<std::string>());
    } else if (k == "mark") {
        // Both positions are taken together, so one mark name serves log and prefLog alike.
        // Marking the same name again moves it.
        marks_[v.get<std::string>()] = log_.size();
        markPrefs_[v.get<std::string>()] = prefs_.changes().size();
    } else if (k == "probe") {
        emit({{"frame", e_.time().frameCount}, {"probe", s.value("label", std::string("probe"))}, {"value", probe(v)}});
    } else if (k == "expect") {
        json got = probe(v);
        if (!holds(got, v)) {
            // A failed expectation does not end the step with an error; it is counted and reported
            // even when quiet.
            ++result_.failedExpectations;
            emit({{"frame", e_.time().frameCount}, {"expectFailed", v}, {"got", got}, {"step", step.number}});
        } else if (!quiet_) {
            emit({{"frame", e_.time().frameCount}, {"expectPassed", s.value("label", std::string("expect"))}});
        }
    } else if (k == "until") {
        // Stops on the frame the condition first holds; that frame counts within maxFrames.
        const int limit = s.value("maxFrames", 600);
        // The condition is read before a frame is run, so one that already holds costs none. With
        // maxFrames 2 it is read at n = 0, 1 and 2 with two frames in between, and times out at
        // the third reading. It is judged before the quit test, so a condition met in the quitting
        // frame still passes.
        for (int n = 0;; ++n) {
            json got = probe(v);
            if (holds(got, v)) break;
            if (n == limit || e_.quitRequested()) {
                ++result_.failedExpectations;
                emit({{"frame", e_.time().frameCount}, {"untilTimedOut", v}, {"got", got}, {"step", step.number}});
                break;
            }
            frames(1, dts);
        }
    }
}

} // namespace sf
