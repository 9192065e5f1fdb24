#pragma once
// The scene's UI as renderer elements: the minimap inset at the bottom, every canvas tree
// over it (images with sprite, colour and fill; texts; buttons tinted when pressed or not
// interactable), and this frame's immediate-mode GUI buttons on top. The player's text size
// scales every text, and the colour-blind palette recolours the images, texts and markers.
#include <glm/glm.hpp>

#include "platform/client/text_wrapper.hpp"
#include "platform/client/ui_layout.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/sprite_atlas.hpp"

namespace sf {

class Engine;

// The minimap inset: offsets in reference pixels from an anchor of the canvas. By
// default on the left under the objectives, clear of the HUD and the touch controls (whose
// layouts keep out of this place, TouchLayout::minimapInset).
struct MinimapLayout {
    glm::vec2 anchor{0.0f, 1.0f};
    glm::vec2 offsetMin{40.0f, -620.0f}, offsetMax{300.0f, -360.0f};
    float pixelsPerMetre = 4.0f;
    float iconSize = 34.0f;
    // The same inset on the right, for left-handed touch controls.
    MinimapLayout mirrored() const {
        MinimapLayout m = *this;
        m.anchor.x = 1.0f - anchor.x;
        m.offsetMin.x = -offsetMax.x;
        m.offsetMax.x = -offsetMin.x;
        return m;
    }
};

class SceneUi : public UiVisitor {
public:
    SceneUi(const SpriteAtlas& atlas, const Font& font) : atlas_(atlas), wrapper_(font) {}

    // Appends the canvases, the minimap and the GUI buttons for a screen of that pixel size.
    void build(Engine& engine, FrameDescription& frame, glm::vec2 screenSize);
    // Appends one widget's image and text (UiVisitor).
    void visit(GameObject& object, const UiNode& node) override;

    MinimapLayout minimap;

private:
    void appendMinimap(Engine& engine, glm::vec2 screenSize);
    void appendGuiButtons(Engine& engine, glm::vec2 screenSize);

    const SpriteAtlas& atlas_;
    TextWrapper wrapper_;
    UiLayout layout_;
    FrameDescription* frame_ = nullptr;
    float textSize_ = 1.0f;     // the player's text size, this build
    bool colourBlind_ = false;  // the colour-blind palette, this build
};

} // namespace sf
