/*
 * Moves an ammunition label and writes its counts. awake records the rectangle's resting offsets,
 * and lateUpdate works from that record, then formats the string only when a count or the mode
 * differs from what was last written.
 */
#include "platform/kit/ammo_label.hpp"

#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"

namespace sf {

void AmmoLabel::awake() {
    if (!guiTextComponent) guiTextComponent = gameObject().getComponent<Text>();
    rect_ = gameObject().getComponent<RectTransform>();
    if (rect_) {
        restMin_ = rect_->offsetMin;
        restMax_ = rect_->offsetMax;
    }
}

void AmmoLabel::lateUpdate() {
    if (rect_) {
        // Starting from the resting offsets keeps the shift from adding up frame after frame, and
        // moving both corners alike keeps the size. Offsets resting 100 apart in x, with
        // horizontalOffsetAmt 5, move by 500.
        const Vec2 size = restMax_ - restMin_;
        const Vec2 shift{horizontalOffsetAmt * size.x, verticalOffsetAmt * size.y};
        rect_->offsetMin = restMin_ + shift;
        rect_->offsetMax = restMax_ + shift;
    }
    if (!guiTextComponent) return;
    // The shown counts start at -1, so even zero counts are written on the first pass.
    if (ammoGui == shownMag_ && ammoGui2 == shownReserve_ && showMags == shownMags_) return;
    shownMag_ = ammoGui;
    shownReserve_ = ammoGui2;
    shownMags_ = showMags;
    char buffer[32];
    if (showMags) std::snprintf(buffer, sizeof buffer, "%d / %d", ammoGui, ammoGui2);
    else std::snprintf(buffer, sizeof buffer, "%d", ammoGui2);
    guiTextComponent->text = buffer;
}

void AmmoLabel::describe(TypeBuilder<AmmoLabel>& t) {
    t.field("guiTextComponent", &AmmoLabel::guiTextComponent)
        .field("horizontalOffset", &AmmoLabel::horizontalOffset)
        .field("verticalOffset", &AmmoLabel::verticalOffset)
        .hidden("ammoGui", &AmmoLabel::ammoGui)
        .hidden("ammoGui2", &AmmoLabel::ammoGui2)
        .hidden("horizontalOffsetAmt", &AmmoLabel::horizontalOffsetAmt)
        .hidden("verticalOffsetAmt", &AmmoLabel::verticalOffsetAmt)
        .hidden("showMags", &AmmoLabel::showMags);
}

} // namespace sf
