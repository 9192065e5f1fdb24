#pragma once
// Sizes and places a store item's model so that, turning, it fills the store's preview
// area on any screen shape. The area is a rect of the store's canvas (anchored to the
// width, sized by the height); the model is set on the showcase camera's ray through the
// area's centre, at a fixed distance, and scaled so that its widest and tallest extent over
// a whole turn about its own up axis fit the area's width and height, times `fill`.
// The model's own rotation is left to what turns it.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/render_models.hpp"

namespace sf {

class ShowcaseFit : public Component {
    SF_COMPONENT(ShowcaseFit)
public:
    GameObject* area = nullptr;  // a RectTransform under the store's canvas
    Camera* camera = nullptr;    // the showcase camera
    float distance = 3.4f;       // metres in front of the camera
    float fill = 0.9f;           // of the area's width and height

    void start() override;
    void update() override;

    // The area's rect on the screen as fractions of the screen, bottom-left origin:
    // x, y, width, height. Empty when the area is not under a canvas.
    glm::vec4 areaOnScreen() const;

    static void describe(TypeBuilder<ShowcaseFit>& t);

private:
    void measure();
    // The model at scale 1, over a whole turn: half its width and half its height as the
    // camera sees them, in metres.
    glm::vec2 halfExtent_{0.0f};
    bool measured_ = false;
};

} // namespace sf
