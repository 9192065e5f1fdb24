#pragma once
// The body remover's kill flag: set for two seconds of game time after each enemy kill,
// one flag for the whole process. The mission HUD shows its kill banner while it is set.

namespace sf {

class RemoveBody {
public:
    static inline bool isDie = false;
};

} // namespace sf
