#include "platform/client/ui_navigator.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"

namespace sf {
namespace {

glm::vec2 centre(glm::vec4 r) { return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }

// Only a button within 60 degrees of the direction is a candidate; nearer ones win, and
// one straight ahead beats one off to the side.
constexpr float coneCos = 0.5f;

bool coversScreen(glm::vec4 r, glm::vec2 screen) {
    constexpr float slack = 1.0f;  // pixels
    return r.x <= slack && r.y <= slack && r.x + r.z >= screen.x - slack && r.y + r.w >= screen.y - slack;
}

} // namespace

void UiNavigator::collect() {
    struct Collector : UiVisitor {
        std::vector<Target>* out;
        glm::vec2 screen;
        void visit(GameObject& o, const UiNode& n) override {
            // A picture over the whole screen is a screen of its own (a pause menu, a
            // level's end): what was drawn before it lies behind it and is out of reach.
            if (const auto* image = o.getComponent<Image>();
                image != nullptr && image->enabled() && coversScreen(n.screenRect, screen))
                out->clear();
            auto* b = o.getComponent<Button>();
            if (b != nullptr && b->isActiveAndEnabled() && b->interactable) out->push_back({b, n.screenRect});
        }
    } collector;
    targets_.clear();
    collector.out = &targets_;
    collector.screen = screen_;
    layout_.walk(engine_, screen_, collector);
}

Button* UiNavigator::selected() {
    collect();
    for (const Target& t : targets_)
        if (t.button == selected_) return selected_;
    selected_ = nullptr;
    return nullptr;
}

void UiNavigator::move(glm::vec2 direction) {
    shown_ = true;
    Button* from = selected();
    if (targets_.empty()) return;
    if (from == nullptr) {
        selected_ = targets_.front().button;
        return;
    }
    glm::vec2 at{0.0f};
    for (const Target& t : targets_)
        if (t.button == from) at = centre(t.rect);
    const glm::vec2 dir = glm::normalize(direction);
    float best = 1e30f;
    for (const Target& t : targets_) {
        const glm::vec2 d = centre(t.rect) - at;
        const float dist = glm::length(d);
        if (t.button == from || dist < 1e-3f) continue;
        const float along = glm::dot(d, dir) / dist;
        if (along < coneCos) continue;
        const float score = dist * (2.0f - along);
        if (score < best) {
            best = score;
            selected_ = t.button;
        }
    }
}

bool UiNavigator::submit() {
    Button* b = selected();
    return b != nullptr && b->click();
}

void UiNavigator::update() {
    const Input& in = engine_.input();
    if (in.pressed(inputs::dpadUp)) move({0, -1});
    if (in.pressed("DpadDown")) move({0, 1});
    if (in.pressed("DpadLeft")) move({-1, 0});
    if (in.pressed("DpadRight")) move({1, 0});
    if (in.pressed("Submit") || in.pressed(inputs::jump)) submit();
}

std::optional<glm::vec4> UiNavigator::highlight() {
    if (!shown_ || selected() == nullptr) return std::nullopt;
    for (const Target& t : targets_)
        if (t.button == selected_) return t.rect;
    return std::nullopt;
}

} // namespace sf
