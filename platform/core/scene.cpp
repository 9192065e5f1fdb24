/*
 * Creates the objects of one scene and looks them up by path or tag. The scene owns each object
 * through a list in creation order; the roots list and the parents' child lists hold plain
 * pointers into it. A root or tagged object whose destruction is pending is passed over.
 */
#include "platform/core/scene.hpp"

#include <algorithm>

namespace sf {

Scene::Scene(Engine& engine, std::string name, std::string file, int buildIndex)
    : engine_(engine), name_(std::move(name)), file_(std::move(file)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        roots_.push_back(o);
    }
    return o;
}

GameObject* Scene::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name != first || r->destroyPending()) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name, so a miss here goes on to the next root: "A/B" is found under a
        // second "A" when the first has no B.
        if (auto* found = r->findChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->destroyPending()) out.push_back(o.get());
    return out;
}

void Scene::addRoot(GameObject* o) { roots_.push_back(o); }
void Scene::removeRoot(GameObject* o) {
    // Searched from the end: the root that leaves is most often one just made.
    auto it = std::find(roots_.rbegin(), roots_.rend(), o);
    // A reverse iterator's base lies one past its element, hence the step before erasing.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

} // namespace sf
