#pragma once
// The kit's ammunition display: a text that shows the held weapon's magazine and reserve
// ("12 / 48"), or the reserve alone for a weapon without magazines (`showMags` false). The
// weapon writes the counts and the offsets in force every frame; a label is moved by its
// offsets in multiples of its own size, so a melee weapon's offsets of 5 push it off screen.
#include "platform/core/fields.hpp"

namespace sf {

class RectTransform;
class Text;

class AmmoLabel : public Component {
    SF_COMPONENT(AmmoLabel)
public:
    Text* guiTextComponent = nullptr; // the text on this object when not set
    float horizontalOffset = 0, verticalOffset = 0; // authored offsets, in label sizes

    int ammoGui = 0, ammoGui2 = 0;    // magazine and reserve
    float horizontalOffsetAmt = 0, verticalOffsetAmt = 0; // offsets in force
    bool showMags = true;

    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<AmmoLabel>& t);

private:
    RectTransform* rect_ = nullptr;
    Vec2 restMin_{0}, restMax_{0};
    int shownMag_ = -1, shownReserve_ = -1;
    bool shownMags_ = true;
};

} // namespace sf
