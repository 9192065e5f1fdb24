#include "store/showcase_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"

namespace sf {

namespace {

constexpr int turnSteps = 36;  // sampled orientations over one turn

// A rect of the canvas, in canvas units (x, y from the bottom-left, width, height), resolved
// down the chain of RectTransforms from the canvas to `object`.
bool canvasRect(const GameObject& object, glm::vec2 canvasSize, glm::vec4& out) {
    std::array<const RectTransform*, 16> chain{};
    std::size_t n = 0;
    const GameObject* o = &object;
    for (; o != nullptr && o->getComponent<Canvas>() == nullptr; o = o->parent()) {
        const auto* rt = o->getComponent<RectTransform>();
        if (rt == nullptr || n == chain.size()) return false;
        chain[n++] = rt;
    }
    if (o == nullptr) return false;
    glm::vec4 r{0.0f, 0.0f, canvasSize.x, canvasSize.y};
    for (std::size_t i = n; i-- > 0;) {
        const RectTransform& rt = *chain[i];
        const glm::vec2 lo = glm::vec2(r.x, r.y) + rt.anchorMin * glm::vec2(r.z, r.w) + rt.offsetMin;
        const glm::vec2 hi = glm::vec2(r.x, r.y) + rt.anchorMax * glm::vec2(r.z, r.w) + rt.offsetMax;
        r = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    out = r;
    return true;
}

} // namespace

void ShowcaseFit::start() { measure(); }

void ShowcaseFit::measure() {
    if (camera == nullptr) return;
    // Every renderer's box (the primitives fill the unit cube) in the model's own space.
    std::vector<Vec3> points;
    const GameObject& model = gameObject();
    for (const Renderer* r : model.getComponentsInChildren<Renderer>(true)) {
        const GameObject& part = r->gameObject();
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner{c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f};
            points.push_back(model.inverseTransformPoint(part.transformPoint(corner)));
        }
    }
    if (points.empty()) return;
    // Turned about its own up axis, from the rotation it starts with, as the camera sees it.
    const Quat toCamera = glm::inverse(camera->gameObject().rotation()) * model.rotation();
    glm::vec2 half{0.0f};
    for (int s = 0; s < turnSteps; ++s) {
        const Quat turned = toCamera * glm::angleAxis(glm::radians(360.0f * static_cast<float>(s) / turnSteps), kUp);
        for (const Vec3& p : points) {
            const Vec3 q = turned * p;
            half = glm::max(half, glm::vec2(std::fabs(q.x), std::fabs(q.y)));
        }
    }
    halfExtent_ = half;
    measured_ = half.x > 0.0f && half.y > 0.0f;
}

glm::vec4 ShowcaseFit::areaOnScreen() const {
    const Engine& e = engine();
    if (area == nullptr || e.screenHeight <= 0.0f || e.screenWidth <= 0.0f) return glm::vec4(0.0f);
    const GameObject* canvasObject = area;
    while (canvasObject != nullptr && canvasObject->getComponent<Canvas>() == nullptr) canvasObject = canvasObject->parent();
    if (canvasObject == nullptr) return glm::vec4(0.0f);
    // The canvas matches the screen's height: its width follows the screen's shape.
    const glm::vec2 reference = canvasObject->getComponent<Canvas>()->referenceResolution;
    const glm::vec2 canvasSize{reference.y * e.screenWidth / e.screenHeight, reference.y};
    glm::vec4 r;
    if (!canvasRect(*area, canvasSize, r)) return glm::vec4(0.0f);
    return {r.x / canvasSize.x, r.y / canvasSize.y, r.z / canvasSize.x, r.w / canvasSize.y};
}

void ShowcaseFit::update() {
    if (!measured_ || camera == nullptr) return;
    const glm::vec4 a = areaOnScreen();
    if (a.z <= 0.0f || a.w <= 0.0f) return;
    const Engine& e = engine();
    const float aspect = e.screenWidth / e.screenHeight;
    // The view's height and width in metres at the model's distance.
    const float viewH = 2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float viewW = viewH * aspect;
    const glm::vec2 centre{a.x + a.z * 0.5f, a.y + a.w * 0.5f};
    const GameObject& cam = camera->gameObject();
    gameObject().setPosition(cam.position() + cam.forward() * distance + cam.right() * ((centre.x - 0.5f) * viewW) +
                             cam.up() * ((centre.y - 0.5f) * viewH));
    const float scale = fill * std::min(a.z * viewW / (2.0f * halfExtent_.x), a.w * viewH / (2.0f * halfExtent_.y));
    gameObject().localScale = Vec3(scale);
}

void ShowcaseFit::describe(TypeBuilder<ShowcaseFit>& t) {
    t.field("area", &ShowcaseFit::area).required()
        .field("camera", &ShowcaseFit::camera).required()
        .field("distance", &ShowcaseFit::distance)
        .field("fill", &ShowcaseFit::fill);
}

} // namespace sf
