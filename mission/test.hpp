#pragma once
// An animated prop: sets its animator's "Idle" when it starts.
#include "platform/core/animator.hpp"
#include "platform/core/fields.hpp"

namespace sf {

class test : public Component {
    SF_COMPONENT(test)
public:
    Animator* anim = nullptr;

    void PlayAnimation() {
        if (anim) anim->setBool("Idle", true);
    }
    void start() override {
        anim = gameObject().getComponent<Animator>();
        PlayAnimation();
    }
    static void describe(TypeBuilder<test>& t) {
        t.field("anim", &test::anim).op("PlayAnimation", &test::PlayAnimation);
    }
};

} // namespace sf
