// The scenario runner reads what the game holds and drives what a player or a test would:
// every probe is checked against a known value and against a wrong one, every step by
// what it changes in a small fixture scene.
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/game_modules.hpp"
#include "app/scenario.hpp"
#include "app/scenario_runner.hpp"
#include "mission/game_manager.hpp"
#include "mission/remove_body.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/animator.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/render_models.hpp"
#include "platform/kit/damage.hpp"
#include "platform/minimap/minimap_registry.hpp"
#include "platform/services/app_services.hpp"
#include "store/store.hpp"
#include "platform/anim/scene/animation.hpp"

namespace sf {
namespace {

// Ends in a slash, so a bare file name can be appended. The path is built from the source
// directory macro, so fixtures load whatever directory the tests are started in.
const std::string kFixtures = std::string(SF_SOURCE_DIR) + "/tests/app/fixtures/";

// A damage receiver of the kind enemies and props are: it adds up what reaches it and
// keeps the last attacker's side.
class DamageTarget : public Component, public DamageReceiver {
    SF_COMPONENT(DamageTarget)
public:
    float taken = 0;
    bool lastFromPlayer = false;
    void takeDamage(const DamageHit& hit) override {
        taken += hit.amount;
        lastFromPlayer = hit.fromPlayer;
    }
    // The object's own position serves as the centre, with no offset for height or size.
    Vec3 damageCentre() const override { return gameObject().position(); }
    // These strings are the names that scenario steps use under "field". StepsChangeTheGame reads
    // both of them, so renaming a field here means changing the JSON there too.
    static void describe(TypeBuilder<DamageTarget>& t) {
        t.hidden("taken", &DamageTarget::taken).hidden("lastFromPlayer", &DamageTarget::lastFromPlayer);
    }
};

// Runs as the argument of the Engine constructor in Stack, which puts the component registration
// before the engine exists. It runs again for every Stack built in the process, so both
// registrations have to stand being repeated. The options it returns are the defaults.
EngineOptions registered() {
    registerGameComponents();
    ComponentRegistry::global().add<DamageTarget>();
    return {};
}

// One run's engine with the game's services and a recording preference store.
struct Stack {
    Stack() : engine(registered()), prefs(engine.time()), services(engine, prefs, true) {}
    // The order of these three members matters: prefs is built from the engine's clock, and
    // services from both the engine and prefs. C++ initialises members in the order they are
    // declared and destroys them in reverse, so the services go first and the engine last.
    Engine engine;
    RecordingPreferenceStore prefs;
    GameServices services;
};

// GoogleTest builds a new fixture object for each test, so each starts with its own engine,
// preferences and services. Static game values such as Store::cash are not part of the Stack and
// carry over from test to test unless they are put back.
class ScenarioRun : public ::testing::Test {
protected:
    ScenarioRun() : s_(std::make_unique<Stack>()) {}

    // Starts over with a new engine.
    void fresh() {
        // The old stack is destroyed before the new one is made. Assigning the result of
        // make_unique directly would build the second engine while the first was still alive.
        s_.reset();
        s_ = std::make_unique<Stack>();
    }
    void load(const std::string& fixture = "probes.json") {
        // Loading only leaves the scene pending; the next call makes it current, so both are
        // needed before at() or a step can find an object. A failed ASSERT here returns from
        // load() alone, not from the test that called it.
        ASSERT_TRUE(s_->engine.loadSceneFile(kFixtures + fixture));
        s_->engine.activatePendingScene();
    }
    // Runs the scenario text; its output lines are kept in out_.
    ScenarioResult run(const std::string& text) {
        // The name given here is the one that error messages open with, and
        // AStepThatCannotRunNamesTheFileAndTheStep expects it word for word.
        auto parsed = parseScenario("t.json", text);
        EXPECT_TRUE(parsed.scenario) << parsed.error;
        // A text that does not parse is reported like a step that could not run: no failed
        // expectations, the error flag set and the parser's message passed on. out_ then still
        // holds the lines of the run before.
        if (!parsed.scenario) return {0, true, parsed.error};
        scenario_ = *parsed.scenario;
        // Emptied for each run, so searches in out_ see the lines of the latest run only.
        out_.str("");
        return runScenario(s_->engine, s_->prefs, scenario_, out_, true);
    }
    // Runs steps only, on the scene already loaded.
    ScenarioResult steps(const std::string& list) { return run("{\"steps\": " + list + "}"); }
    // Use it only for paths the loaded scene is known to have, since the result of find is
    // dereferenced at once.
    GameObject& at(const char* path) { return *s_->engine.scene().find(path); }
    Engine& engine() { return s_->engine; }

    std::unique_ptr<Stack> s_;
    Scenario scenario_;
    std::ostringstream out_;
};

// The scene is first brought into a known state through the C++ interfaces, then each probe is
// read through the scenario language. No step here runs a frame, which is why the frame count
// reads 0, the preference log entries carry frame 0 and the animation time stays exactly where it
// was put.
TEST_F(ScenarioRun, EveryProbeReadsItsValueAndAWrongOneFails) {
    load();
    // The two sources on Speaker are used differently so that an indexed probe can be told from a
    // plain one. The first plays its clip, giving playing true and playCount 1. The second only
    // fires a one-shot, so its playing stays false while its oneShotCount becomes 1.
    at("Speaker").getComponents<AudioSource>()[0]->play();
    // The one-shot borrows the first source's clip, so on the second source "lastOneShot" and
    // "clip" must give different names, sfx/ui_click and sfx/buy.
    at("Speaker").getComponents<AudioSource>()[1]->playOneShot(at("Speaker").getComponents<AudioSource>()[0]->clip);
    at("Sparks").getComponent<ParticleSystem>()->play();
    // Only Open is set, so that the Close parameter can show that an untouched one reads false.
    at("Door").getComponent<Animator>()->setBool("Open", true);
    ASSERT_TRUE(at("Hatch").getComponent<Animation>()->Play("DoorOpen"));
    at("Hatch").getComponent<Animation>()->state("DoorOpen")->setNormalizedTime(0.25f);
    at("Lamp").getComponent<Renderer>()->material().setTextureOffset("_MainTex", {0.25f, 0.5f});
    at("Lamp").getComponent<Renderer>()->material().textures["_MainTex"].texture = "grass";
    // This and the cash below are static, so they are put back at the end of the test.
    RemoveBody::isDie = true;
    Store::cash = 123;
    // Registered without an icon, which the minimap probe has to report as a null icon and not
    // leave out.
    engine().service<MinimapRegistry>()->registerMapObject(at("Lamp"), nullptr);
    engine().service<AdService>()->showInterstitial();
    engine().service<AdService>()->showInterstitial();
    engine().service<AppServices>()->openUrl("market://details?id=x");
    // Written and then deleted, so the "pref" probe must read null while "prefLog" still lists
    // both the write and the deletion, the latter with a null value. The wrong log in the table is
    // the same list without the deletion.
    s_->prefs.setInt("cash", 5);
    s_->prefs.deleteKey("cash");
    s_->prefs.setInt("Chapters", 2);

    struct Case {
        // An unfinished JSON object: the loop adds the opening brace, the comparison and the
        // closing braces. The two values beside it are JSON text as well, so a string needs its
        // own quotes.
        const char* probe;  // without its comparison
        const char* right;
        const char* wrong;
    };
    // The Rig rows separate world from local values. Rig stands at [1, 2, 3], turned 90 degrees
    // about y and scaled by 2. Arm sits at local [0, 0, 1]: the scale makes that 2 long and the
    // turn points it along x, so its world position is [3, 2, 3]. Quaternions are written with w
    // first, so 90 degrees about y is [0.7071068, 0, 0.7071068, 0].
    const Case cases[] = {
        {R"("object": "Lamp", "component": "Light", "field": "intensity")", "2", "3"},
        {R"("object": "Lamp", "component": "Light", "enabled": true)", "true", "false"},
        {R"("object": "Speaker", "component": "AudioSource", "playing": true)", "true", "false"},
        {R"("object": "Speaker", "component": "AudioSource[1]", "playing": true)", "false", "true"},
        {R"("object": "Sparks", "component": "ParticleSystem", "playing": true)", "true", "false"},
        {R"("object": "Hatch", "component": "Animation", "playing": true)", "true", "false"},
        {R"("object": "Speaker", "audio": "playCount")", "1", "0"},
        {R"("object": "Speaker", "component": "AudioSource[1]", "audio": "oneShotCount")", "1", "0"},
        {R"("object": "Speaker", "component": "AudioSource[1]", "audio": "lastOneShot")", "\"sfx/ui_click\"", "\"sfx/buy\""},
        {R"("object": "Speaker", "component": "AudioSource[1]", "audio": "clip")", "\"sfx/buy\"", "\"sfx/ui_click\""},
        {R"("object": "Hatch", "animation": "clip")", "\"DoorOpen\"", "null"},
        {R"("object": "Hatch", "animation": "normalizedTime")", "0.25", "0"},
        {R"("object": "Door", "animator": "Open")", "true", "false"},
        {R"("object": "Door", "animator": "Close")", "false", "true"},
        {R"("object": "Lamp", "material": "_Color")", "[0.6, 0.45, 0.22, 1]", "[1, 1, 1, 1]"},
        {R"("object": "Lamp", "material": "_TintColor")", "null", "[1, 1, 1, 1]"},
        {R"("object": "Lamp", "texture": "_MainTex")", "\"grass\"", "null"},
        {R"("object": "Lamp", "textureOffset": "_MainTex")", "[0.25, 0.5]", "[0, 0]"},
        {R"("object": "Rig", "position": true)", "[1, 2, 3]", "[0, 0, 0]"},
        {R"("object": "Rig/Arm", "position": true)", "[3, 2, 3]", "[1, 2, 5]"},
        {R"("object": "Rig/Arm", "localPosition": true)", "[0, 0, 1]", "[3, 2, 3]"},
        {R"("object": "Rig/Arm", "rotation": true)", "[0, 90, 0]", "[0, 0, 0]"},
        {R"("object": "Rig/Arm", "localRotation": true)", "[0, 0, 0]", "[0, 90, 0]"},
        {R"("object": "Rig", "quaternion": true)", "[0.7071068, 0, 0.7071068, 0]", "[1, 0, 0, 0]"},
        {R"("object": "Rig/Arm", "localQuaternion": true)", "[1, 0, 0, 0]", "[0.7071068, 0, 0.7071068, 0]"},
        {R"("object": "Rig", "scale": true)", "[2, 2, 2]", "[1, 1, 1]"},
        {R"("object": "Rig/Arm", "scale": true)", "[1, 1, 1]", "[2, 2, 2]"},
        {R"("object": "Rig/Arm", "lossyScale": true)", "[2, 2, 2]", "[1, 1, 1]"},
        {R"("object": "Rig/Arm", "parent": true)", "\"Rig\"", "null"},
        {R"("object": "Rig", "parent": true)", "null", "\"Rig\""},
        {R"("object": "Rig", "tag": true)", "\"Finish\"", "\"Untagged\""},
        {R"("object": "Rig", "layer": true)", "13", "0"},
        {R"("object": "Hidden", "active": true)", "false", "true"},
        {R"("object": "Hidden", "activeSelf": true)", "false", "true"},
        {R"("object": "Rig", "exists": true)", "true", "false"},
        {R"("object": "Nowhere", "exists": true)", "false", "true"},
        {R"("clock": "frameCount")", "0", "1"},
        {R"("clock": "timeScale")", "1", "0"},
        {R"("clock": "listenerVolume")", "1", "0.5"},
        {R"("component": "RemoveBody", "static": "isDie")", "true", "false"},
        {R"("component": "Store", "static": "cash")", "123", "0"},
        {R"("component": "GameManager", "static": "instance")", "null", "\"Lamp\""},
        {R"("sceneName": true)", "\"Probes\"", "\"Other\""},
        {R"("sceneIndex": true)", "-1", "0"},
        {R"("asyncLoad": true)", "null", "{}"},
        {R"("pref": "Chapters")", "2", "null"},
        {R"("pref": "cash")", "null", "5"},
        {R"("prefLog": true)",
         R"([{"frame": 0, "key": "cash", "value": 5}, {"frame": 0, "key": "cash", "value": null}, {"frame": 0, "key": "Chapters", "value": 2}])",
         R"([{"frame": 0, "key": "cash", "value": 5}, {"frame": 0, "key": "Chapters", "value": 2}])"},
        {R"("minimap": true)", R"([{"owner": "Lamp", "icon": null}])", "[]"},
        {R"("ads": true)", "2", "1"},
        {R"("urls": true)", R"(["market://details?id=x"])", "[]"},
        {R"("quit": true)", "false", "true"},
    };
    for (const auto& c : cases) {
        std::string probe = std::string("{") + c.probe;
        // Two steps with the same probe, first against the right value and then against the wrong
        // one. A probe that matched anything would give no failure, and one that matched nothing
        // would give two.
        auto result = steps("[{\"expect\": " + probe + ", \"equals\": " + c.right + "}}, {\"expect\": " + probe +
                            ", \"equals\": " + c.wrong + "}}]");
        EXPECT_FALSE(result.error) << c.probe << ": " << result.message;
        EXPECT_EQ(result.failedExpectations, 1) << c.probe << "\n" << out_.str();
        // A count of one would also fit a right value that failed and a wrong one that held, so
        // the output is searched for the second step too.
        EXPECT_NE(out_.str().find("\"step\":2"), std::string::npos) << c.probe << "\n" << out_.str();
    }
    // These outlive the engine and the fixture, so a later test in the same process would
    // otherwise start with them changed.
    RemoveBody::isDie = false;
    Store::cash = 0;
}

TEST_F(ScenarioRun, LogProbesCountLinesSinceTheStartOrAMark) {
    load();
    // Forty frames are enough for the half-second timer, which is due after about 30, to write its
    // line once. After the mark the count starts from 0 and the two Fire calls bring it to 2,
    // while the count without "since" still takes in the first line and gives 3. "contains"
    // answers with true or false, "count" with a number.
    auto result = steps(R"([
        {"frames": 40},
        {"expect": {"log": "contains timer fired", "equals": true}},
        {"expect": {"log": "count timer fired", "equals": 1}},
        {"mark": "after"},
        {"expect": {"log": "count timer fired", "since": "after", "equals": 0}},
        {"call": {"object": "Timer", "component": "SampleTimer", "operation": "Fire"}},
        {"call": {"object": "Timer", "component": "SampleTimer", "operation": "Fire"}},
        {"expect": {"log": "count timer fired", "since": "after", "equals": 2}},
        {"expect": {"log": "count timer fired", "equals": 3}},
        {"expect": {"log": "contains never written", "equals": false}}])");
    // The error flag means a step could not be carried out at all; failedExpectations counts steps
    // that ran and whose comparison did not hold. A good run needs both checks.
    EXPECT_FALSE(result.error) << result.message;
    EXPECT_EQ(result.failedExpectations, 0) << out_.str();
}

TEST_F(ScenarioRun, ComparisonsHoldOnlyWhereTheyShould) {
    struct Case {
        const char* got;
        const char* spec;
        bool holds;
    };
    // Without a tolerance a small difference still passes: 1.00005 equals 1 but 1.001 does not. A
    // tolerance applies to each number inside an array, while lengths and key sets must match
    // exactly. The bounds are inclusive, and a string such as "5" never satisfies a numeric bound.
    // Where one spec holds several comparisons, all must hold: 2.5 lies between 2 and 3 but fails
    // on "not".
    const Case cases[] = {
        {"1.00005", R"({"equals": 1})", true},
        {"1.001", R"({"equals": 1})", false},
        {"1.04", R"({"equals": 1, "tolerance": 0.05})", true},
        {"1.06", R"({"equals": 1, "tolerance": 0.05})", false},
        {"[1.04, 2]", R"({"equals": [1, 2], "tolerance": 0.05})", true},
        {"[1, 2.1]", R"({"equals": [1, 2], "tolerance": 0.05})", false},
        {"[1, 2]", R"({"equals": [1, 2, 3]})", false},
        {R"({"a": 1.00001})", R"({"equals": {"a": 1}})", true},
        {R"({"a": 1, "b": 2})", R"({"equals": {"a": 1}})", false},
        {"\"x\"", R"({"equals": "x"})", true},
        {"3", R"({"not": 4})", true},
        {"4", R"({"not": 4})", false},
        {"5", R"({"atLeast": 5})", true},
        {"4.99", R"({"atLeast": 5})", false},
        {"\"5\"", R"({"atLeast": 0})", false},
        {"5", R"({"atMost": 5})", true},
        {"5.01", R"({"atMost": 5})", false},
        {"2", R"({"between": [2, 3]})", true},
        {"3.5", R"({"between": [2, 3]})", false},
        {"2.5", R"({"atLeast": 2, "atMost": 3, "not": 2.5})", false},
    };
    // Called on the class with parsed JSON, so this test needs no scene and runs no steps.
    for (const auto& c : cases)
        EXPECT_EQ(ScenarioRunner::holds(json::parse(c.got), json::parse(c.spec)), c.holds) << c.got << " " << c.spec;
}

TEST_F(ScenarioRun, UntilStopsOnTheFrameItHoldsAndThatFrameCountsWithinTheLimit) {
    // The 0.5 s timer at 60 frames a second fires in a frame the first run finds.
    load();
    // The exact firing frame is measured, not written down, so the limits tested below follow the
    // timer. The probe straight after "until" reads the count before any further frame runs.
    auto first = steps(R"([{"until": {"object": "Timer", "component": "SampleTimer", "field": "fired", "equals": 1}, "maxFrames": 100},
                          {"probe": {"clock": "frameCount"}, "label": "fired"}])");
    ASSERT_EQ(first.failedExpectations, 0) << out_.str();
    auto line = out_.str();
    auto pos = line.find("\"value\":");
    ASSERT_NE(pos, std::string::npos) << line;
    // The offset of 8 skips the quoted key and its colon, and stoi stops at the first character
    // after the digits.
    const int frame = std::stoi(line.substr(pos + 8));
    // Half a second at 60 frames a second is 30 frames; the range leaves a few either way for
    // rounding and for the frame in which the timer starts.
    EXPECT_GT(frame, 25);
    EXPECT_LT(frame, 35);

    // If the timer fires in frame 30, a limit of 30 must succeed and a limit of 29 must time out.
    // Each pass needs a new engine, because both the frame count and the timer have to start from
    // zero.
    for (int limit : {frame, frame - 1}) {
        fresh();
        load();
        auto again = steps("[{\"until\": {\"object\": \"Timer\", \"component\": \"SampleTimer\", \"field\": \"fired\", "
                           "\"atLeast\": 1}, \"maxFrames\": " + std::to_string(limit) + "}, " +
                           R"({"expect": {"clock": "frameCount", "equals": )" + std::to_string(limit) + "}}]");
        // In the short run the single failure is the timeout itself. The frame count check after
        // it still has to hold, which shows that exactly the allowed number of frames was run and
        // no more.
        EXPECT_EQ(again.failedExpectations, limit == frame ? 0 : 1) << "limit " << limit << "\n" << out_.str();
        EXPECT_EQ(out_.str().find("untilTimedOut") != std::string::npos, limit != frame) << out_.str();
    }
}

// One script in a fixed order, where later steps build on earlier ones. The clock checks, for
// example, rely on no frame having run before them: two frames of 0.1 at half speed give 0.1 of
// game time and 0.2 unscaled.
TEST_F(ScenarioRun, StepsChangeTheGame) {
    load();
    // Arm is expected at [0, 5, 2] because its local z of 1 is doubled by Rig's scale. The crate's
    // position and rotation are in world space even though it gets a scaled parent, so it still
    // reads [4, 0, 2]. A destroyed object counts as gone at once, before the next frame. The
    // preference value is the lowest 32-bit integer. Damage on Target adds up, 12.5 and 1 making
    // 13.5, and only the hit with Player as attacker sets lastFromPlayer.
    auto result = steps(R"([
        {"set": {"object": "Lamp", "component": "Light", "field": "intensity", "value": 5}},
        {"expect": {"object": "Lamp", "component": "Light", "field": "intensity", "equals": 5}},
        {"disable": {"object": "Lamp", "component": "Light"}},
        {"expect": {"object": "Lamp", "component": "Light", "enabled": true, "equals": false}},
        {"enable": {"object": "Lamp", "component": "Light"}},
        {"expect": {"object": "Lamp", "component": "Light", "enabled": true, "equals": true}},
        {"hide": "Rig"},
        {"expect": {"object": "Rig/Arm", "active": true, "equals": false}},
        {"show": "Hidden"},
        {"expect": {"object": "Hidden", "active": true, "equals": true}},
        {"move": {"object": "Rig", "position": [0, 5, 0], "rotation": [0, 0, 0]}},
        {"expect": {"object": "Rig/Arm", "position": true, "equals": [0, 5, 2]}},
        {"timeScale": 0.5},
        {"listenerVolume": 0.25},
        {"expect": {"clock": "timeScale", "equals": 0.5}},
        {"expect": {"clock": "listenerVolume", "equals": 0.25}},
        {"frames": 2, "dt": 0.1},
        {"expect": {"clock": "time", "equals": 0.1}},
        {"expect": {"clock": "unscaledTime", "equals": 0.2}},
        {"timeScale": 1},
        {"setPref": "cash", "value": -2147483648},
        {"expect": {"pref": "cash", "equals": -2147483648}},
        {"deletePref": "cash"},
        {"expect": {"pref": "cash", "equals": null}},
        {"instantiate": "prefabs/props/crate", "position": [4, 0, 2], "rotation": [0, 90, 0], "name": "Crate2", "parent": "Rig"},
        {"expect": {"object": "Rig/Crate2", "position": true, "equals": [4, 0, 2]}},
        {"expect": {"object": "Rig/Crate2", "rotation": true, "equals": [0, 90, 0], "tolerance": 0.01}},
        {"expect": {"object": "Rig/Crate2", "material": "_Color", "equals": [0.6, 0.45, 0.22, 1]}},
        {"destroy": "Lamp"},
        {"expect": {"object": "Lamp", "exists": true, "equals": false}, "label": "going at the end of the frame"},
        {"frames": 1},
        {"expect": {"object": "Lamp", "exists": true, "equals": false}},
        {"damage": {"object": "Player", "amount": 25, "attacker": "Target", "melee": false}},
        {"expect": {"object": "Player", "component": "PlayerCharacter", "field": "hitPoints", "equals": 75}},
        {"damage": {"object": "Target", "amount": 12.5}},
        {"expect": {"object": "Target", "component": "DamageTarget", "field": "lastFromPlayer", "equals": false}},
        {"damage": {"object": "Target", "component": "DamageTarget", "amount": 1, "attacker": "Player"}},
        {"expect": {"object": "Target", "component": "DamageTarget", "field": "taken", "equals": 13.5}},
        {"expect": {"object": "Target", "component": "DamageTarget", "field": "lastFromPlayer", "equals": true}}])");
    EXPECT_FALSE(result.error) << result.message;
    EXPECT_EQ(result.failedExpectations, 0) << out_.str();
}

TEST_F(ScenarioRun, PinnedFieldsAreWrittenAtTheStartOfEachFrameUntilLetGo) {
    load();
    // Pinning writes nothing by itself, so the intensity is still 2 until a frame runs. The first
    // frame writes 7. The value 1 set after it is overwritten in the second and third frames,
    // which use up the pin, and the 1 set after those survives the fourth.
    auto result = steps(R"([
        {"pin": {"object": "Lamp", "component": "Light", "field": "intensity", "value": 7}, "frames": 3},
        {"expect": {"object": "Lamp", "component": "Light", "field": "intensity", "equals": 2}, "label": "not before a frame"},
        {"frames": 1},
        {"expect": {"object": "Lamp", "component": "Light", "field": "intensity", "equals": 7}},
        {"set": {"object": "Lamp", "component": "Light", "field": "intensity", "value": 1}},
        {"frames": 2},
        {"expect": {"object": "Lamp", "component": "Light", "field": "intensity", "equals": 7}, "label": "held for 3 frames"},
        {"set": {"object": "Lamp", "component": "Light", "field": "intensity", "value": 1}},
        {"frames": 1},
        {"expect": {"object": "Lamp", "component": "Light", "field": "intensity", "equals": 1}, "label": "let go"}])");
    EXPECT_FALSE(result.error) << result.message;
    EXPECT_EQ(result.failedExpectations, 0) << out_.str();
}

TEST_F(ScenarioRun, LookTurnsByDegreesAndOntoAnObject) {
    load();
    // "look" adds to the current angles, while "lookAt" sets them outright, so the earlier 30
    // degrees do not show in the later results. The yaw turns the Player object and the pitch is
    // kept in inputY, positive being upwards. Rig at [1, 2, 3] gives a yaw of atan(1/3), or
    // 18.4349 degrees. Its pitch of 7.2091 fits a rise of 0.4 over a level distance of 3.1623, so
    // aim is taken from a height of 1.6 and not from the ground.
    auto result = steps(R"([
        {"frames": 1},
        {"look": [30, -10]},
        {"expect": {"object": "Player", "rotation": true, "equals": [0, 30, 0], "tolerance": 0.001}},
        {"expect": {"object": "Player", "component": "LookController", "field": "inputY", "equals": -10}},
        {"lookAt": "Rig"},
        {"expect": {"object": "Player", "rotation": true, "equals": [0, 18.4349, 0], "tolerance": 0.001}},
        {"expect": {"object": "Player", "component": "LookController", "field": "inputY", "equals": 7.2091, "tolerance": 0.001}},
        {"lookAt": "Target"},
        {"expect": {"object": "Player", "rotation": true, "equals": [0, 0, 0], "tolerance": 0.001}},
        {"expect": {"object": "Player", "component": "LookController", "field": "inputY", "equals": -9.0903, "tolerance": 0.001}},
        {"frames": 1},
        {"expect": {"object": "Player", "rotation": true, "equals": [0, 0, 0], "tolerance": 0.001}, "label": "one frame only"}])");
    EXPECT_FALSE(result.error) << result.message;
    EXPECT_EQ(result.failedExpectations, 0) << out_.str();
}

TEST_F(ScenarioRun, ScenesLoadByFileOrMappedIndexAtOnceOrStepByStep) {
    // This scenario names its own first scene, so load() is not called. The "scenes" map ties
    // build indices to files, and a scene loaded through it reports that index, where one loaded
    // straight from a file reports -1. During the async load the progress goes 0, 0.1, 0.8, 1 over
    // three frames, and the old scene stays current until the load is done. The text is joined
    // from pieces because the fixture path is only known at run time.
    auto result = run("{\"scenes\": {\"0\": \"" + kFixtures + "probes.json\", \"5\": \"" + kFixtures + "other.json\"}, "
                      R"("scene": 0, "steps": [
        {"expect": {"sceneName": true, "equals": "Probes"}},
        {"expect": {"sceneIndex": true, "equals": 0}},
        {"loadScene": 5, "async": true},
        {"expect": {"asyncLoad": true, "equals": {"progress": 0, "isDone": false, "failed": false}}},
        {"frames": 1},
        {"expect": {"asyncLoad": true, "equals": {"progress": 0.1, "isDone": false, "failed": false}}},
        {"frames": 1},
        {"expect": {"asyncLoad": true, "equals": {"progress": 0.8, "isDone": false, "failed": false}}},
        {"expect": {"sceneName": true, "equals": "Probes"}},
        {"frames": 1},
        {"expect": {"asyncLoad": true, "equals": {"progress": 1, "isDone": true, "failed": false}}},
        {"expect": {"sceneName": true, "equals": "Other"}},
        {"expect": {"sceneIndex": true, "equals": 5}},
        {"loadScene": ")" + kFixtures + R"(probes.json"},
        {"frames": 1},
        {"expect": {"sceneName": true, "equals": "Probes"}},
        {"expect": {"object": "Rig", "exists": true, "equals": true}}]})");
    EXPECT_FALSE(result.error) << result.message;
    EXPECT_EQ(result.failedExpectations, 0) << out_.str();
}

TEST_F(ScenarioRun, AStepThatCannotRunNamesTheFileAndTheStep) {
    load();
    struct Case {
        const char* steps;
        const char* message;
    };
    // Steps are numbered from 1, so the bad "set" after a good "frames" is step 2. An entry that
    // ends after the step name, as for the field "brightness", leaves the wording of the reason
    // open.
    const Case cases[] = {
        {R"([{"frames": 1}, {"set": {"object": "Nope", "component": "Light", "field": "intensity", "value": 1}}])",
         "t.json: step 2 (set): no object at path 'Nope'"},
        {R"([{"expect": {"object": "Lamp", "component": "Camera", "enabled": true, "equals": true}}])",
         "t.json: step 1 (expect): object 'Lamp' has no component 'Camera'"},
        {R"([{"probe": {"object": "Lamp", "component": "Light", "field": "brightness"}}])", "t.json: step 1 (probe): "},
        {R"([{"probe": {"object": "Lamp", "component": "Light", "playing": true}}])",
         "t.json: step 1 (probe): a 'Light' neither plays nor stops"},
        {R"([{"damage": {"object": "Rig", "amount": 1}}])", "t.json: step 1 (damage): object 'Rig' has no damage receiver"},
        {R"([{"instantiate": "prefabs/nothing"}])", "t.json: step 1 (instantiate): prefab 'prefabs/nothing' could not be instantiated"},
        {R"([{"probe": {"log": "count x", "since": "never"}}])", "t.json: step 1 (probe): no mark 'never'"},
        {R"([{"click": "Lamp"}])", "t.json: step 1 (click): no button at 'Lamp'"},
        {R"([{"loadScene": 99, "async": true}])", "t.json: step 1 (loadScene): no scene with build index 99"},
    };
    // All the cases share the one loaded scene, so a step that stops with an error must leave the
    // engine fit for the next run.
    for (const auto& c : cases) {
        auto result = steps(c.steps);
        EXPECT_TRUE(result.error) << c.steps;
        // rfind with position 0 can only match at the very start, which makes this a prefix test:
        // the message may go on after the expected text but may not have anything before it.
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << c.steps << "\n  gave: " << result.message;
    }
}

} // namespace
} // namespace sf
