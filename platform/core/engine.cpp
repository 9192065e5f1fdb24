#include "platform/core/engine.hpp"

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/builtin_components.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_builder.hpp"

namespace sf {

struct Engine::SequenceEntry {
    Sequence::Handle handle;
    Component* owner;
    std::string name;
    bool running = false;
    bool dead = false;
    long long lastRunFrame = -1;
};

struct Engine::PendingLoad {
    std::shared_ptr<AsyncLoad> op;
    std::string file;
    int buildIndex = -1;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuilder> builder;
    JsonTree spec;
    int stage = 0; // 0 read, 1 build, 2 resolve, 3 ready
};

namespace {
// glibc keeps freed small blocks in "fast bins" and merges them all back whenever a large
// block is asked for or freed. A scene document is a few hundred thousand small blocks
// made and freed in a burst, and those merges came to half of its parse and most of its
// release (25 of 45 ms for a file of 10,000 objects). With the fast bins off, the
// per-thread cache still serves small blocks at once and the burst costs its own work.
void tuneAllocator() {
#if defined(__GLIBC__)
    static const bool tuned = mallopt(M_MXFAST, 0) == 1;
    (void)tuned;
#endif
}
} // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), random_(options_.seed), assets_(options_.contentDir) {
    tuneAllocator();
    registerBuiltinComponents(*this);
    scene_ = std::make_unique<Scene>(*this, "Empty");
    addSequenceEntries(0);
}

Engine::~Engine() {
    // Tear the running scene down with the usual callbacks so components can let go.
    unloadScene();
    for (auto& e : sequences_)
        if (e->handle) e->handle.destroy();
}

void Engine::removeModule(EngineModule* module) {
    modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float unscaledDeltaTime) {
    for (auto* m : modules_) m->frameStart(*this);
    advanceClocks(unscaledDeltaTime);
    stepAsyncLoad();
    runPhysicsSteps();
    input_.sample();
    runStarts();
    forEachRunning(updaters_, [](Component& c) { c.update(); });
    resumeSequences();
    for (auto* m : modules_) m->animate(*this);
    forEachRunning(lateUpdaters_, [](Component& c) { c.lateUpdate(); });
    guiDraws_.clear();
    guiClickThisFrame_ = guiClick_;
    guiClick_.pending = false;
    forEachRunning(guiCallers_, [](Component& c) { c.onGUI(); });
    for (auto* m : modules_) m->render(*this);
    endOfFrame();
    for (auto* m : modules_) m->frameEnd(*this);
}

void Engine::advanceClocks(float dt) {
    dt = std::max(0.0f, dt);
    ++time_.frameCount;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    float cut = std::min(dt, time_.maximumDeltaTime);
    time_.deltaTime = cut * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.smoothDeltaTime = time_.frameCount <= 1 ? time_.deltaTime
                                                  : time_.smoothDeltaTime * 0.8f + time_.deltaTime * 0.2f;
}

void Engine::runPhysicsSteps() {
    const double frameTime = time_.time;
    const float frameDelta = time_.deltaTime;
    // The steps catch up with game time. A frame runs at most the steps of one
    // unscaled long frame (maximumDeltaTime); a time scale that asks for more drops
    // the rest, so no scale, however large, can stall a frame.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime)));
    for (int steps = 0; time_.fixedTime + time_.fixedDeltaTime <= frameTime + 1e-9; ++steps) {
        if (steps == maxSteps) {
            time_.fixedTime = frameTime;
            break;
        }
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.time = time_.fixedTime;
        time_.deltaTime = time_.fixedDeltaTime;
        runStarts();
        forEachRunning(fixedUpdaters_, [](Component& c) { c.fixedUpdate(); });
        for (auto* m : modules_) m->physicsStep(*this);
        time_.inFixedStep = false;
    }
    time_.time = frameTime;
    time_.deltaTime = frameDelta;
}

template <class F> void Engine::forEachRunning(const std::vector<Component*>& list, F&& call) {
    // Calls may add, enable or destroy components. Lists only shrink at the end of the
    // frame, and components added during the pass (at the back) have not started, so the
    // pass walks the entries it began with by index.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->started_ && c->enabled_ && !c->destroyPending_ && c->object_->activeInHierarchy_) call(*c);
    }
}

void Engine::enlist(Component& c) {
    c.order_ = nextOrder_++;
    c.callbacks_ = c.frameCallbacks();
    components_.push_back(&c);
    if (c.callbacks_ & kCallsUpdate) updaters_.push_back(&c);
    if (c.callbacks_ & kCallsLateUpdate) lateUpdaters_.push_back(&c);
    if (c.callbacks_ & kCallsFixedUpdate) fixedUpdaters_.push_back(&c);
    if (c.callbacks_ & kCallsOnGUI) guiCallers_.push_back(&c);
}

void Engine::runStarts() {
    // Starting can enable more components; keep going until nothing new is startable.
    for (int round = 0; round < 8 && !pendingStart_.empty(); ++round) {
        startBatch_.clear();
        startBatch_.swap(pendingStart_); // both keep their capacity: no allocation per frame
        bool any = false;
        for (Component* c : startBatch_) {
            if (c->started_ || c->destroyPending_) continue;
            if (!c->enabled_ || !c->object_->activeInHierarchy_) {
                pendingStart_.push_back(c); // starts when it is next enabled
                continue;
            }
            c->started_ = true;
            any = true;
            c->start();
        }
        if (!any) break;
    }
}

// ---------------------------------------------------------------- lifecycle

void Engine::componentAdded(Component& c) {
    GameObject& o = *c.object_;
    if (!o.live_) return;
    enlist(c);
    if (o.activeInHierarchy_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && !c.enableCalled_ && o.activeInHierarchy_ && !c.destroyPending_) {
            c.enableCalled_ = true;
            c.onEnable();
            if (!c.started_) pendingStart_.push_back(&c);
        }
    }
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject& o = *c.object_;
    if (!o.live_ || !o.activeInHierarchy_) return;
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.onEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!c.enabled_ && c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void Engine::objectActivated(GameObject& o) {
    o.activeInHierarchy_ = true;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyPending_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (!o.activeInHierarchy_) return; // awake() hid its own object
        if (c.enabled_ && !c.enableCalled_) {
            c.enableCalled_ = true;
            c.onEnable();
            if (!c.started_) pendingStart_.push_back(&c);
        }
    }
    for (GameObject* child : std::vector<GameObject*>(o.children_))
        if (child->activeSelf_ && !child->activeInHierarchy_ && !child->destroyPending_ && o.activeInHierarchy_)
            objectActivated(*child);
}

void Engine::objectDeactivated(GameObject& o) {
    o.activeInHierarchy_ = false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.onDisable();
        }
        stopSequences(c, {}, true); // a hidden object's sequences end
    }
    for (GameObject* child : std::vector<GameObject*>(o.children_))
        if (child->activeInHierarchy_) objectDeactivated(*child);
}

// ---------------------------------------------------------------- sequences

void Engine::startSequence(Component& owner, std::string_view name, Sequence sequence) {
    if (!sequence.valid()) return;
    if (!owner.object_->live_ || !owner.object_->activeInHierarchy_ || owner.destroyPending_) return;
    if (spareSequences_.empty()) addSequenceEntries(sequences_.size());
    SequenceEntry* entry = spareSequences_.back();
    spareSequences_.pop_back();
    entry->running = entry->dead = false;
    entry->handle = sequence.release();
    entry->handle.promise().owner = &owner;
    entry->owner = &owner;
    entry->name.assign(name); // a recycled entry keeps its name's room
    entry->lastRunFrame = time_.frameCount;
    ++owner.liveSequences_;
    SequenceEntry& e = *entry;
    sequences_.push_back(entry);
    runSequence(e); // runs at once, up to its first wait
}

void Engine::addSequenceEntries(std::size_t count) {
    // Entries come in blocks, each as large as all before it together, and the lists have
    // room for all of them: starting a sequence allocates nothing (its frame comes from a
    // pool) until more run at once than ever before.
    count = std::max<std::size_t>(count, 32);
    sequenceBlocks_.push_back(std::make_unique<SequenceEntry[]>(count));
    const std::size_t total = sequences_.size() + spareSequences_.size() + count;
    sequences_.reserve(total);
    sequenceSnapshot_.reserve(total);
    spareSequences_.reserve(total);
    for (std::size_t i = 0; i < count; ++i) spareSequences_.push_back(&sequenceBlocks_.back()[i]);
}

void Engine::runSequence(SequenceEntry& e) {
    e.running = true;
    e.handle.promise().wait = WaitKind::None;
    e.handle.resume();
    e.running = false;
    if (e.dead || e.handle.done()) killSequence(e);
}

void Engine::killSequence(SequenceEntry& e) {
    if (!e.dead) --e.owner->liveSequences_;
    e.dead = true;
    if (e.running || !e.handle) return; // it is destroyed when it next suspends
    e.handle.destroy();
    e.handle = nullptr;
}

void Engine::stopSequences(Component& owner, std::string_view name, bool all) {
    if (owner.liveSequences_ == 0) return;
    for (auto& e : sequences_)
        if (e->owner == &owner && !e->dead && (all || e->name == name)) killSequence(*e);
}

int Engine::sequenceCount(const Component& owner, std::string_view name) const {
    if (owner.liveSequences_ == 0) return 0;
    int n = 0;
    for (auto& e : sequences_)
        if (e->owner == &owner && !e->dead && e->name == name) ++n;
    return n;
}

void Engine::resumeSequences() {
    sequenceSnapshot_.assign(sequences_.begin(), sequences_.end());
    for (SequenceEntry* e : sequenceSnapshot_) {
        if (e->dead || e->running || e->lastRunFrame == time_.frameCount) continue;
        auto& p = e->handle.promise();
        bool due = false;
        switch (p.wait) {
        case WaitKind::None:
        case WaitKind::Frame: due = true; break;
        case WaitKind::GameTime: due = time_.time >= p.until - 1e-9; break;
        case WaitKind::RealTime: due = time_.unscaledTime >= p.until - 1e-9; break;
        case WaitKind::AudioTime: due = audioTime() >= p.until - 1e-12; break;
        case WaitKind::Predicate: due = p.predicate && p.predicate(); break;
        }
        if (!due) continue;
        e->lastRunFrame = time_.frameCount;
        runSequence(*e);
    }
    sweepSequences();
}

void Engine::sweepSequences() {
    // Finished entries are kept for the next sequences, so starting one in play allocates
    // nothing once as many have run at a time before.
    auto kept = sequences_.begin();
    for (SequenceEntry* e : sequences_) {
        if (e->dead && !e->running)
            spareSequences_.push_back(e);
        else
            *kept++ = e;
    }
    sequences_.erase(kept, sequences_.end());
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    GameObject* o = scene_->createObject(std::move(name), parent);
    o->live_ = true;
    o->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return o;
}

namespace {
void markLive(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (auto* c : o.children()) markLive(*c, out);
}
} // namespace

void Engine::goLive(GameObject& root) {
    std::vector<GameObject*> all;
    markLive(root, all);
    for (GameObject* o : all) {
        o->live_ = true;
        for (auto& c : o->components_) enlist(*c);
    }
}

void Engine::unloadScene() {
    for (GameObject* r : scene_->roots()) destroy(r);
    destroyQueuedNow();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingScene_.reset();
    asyncLoad_.reset();
}

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
    Remap remap;
    std::vector<std::pair<const GameObject*, GameObject*>> made;
    // Copy the tree first, then the fields, so references inside point into the copy.
    std::function<GameObject*(const GameObject&, GameObject*)> copyTree = [&](const GameObject& from, GameObject* to) {
        GameObject* o = scene_->createObject(from.name, to);
        o->tag = from.tag;
        o->layer = from.layer;
        o->activeSelf_ = from.activeSelf_;
        o->localPosition = from.localPosition;
        o->localRotation = from.localRotation;
        o->localScale = from.localScale;
        remap.objects[&from] = o;
        made.emplace_back(&from, o);
        for (auto& c : from.components_) {
            if (c->destroyPending_) continue;
            auto copy = ComponentRegistry::global().of(*c).create();
            copy->enabled_ = c->enabled_;
            copy->object_ = o;
            remap.components[c.get()] = copy.get();
            o->components_.push_back(std::move(copy));
        }
        for (auto* child : from.children_)
            if (!child->destroyPending_) copyTree(*child, o);
        return o;
    };
    GameObject* root = copyTree(original, parent);
    if (!parent) root->setParent(nullptr);
    for (auto& [from, to] : made)
        for (size_t i = 0, j = 0; i < from->components_.size(); ++i) {
            const Component& src = *from->components_[i];
            if (src.destroyPending_) continue;
            const ComponentType& type = ComponentRegistry::global().of(src);
            for (auto& f : type.fields) f.copy(src, *to->components_[j], remap);
            ++j;
        }
    goLive(*root);
    root->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return root;
}

GameObject* Engine::instantiatePrefab(std::string_view prefabName, Vec3 position, Quat rotation, GameObject* parent) {
    auto* prefab = assets_.find<Prefab>(prefabName);
    if (!prefab) {
        log("no prefab named '" + std::string(prefabName) + "'");
        return nullptr;
    }
    json instance = {{"prefab", std::string(prefabName)}};
    SceneBuilder builder(*scene_, assets_, prefab->file);
    size_t before = scene_->objects_.size();
    try {
        builder.prepareTree(instance, parent);
        builder.buildSome(SIZE_MAX);
        builder.resolve();
    } catch (const SceneError& e) {
        log(e.what());
        // Drop what was made; none of it ever ran.
        for (size_t i = before; i < scene_->objects_.size(); ++i) {
            GameObject* o = scene_->objects_[i].get();
            if (o->parent_ && o->parent_->live_) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            }
            scene_->removeRoot(o);
        }
        scene_->objects_.resize(before);
        return nullptr;
    }
    GameObject* root = builder.tops().front();
    root->setPosition(position);
    root->setRotation(rotation);
    goLive(*root);
    root->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return root;
}

void Engine::markDestroyPending(GameObject& o) {
    o.destroyPending_ = true;
    for (auto& c : o.components_) c->destroyPending_ = true;
    for (GameObject* child : o.children_) markDestroyPending(*child);
}

void Engine::destroy(GameObject* object) {
    if (!object || object->destroyPending_) return;
    markDestroyPending(*object);
    destroyQueue_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::destroyNow(std::vector<GameObject*>& roots, std::vector<Component*>& components) {
    // One pass of callbacks for everything doomed, then one pass over each list the engine
    // and the scene keep, so the cost follows what is destroyed rather than its square.
    // An object under another doomed object goes with it; so does a component of one.
    std::erase_if(roots, [](GameObject* o) { return o->parent_ && o->parent_->destroyPending_; });
    std::erase_if(components, [](Component* c) { return c->object_->destroyPending_; });
    for (Component* c : components) {
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
        stopSequences(*c, {}, true);
        if (c->awoken_) c->onDestroy();
        c->gone_ = true;
    }
    doomedTree_.clear();
    for (GameObject* root : roots) {
        // Callbacks for the whole subtree while every object still exists.
        if (root->activeInHierarchy_) objectDeactivated(*root);
        const std::size_t first = doomedTree_.size();
        markLive(*root, doomedTree_);
        for (std::size_t i = first; i < doomedTree_.size(); ++i)
            for (auto& c : doomedTree_[i]->components_) {
                stopSequences(*c, {}, true);
                if (c->awoken_) c->onDestroy();
            }
    }
    for (GameObject* o : doomedTree_) {
        o->gone_ = true;
        for (auto& c : o->components_) c->gone_ = true;
    }

    // Unlink: roots of the scene in one pass, children from each surviving parent once.
    bool sceneRootsGo = false;
    touched_.clear();
    for (GameObject* root : roots) {
        if (root->parent_) touched_.push_back(root->parent_);
        else sceneRootsGo = true;
    }
    for (Component* c : components) touched_.push_back(c->object_);
    std::sort(touched_.begin(), touched_.end());
    touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
    for (GameObject* o : touched_) std::erase_if(o->children_, [](GameObject* child) { return child->gone_; });
    if (sceneRootsGo) std::erase_if(scene_->roots_, [](GameObject* o) { return o->gone_; });

    const auto gone = [](Component* c) { return c->gone_; };
    for (auto* list : {&components_, &updaters_, &lateUpdaters_, &fixedUpdaters_, &guiCallers_, &pendingStart_})
        std::erase_if(*list, gone);
    sweepSequences();

    // Free: components destroyed on their own, then the objects (with their components).
    for (GameObject* o : touched_)
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->gone_; });
    if (!doomedTree_.empty())
        std::erase_if(scene_->objects_, [](const std::unique_ptr<GameObject>& o) { return o->gone_; });
    doomedTree_.clear();
    touched_.clear();
}

void Engine::destroyQueuedNow() {
    // Destruction callbacks may destroy more; that goes in the next round.
    for (int round = 0; round < 8 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        doomedRoots_.clear();
        doomedComponents_.clear();
        doomedRoots_.swap(destroyQueue_); // all keep their capacity: no allocation per frame
        doomedComponents_.swap(componentDestroyQueue_);
        destroyNow(doomedRoots_, doomedComponents_);
    }
}

void Engine::endOfFrame() {
    // Destruction requested during this frame (and by destruction callbacks) happens now.
    destroyQueuedNow();
    if (pendingScene_) switchScene();
}

// ---------------------------------------------------------------- scenes

void Engine::loadSceneIndex() {
    if (sceneIndexLoaded_) return;
    sceneIndexLoaded_ = true;
    std::string file = assets_.contentPath("scenes/index.json");
    try {
        json index = readJsonFile(file);
        for (auto& s : index.at("scenes"))
            sceneFiles_.try_emplace(s.at("index").get<int>(), s.at("file").get<std::string>());
    } catch (const SceneError& e) {
        log(e.what());
    } catch (const json::exception& e) {
        log(file + ": " + e.what());
    }
}

void Engine::registerScene(int buildIndex, std::string file) { sceneFiles_[buildIndex] = std::move(file); }

std::string Engine::sceneFile(int buildIndex) {
    loadSceneIndex();
    auto it = sceneFiles_.find(buildIndex);
    return it == sceneFiles_.end() ? std::string{} : it->second;
}

std::unique_ptr<Scene> Engine::buildScene(const std::string& file, int buildIndex) {
    std::string path = file.empty() || file[0] == '/' ? file : assets_.contentPath(file);
    const JsonTree spec = readJsonTree(path);
    auto scene = std::make_unique<Scene>(*this, sceneNameOf(spec, file), file, buildIndex);
    SceneBuilder builder(*scene, assets_, file);
    builder.prepare(spec);
    builder.buildSome(SIZE_MAX);
    builder.resolve();
    return scene;
}

bool Engine::loadScene(int buildIndex) {
    std::string file = sceneFile(buildIndex);
    if (file.empty()) {
        log("no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    return loadSceneFile(file, buildIndex);
}

bool Engine::loadSceneFile(const std::string& file, int buildIndex) {
    try {
        pendingScene_ = buildScene(file, buildIndex);
        return true;
    } catch (const SceneError& e) {
        log(e.what());
        return false;
    }
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    std::string file = sceneFile(buildIndex);
    if (file.empty()) {
        log("no scene with build index " + std::to_string(buildIndex));
        op->failed = true;
        return op;
    }
    if (asyncLoad_) asyncLoad_->op->failed = true; // the newer request wins
    asyncLoad_ = std::make_unique<PendingLoad>();
    asyncLoad_->op = op;
    asyncLoad_->file = file;
    asyncLoad_->buildIndex = buildIndex;
    return op;
}

void Engine::stepAsyncLoad() {
    if (!asyncLoad_) return;
    PendingLoad& l = *asyncLoad_;
    constexpr size_t kObjectsPerFrame = 64;
    try {
        switch (l.stage) {
        case 0: {
            std::string path = l.file[0] == '/' ? l.file : assets_.contentPath(l.file);
            l.spec = readJsonTree(path);
            l.scene = std::make_unique<Scene>(*this, sceneNameOf(l.spec, l.file), l.file, l.buildIndex);
            l.builder = std::make_unique<SceneBuilder>(*l.scene, assets_, l.file);
            l.builder->prepare(l.spec);
            l.op->progress = 0.1f;
            l.stage = 1;
            break;
        }
        case 1:
            if (l.builder->buildSome(kObjectsPerFrame)) l.stage = 2;
            l.op->progress = 0.1f + 0.7f * static_cast<float>(l.builder->built()) /
                                        static_cast<float>(std::max<size_t>(1, l.builder->total()));
            break;
        case 2:
            l.builder->resolve();
            l.op->progress = 0.9f;
            l.stage = 3;
            pendingScene_ = std::move(l.scene); // replaces the running scene at the end of this frame
            break;
        default: break;
        }
    } catch (const SceneError& e) {
        log(e.what());
        l.op->failed = true;
        asyncLoad_.reset();
    }
}

void Engine::activatePendingScene() {
    if (pendingScene_) switchScene();
}

void Engine::switchScene() {
    std::unique_ptr<Scene> next = std::move(pendingScene_);
    std::shared_ptr<AsyncLoad> op;
    if (asyncLoad_ && asyncLoad_->stage == 3) {
        op = asyncLoad_->op;
        asyncLoad_.reset();
    }
    // The old scene goes with all its callbacks.
    for (GameObject* r : scene_->roots()) destroy(r);
    destroyQueuedNow();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    scene_ = std::move(next);
    time_.levelLoadTime = time_.time;
    // Every object of the new scene is created before any of them awakes; then the
    // active ones awake in file order.
    for (GameObject* r : scene_->roots()) goLive(*r);
    for (GameObject* r : std::vector<GameObject*>(scene_->roots())) r->refreshActive(true);
    if (op) {
        op->progress = 1;
        op->isDone = true;
    }
    for (auto* m : modules_) m->sceneActivated(*this);
}

// ---------------------------------------------------------------- immediate-mode GUI

bool Engine::guiButton(float x, float y, float w, float h, std::string_view label) {
    guiDraws_.push_back({x, y, w, h, std::string(label)});
    const auto& c = guiClickThisFrame_;
    if (c.pending && c.x >= x && c.x < x + w && c.y >= y && c.y < y + h) {
        guiClickThisFrame_.pending = false; // one click presses one button
        return true;
    }
    return false;
}

} // namespace sf
