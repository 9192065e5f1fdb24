#pragma once
// What the kit needs of the component that takes a dead enemy's body out of the world:
// the enemy's health puts the body in place and says whether, and after how long, it goes.
// The game's body remover implements it; the kit never depends on the game.

namespace sf {

class KitBody {
public:
    virtual ~KitBody() = default;
    // `remove`: the body is taken away after `stayTime` seconds of game time; otherwise
    // it stays and nothing of the remover runs.
    virtual void bodyPlaced(bool remove, float stayTime) = 0;
};

} // namespace sf
