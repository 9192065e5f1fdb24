#pragma once
// A scene-loading volume: anything entering it (enemies too) loads scene `level`.
#include "platform/core/fields.hpp"

namespace sf {

class LoadScene : public Component {
    SF_COMPONENT(LoadScene)
public:
    int level = 0;

    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<LoadScene>& t) { t.field("level", &LoadScene::level); }
};

} // namespace sf
