/*
 * Describes where the touch controls sit for a few screen shapes, and checks, mirrors, stores and
 * reads such layouts. Positions are centres on a canvas 1080 units high, with y growing upward
 * from the bottom edge. One index runs through names, sprites and controls, with the buttons
 * first. A layout is kept at its shape's own width, and rect() and place() convert to and from the
 * real one. fromJson() lays saved values over defaults() and lets problem() judge the result as a
 * whole.
 */
#include "platform/window/touch_layout.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/input.hpp"
#include "platform/core/log.hpp"

namespace sf {

// The order must match sprites, rightHanded and the control indexes. The names are also the keys
// in the saved JSON, so a renamed control would no longer find its saved place.
const std::array<std::string_view, TouchLayout::controlCount> TouchLayout::names = {
    inputs::fire, inputs::aim, inputs::reload, inputs::jump, inputs::crouch, inputs::melee,
    inputs::grenade, inputs::nextWeapon, inputs::fireMode, inputs::flashlight, "Stick", inputs::use, inputs::pause};

const std::array<std::string_view, TouchLayout::controlCount> TouchLayout::sprites = {
    "touch/fire", "touch/aim", "touch/reload", "touch/jump", "touch/crouch", "touch/melee",
    "touch/grenade", "touch/switch_weapon", "touch/fire_mode", "touch/flashlight", "ui/stick_base", "ui/use", "touch/pause"};

// TouchControls looks up the player's layouts by these names and starts out pointing at the third
// entry.
const std::array<TouchLayout::Aspect, 4> TouchLayout::aspects = {{
    {"4:3", 4.0f / 3.0f}, {"16:10", 16.0f / 10.0f}, {"16:9", 16.0f / 9.0f}, {"19.5:9", 19.5f / 9.0f}}};

// Ratio 2.0 is 0.22 from 16:9 and 0.17 from 19.5:9, so it gets the latter; on a tie the earlier
// entry stays. The reference points into the static table, so callers may keep its address.
const TouchLayout::Aspect& TouchLayout::nearestAspect(float ratio) {
    const Aspect* best = &aspects[0];
    for (const Aspect& a : aspects)
        if (std::abs(a.ratio - ratio) < std::abs(best->ratio - ratio)) best = &a;
    return *best;
}

namespace {

// The right-handed buttons: centre offset from the bottom-right corner, and size.
struct Place {
    // A negative x counts leftward from the right edge: on a canvas 1920 wide, -300 puts the
    // centre at 1620.
    glm::vec2 fromRight;
    float size;
};
constexpr Place rightHanded[TouchLayout::buttonCount] = {
    {{-300, 300}, 230}, {{-580, 190}, 150}, {{-500, 450}, 130}, {{-130, 520}, 130}, {{-110, 120}, 120},
    {{-680, 400}, 120}, {{-310, 580}, 120}, {{-130, 720}, 120}, {{-310, 760}, 110}, {{-480, 660}, 110}};
constexpr glm::vec2 stickCentre{280, 280};
constexpr float stickSize = 320;
constexpr glm::vec2 useCentre{600, 250};
constexpr float useSize = 160;
// pauseTop is the upper edge, so the centre lies at 1070 - 50 = 1020.
constexpr float pauseTop = 1070, pauseSize = 100;  // at the top in the middle

// The type is tested first, as get<double>() throws on anything but a number. The bound keeps the
// later conversion to float well in range.
bool finiteNumber(const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) < 1e6;
}

// The shared area, 0 when the rects are apart or merely touch. Both sides must be positive on
// their own, or two negative ones would multiply to a positive area.
float overlap(glm::vec4 a, glm::vec4 b) {
    const float w = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

} // namespace

TouchLayout TouchLayout::defaults(const Aspect& a) {
    TouchLayout l;
    const float w = canvasWidth(a);
    for (int i = 0; i < buttonCount; ++i)
        l.controls[static_cast<std::size_t>(i)] = {{w + rightHanded[i].fromRight.x, rightHanded[i].fromRight.y}, rightHanded[i].size};
    l.controls[stick] = {stickCentre, stickSize};
    l.controls[use] = {useCentre, useSize};
    l.controls[pause] = {{w * 0.5f, pauseTop - pauseSize * 0.5f}, pauseSize};
    return l;
}

// Sizes and heights stay, a control in the middle stays put, and mirroring twice gives the first
// layout back.
TouchLayout TouchLayout::mirrored(const Aspect& a) const {
    TouchLayout l = *this;
    const float w = canvasWidth(a);
    for (Control& c : l.controls) c.centre.x = w - c.centre.x;
    return l;
}

// Each control keeps its distance to the nearer side edge. With an own width of 1920 and a real
// width of 2000, a centre at 1620 is 300 from the right and lands at 1700, while one at 280 stays
// at 280.
glm::vec4 TouchLayout::rect(int control, const Aspect& a, float width) const {
    const Control& c = controls[static_cast<std::size_t>(control)];
    const float own = canvasWidth(a);
    const float x = c.centre.x <= own * 0.5f ? c.centre.x : width - (own - c.centre.x);
    return {x - c.size * 0.5f, c.centre.y - c.size * 0.5f, c.size, c.size};
}

// Takes a centre on the real canvas back to the shape's own width: 1700 on a canvas 2000 wide is
// 300 from the right edge and is stored as 1620 for 1920.
void TouchLayout::place(int control, glm::vec2 centre, const Aspect& a, float width) {
    const float own = canvasWidth(a);
    Control& c = controls[static_cast<std::size_t>(control)];
    c.centre = {centre.x <= width * 0.5f ? centre.x : own - (width - centre.x), centre.y};
}

glm::vec4 TouchLayout::minimapRect(const Aspect& a, float width) const {
    const glm::vec4 stickAt = rect(stick, a, width);
    const bool left = stickAt.x + stickAt.z * 0.5f <= width * 0.5f;
    glm::vec4 r = minimapInset;
    // The minimap is on the stick's side, so with the stick on the right its inset is measured
    // from the right edge.
    if (!left) r.x = width - minimapInset.x - minimapInset.z;
    return r;
}

std::optional<std::string> TouchLayout::problem(const Aspect& a) const {
    // Written as a negated range, here and for the size, so that NaN is refused too.
    if (!(opacity >= minOpacity && opacity <= maxOpacity)) return "the opacity is out of range";
    const float w = canvasWidth(a);
    for (int i = 0; i < controlCount; ++i) {
        const std::string name(names[static_cast<std::size_t>(i)]);
        const float size = controls[static_cast<std::size_t>(i)].size;
        if (!(size >= minSize && size <= maxSize)) return name + " has a size out of range";
        const glm::vec4 r = rect(i, a, w);
        // Half a unit of slack here and below keeps rounding from refusing a control that sits
        // exactly on a limit.
        if (!(r.x >= -0.5f && r.y >= -0.5f && r.x + r.z <= w + 0.5f && r.y + r.w <= 1080.5f))
            return name + " leaves the screen";
        const glm::vec4 slot = pauseSlot(w);
        // The pause button alone may reach into the top band, and just while it lies wholly within
        // its slot.
        const bool inSlot = i == pause && r.x >= slot.x - 0.5f && r.y >= slot.y - 0.5f &&
                            r.x + r.z <= slot.x + slot.z + 0.5f && r.y + r.w <= slot.y + slot.w + 0.5f;
        if (!inSlot && r.y + r.w > hudTop + 0.5f) return name + " is in the HUD at the top";
        if (overlap(r, minimapRect(a, w)) > 0.5f) return name + " is on the minimap";
        // Comparing with earlier controls tests each pair once. The squares are compared, so two
        // round buttons can be refused although their discs do not touch.
        for (int j = 0; j < i; ++j)
            if (overlap(r, rect(j, a, w)) > 0.5f) return name + " overlaps " + std::string(names[static_cast<std::size_t>(j)]);
    }
    return std::nullopt;
}

nlohmann::json TouchLayout::toJson() const {
    nlohmann::json j;
    j["opacity"] = opacity;
    for (int i = 0; i < controlCount; ++i) {
        const Control& c = controls[static_cast<std::size_t>(i)];
        j[std::string(names[static_cast<std::size_t>(i)])] = {{"x", c.centre.x}, {"y", c.centre.y}, {"size", c.size}};
    }
    return j;
}

TouchLayout TouchLayout::fromJson(const nlohmann::json& j, const Aspect& a, const std::string& where, bool* damaged) {
    TouchLayout l = defaults(a);
    bool bad = false;
    // Logs the reason and marks the layout as damaged in one step, so that neither is forgotten.
    const auto fallback = [&](const std::string& line) {
        log("settings: " + where + line);
        bad = true;
    };
    if (!j.is_object()) {
        fallback(" must be an object, using the default layout");
        if (damaged != nullptr) *damaged = true;
        return l;
    }
    if (j.contains("opacity")) {
        const nlohmann::json& v = j["opacity"];
        if (finiteNumber(v) && v.get<double>() >= minOpacity && v.get<double>() <= maxOpacity) l.opacity = v.get<float>();
        else fallback(".opacity must be a number from 0.2 to 1, using the default");
    }
    for (int i = 0; i < controlCount; ++i) {
        const std::string name(names[static_cast<std::size_t>(i)]);
        // A control that is not in the file keeps its default place and is not damage.
        if (!j.contains(name)) continue;
        const nlohmann::json& c = j[name];
        // The order matters: the fields may be looked up only once c is known to be an object that
        // has them.
        const bool ok = c.is_object() && c.contains("x") && c.contains("y") && c.contains("size") &&
                        finiteNumber(c["x"]) && finiteNumber(c["y"]) && finiteNumber(c["size"]);
        if (!ok) {
            fallback("." + name + " must have numbers x, y and size, using the default");
            continue;
        }
        l.controls[static_cast<std::size_t>(i)] = {{c["x"].get<float>(), c["y"].get<float>()}, c["size"].get<float>()};
    }
    // Controls are judged together, after all are read, because a place can be fine alone and
    // still clash with another. For the same reason one misfit puts every control back to its
    // default.
    if (const auto why = l.problem(a)) {
        fallback(" does not fit the screen (" + *why + "), using the default layout");
        // The opacity was checked on its own above, so the player's choice outlives the reset.
        const float opacity = l.opacity;
        l = defaults(a);
        l.opacity = opacity;
    }
    if (damaged != nullptr) *damaged = bad;
    return l;
}

} // namespace sf
