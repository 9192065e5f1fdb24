/*
 * Loads scenes from JSON text and checks both what they build and how faulty ones are refused.
 * Loading and activating are two steps: loadSceneFile only prepares a pending scene, and the
 * objects can be looked up in engine.scene() after activatePendingScene. The asynchronous load
 * takes the same files but moves forward inside engine.frame, so its tests step frames until the
 * operation is done or has failed. The fixture registers the component types first, because scene
 * files refer to them by name.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/ui.hpp"
#include "recorder.hpp"

using namespace sf;

namespace {

// A component whose code uses `target`, every entry of `list` and, in Show, `label`
// without checking them.
class Needy : public Component {
    SF_COMPONENT(Needy)
public:
    GameObject* target = nullptr;
    std::vector<GameObject*> list;
    Text* label = nullptr;
    GameObject* spare = nullptr;
    // Show also reads target, but only label is listed under needs, since target is already a
    // required field and is checked when the scene loads.
    void Show() { label->text = target->name; }
    static void describe(TypeBuilder<Needy>& t) {
        // On a list, required means that no entry may be null. A list that is left out is
        // accepted, as the button_needs case relies on.
        t.field("target", &Needy::target).required()
            .field("list", &Needy::list).required()
            .field("label", &Needy::label)
            .field("spare", &Needy::spare)
            .op("Show", &Needy::Show).needs({"label"});
    }
};

class SceneFiles : public ::testing::Test {
protected:
    // The registry is global and this runs before every test, so the same types are added again
    // and again and add has to accept a repeat.
    void SetUp() override {
        test::registerTestComponents();
        ComponentRegistry::global().add<Needy>();
    }
    std::string fixture(const char* name) { return std::string(SF_CORE_FIXTURES) + "/" + name; }
    // Writes a scene file from text and returns its path.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = ::testing::TempDir() + name;
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and a load that follows reads all of it. An existing file of that name is replaced.
        std::ofstream(path) << text;
        return path;
    }
    Engine engine{EngineOptions{1, SF_CORE_FIXTURES, true}};
};

TEST_F(SceneFiles, FieldsReferencesPrefabsAndButtonsResolve) {
    ASSERT_TRUE(engine.loadSceneFile(fixture("hud.json")));
    engine.activatePendingScene();
    Scene& s = engine.scene();
    auto* label = s.find("Canvas/Label")->getComponent<Text>();
    EXPECT_EQ(label->text, "Press Use Button\nto Collect");
    auto* door = s.find("Door");
    ASSERT_NE(door, nullptr);
    // The prefab's own reference points into the instance.
    auto* rec = door->getComponent<test::Recorder>();
    // The value given on the instance in the scene wins over the one in the prefab.
    EXPECT_EQ(rec->label, "door-overridden");
    auto* icon = s.find("Canvas/Icon")->getComponent<Image>();
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite->name, "icons/weapon3");
    EXPECT_FLOAT_EQ(icon->fillAmount(), 1.0f); // authored 1.5 is kept within 0..1
    auto* button = s.find("Canvas/Button")->getComponent<Button>();
    ASSERT_EQ(button->onClick.size(), 1u);
    EXPECT_EQ(button->onClick[0].target, s.find("Canvas/Label"));
    EXPECT_TRUE(button->click());
    // onClick holds one entry and Ping adds only 1, so the 3 comes from a single PingWith call
    // that was given 3 as its argument.
    EXPECT_EQ(s.find("Canvas/Label")->getComponent<test::Recorder>()->pings, 3);
    // A button that is not interactable returns false from click, which is how a caller learns
    // that nothing was run.
    button->interactable = false;
    EXPECT_FALSE(button->click());
    auto* frame = door->findChild("Frame")->getComponent<Button>();
    EXPECT_EQ(frame->onClick[0].target, door); // "." is the prefab instance
    frame->click();
    // The click on the child reached the recorder on the instance's root, and reached it once.
    EXPECT_EQ(rec->pings, 1);
    EXPECT_EQ(readField(*rec, "label"), "door-overridden");
}

// What a prefab instance's "materials" map draws: each case places prefabs and names the
// material every listed renderer ends up with.
struct MaterialMapCase {
    // Serves as the file name and as the test name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::string objects;
    std::vector<std::pair<const char*, const char*>> drawn;  // object path, material
};

// Inherits the engine, the registration and the file helper from SceneFiles and adds only the
// parameter.
class MaterialMaps : public SceneFiles, public ::testing::WithParamInterface<MaterialMapCase> {};

TEST_P(MaterialMaps, SwapTheInstancesMaterialsAndLeaveThePrefabAlone) {
    // A case holds just the entries of the "objects" list; the rest of the scene document is put
    // around them here.
    const std::string path = write(std::string(GetParam().name) + ".json", R"({"objects": [)" + GetParam().objects + "]}");
    ASSERT_TRUE(engine.loadSceneFile(path));
    engine.activatePendingScene();
    for (const auto& [objectPath, material] : GetParam().drawn) {
        const GameObject* o = engine.scene().find(objectPath);
        ASSERT_NE(o, nullptr) << objectPath;
        const Renderer* r = o->getComponent<Renderer>();
        // Checked with ASSERT because the next line goes through both pointers; a wrong path or a
        // missing material then ends the case instead of crashing the run.
        ASSERT_TRUE(r && r->sharedMaterial) << objectPath;
        EXPECT_EQ(r->sharedMaterial->name, material) << objectPath;
    }
}

// In "nested", blue_hut's own map has already turned the red wall blue, so the outer map names
// blue, not red: the wall goes red, blue, green. In "exchange" each renderer is looked up once by
// the material it had before; applying the entries in turn would take the wall from red to blue
// and straight back to red.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialMaps,
    ::testing::Values(
        // Every renderer drawn with the named material changes, at any depth; another
        // instance of the same prefab keeps the prefab's own.
        MaterialMapCase{"swap",
                        R"({"prefab": "prefabs/hut", "name": "A", "materials": {"materials/red": "materials/green"}},
                           {"prefab": "prefabs/hut", "name": "B"})",
                        {{"A/Wall", "materials/green"}, {"A/Roof", "materials/blue"}, {"A/Roof/Chimney", "materials/green"},
                         {"B/Wall", "materials/red"}, {"B/Roof", "materials/blue"}, {"B/Roof/Chimney", "materials/red"}}},
        // A prefab's own map applies inside it; the outer instance's map comes after it and
        // names the materials that prefab draws with.
        MaterialMapCase{"nested",
                        R"({"prefab": "prefabs/blue_hut", "name": "Plain"},
                           {"prefab": "prefabs/blue_hut", "name": "Green", "materials": {"materials/blue": "materials/green"}})",
                        {{"Plain/Hut/Wall", "materials/blue"}, {"Plain/Hut/Roof", "materials/blue"},
                         {"Green/Hut/Wall", "materials/green"}, {"Green/Hut/Roof/Chimney", "materials/green"}}},
        // Two entries swap with each other rather than one after the other.
        MaterialMapCase{"exchange",
                        R"({"prefab": "prefabs/hut", "name": "A", "materials": {"materials/red": "materials/blue", "materials/blue": "materials/red"}})",
                        {{"A/Wall", "materials/blue"}, {"A/Roof", "materials/red"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadScene {
    // Also the name of the file written to the temporary folder. The part before the dot becomes
    // the test name, so "syntax.json" runs as "syntax", and that part has to be unique.
    const char* name;
    std::string text;
    // Names the place from the outside in, such as object 'P/A', then component, then field. For
    // the two names of 5000 letters it holds only their beginning, so those cases pass however
    // much of the name the message prints.
    const char* expected; // part of the message
};

// `depth` objects, each the only child of the one before.
std::string nestedChildren(int depth) {
    std::string text = R"({"objects": [)";
    // Each object opens two levels of JSON, itself and its "children" list, on top of two for the
    // root and "objects". With 120 objects that makes 242 levels, under the parser's limit of 256
    // but over the limit of 100 nested objects, so each limit is met by a case of its own.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// Every case goes through the same checks, so a new fault needs only a new entry in the list
// below.
class SceneErrors : public SceneFiles, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrors, AreRefusedWithFileObjectComponentAndField) {
    std::string path = write(GetParam().name, GetParam().text);
    // Starts after the file is written and before the load, so the lines counted below come from
    // the load alone.
    ScopedLogCapture logs;
    EXPECT_FALSE(engine.loadSceneFile(path));
    EXPECT_FALSE(engine.hasPendingScene()); // nothing half-loaded
    // One fault gives exactly one line. The ASSERT also guards the indexing in the checks that
    // follow.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].find(path), std::string::npos) << logs.lines()[0];
    EXPECT_NE(logs.lines()[0].find(GetParam().expected), std::string::npos) << logs.lines()[0];
}

// The number cases fail at different stages. 1e400 does not fit a double, so the parser itself
// refuses it; 1e300 is a valid double but far above the largest float, about 3.4e38, so it is
// refused only when "scale" is read. In button_needs the fault is reported on the button in B,
// although the unset field belongs to the component on A, because only the button's use of Show
// makes label necessary.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneErrors,
    ::testing::Values(
        BadScene{"syntax.json", R"({"objects": [ {"name": "A",, } ]})", "not valid JSON"},
        BadScene{"type.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                 "object 'A': unknown component type 'Nope'"},
        BadScene{"field.json", R"({"objects": [{"name": "A", "components": [{"type": "Text", "txt": "x"}]}]})",
                 "object 'A': component 'Text': field 'txt': no such field"},
        BadScene{"value.json",
                 R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}]}]})",
                 "object 'P/A': component 'Text': field 'fontSize': expected an integer"},
        BadScene{"ref.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "Nowhere", "component": "Recorder", "operation": "Ping"}]}]}]})",
                 "field 'onClick': element 0: no object at path 'Nowhere'"},
        BadScene{"key.json", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "unknown key \"positon\""},
        BadScene{"list_root.json", R"([{"name": "A"}])", "a scene file must be a JSON object"},
        BadScene{"number_root.json", "7", "a scene file must be a JSON object"},
        BadScene{"name_type.json", R"({"name": ["Level"], "objects": []})", "\"name\" must be a string"},
        BadScene{"overflow.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "number overflow"},
        BadScene{"float_range.json", R"({"objects": [{"name": "A", "scale": [1, 1e300, 1]}]})",
                 "\"scale\": number out of range in the list"},
        BadScene{"overflow_int.json", R"({"objects": [{"name": "A", "layer": 123456789012345678901234567890}]})",
                 "\"layer\""},
        BadScene{"long_prefab.json", R"({"objects": [{"prefab": "prefabs/)" + std::string(5000, 'p') + R"("}]})",
                 "no prefab named 'prefabs/ppp"},
        BadScene{"long_material.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Renderer", "material": "materials/)" +
                     std::string(5000, 'm') + R"("}]}]})",
                 "object 'A': component 'Renderer': field 'material': no asset named 'materials/mmm"},
        BadScene{"deep_json.json", nestedChildren(100000), "nested more than 256 levels deep"},
        BadScene{"deep_objects.json", nestedChildren(120), "objects nested more than 100 levels deep"},
        BadScene{"required_unset.json", R"({"objects": [{"name": "A", "components": [{"type": "Needy"}]}]})",
                 "object 'A': component 'Needy': field 'target': a required reference is not set"},
        BadScene{"required_null.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": null, "list": []}]}]})",
                 "object 'A': component 'Needy': field 'target': a required reference is not set"},
        BadScene{"required_list.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": "A", "list": ["A", null]}]}]})",
                 "object 'A': component 'Needy': field 'list': a required reference is not set"},
        BadScene{"button_needs.json",
                 R"({"objects": [{"name": "A", "components": [{"type": "Needy", "target": "A"}]},
                                 {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Needy", "operation": "Show"}]}]}]})",
                 "object 'B': component 'Button': field 'onClick': operation 'Show' of 'Needy' on 'A' needs field 'label'"},
        BadScene{"material_unused.json",
                 R"({"objects": [{"prefab": "prefabs/hut", "name": "H", "materials": {"materials/green": "materials/red"}}]})",
                 "object 'H': \"materials\": nothing in the prefab is drawn with 'materials/green'"},
        BadScene{"material_missing.json",
                 R"({"objects": [{"prefab": "prefabs/hut", "name": "H", "materials": {"materials/red": "materials/nope"}}]})",
                 "object 'H': \"materials\": no material named 'materials/nope'"},
        BadScene{"material_no_prefab.json",
                 R"({"objects": [{"name": "H", "materials": {"materials/red": "materials/blue"}}]})",
                 "object 'H': \"materials\" belongs on a prefab instance"},
        BadScene{"prefab_cycle.json", R"({"objects": [{"prefab": "prefabs/loop", "name": "L"}]})",
                 "prefab 'prefabs/loop' includes itself (prefabs/loop -> prefabs/loop)"}),
    [](const auto& info) { return std::string(info.param.name).substr(0, std::string(info.param.name).find('.')); });

TEST_F(SceneFiles, RequiredReferencesThatAreSetLoadAndOptionalOnesMayStayNull) {
    // "label": "A" names an object, and the field receives the Text found on that object. "spare"
    // is given as null to show that an optional reference accepts it.
    std::string path = write("needy.json", R"({"objects": [{"name": "A", "components": [{"type": "Text"},
        {"type": "Needy", "target": "A", "list": ["A"], "label": "A", "spare": null}]},
        {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "Needy", "operation": "Show"}]}]}]})");
    ASSERT_TRUE(engine.loadSceneFile(path));
    engine.activatePendingScene();
    EXPECT_TRUE(engine.scene().find("B")->getComponent<Button>()->click());
    // Show copied the target's name into the text, so both references point where the file says.
    EXPECT_EQ(engine.scene().find("A")->getComponent<Text>()->text, "A");
    // A call that would reach an unset reference is refused instead of made.
    engine.scene().find("A")->getComponent<Needy>()->label = nullptr;
    // The needs list is checked again at the time of the call: the operation throws before Show
    // runs, where label would be followed as a null pointer.
    EXPECT_THROW(callOperation(*engine.scene().find("A")->getComponent<Needy>(), "Show", nullptr), FieldError);
}

TEST_F(SceneFiles, AsyncLoadRefusesRootsThatAreNotObjectsAndNamesThatAreNotStrings) {
    // The first text has a list as its root; the second has a proper root but a number for its
    // name.
    for (const char* text : {"[1, 2]", R"({"name": 3, "objects": []})"}) {
        // The second pass writes over the file and registers index 6 again, so the same index then
        // stands for the other text.
        engine.registerScene(6, write("async_bad.json", text));
        engine.sceneFile(6); // reads the scene index (absent here) before the capture
        ScopedLogCapture logs;
        auto op = engine.loadSceneAsync(6);
        // The load is worked on during frames, so the error shows up after some of them; five is
        // the most it may take.
        for (int i = 0; i < 5 && !op->failed; ++i) engine.frame(1.0f / 60.0f);
        EXPECT_TRUE(op->failed) << text;
        // A failed load never counts as done, so code that waits for isDone alone would wait
        // forever.
        EXPECT_FALSE(op->isDone) << text;
        ASSERT_EQ(logs.lines().size(), 1u) << text;
        EXPECT_NE(logs.lines()[0].find("async_bad.json"), std::string::npos) << logs.lines()[0];
    }
}

TEST_F(SceneFiles, AsyncLoadReportsProgressUpToPointNineThenReplacesTheScene) {
    engine.registerScene(5, fixture("hud.json"));
    // Put into the current scene so that its absence afterwards shows that the scene was replaced,
    // not added to.
    engine.createObject("Old");
    auto op = engine.loadSceneAsync(5);
    std::vector<float> seen;
    for (int i = 0; i < 20 && !op->isDone; ++i) {
        engine.frame(1.0f / 60.0f);
        // Recorded after each frame, so the last entry belongs to the frame in which the load
        // finished.
        seen.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(engine.scene().find("Old"), nullptr);
    EXPECT_NE(engine.scene().find("Canvas/Label"), nullptr);
    // With fewer than two entries the loop below would compare nothing and still pass.
    ASSERT_GE(seen.size(), 2u);
    // Stops before the last entry, the only one allowed above 0.9, and checks on the way that
    // progress never goes back.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_LE(seen[i], 0.9f);
        EXPECT_LE(seen[i], seen[i + 1]);
    }
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    // It needs no game time: it finishes at time scale 0 too.
    engine.time().timeScale = 0;
    auto again = engine.loadSceneAsync(5);
    // Same limit of twenty frames as before, now with game time standing still.
    for (int i = 0; i < 20 && !again->isDone; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(again->isDone);
}

} // namespace
