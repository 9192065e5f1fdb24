#pragma once
// Components: the game's code, attached to scene objects and called by the engine.
//
// Lifecycle, in the order the engine calls it:
//   awake()        once, when the object is first active in the running scene (at scene
//                  activation for active objects, at activation for hidden ones), before
//                  any start() of that scene
//   onEnable()     when the component becomes enabled on an active object
//   start()        once, before the first frame update in which the component is enabled
//   fixedUpdate()  every physics step;  onTriggerEnter/Stay/Exit(other) around it
//   update()       every frame;  lateUpdate() after the frame updates and animation
//   onGUI()        in the immediate-mode GUI pass
//   onDisable()    when disabled or its object hidden, and before destruction
//   onDestroy()    when the object or component is destroyed (at the end of the frame)
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/sequence.hpp"

namespace sf {

class Collider;
class Engine;
class GameObject;
class Input;
class Random;
struct Time;

// The per-frame callbacks a component type may override. The engine keeps one list per
// callback and calls only the components whose type overrides it.
enum FrameCallback : std::uint8_t {
    kCallsUpdate = 1,
    kCallsLateUpdate = 2,
    kCallsFixedUpdate = 4,
    kCallsOnGUI = 8,
    kCallsEveryFrameCallback = 15,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The registered type name (matches scene files), e.g. "GameManager".
    virtual std::string_view typeName() const = 0;

    GameObject& gameObject() const { return *object_; }
    Engine& engine() const;
    const Time& time() const;
    Input& input() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyPending() const { return destroyPending_; }

    // The FrameCallback bits of the callbacks this component's type overrides (SF_COMPONENT
    // works them out; a type without it is called for every one).
    virtual std::uint8_t frameCallbacks() const { return kCallsEveryFrameCallback; }

    // --- lifecycle hooks
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // --- timed sequences
    // Starts a sequence under `name`; it runs at once up to its first wait.
    void startSequence(std::string_view name, Sequence sequence);
    // Stops every sequence of that name on this component.
    void stopSequence(std::string_view name);
    void stopAllSequences();
    // Number of running sequences of that name on this component.
    int sequenceCount(std::string_view name) const;
    // Runs `operation` after `delay` seconds of game time (frozen while the time scale is 0).
    template <class T> void invoke(void (T::*operation)(), float delay) {
        startSequence("", invokeLater(static_cast<T*>(this), operation, delay));
    }

private:
    friend class GameObject;
    friend class Engine;
    template <class T> static Sequence invokeLater(T* self, void (T::*op)(), float delay) {
        co_await WaitSeconds{delay};
        (self->*op)();
    }

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false; // onEnable delivered, onDisable still owed
    bool started_ = false;
    bool destroyPending_ = false;
    bool gone_ = false;         // destroyed this frame; leaves the engine's lists next
    std::uint8_t callbacks_ = 0; // frameCallbacks(), read once when it joins the engine
    int liveSequences_ = 0;     // its running timed sequences
    uint64_t order_ = 0;        // creation order, for a stable call order
};

} // namespace sf

// Declares a component's type name and finds which frame callbacks it overrides (a
// member pointer to a callback it only inherits still names Component). A subclass that
// does not declare SF_COMPONENT itself is called for every frame callback. Put it first
// in the class body.
#define SF_COMPONENT(Class)                                                                  \
public:                                                                                      \
    static constexpr std::string_view staticTypeName() { return #Class; }                    \
    std::string_view typeName() const override { return #Class; }                           \
    std::uint8_t frameCallbacks() const override {                                           \
        using Hook = void (::sf::Component::*)();                                            \
        if (typeid(*this) != typeid(Class)) return ::sf::kCallsEveryFrameCallback;           \
        return static_cast<std::uint8_t>(                                                    \
            (std::is_same_v<decltype(&Class::update), Hook> ? 0 : ::sf::kCallsUpdate) |       \
            (std::is_same_v<decltype(&Class::lateUpdate), Hook> ? 0 : ::sf::kCallsLateUpdate) | \
            (std::is_same_v<decltype(&Class::fixedUpdate), Hook> ? 0 : ::sf::kCallsFixedUpdate) | \
            (std::is_same_v<decltype(&Class::onGUI), Hook> ? 0 : ::sf::kCallsOnGUI));         \
    }                                                                                        \
                                                                                             \
private:
