#pragma once
// Where the on-screen touch controls sit: the centre and size of every button and of the
// move stick, and how opaque they are drawn. A layout belongs to one class of screen shape
// (4:3, 16:10, 16:9, 19.5:9); its units are those of the UI canvas of that shape, whose
// height is 1080 and width 1080 times the aspect ratio, origin at the bottom-left, y up.
// A screen between two shapes takes the nearest one; each control then keeps its distance
// from the side of the screen it is nearer to.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace sf {

struct TouchLayout {
    // The buttons in the touch controls' order, then the stick, then the level's use and pause
    // buttons (widgets of the level's HUD that follow the layout, see TouchLayoutPlacement).
    static constexpr int buttonCount = 10;
    static constexpr int stick = buttonCount;
    static constexpr int use = buttonCount + 1;
    static constexpr int pause = buttonCount + 2;
    static constexpr int controlCount = buttonCount + 3;
    // The action of each control ("Stick" for the stick): the names in the settings file.
    static const std::array<std::string_view, controlCount> names;
    static const std::array<std::string_view, controlCount> sprites;

    struct Aspect {
        std::string_view name;  // "4:3", "16:10", "16:9", "19.5:9"
        float ratio;
    };
    static const std::array<Aspect, 4> aspects;
    // The shape nearest to a screen of this width over height.
    static const Aspect& nearestAspect(float ratio);
    static float canvasWidth(const Aspect& a) { return 1080.0f * a.ratio; }

    struct Control {
        glm::vec2 centre{0.0f};
        float size = 100.0f;  // the square's side (the stick's base diameter)
        bool operator==(const Control&) const = default;
    };
    std::array<Control, controlCount> controls{};
    float opacity = 0.85f;  // of the buttons and stick at rest
    static constexpr float minOpacity = 0.2f, maxOpacity = 1.0f;
    static constexpr float minSize = 80.0f, maxSize = 360.0f;

    // The right-handed layout for a shape: stick at the bottom-left, buttons at the right.
    static TouchLayout defaults(const Aspect& a);
    // Mirrored left to right on that shape's canvas: the stick on the right, the buttons left.
    TouchLayout mirrored(const Aspect& a) const;

    // A control's square in canvas units (x, y of its bottom-left corner, width, height) on a
    // canvas of `width` (the layout's own shape's width, or a screen's between shapes).
    glm::vec4 rect(int control, const Aspect& a, float width) const;
    // Places a control's centre given in units of a canvas of `width`.
    void place(int control, glm::vec2 centre, const Aspect& a, float width);

    // The level's HUD keeps the top of the screen (health, objectives, pause, ammunition) and
    // the minimap inset above the stick, on the stick's side; controls stay out of both.
    static constexpr float hudTop = 840.0f;                      // canvas y the controls stay under
    static constexpr glm::vec4 minimapInset{40, 460, 260, 260};  // from the stick's side's edge
    glm::vec4 minimapRect(const Aspect& a, float width) const;
    // The pause button may also stay at the top, in the gap of the HUD between the health and
    // the accuracy readouts, above the tasks (its default place); elsewhere it is a control
    // like the others.
    static glm::vec4 pauseSlot(float width) { return {width * 0.5f - 110.0f, 958.0f, 220.0f, 122.0f}; }

    // Why the layout does not fit its shape (a control off the canvas or in the HUD's places,
    // two overlapping, a size or opacity out of range), or nothing when it fits.
    std::optional<std::string> problem(const Aspect& a) const;

    // The file's form: {"opacity": 0.85, "Fire": {"x": .., "y": .., "size": ..}, ...}. Reading
    // starts from the shape's defaults; a control that is missing or damaged keeps its default
    // alone, and a layout that then does not fit is the defaults whole. Each fallback is one
    // log line naming `where`, and sets `damaged`.
    nlohmann::json toJson() const;
    static TouchLayout fromJson(const nlohmann::json& j, const Aspect& a, const std::string& where, bool* damaged = nullptr);

    bool operator==(const TouchLayout&) const = default;
};

} // namespace sf
