/*
 * Registers the widget fields a scene file may set and turns a button click into calls on other
 * components. Reading a ButtonCall checks its target, component and operation at load, so a bad
 * binding stops there instead of at the first click. click() finds the component again by type
 * name on each click, since the target's components may have changed since. One observer, shared
 * by all buttons, hears of a click before its calls run.
 */
#include "platform/core/ui.hpp"

#include <algorithm>

#include "platform/core/animator.hpp"
#include "platform/core/log.hpp"

namespace sf {

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("offsetMin", &RectTransform::offsetMin)
        .field("offsetMax", &RectTransform::offsetMax);
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution).field("sortOrder", &Canvas::sortOrder);
}

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment);
}

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

// fillAmount is registered with its setter instead of as a plain field, so an authored 1.5 is
// clamped to 1.
void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillMethod", &Image::fillMethod)
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

void Codec<ButtonCall>::read(ButtonCall& v, const json& j, ResolveContext& ctx) {
    if (!j.is_object()) throw FieldError("a button call needs \"target\", \"component\" and \"operation\"");
    // A misspelt "argument" would otherwise pass unnoticed, because that key is optional.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" && it.key() != "argument")
            throw FieldError("unknown key \"" + it.key() + "\" in a button call");
    if (!j.contains("target") || !j.contains("component") || !j.contains("operation"))
        throw FieldError("a button call needs \"target\", \"component\" and \"operation\"");
    Codec<GameObject*>::read(v.target, j["target"], ctx);
    Codec<std::string>::read(v.component, j["component"], ctx);
    Codec<std::string>::read(v.operation, j["operation"], ctx);
    const ComponentType* type = ComponentRegistry::global().find(v.component);
    if (!type) throw FieldError("unknown component type '" + v.component + "'");
    const OperationInfo* op = type->operation(v.operation);
    if (!op) throw FieldError("'" + v.component + "' has no operation '" + v.operation + "'");
    // A missing argument and an explicit null both end up as null, so an operation that takes an
    // argument refuses either one.
    v.argument = j.contains("argument") ? j["argument"] : json();
    if (op->takesArgument && v.argument.is_null())
        throw FieldError("operation '" + v.operation + "' needs an \"argument\"");
    // A null target leaves found false, so it is refused here with the same message as a missing
    // component.
    bool found = false;
    if (v.target)
        for (auto& c : v.target->components())
            if (c->typeName() == v.component) found = true;
    if (!found) throw FieldError("object has no component '" + v.component + "'");
}

json Codec<ButtonCall>::write(const ButtonCall& v) {
    json j = {{"target", Codec<GameObject*>::write(v.target)}, {"component", v.component}, {"operation", v.operation}};
    // Left out when null; reading the result back gives null again.
    if (!v.argument.is_null()) j["argument"] = v.argument;
    return j;
}

namespace {
// The function-local static is built on first use, so an observer can be set even during static
// initialisation.
std::function<void(Button&)>& clickObserver() {
    static std::function<void(Button&)> observer;
    return observer;
}
} // namespace

void Button::setClickObserver(std::function<void(Button&)> observer) { clickObserver() = std::move(observer); }

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (clickObserver()) clickObserver()(*this);
    // Walks a copy, because a called operation may change onClick and invalidate the iteration.
    for (const ButtonCall& call : std::vector<ButtonCall>(onClick)) {
        if (!call.target) continue;
        for (auto& c : call.target->components())
            if (c->typeName() == call.component && !c->destroyPending()) {
                callOperation(*c, call.operation, call.argument);
                // Only the first live component of the type is called. Leaving at once also means
                // the component list is not walked further after an operation that may have
                // altered it.
                break;
            }
    }
    // True even when onClick is empty or no call found its component: it reports that the click
    // was accepted.
    return true;
}

Animator* Button::animator() const { return gameObject().getComponent<Animator>(); }
Image* Button::graphic() const { return gameObject().getComponent<Image>(); }

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("onClick", &Button::onClick);
}

} // namespace sf
