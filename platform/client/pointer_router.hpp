#pragma once
// Mouse and touch pointers on the scene's UI. A pointer that goes down on a Button
// (the topmost widget under it, or a label inside one) holds it pressed; going up over
// the same button clicks it. A pointer that goes down on an immediate-mode GUI button or
// on a UI image belongs to the UI until it lifts, so the touch look area never sees it.
// Every release also reaches the immediate-mode GUI as a click at its screen point. A
// pointer that goes down on a widget with a PointerTarget above it (and no Button) is that
// target's until it lifts: it is told of the press, every move and the release.
#include <array>
#include <cstdint>

#include <SDL.h>
#include <glm/glm.hpp>

#include "platform/client/ui_layout.hpp"

namespace sf {

class Button;
class Component;
class Engine;
class GameObject;

class PointerRouter {
public:
    static constexpr std::int64_t mousePointer = -1;

    explicit PointerRouter(Engine& engine) : engine_(engine) {}

    // Window size in screen coordinates and the drawable in pixels (mouse positions scale).
    void setScreenSize(glm::vec2 windowSize, glm::vec2 drawableSize);
    // The mouse looks (captured) instead of pointing.
    void setMouseCaptured(bool captured) { mouseCaptured_ = captured; }

    // A pointer went down at a screen pixel; true when the UI took it.
    bool pointerDown(std::int64_t id, glm::vec2 screen);
    // A pointer moved (to a screen pixel); true when it belongs to the UI.
    bool pointerMove(std::int64_t id, glm::vec2 screen = glm::vec2{0.0f});
    // A pointer went up at a screen pixel; true when it belonged to the UI.
    bool pointerUp(std::int64_t id, glm::vec2 screen);
    // Lets go of every pointer without clicking (focus loss, scene switch).
    void cancel();
    // Routes an SDL mouse or finger event; true when the UI took it.
    bool handleEvent(const SDL_Event& e);

    // The topmost shown Button under a screen pixel whose graphic or label is hit, or null.
    Button* buttonAt(glm::vec2 screen, bool* blocked = nullptr);
    // The topmost shown widget under a screen pixel that takes pointers there (so that the
    // touch controls below it do not get them), or null.
    GameObject* widgetAt(glm::vec2 screen);

private:
    struct Held {
        std::int64_t id = 0;
        Button* button = nullptr;  // checked against the live components before use
        Component* target = nullptr;  // the PointerTarget's component, checked the same way
        bool used = false;
    };
    Held* find(std::int64_t id);
    bool alive(const Component* c) const;

    Engine& engine_;
    UiLayout layout_;
    std::array<Held, 10> held_{};
    glm::vec2 drawable_{1280.0f, 720.0f};
    glm::vec2 mouseScale_{1.0f};
    bool mouseCaptured_ = false;
};

} // namespace sf
