#pragma once
// The engine: clocks, input, the running scene, and the frame.
//
// One frame, in this order (Engine::frame), after the modules' frameStart:
//   1. clocks advance (a long frame is cut to Time::maximumDeltaTime)
//   2. scene loading work of an asynchronous load
//   3. physics steps of 0.02 s, as many as scaled time needs (none at time scale 0);
//      each step: pending starts, fixedUpdate, then the physics modules (stepping the
//      world and delivering trigger enter/stay/exit)
//   4. input sampled
//   5. start() of newly enabled components
//   6. update()
//   7. timed sequences whose wait is over resume
//   8. animation modules evaluate
//   9. lateUpdate()
//  10. onGUI() and the render modules
//  11. end of frame: destruction, then the scene switch
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/asset.hpp"
#include "platform/core/input.hpp"
#include "platform/core/object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/roster.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/time.hpp"

namespace sf {

class Engine;

// A backend plugged into the frame (physics, animation, audio, rendering).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void frameStart(Engine&) {}     // before the clocks advance
    virtual void physicsStep(Engine&) {}     // after every fixedUpdate pass
    virtual void animate(Engine&) {}         // after updates and sequences
    virtual void render(Engine&) {}          // after the GUI pass
    virtual void frameEnd(Engine&) {}        // after destruction and any scene switch
    virtual void sceneActivated(Engine&) {}  // a new scene became the running one
};

// Progress of an asynchronous scene load. progress runs up to 0.9 while loading;
// isDone is set when the new scene has replaced the old one.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

struct EngineOptions {
    uint64_t seed = 1;
    std::string contentDir;  // empty: defaultContentDir()
    bool headless = true;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    AssetDatabase& assets() { return assets_; }
    bool headless() const { return options_.headless; }

    // Services the game looks up by type (preference store, ads, minimap, ...). Not owned.
    template <class T> void provide(T* service) { services_[typeid(T)] = service; }
    template <class T> T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The roster of components of kind T that have registered themselves (see roster.hpp).
    template <class T> Roster<T>& roster() {
        std::shared_ptr<void>& r = rosters_[typeid(T)];
        if (!r) r = std::make_shared<Roster<T>>();
        return *static_cast<Roster<T>*>(r.get());
    }
    void addModule(EngineModule* module) { modules_.push_back(module); }
    void removeModule(EngineModule* module);

    // --- scenes
    // Scenes by build index, from content/scenes/index.json unless registered by hand.
    void registerScene(int buildIndex, std::string file);
    std::string sceneFile(int buildIndex);
    // Builds the scene now and makes it the running one at the end of this frame.
    // Returns false (with a log line naming the file and the fault) when it cannot load.
    bool loadScene(int buildIndex);
    bool loadSceneFile(const std::string& file, int buildIndex = -1);
    // Loads over the next frames, reporting progress; replaces the scene when done.
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);
    // Makes a scene requested by loadScene the running one without waiting for a frame
    // (start-up of runners and tests).
    void activatePendingScene();
    Scene& scene() { return *scene_; }
    // Destroys the running scene now, with every callback, and drops any pending load.
    // Call before the services its components use go away.
    void unloadScene();
    bool hasPendingScene() const { return pendingScene_ != nullptr; }

    // --- objects
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // A copy of `original` and its subtree; references inside it point into the copy.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    // An instance of a prefab asset ("prefabs/shell"), placed at a world pose.
    GameObject* instantiatePrefab(std::string_view prefab, Vec3 position, Quat rotation,
                                  GameObject* parent = nullptr);
    // Destroys the object and its subtree, or one component, at the end of the frame.
    void destroy(GameObject* object);
    void destroy(Component* component);
    GameObject* findWithTag(std::string_view tag) const { return scene_->findWithTag(tag); }
    // The first component of type T on an object active in the scene (or any, with includeInactive).
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->destroyPending() &&
                                              (includeInactive || c->gameObject().activeInHierarchy()))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && !c->destroyPending() &&
                                              (includeInactive || c->gameObject().activeInHierarchy()))
                out.push_back(t);
        return out;
    }

    // --- clocks
    // The audio clock in seconds; runs with real time whatever the time scale.
    double audioTime() const { return audioClock_ ? audioClock_() : time_.unscaledTime; }
    void setAudioClock(std::function<double()> clock) { audioClock_ = std::move(clock); }
    const std::function<double()>& audioClock() const { return audioClock_; }
    float listenerVolume = 1;  // master sound volume, 0 to 1

    // --- the frame
    void frame(float unscaledDeltaTime);
    // A new pass for GameObject::worldVersion(): objects compare their transforms afresh.
    std::uint64_t nextPoseEpoch() { return ++poseEpoch_; }
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // Whether a GUI button drawn now at this screen rect was clicked (immediate-mode GUI).
    // The window feeds clicks; headless runs click through clickGuiAt().
    bool guiButton(float x, float y, float w, float h, std::string_view label);
    void clickGuiAt(float x, float y) { guiClick_ = {x, y, true}; }
    // The click the next frame's GUI pass will see, if any.
    bool guiClickPending(float* x, float* y) const {
        if (!guiClick_.pending) return false;
        *x = guiClick_.x;
        *y = guiClick_.y;
        return true;
    }
    float screenWidth = 1280, screenHeight = 720;
    struct GuiButtonDraw { float x, y, w, h; std::string label; };
    const std::vector<GuiButtonDraw>& guiButtons() const { return guiDraws_; }

    // Engine internals used by objects and components.
    void objectActivated(GameObject& o);
    void objectDeactivated(GameObject& o);
    void componentAdded(Component& c);
    void componentEnabledChanged(Component& c);
    void startSequence(Component& owner, std::string_view name, Sequence sequence);
    void stopSequences(Component& owner, std::string_view name, bool all);
    int sequenceCount(const Component& owner, std::string_view name) const;
    const std::vector<Component*>& allComponents() const { return components_; }

private:
    struct SequenceEntry;
    struct PendingLoad;
    void advanceClocks(float dt);
    void runPhysicsSteps();
    void runStarts();
    template <class F> void forEachRunning(const std::vector<Component*>& list, F&& call);
    void enlist(Component& c);
    void resumeSequences();
    void runSequence(SequenceEntry& e);
    void addSequenceEntries(std::size_t count);
    void killSequence(SequenceEntry& e);
    void sweepSequences();
    void endOfFrame();
    void destroyNow(std::vector<GameObject*>& roots, std::vector<Component*>& components);
    void destroyQueuedNow();
    static void markDestroyPending(GameObject& o);
    void goLive(GameObject& root); // makes a built subtree part of the running scene
    void switchScene();
    void stepAsyncLoad();
    void loadSceneIndex();
    std::unique_ptr<Scene> buildScene(const std::string& file, int buildIndex);

    EngineOptions options_;
    Time time_;
    Input input_;
    Random random_;
    AssetDatabase assets_;
    std::unordered_map<std::type_index, void*> services_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> rosters_;
    std::vector<EngineModule*> modules_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> pendingScene_;
    std::unique_ptr<PendingLoad> asyncLoad_;
    std::unordered_map<int, std::string> sceneFiles_;
    bool sceneIndexLoaded_ = false;

    std::vector<Component*> components_;     // every live component, in creation order
    // The components whose type overrides each frame callback, in creation order.
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_, guiCallers_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startBatch_;
    std::vector<std::unique_ptr<SequenceEntry[]>> sequenceBlocks_; // every entry, running or spare
    std::vector<SequenceEntry*> sequences_;
    std::vector<SequenceEntry*> sequenceSnapshot_;
    std::vector<SequenceEntry*> spareSequences_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> doomedRoots_, doomedTree_, touched_; // reused by destruction
    std::vector<Component*> doomedComponents_;
    uint64_t nextOrder_ = 1;
    std::uint64_t poseEpoch_ = 0;
    std::function<double()> audioClock_;
    bool quit_ = false;
    struct GuiClick { float x = 0, y = 0; bool pending = false; } guiClick_, guiClickThisFrame_;
    std::vector<GuiButtonDraw> guiDraws_;
};

} // namespace sf
