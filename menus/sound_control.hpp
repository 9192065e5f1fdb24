#pragma once
// Keeps the sound buttons and the listener volume in line with the stored setting.
#include "platform/core/fields.hpp"

namespace sf {

class soundControl : public Component {
    SF_COMPONENT(soundControl)
public:
    GameObject* onbtn = nullptr;
    GameObject* offBtn = nullptr;

    void start() override;
    void update() override;

    static void describe(TypeBuilder<soundControl>& t);
};

} // namespace sf
