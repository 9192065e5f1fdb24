/*
 * Edits a private copy of the touch layout, held in canvas units: 1080 high, with y going up from
 * the bottom-left corner. Open takes that copy along with the aspect and canvas width it is
 * measured against, so it comes before any editing. Pointer events and buttons then change the
 * copy, and commit hands it to the input devices and redraws. A drag redraws on every move but
 * commits only when the pointer goes up or the editor closes.
 */
#include "menus/touch_layout_editor.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/window/device_input.hpp"

namespace sf {
namespace {

// In canvas units, added to or taken from a control's size per press.
constexpr float sizeStep = 10.0f;
// Five points of the percentage shown in the opacity label.
constexpr float opacityStep = 0.05f;

// "NextWeapon" -> "NEXT WEAPON".
std::string shownName(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The first letter gets no space before it. Every later capital does, so "HUDTop" would
        // come out as "H U D TOP".
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i]))) out += ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    return out;
}

void setText(GameObject* o, const std::string& text) {
    if (Text* t = o ? o->getComponent<Text>() : nullptr) t->text = text;
}

} // namespace

void TouchLayoutEditor::describe(TypeBuilder<TouchLayoutEditor>& t) {
    t.field("screen", &TouchLayoutEditor::screen)
        .field("controls", &TouchLayoutEditor::controls)
        .field("shapeLabel", &TouchLayoutEditor::shapeLabel)
        .field("selectedLabel", &TouchLayoutEditor::selectedLabel)
        .field("opacityLabel", &TouchLayoutEditor::opacityLabel)
        .op("Open", &TouchLayoutEditor::Open)
        .op("Close", &TouchLayoutEditor::Close)
        .op("Bigger", &TouchLayoutEditor::Bigger)
        .op("Smaller", &TouchLayoutEditor::Smaller)
        .op("MoreOpaque", &TouchLayoutEditor::MoreOpaque)
        .op("LessOpaque", &TouchLayoutEditor::LessOpaque)
        .op("LeftHanded", &TouchLayoutEditor::LeftHanded)
        .op("ResetLayout", &TouchLayoutEditor::ResetLayout);
}

void TouchLayoutEditor::Open() {
    // The layout of the screen the game is on now, as the touch controls have it.
    if (const DeviceInput* devices = engine().service<DeviceInput>()) {
        const TouchControls& touch = devices->touch();
        layout_ = touch.current();
        // The address is kept, not a copy, so the aspect has to stay alive for as long as the
        // editor uses it.
        aspect_ = &touch.aspect();
        width_ = touch.canvasWidth();
    } else {
        // The floor of 1 keeps a zero screen height from being divided by.
        const float h = std::max(1.0f, engine().screenHeight);
        aspect_ = &TouchLayout::nearestAspect(engine().screenWidth / h);
        layout_ = TouchLayout::defaults(*aspect_);
        // The canvas is 1080 high on every screen and only its width varies: 1280 by 720 pixels
        // gives 1080 * 1280 / 720 = 1920.
        width_ = 1080.0f * engine().screenWidth / h;
    }
    // INT64_MIN means that nothing is being dragged. A drag left over from before would make
    // pointerDown ignore every new press.
    dragging_ = INT64_MIN;
    if (screen) screen->setActive(true);
    refresh();
}

void TouchLayoutEditor::Close() {
    // Closing in the middle of a drag keeps the control where it got to; the later pointerUp no
    // longer matches and would not commit it.
    if (dragging_ != INT64_MIN) commit();
    dragging_ = INT64_MIN;
    if (screen) screen->setActive(false);
}

// Turns pixels with y going down into canvas units with y going up. On a 1280 by 720 screen the
// scale is 2/3, so the point (640, 180) becomes (960, 810).
Vec2 TouchLayoutEditor::toCanvas(Vec2 p) const {
    const float scale = std::max(1.0f, engine().screenHeight) / 1080.0f;
    return {p.x / scale, (engine().screenHeight - p.y) / scale};
}

// Tries the move on a copy and returns whether it was taken; a refused move leaves layout_
// untouched, so the caller can try another place.
bool TouchLayoutEditor::tryPlace(int control, Vec2 centre) {
    // Held inside the screen and under the HUD, so a fast drag to an edge ends at the edge.
    const float half = layout_.controls[static_cast<std::size_t>(control)].size * 0.5f;
    // The pause button may also go up into its place at the top.
    const float top = control == TouchLayout::pause ? 1080.0f : TouchLayout::hudTop;
    // A control of size 200 on a canvas 1920 wide keeps its centre between 100 and 1820 across.
    centre = glm::clamp(centre, Vec2{half, half}, Vec2{width_ - half, top - half});
    TouchLayout moved = layout_;
    moved.place(control, centre, *aspect_, width_);
    if (moved.problem(*aspect_)) return false;
    layout_ = moved;
    return true;
}

void TouchLayoutEditor::pointerDown(std::int64_t id, Vec2 screenPoint) {
    if (dragging_ != INT64_MIN) return;  // one control at a time
    const Vec2 p = toCanvas(screenPoint);
    for (int i = 0; i < TouchLayout::controlCount; ++i) {
        const glm::vec4 r = layout_.rect(i, *aspect_, width_);
        // The rect is x, y, width and height; its left and bottom edges belong to it, its right
        // and top edges do not.
        if (p.x < r.x || p.y < r.y || p.x >= r.x + r.z || p.y >= r.y + r.w) continue;
        selected_ = i;
        dragging_ = id;
        // Keeps the control from jumping to centre itself under the pointer. Pressing at x 130 on
        // a control centred at 100 stores 30, so dragging to 180 asks for a centre of 150.
        grab_ = p - Vec2{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
        refresh();
        return;
    }
}

void TouchLayoutEditor::pointerDrag(std::int64_t id, Vec2 screenPoint) {
    if (id != dragging_) return;
    const Vec2 want = toCanvas(screenPoint) - grab_;
    const glm::vec4 r = layout_.rect(selected_, *aspect_, width_);
    // The present centre supplies the axis that stays fixed when the full move is refused: first
    // only x changes, then only y.
    const Vec2 now{r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    // Onto another control it slides along it, on one axis, or stays.
    if (!tryPlace(selected_, want) && !tryPlace(selected_, {want.x, now.y})) tryPlace(selected_, {now.x, want.y});
    refresh();
}

void TouchLayoutEditor::pointerUp(std::int64_t id, Vec2 screenPoint) {
    if (id != dragging_) return;
    // The release point counts as the last move. This has to come before dragging_ is reset,
    // because pointerDrag drops an id that does not match.
    pointerDrag(id, screenPoint);
    dragging_ = INT64_MIN;
    commit();
}

// Changes a copy and takes it over only if the layout has no problem. The commit runs either way,
// so a refused step stores and redraws the old size.
void TouchLayoutEditor::resize(float step) {
    TouchLayout grown = layout_;
    TouchLayout::Control& c = grown.controls[static_cast<std::size_t>(selected_)];
    c.size = std::clamp(c.size + step, TouchLayout::minSize, TouchLayout::maxSize);
    if (!grown.problem(*aspect_)) layout_ = grown;  // never into a neighbour or off the screen
    commit();
}

void TouchLayoutEditor::Bigger() { resize(sizeStep); }
void TouchLayoutEditor::Smaller() { resize(-sizeStep); }

void TouchLayoutEditor::MoreOpaque() {
    // Rounding to a whole step first brings an uneven value back onto the grid: 0.52 becomes 0.50
    // and then 0.55. The limits are applied last.
    layout_.opacity = std::clamp(std::round(layout_.opacity / opacityStep) * opacityStep + opacityStep,
                                 TouchLayout::minOpacity, TouchLayout::maxOpacity);
    commit();
}

void TouchLayoutEditor::LessOpaque() {
    // The same rounding downwards: 0.52 becomes 0.50 and then 0.45.
    layout_.opacity = std::clamp(std::round(layout_.opacity / opacityStep) * opacityStep - opacityStep,
                                 TouchLayout::minOpacity, TouchLayout::maxOpacity);
    commit();
}

void TouchLayoutEditor::LeftHanded() {
    // The preset replaces the whole layout, so the player's opacity is carried across it.
    const float opacity = layout_.opacity;
    layout_ = TouchLayout::defaults(*aspect_).mirrored(*aspect_);
    layout_.opacity = opacity;
    commit();
}

// Unlike the left-handed preset, this gives up the chosen opacity too.
void TouchLayoutEditor::ResetLayout() {
    layout_ = TouchLayout::defaults(*aspect_);
    commit();
}

void TouchLayoutEditor::commit() {
    if (DeviceInput* devices = engine().service<DeviceInput>()) {
        // Starts from a copy of the current settings, so everything but this shape's layout is
        // passed back unchanged.
        InputSettings s = devices->settings();
        const std::string shape(aspect_->name);
        // A layout equal to the default is stored by removing the shape's entry.
        if (layout_ == TouchLayout::defaults(*aspect_)) s.touchLayouts.erase(shape);
        else s.touchLayouts[shape] = layout_;
        devices->updateSettings(s);
    }
    refresh();
}

void TouchLayoutEditor::refresh() {
    // Bounded by both counts, since the scene's list may be shorter or longer than the layout's.
    for (std::size_t i = 0; i < controls.size() && i < static_cast<std::size_t>(TouchLayout::controlCount); ++i) {
        if (!controls[i]) continue;
        const glm::vec4 r = layout_.rect(static_cast<int>(i), *aspect_, width_);
        if (auto* rect = controls[i]->getComponent<RectTransform>()) {
            // With both anchors on the canvas's bottom-left corner, the offsets are plain canvas
            // coordinates.
            rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
            rect->offsetMin = {r.x, r.y};
            rect->offsetMax = {r.x + r.z, r.y + r.w};
        }
        if (auto* image = controls[i]->getComponent<Image>()) {
            const bool on = static_cast<int>(i) == selected_;
            // The selected control is drawn at least 0.7 opaque, so it stays easy to see at a low
            // opacity setting.
            image->color = on ? Color{1.0f, 0.82f, 0.3f, std::max(layout_.opacity, 0.7f)} : Color{1.0f, 1.0f, 1.0f, layout_.opacity};
        }
    }
    setText(shapeLabel, std::string(aspect_->name) + " SCREENS: DRAG TO MOVE");
    const auto& c = layout_.controls[static_cast<std::size_t>(selected_)];
    setText(selectedLabel, shownName(TouchLayout::names[static_cast<std::size_t>(selected_)]) + ": SIZE " +
                               std::to_string(static_cast<int>(std::lround(c.size))));
    // Rounded, not cut, because a float product just under a whole number would show one percent
    // too little.
    setText(opacityLabel, "OPACITY " + std::to_string(static_cast<int>(std::lround(layout_.opacity * 100.0f))) + "%");
}

} // namespace sf
