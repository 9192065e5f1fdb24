/*
 * Turns the scene's UI state into an ordered list of draw elements for one frame. A build stores
 * the frame and the player's settings in members, adds the minimap, lets the layout walk call back
 * into visit for each shown widget, and adds the immediate-mode buttons last. Later elements lie
 * over earlier ones, so this order is the stacking order. The other methods write through the
 * stored frame pointer, which is set only while a build runs, so they must not be reached outside
 * one.
 */
#include "platform/client/scene_ui.hpp"

#include "platform/client/hud_palette.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/core/ui.hpp"
#include "platform/minimap/minimap_registry.hpp"
#include "platform/render/ui_builder.hpp"

namespace sf {
namespace {

glm::vec4 toVec(Color c) { return {c.r, c.g, c.b, c.a}; }

UiFill toFill(FillMethod m) {
    switch (m) {
    case FillMethod::Horizontal: return UiFill::Horizontal;
    case FillMethod::Radial: return UiFill::Radial360;
    default: return UiFill::None;
    }
}

// Relies on the alignments being numbered row by row from the upper left: value 5 gives column 2
// and row 1, which is right and middle.
void align(TextAlign a, UiText& t) {
    const int i = static_cast<int>(a);
    t.hAlign = static_cast<HAlign>(i % 3);  // left, centre, right
    t.vAlign = static_cast<VAlign>(i / 3);  // upper, middle, lower
}

// A disabled button greys out and fades, like the renderer's own disabled tint.
constexpr glm::vec4 disabledTint{0.55f, 0.55f, 0.55f, 0.6f};

} // namespace

void SceneUi::build(Engine& engine, FrameDescription& frame, glm::vec2 screenSize) {
    frame_ = &frame;
    // Without a settings service, texts keep their authored size and colours stay as they are.
    const PlaySettings* play = engine.service<PlaySettings>();
    textSize_ = play != nullptr ? play->textSize : 1.0f;
    colourBlind_ = play != nullptr && play->colourBlind;
    // The minimap is part of the HUD's bottom layer: pause and end screens cover it.
    appendMinimap(engine, screenSize);
    layout_.walk(engine, screenSize, *this);
    appendGuiButtons(engine, screenSize);
    frame_ = nullptr;
}

void SceneUi::visit(GameObject& object, const UiNode& node) {
    // The image goes in before the text, so a label on the same object lies over its own picture.
    if (const auto* image = object.getComponent<Image>(); image != nullptr && image->enabled()) {
        UiElement& e = frame_->ui.emplace_back();
        e.kind = UiKind::Image;
        e.screenRect = node.screenRect;
        e.textScale = node.textScale;
        e.image.sprite = image->sprite != nullptr ? atlas_.find(image->sprite->name) : 0;
        e.image.color = toVec(image->color);
        e.image.fill = toFill(image->fillMethod);
        // An image without a fill method is drawn whole, whatever amount the component holds.
        e.image.fillAmount = image->fillMethod == FillMethod::None ? 1.0f : image->fillAmount();
        // The palette comes before the button tint, so the tint multiplies the recoloured image
        // and is not remapped itself.
        if (colourBlind_) e.image.color = colourBlindSafe(e.image.color);
        if (const auto* button = object.getComponent<Button>(); button != nullptr && button->enabled()) {
            // Not being interactable wins over being pressed. The tint multiplies, so an opaque
            // image ends at an alpha of 0.6.
            if (!button->interactable) e.image.color *= disabledTint;
            else e.image.color *= toVec(button->pressed ? button->pressedColor : button->normalColor);
        }
    }
    if (const auto* text = object.getComponent<Text>(); text != nullptr && text->enabled() && !text->text.empty()) {
        UiElement& e = frame_->ui.emplace_back();
        e.kind = UiKind::Text;
        e.screenRect = node.screenRect;
        e.textScale = node.textScale;
        // This size leaves out the node's scale, but wrapping needs it, because the rect's width
        // is in screen pixels. Font size 20 at text size 1.5 gives 30 here, and with a node scale
        // of 0.5 the lines are measured at 15 pixels.
        e.text.size = static_cast<float>(text->fontSize) * textSize_;
        // The component, or the wrapper's copy, outlives this frame's drawing.
        e.text.text = wrapper_.wrap(text->text, e.text.size * node.textScale, node.screenRect.z);
        e.text.color = colourBlind_ ? colourBlindSafe(toVec(text->color)) : toVec(text->color);
        align(text->alignment, e.text);
    }
}

void SceneUi::appendMinimap(Engine& engine, glm::vec2 screenSize) {
    const auto* registry = engine.service<MinimapRegistry>();
    GameObject* player = engine.findWithTag("Player");
    // A level's map stays up when its last marker leaves it (the item taken, the bomb
    // planted): it still shows where the player stands and faces.
    if (registry == nullptr || player == nullptr) return;
    FrameDescription& f = *frame_;
    UiBuilder ui(f, screenSize);
    UiRect rect;
    rect.anchorMin = rect.anchorMax = rect.pivot = minimap.anchor;
    rect.sizeDelta = minimap.offsetMax - minimap.offsetMin;
    // The layout holds two corners relative to the anchor, while the rect wants a size and the
    // pivot's place. The default corners give a size of 260 by 260 and put the pivot at 40, -360.
    rect.anchoredPosition = minimap.offsetMin + rect.pivot * rect.sizeDelta;
    ui.image(rect, {0, {0.05f, 0.07f, 0.08f, 0.55f}, UiFill::None, 1.0f}, ui.root());

    UiMinimap map;
    const Vec3 at = player->position();
    map.centerX = at.x;
    map.centerZ = at.z;
    map.pixelsPerMetre = minimap.pixelsPerMetre;
    map.headingDegrees = player->eulerAngles().y;
    // All icons of the frame share one list, so the map keeps the start of its own run and takes
    // the count from the growth: 3 before and 5 after means 2 icons.
    map.firstIcon = static_cast<std::uint32_t>(f.minimapIcons.size());
    for (const MapObject& record : registry->mapObjects()) {
        if (record.icon == nullptr || record.owner == nullptr || !record.owner->activeInHierarchy()) continue;
        const Vec3 p = record.owner->position();
        MinimapIcon icon;
        icon.sprite = record.icon->sprite != nullptr ? atlas_.find(record.icon->sprite->name) : 0;
        icon.worldX = p.x;
        icon.worldZ = p.z;
        icon.color = colourBlind_ ? colourBlindSafe(toVec(record.icon->color)) : toVec(record.icon->color);
        icon.size = minimap.iconSize;
        f.minimapIcons.push_back(icon);
    }
    map.iconCount = static_cast<std::uint32_t>(f.minimapIcons.size()) - map.firstIcon;
    ui.minimap(rect, map, ui.root());
    // The player sits at the centre, facing up.
    UiRect marker = rect;
    // The marker is resolved against the inset's rect instead of the canvas, so it stays centred
    // wherever the inset is placed.
    marker.anchorMin = marker.anchorMax = marker.pivot = {0.5f, 0.5f};
    marker.anchoredPosition = {0.0f, 0.0f};
    marker.sizeDelta = {minimap.iconSize, minimap.iconSize};
    ui.image(marker, {atlas_.find("ui/minimap_marker"), {1.0f, 1.0f, 1.0f, 1.0f}, UiFill::None, 1.0f},
             UiCanvas::resolve(rect, ui.root()));
}

void SceneUi::appendGuiButtons(Engine& engine, glm::vec2 screenSize) {
    if (engine.guiButtons().empty()) return;
    UiBuilder ui(*frame_, screenSize);
    for (const auto& b : engine.guiButtons()) {
        UiButton look;
        look.image.color = {0.16f, 0.18f, 0.2f, 0.85f};
        look.label.text = b.label;  // kept by the engine until the next GUI pass
        // The label follows the button's height: 40 pixels tall gives text of size 18.
        look.label.size = b.h * 0.45f;
        look.label.hAlign = HAlign::Center;
        look.label.vAlign = VAlign::Middle;
        ui.screenButton({b.x, b.y, b.w, b.h}, look);
    }
}

} // namespace sf
