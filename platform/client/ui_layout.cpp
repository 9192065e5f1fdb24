/*
 * Lays out canvas trees and hands each shown object's screen rect to a visitor. The walk gathers
 * the root canvases in drawing order, then descends through each tree, passing down the parent's
 * unscaled rect and a separate mapping that gathers the scales. The cover test is itself a visitor
 * run through the same walk, so it judges the same rects that drawing uses.
 */
#include "platform/client/ui_layout.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/core/ui.hpp"

namespace sf {

UiRect UiLayout::toUiRect(const RectTransform& rt) {
    // The scene authors offsets from the anchored corners; the renderer's rect is a size
    // beyond the anchors' span and the pivot's offset from its anchor point.
    UiRect r;
    r.anchorMin = rt.anchorMin;
    r.anchorMax = rt.anchorMax;
    r.pivot = rt.pivot;
    r.sizeDelta = rt.offsetMax - rt.offsetMin;
    // Offsets of 10, 20 and 110, 70 with a centred pivot give a size of 100 by 50 and a position
    // of 60, 45.
    r.anchoredPosition = rt.offsetMin + rt.pivot * r.sizeDelta;
    return r;
}

namespace {
bool hasCanvasAbove(const GameObject& o) {
    for (GameObject* p = o.parent(); p != nullptr; p = p->parent())
        if (p->getComponent<Canvas>() != nullptr) return true;
    return false;
}
} // namespace

void UiLayout::walk(Engine& engine, glm::vec2 screenSize, UiVisitor& visitor) {
    // The list is shared by all walks of this object, so a visitor must not start another walk on
    // it: that would clear the list being iterated.
    canvases_.clear();
    for (Component* c : engine.allComponents()) {
        auto* canvas = dynamic_cast<Canvas*>(c);
        if (canvas == nullptr || canvas->destroyPending() || !canvas->isActiveAndEnabled()) continue;
        // A canvas inside another draws as part of the outer tree.
        if (hasCanvasAbove(canvas->gameObject())) continue;
        // Insertion keeps scene order among equal sort orders and never allocates once grown.
        canvases_.push_back(canvas);
        // Only a strictly greater order is passed: a canvas of order 0 arriving after orders 0 and
        // 5 moves ahead of the 5 and stays behind the first 0.
        for (std::size_t i = canvases_.size() - 1; i > 0 && canvases_[i - 1]->sortOrder > canvas->sortOrder; --i)
            std::swap(canvases_[i - 1], canvases_[i]);
    }
    const PlaySettings* play = engine.service<PlaySettings>();
    const float hud = play != nullptr && engine.findWithTag("Player") != nullptr ? play->hudScale : 1.0f;
    for (Canvas* canvas : canvases_) {
        const UiCanvas space(screenSize, canvas->referenceResolution);
        GameObject& root = canvas->gameObject();
        const glm::vec4 rootRect = space.root();
        // The canvas object gets the whole canvas as its rect; its own RectTransform and
        // localScale are not applied.
        visitor.visit(root, {space.toScreen(rootRect), space.scale()});
        for (GameObject* child : root.children()) {
            if (!child->activeSelf()) continue;
            Map map;
            const auto* rt = child->getComponent<RectTransform>();
            // Only direct children of the canvas are tested; deeper objects inherit the scale
            // through the mapping.
            if (hud != 1.0f && rt != nullptr && rt->anchorMin == rt->anchorMax) {
                const glm::vec2 anchor = glm::vec2{rootRect.x, rootRect.y} + glm::vec2(rt->anchorMin) * glm::vec2{rootRect.z, rootRect.w};
                map.scale = glm::vec2{hud};
                // This offset keeps the anchor point still. With a scale of 1.5 and an anchor at
                // 1920, the offset is -960, so 1920 maps to itself and 1820 moves to 1770.
                map.offset = (1.0f - hud) * anchor;
            }
            walkNode(*child, rootRect, map, space, visitor);
        }
    }
}

bool UiLayout::screenCovered(Engine& engine, glm::vec2 screenSize) {
    struct Finder : UiVisitor {
        glm::vec2 screen;
        bool covered = false;
        void visit(GameObject& o, const UiNode& n) override {
            const auto* image = o.getComponent<Image>();
            if (covered || image == nullptr || !image->enabled() || image->color.a < coverAlpha) return;
            const glm::vec4 r = n.screenRect;
            // One pixel of slack on each side absorbs rounding in the layout. Once true, the
            // result stays, as the visitor ignores later objects.
            covered = r.x <= 1.0f && r.y <= 1.0f && r.x + r.z >= screen.x - 1.0f && r.y + r.w >= screen.y - 1.0f;
        }
    } finder;
    finder.screen = screenSize;
    walk(engine, screenSize, finder);
    return finder.covered;
}

void UiLayout::walkNode(GameObject& object, glm::vec4 parentLocal, Map parentMap, const UiCanvas& canvas,
                        UiVisitor& visitor) {
    const auto* rt = object.getComponent<RectTransform>();
    glm::vec4 local = parentLocal;  // without a RectTransform an object fills its parent
    glm::vec2 pivot{0.5f};
    if (rt != nullptr) {
        local = UiCanvas::resolve(toUiRect(*rt), parentLocal);
        pivot = rt->pivot;
    }
    // Scale about the pivot, then the parents' mapping.
    const glm::vec2 s{object.localScale.x, object.localScale.y};
    const glm::vec2 pivotAt = glm::vec2{local.x, local.y} + pivot * glm::vec2{local.z, local.w};
    Map map;
    map.scale = parentMap.scale * s;
    // With a pivot at 100, a scale of 2 and no parent mapping, the offset is -100: 100 stays put
    // and 120 lands on 140.
    map.offset = parentMap.scale * (glm::vec2{1.0f} - s) * pivotAt + parentMap.offset;

    const glm::vec2 min = map.scale * glm::vec2{local.x, local.y} + map.offset;
    const glm::vec2 size = map.scale * glm::vec2{local.z, local.w};
    UiNode node;
    node.screenRect = canvas.toScreen({min.x, min.y, size.x, size.y});
    // Text has a single scale, taken from the vertical axis, so stretching a widget sideways
    // leaves its text size alone.
    node.textScale = canvas.scale() * map.scale.y;
    visitor.visit(object, node);
    // Children get the unscaled rect along with the mapping; passing the scaled one would apply
    // this object's scale twice.
    for (GameObject* child : object.children())
        if (child->activeSelf()) walkNode(*child, local, map, canvas, visitor);
}

} // namespace sf
