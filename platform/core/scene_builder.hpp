#pragma once
// Builds scene objects from scene and prefab files (JSON).
//
// A scene file:
//   { "objects": [ {
//       "name": "Player", "tag": "Player", "layer": 0, "active": true,
//       "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [ { "type": "PlayerCharacter", "hitPoints": 100 } ],
//       "children": [ ... ] },
//     { "prefab": "prefabs/door", "name": "Door1", "position": [4, 0, 2],
//       "components": [ { "type": "DoorTrigger" } ] } ] }
// Field values follow the field's type (see fields.hpp). References to objects are
// slash paths from the scene's roots ("Canvas/HUD/Ammo"); inside a prefab, "." is the
// prefab instance's root and "./Child" a path below it. Components listed on a prefab
// instance change the fields of the prefab's component of that type, or add one.
// A prefab instance's "materials" map swaps materials below it at build time:
//   { "prefab": "prefabs/props/house", "materials": { "materials/brick": "materials/adobe" } }
// draws every renderer of the instance (its children and their prefabs included) that the
// prefab draws with the first material with the second. An outer instance's map is applied
// after the maps of the instances inside it; a name nothing below the instance draws with,
// or a material that does not exist, refuses the scene.
//
// Any fault (bad JSON, unknown component or field, a value of the wrong type, a
// reference to nothing, a required reference left unset or null) stops the build with a SceneError naming the file, the object,
// the component and the field; nothing of a failed build ever runs.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/asset.hpp"
#include "platform/core/json_tree.hpp"
#include "platform/core/scene.hpp"

namespace sf {

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A prefab asset: an object tree kept as its parsed file.
class Prefab : public Asset {
public:
    JsonTree spec;
    std::string file;
};

// Deepest nesting of lists and objects a content file may have.
inline constexpr int kMaxJsonDepth = 256;
// Deepest chain of objects a scene may build, counting through prefab instances.
inline constexpr int kMaxObjectDepth = 100;

// Parses JSON text; throws SceneError naming `source` (bad syntax, a number out of
// range, nesting deeper than kMaxJsonDepth).
nlohmann::json parseJsonText(std::string_view text, const std::string& source);
// Reads and parses a JSON file; throws SceneError naming the file.
nlohmann::json readJsonFile(const std::string& path);
// The same into a flat tree (scene and prefab files: no heap block per value).
JsonTree parseJsonTree(std::string_view text, const std::string& source);
JsonTree readJsonTree(const std::string& path);
// The scene's "name", or `file` when it has none; throws SceneError when the file is
// not a JSON object or its name is not a string.
std::string sceneNameOf(const nlohmann::json& sceneJson, const std::string& file);
std::string sceneNameOf(const JsonTree& sceneJson, const std::string& file);

class SceneBuilder {
public:
    // Builds into `target` (normally a scene that is not running yet).
    SceneBuilder(Scene& target, AssetDatabase& assets, std::string file);
    ~SceneBuilder();

    // Reads the whole object list of a scene file; throws SceneError. A tree passed in
    // must outlive the builder; a document is copied.
    void prepare(const JsonTree& sceneJson);
    void prepare(const nlohmann::json& sceneJson);
    // Reads one object tree (a prefab instance or an object spec) to build below `parent`.
    void prepareTree(const nlohmann::json& objectJson, GameObject* parent);
    // Creates up to `maxObjects` more objects; true when all are created.
    bool buildSome(size_t maxObjects);
    // Sets every authored field, then checks that every required reference is set;
    // throws SceneError. Call after all objects are built.
    void resolve();
    size_t total() const { return entries_.size(); }
    size_t built() const { return built_; }
    // The objects created for the top-level entries.
    std::vector<GameObject*> tops() const;

private:
    struct Entry;
    struct Assignment;
    void flatten(JsonValue spec, int parent, int scope, const std::string& parentPath, int depth);
    void buildEntry(size_t index);
    void applyMaterialMaps();
    void checkRequired() const;
    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const;

    Scene& target_;
    AssetDatabase& assets_;
    std::string file_;
    std::vector<std::unique_ptr<JsonTree>> copies_; // documents handed in, as trees
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Assignment> assignments_;
    GameObject* externalParent_ = nullptr;
    std::vector<std::string> prefabChain_; // prefabs being expanded, outermost first
    size_t built_ = 0;
};

} // namespace sf
