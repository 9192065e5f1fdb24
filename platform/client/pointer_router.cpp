/*
 * Turns mouse and finger events into presses, drags and clicks on the scene's UI. handleEvent
 * converts each position to drawable pixels and passes it to pointerDown, pointerMove or
 * pointerUp. A press walks the layout for the topmost hit and records the pointer's button or
 * target in a slot; later events with the same id use that slot until the release empties it.
 * Components may be destroyed between events, so alive checks the stored pointers before they are
 * used.
 */
#include "platform/client/pointer_router.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/pointer_target.hpp"
#include "platform/core/ui.hpp"

namespace sf {
namespace {

// Remembers the last (topmost) widget under the point that a pointer can hit: an image,
// or a text inside a button. Plain labels let pointers through to the controls below.
class HitFinder : public UiVisitor {
public:
    explicit HitFinder(glm::vec2 p) : point(p) {}
    void visit(GameObject& object, const UiNode& node) override {
        if (!UiCanvas::hitTest(node.screenRect, point, true)) return;
        const auto* image = object.getComponent<Image>();
        const bool graphic = image != nullptr && image->enabled();
        if (graphic || buttonAbove(object) != nullptr) top = &object;
    }
    static Button* buttonAbove(GameObject& object) {
        // A disabled button does not end the search; one further up can still match.
        for (GameObject* o = &object; o != nullptr; o = o->parent())
            if (auto* b = o->getComponent<Button>(); b != nullptr && b->isActiveAndEnabled()) return b;
        return nullptr;
    }
    glm::vec2 point;
    GameObject* top = nullptr;
};

bool insideGuiButton(const Engine& engine, glm::vec2 p) {
    for (const auto& b : engine.guiButtons())
        if (UiCanvas::hitTest({b.x, b.y, b.w, b.h}, p, true)) return true;
    return false;
}

} // namespace

void PointerRouter::setScreenSize(glm::vec2 windowSize, glm::vec2 drawableSize) {
    drawable_ = drawableSize;
    // A zero window size falls back to 1 instead of dividing by zero. An 800x600 window with a
    // 1600x1200 drawable gives 2, so a click at (100, 50) becomes (200, 100).
    mouseScale_ = windowSize.x > 0 && windowSize.y > 0 ? drawableSize / windowSize : glm::vec2{1.0f};
}

Button* PointerRouter::buttonAt(glm::vec2 screen, bool* blocked) {
    HitFinder finder(screen);
    layout_.walk(engine_, drawable_, finder);
    if (blocked != nullptr) *blocked = finder.top != nullptr;
    return finder.top != nullptr ? HitFinder::buttonAbove(*finder.top) : nullptr;
}

GameObject* PointerRouter::widgetAt(glm::vec2 screen) {
    HitFinder finder(screen);
    layout_.walk(engine_, drawable_, finder);
    return finder.top;
}

PointerRouter::Held* PointerRouter::find(std::int64_t id) {
    for (Held& h : held_)
        if (h.used && h.id == id) return &h;
    return nullptr;
}

bool PointerRouter::alive(const Component* c) const {
    if (c == nullptr) return false;
    const auto& all = engine_.allComponents();
    // Compares addresses first and reads the component only once it is found in the live list,
    // since c may point at freed memory.
    return std::find(all.begin(), all.end(), c) != all.end() && !c->destroyPending();
}

namespace {
PointerTarget* targetOf(Component* c) { return dynamic_cast<PointerTarget*>(c); }

// The active component that is a PointerTarget on the object or above it.
Component* pointerTargetAbove(GameObject* object) {
    for (GameObject* o = object; o != nullptr; o = o->parent())
        for (const auto& c : o->components())
            if (targetOf(c.get()) != nullptr && c->isActiveAndEnabled()) return c.get();
    return nullptr;
}
} // namespace

bool PointerRouter::pointerDown(std::int64_t id, glm::vec2 screen) {
    HitFinder finder(screen);
    layout_.walk(engine_, drawable_, finder);
    const bool blocked = finder.top != nullptr;
    Button* button = blocked ? HitFinder::buttonAbove(*finder.top) : nullptr;
    // Immediate-mode buttons are kept by the engine and not by the layout, so without this second
    // test a press on one would pass to the game.
    if (!blocked && !insideGuiButton(engine_, screen)) return false;
    Held* h = find(id);
    if (h == nullptr) {
        auto free = std::find_if(held_.begin(), held_.end(), [](const Held& x) { return !x.used; });
        if (free == held_.end()) return true;  // more fingers than we track: still the UI's
        h = &*free;
    }
    *h = Held{id, nullptr, nullptr, true};
    // A button that is not interactable still takes the pointer, but it is not pressed, and no
    // target above it is tried.
    if (button != nullptr && button->interactable) {
        button->pressed = true;
        h->button = button;
    } else if (button == nullptr && blocked) {
        h->target = pointerTargetAbove(finder.top);
        if (h->target != nullptr) targetOf(h->target)->pointerDown(id, screen);
    }
    return true;
}

bool PointerRouter::pointerMove(std::int64_t id, glm::vec2 screen) {
    Held* h = find(id);
    if (h == nullptr) return false;
    if (alive(h->target)) targetOf(h->target)->pointerDrag(id, screen);
    return true;
}

bool PointerRouter::pointerUp(std::int64_t id, glm::vec2 screen) {
    engine_.clickGuiAt(screen.x, screen.y);
    Held* h = find(id);
    if (h == nullptr) return false;
    Button* pressed = alive(h->button) ? h->button : nullptr;
    Component* target = alive(h->target) ? h->target : nullptr;
    *h = Held{};
    // The slot is already empty here, so a handler that calls cancel or starts a new press finds
    // this pointer gone.
    if (target != nullptr) targetOf(target)->pointerUp(id, screen);
    if (pressed == nullptr) return true;
    pressed->pressed = false;
    // Sliding off before lifting finds another button or none, so the press ends without a click.
    if (buttonAt(screen) == pressed) pressed->click();
    return true;
}

void PointerRouter::cancel() {
    for (Held& h : held_) {
        if (h.used && alive(h.button)) h.button->pressed = false;
        h = Held{};
    }
}

bool PointerRouter::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL can also report touches as mouse events under this id; taking them too would handle
        // one touch twice.
        if (mouseCaptured_ || e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        const glm::vec2 p = glm::vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)} * mouseScale_;
        return e.type == SDL_MOUSEBUTTONDOWN ? pointerDown(mousePointer, p) : pointerUp(mousePointer, p);
    }
    case SDL_MOUSEMOTION:
        if (mouseCaptured_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
        return pointerMove(mousePointer, glm::vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)} * mouseScale_);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
        // SDL gives finger positions as shares of the window from 0 to 1, so (0.5, 0.25) on a
        // 1280x720 drawable is (640, 180).
        const glm::vec2 p{e.tfinger.x * drawable_.x, e.tfinger.y * drawable_.y};
        if (e.type == SDL_FINGERDOWN) return pointerDown(id, p);
        if (e.type == SDL_FINGERUP) return pointerUp(id, p);
        return pointerMove(id, p);
    }
    default: return false;
    }
}

} // namespace sf
