#pragma once
// The mission item: the player standing in its volume is offered the use button and
// collects the item by pressing it.
#include "platform/core/animator.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class PickUpCollections : public Component {
    SF_COMPONENT(PickUpCollections)
public:
    Animator* actionAnim = nullptr;

    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void describe(TypeBuilder<PickUpCollections>& t);
};

} // namespace sf
