#pragma once
// Headless models of the UI widgets. They hold the state the game sets; the renderer
// draws them and the window feeds clicks into Button::click().
#include <string>

#include "platform/core/asset.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class Animator;

// A picture from the sprite atlas, named like "ui/coin" or "icons/weapon3".
class Sprite : public Asset {
public:
    int width = 64, height = 64;
};

// A widget's rectangle on the canvas: anchors (0..1 of the parent rect), pivot, and
// offsets in canvas units from the anchored corners.
class RectTransform : public Component {
    SF_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offsetMin{-50, -50}, offsetMax{50, 50};
    static void describe(TypeBuilder<RectTransform>& t);
};

// Root of a UI tree, scaled from its reference resolution to the screen.
class Canvas : public Component {
    SF_COMPONENT(Canvas)
public:
    Vec2 referenceResolution{1920, 1080};
    int sortOrder = 0;
    static void describe(TypeBuilder<Canvas>& t);
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

class Text : public Component {
    SF_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 32;
    Color color = colors::white;
    TextAlign alignment = TextAlign::MiddleCenter;
    static void describe(TypeBuilder<Text>& t);
};

enum class FillMethod { None, Horizontal, Radial };

class Image : public Component {
    SF_COMPONENT(Image)
public:
    Sprite* sprite = nullptr;
    Color color = colors::white;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount() const { return fillAmount_; }
    // The fill is kept within 0 to 1.
    void setFillAmount(float amount);
    static void describe(TypeBuilder<Image>& t);

private:
    float fillAmount_ = 1;
};

// What a button calls when clicked: an operation of a component on an object of the
// scene, with an optional argument, as the scene's author bound it.
struct ButtonCall {
    GameObject* target = nullptr;
    std::string component;
    std::string operation;
    json argument;
};
template <> struct Codec<ButtonCall> {
    static void read(ButtonCall& v, const json& j, ResolveContext& ctx);
    static json write(const ButtonCall& v);
    static void remap(ButtonCall& v, const Remap& r) { Codec<GameObject*>::remap(v.target, r); }
};

class Button : public Component {
    SF_COMPONENT(Button)
public:
    bool interactable = true;
    Color normalColor = colors::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    std::vector<ButtonCall> onClick;
    bool pressed = false; // held down by a pointer right now (for the tint)

    // A click: calls the bound operations when the button is interactable, enabled and
    // shown. Returns whether it did.
    bool click();
    // Told of every click that calls the bound operations (e.g. to record play).
    static void setClickObserver(std::function<void(Button&)> observer);
    Animator* animator() const;
    // The image on the same object (its graphic), or nullptr.
    Image* graphic() const;
    static void describe(TypeBuilder<Button>& t);
};

} // namespace sf
