#pragma once
// Animates the ads button by showing four pictures in turn, four seconds of game time
// each.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class AdsButtonManager : public Component {
    SF_COMPONENT(AdsButtonManager)
public:
    Button* AdsOpenBtn = nullptr;
    std::vector<Sprite*> adsSprites;

    void update() override;

    static void describe(TypeBuilder<AdsButtonManager>& t);

private:
    float timer = 0;
};

} // namespace sf
