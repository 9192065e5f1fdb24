#pragma once
// A scene: the objects of one loaded scene file, owned together.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"

namespace sf {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, std::string file = {}, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    int buildIndex() const { return buildIndex_; }

    // Creates an empty object (a root when parent is nullptr).
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // The object at a slash path from the roots ("Canvas/HUD/Ammo"), inactive ones included.
    GameObject* find(std::string_view path) const;
    // The first object with that tag that is active in the hierarchy, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class GameObject;
    friend class Engine;
    void addRoot(GameObject* o);
    void removeRoot(GameObject* o);

    Engine& engine_;
    std::string name_, file_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

} // namespace sf
