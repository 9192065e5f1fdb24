// Scenario files are checked whole before anything runs: each fault gives one message
// naming the file and the place, never an exception or a crash.
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/scenario_parse.hpp"

namespace sf {
namespace {

TEST(ScenarioParse, ReadsEveryPartOfAGoodFile) {
    // The numbers sit at the edges of their types. The seed is 2^64 - 1, which a signed 64-bit
    // integer cannot hold and a double would round, and the two preferences are the smallest and
    // largest 32-bit integers.
    auto p = parseScenario("good.json", R"({"seed": 18446744073709551615, "dt": 0.02,
        "prefs": {"cash": -2147483648, "Chapters": 2147483647}, "scenes": {"2": "scenes/x.json"}, "scene": 2,
        "steps": [{"frames": 3}, {"hold": "Use", "frames": 2}, {"comment": "note"},
                  {"expect": {"object": "A", "component": "B", "field": "c", "equals": [1, 2], "tolerance": 0.1}}]})");
    // Nothing below may run without a scenario, since the reference on the next line is taken
    // through the optional.
    ASSERT_TRUE(p.scenario) << p.error;
    const Scenario& s = *p.scenario;
    EXPECT_EQ(s.seed, 18446744073709551615ull);
    EXPECT_FLOAT_EQ(s.dt, 0.02f);
    // The sizes are asserted before the elements are read, as indexing past the end of a vector is
    // undefined.
    ASSERT_EQ(s.prefs.size(), 2u);
    // The file lists "cash" first, yet "Chapters" comes out first: the preferences arrive sorted
    // by key in byte order, where capitals precede small letters.
    EXPECT_EQ(s.prefs[0], (std::pair<std::string, std::int32_t>{"Chapters", INT32_MAX}));
    EXPECT_EQ(s.prefs[1], (std::pair<std::string, std::int32_t>{"cash", INT32_MIN}));
    ASSERT_EQ(s.scenes.size(), 1u);
    // JSON keys are strings, so the key "2" has to be turned into the build index 2.
    EXPECT_EQ(s.scenes[0], (std::pair<int, std::string>{2, "scenes/x.json"}));
    EXPECT_EQ(s.scene, 2);
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_EQ(s.steps[0].kind, "frames");
    // This step has both "hold" and "frames". Here "frames" only says how long, so the kind is
    // "hold"; alone, as in the first step, it is the action itself.
    EXPECT_EQ(s.steps[1].kind, "hold");
    EXPECT_EQ(s.steps[2].kind, "comment");
    EXPECT_EQ(s.steps[3].kind, "expect");
    // Steps are counted from 1 in messages, so index 3 is named step 4.
    EXPECT_EQ(s.steps[3].where(), "step 4 (expect)");
}

// Each text holds a fault at a known place, and the expected message names that place: the key,
// the step's number and, once known, its kind. The second of two "frames" steps, with -1, must
// give "step 2 (frames)".
TEST(ScenarioParse, RefusesFaultyFilesWithTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Some integer cases lie just past a limit: 2147483648 is one above the largest 32-bit value
    // and -2147483649 one below the smallest. 4294967296 is 2^32, which would turn into 0 if it
    // were cut to 32 bits instead of refused. For 1e400, too large for a double, only the file
    // name is expected, so the wording after it is left open. The misspelt "equal" must be
    // reported as an unknown key, not as an "expect" that compares nothing, so the order of those
    // two checks matters.
    const Case cases[] = {
        {"[1, 2]", "f.json: a scenario must be a JSON object"},
        {"\"steps\"", "f.json: a scenario must be a JSON object"},
        {"{\"seed\": \"7\"}", "f.json: \"seed\" must be a whole number from 0 up"},
        {"{\"seed\": -1}", "f.json: \"seed\" must be a whole number from 0 up"},
        {"{\"seed\": 1.5}", "f.json: \"seed\" must be a whole number from 0 up"},
        {"{\"seed\": 1e400}", "f.json: "},
        {"{\"dt\": 0}", "f.json: \"dt\" must be a number above 0"},
        {"{\"prefs\": {\"cash\": 2147483648}}", "f.json: preference \"cash\" must be an integer from -2147483648 to 2147483647"},
        {"{\"prefs\": {\"cash\": -2147483649}}", "f.json: preference \"cash\" must be an integer"},
        {"{\"prefs\": {\"cash\": 1.5}}", "f.json: preference \"cash\" must be an integer"},
        {"{\"prefs\": [1]}", "f.json: \"prefs\" must be an object"},
        {"{\"scene\": 1, \"sceneFile\": \"x\"}", "f.json: a scenario has \"scene\" or \"sceneFile\", not both"},
        {"{\"scenes\": {\"two\": \"x\"}}", "f.json: \"scenes\" key \"two\" is not a build index"},
        {"{\"scenes\": {\"2\": 5}}", "f.json: \"scenes\" entry \"2\" must name a scene file"},
        {"{\"stepz\": []}", "f.json: unknown key \"stepz\" in \"the scenario\""},
        {"{\"steps\": {}}", "f.json: \"steps\" must be a list"},
        {"{\"steps\": [5]}", "f.json: step 1: a step must be an object"},
        {"{\"steps\": [{}]}", "f.json: step 1: a step needs an action"},
        {"{\"steps\": [{\"frames\": 1}, {\"frames\": -1}]}", "f.json: step 2 (frames): \"frames\" must be a whole number from 0 up"},
        {"{\"steps\": [{\"frames\": 1, \"dt\": []}]}", "step 1 (frames): \"dt\" must be a number from 0 up or a non-empty list"},
        {"{\"steps\": [{\"press\": \"Use\", \"release\": \"Use\"}]}", "step 1: a step does one thing, but this one has both \"press\" and \"release\""},
        {"{\"steps\": [{\"probe\": {\"field\": \"x\", \"component\": \"C\"}}]}", "step 1 (probe): \"object\" is missing in \"probe\""},
        {"{\"steps\": [{\"expect\": {\"active\": true, \"equals\": true}}]}", "step 1 (expect): \"object\" is missing in \"expect\""},
        {"{\"steps\": [{\"expect\": {\"object\": 7, \"active\": true, \"equals\": true}}]}", "step 1 (expect): \"object\" in \"expect\" must be a string"},
        {"{\"steps\": [{\"expect\": {\"object\": \"A\", \"field\": \"x\", \"equals\": 1}}]}", "step 1 (expect): \"component\" is missing in \"expect\""},
        {"{\"steps\": [{\"expect\": {\"object\": \"A\", \"active\": true}}]}", "step 1 (expect): \"expect\" compares nothing"},
        {"{\"steps\": [{\"expect\": {\"object\": \"A\", \"active\": true, \"equal\": 1}}]}", "step 1 (expect): unknown key \"equal\" in \"expect\""},
        {"{\"steps\": [{\"expect\": {\"pref\": \"a\", \"between\": [1]}}]}", "step 1 (expect): \"between\" in \"expect\" must be a list of 2 numbers"},
        {"{\"steps\": [{\"expect\": {\"clock\": \"sundial\", \"equals\": 1}}]}", "step 1 (expect): unknown clock \"sundial\""},
        {"{\"steps\": [{\"probe\": {\"log\": \"has x\"}}]}", "step 1 (probe): \"log\" in \"probe\" must be \"contains TEXT\" or \"count TEXT\""},
        {"{\"steps\": [{\"probe\": {\"pref\": \"a\", \"time\": true}}]}", "step 1 (probe): \"probe\" reads both"},
        {"{\"steps\": [{\"set\": {\"object\": \"A\", \"component\": \"B\", \"field\": \"c\"}}]}", "step 1 (set): \"value\" is missing in \"set\""},
        {"{\"steps\": [{\"set\": [1]}]}", "step 1 (set): \"set\" must be an object"},
        {"{\"steps\": [{\"pin\": {\"object\": \"A\", \"component\": \"B\", \"field\": \"c\", \"value\": 1}}]}", "step 1 (pin): \"frames\" is missing"},
        {"{\"steps\": [{\"call\": {\"object\": \"A\", \"component\": \"B\"}}]}", "step 1 (call): \"operation\" is missing in \"call\""},
        {"{\"steps\": [{\"move\": {\"object\": \"A\", \"position\": [1, 2]}}]}", "step 1 (move): \"position\" in \"move\" must be a list of 3 numbers"},
        {"{\"steps\": [{\"move\": {\"object\": \"A\"}}]}", "step 1 (move): \"move\" needs \"position\" or \"rotation\""},
        {"{\"steps\": [{\"gui\": [1]}]}", "step 1 (gui): \"gui\" must be a list of 2 numbers"},
        {"{\"steps\": [{\"axis\": \"MoveX\"}]}", "step 1 (axis): \"value\" is missing"},
        {"{\"steps\": [{\"timeScale\": -1}]}", "step 1 (timeScale): \"timeScale\" must be from 0 to 100"},
        {"{\"steps\": [{\"setPref\": \"cash\", \"value\": 4294967296}]}", "step 1 (setPref): \"value\" must be an integer from -2147483648 to 2147483647"},
        {"{\"steps\": [{\"damage\": {\"object\": \"Player\"}}]}", "step 1 (damage): \"amount\" is missing in \"damage\""},
        {"{\"steps\": [{\"loadScene\": \"x.json\", \"async\": true}]}", "step 1 (loadScene): an asynchronous \"loadScene\" takes a build index"},
        {"{\"steps\": [{\"click\": \"B\", \"frames\": 2}]}", "step 1 (click): unknown key \"frames\" for a \"click\" step"},
        {"{\"steps\": [{\"until\": {\"sceneIndex\": true, \"equals\": 2}, \"maxFrames\": 1.5}]}", "step 1 (until): \"maxFrames\" must be a whole number from 0 up"},
        {"{\"steps\": [", "f.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        // Every case is parsed under the name "f.json", which is why the messages that begin with
        // a file name begin with that one.
        auto p = parseScenario("f.json", c.text);
        EXPECT_FALSE(p.scenario) << c.text;
        // The message is looked for anywhere in the error, so a case may give just a part of it,
        // such as the text from "step 1" on without the file name. A failure prints both the input
        // and the error it gave.
        EXPECT_NE(p.error.find(c.message), std::string::npos) << c.text << "\n  gave: " << p.error;
    }
}

// A parser or a check that calls itself once per level could run out of stack on such a text,
// which would end the whole test program instead of failing one test. The second half shows that
// the limit does not refuse a file that just reaches it.
TEST(ScenarioParse, DeepNestingIsRefusedWithoutWalkingIt) {
    // A step holding a value nested a million lists deep: refused by depth while parsing.
    const size_t depth = 1000000;
    // The text stops where the value belongs, with four levels open: the scenario object, the list
    // of steps, the step and its "set" object. The closing "}}]}" added later ends them in reverse
    // order.
    std::string text = R"({"steps": [{"set": {"object": "A", "component": "B", "field": "c", "value": )";
    text.append(depth, '[');
    // As many closing brackets as opening ones keep the JSON well formed, so depth is the only
    // thing left to refuse.
    text.append(depth, ']');
    text += "}}]}";
    auto p = parseScenario("deep.json", text);
    EXPECT_FALSE(p.scenario);
    // The whole message is compared here, unlike in the table above, so a change of the limit or
    // of the wording shows up.
    EXPECT_EQ(p.error, "deep.json: nested deeper than 64 levels");

    // Nesting up to the limit is fine.
    std::string fine = R"({"steps": [{"set": {"object": "A", "component": "B", "field": "c", "value": )";
    // The four levels around the value count towards the limit, hence the 4 taken off. With a
    // limit of 64 that leaves 60 lists, and the innermost one lies at level 64 exactly.
    fine.append(kScenarioMaxDepth - 4, '[');
    fine.append(kScenarioMaxDepth - 4, ']');
    fine += "}}]}";
    // The second parse runs only if the check fails, to print the reason.
    EXPECT_TRUE(parseScenario("fine.json", fine).scenario) << parseScenario("fine.json", fine).error;
}

} // namespace
} // namespace sf
