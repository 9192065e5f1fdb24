#pragma once
// The touch layout editor, reached from the settings screen: the touch controls of the
// current screen's shape drawn where the player's layout has them, to be dragged one at a
// time. The selected control grows and shrinks with the size buttons; the opacity buttons
// change how the controls are drawn in play; the left-handed preset mirrors the default
// layout and the reset brings it back. A move that would push a control off the screen
// stops at the edge, and one onto another control or into the HUD's places (the top band,
// the minimap) is refused, so a layout never overlaps.
// Every finished change goes to the input devices at once, which keep the layout for this
// shape in the settings file.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/pointer_target.hpp"
#include "platform/window/touch_layout.hpp"

namespace sf {

class TouchLayoutEditor : public Component, public PointerTarget {
    SF_COMPONENT(TouchLayoutEditor)
public:
    GameObject* screen = nullptr;          // shown by Open, hidden by Close
    std::vector<GameObject*> controls;     // an Image per control, in TouchLayout's order
    GameObject* shapeLabel = nullptr;      // Text: the shape being edited
    GameObject* selectedLabel = nullptr;   // Text: the selected control and its size
    GameObject* opacityLabel = nullptr;    // Text: the opacity

    void Open();
    void Close();
    void Bigger();
    void Smaller();
    void MoreOpaque();
    void LessOpaque();
    void LeftHanded();
    void ResetLayout();

    void pointerDown(std::int64_t id, Vec2 screen) override;
    void pointerDrag(std::int64_t id, Vec2 screen) override;
    void pointerUp(std::int64_t id, Vec2 screen) override;

    const TouchLayout& layout() const { return layout_; }
    int selected() const { return selected_; }

    static void describe(TypeBuilder<TouchLayoutEditor>& t);

private:
    Vec2 toCanvas(Vec2 screenPoint) const;
    bool tryPlace(int control, Vec2 centre);
    void resize(float step);
    void commit();
    void refresh();

    TouchLayout layout_;
    const TouchLayout::Aspect* aspect_ = &TouchLayout::aspects[2];
    float width_ = 1920.0f;  // of the canvas being edited
    int selected_ = 0;
    std::int64_t dragging_ = INT64_MIN;
    Vec2 grab_{0.0f};  // from the dragged control's centre to the pointer, canvas units
};

} // namespace sf
