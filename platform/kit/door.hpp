#pragma once
// A door for everyone in the fight: one leaf (or two, meeting in the middle) that swings round
// its hinge, the leaf object's origin, or slides aside. It opens when the player presses Use
// within `useDistance` of it, facing it, or when an enabled enemy walks into its trigger volume
// (a trigger collider on the door's own object, spanning the doorway and the leaves' sweep on
// both sides), and closes `stayOpenTime` after the doorway was last occupied. Someone stepping
// into the doorway while it swings shut opens it again.
//
// A leaf at rest is solid, shut or open: its colliders stop walkers, shots, sight lines and
// blasts, so an open leaf stands against the wall as a slab, while the doorway between the
// leaves is free. While the leaves move their colliders are off, so a swinging leaf never
// shoves or traps a character, and an open leaf turns solid only once nobody in the doorway's
// trigger stands where it came to rest. The navigation mesh counts the leaves where they stand
// open, not shut, so paths go through the doorway, around the open leaves, and the enemies
// open the door on their way.
//
// Doors join the engine's roster of doors while enabled, so the HUD finds the one the player
// could use without a scan.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/roster.hpp"

namespace sf {

class AudioClip;
class Collider;
class PlayerInput;

class Door : public Component {
    SF_COMPONENT(Door)
public:
    bool sliding = false;
    // Hinged: degrees the first leaf turns round its up axis when open; a second leaf turns
    // the other way. Positive turns a leaf that reaches from its hinge along +x toward -z.
    float openAngle = 95;
    // Sliding: where the open first leaf stands, from the closed one, in its parent's space;
    // a second leaf slides the opposite way.
    Vec3 slideOffset{1.1f, 0, 0};
    float openDuration = 0.5f;   // seconds from closed to open
    float stayOpenTime = 4;      // seconds after the doorway empties before it closes
    float useDistance = 2.5f;    // metres from the door's position
    GameObject* leaf = nullptr;  // unset: the door's first child
    GameObject* secondLeaf = nullptr;
    AudioClip* openSound = nullptr;
    AudioClip* closeSound = nullptr;

    void Open();
    bool isOpen() const { return open_; }
    float openAmount() const { return amount_; } // 0 closed to 1 open
    // Whether the player's Use would open it now: shut, within `useDistance` and faced.
    bool usable() const { return usable_; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    static void describe(TypeBuilder<Door>& t);

private:
    void close();
    void pose();
    void setSolid(bool solid);
    bool playerFacesIt() const;
    void noteRestingLeafBlocked(const Collider& other);
    glm::mat4 openWorld(int leafIndex) const;

    bool open_ = false;
    bool solid_ = true;
    bool usable_ = false;
    float amount_ = 0;
    float occupiedAt_ = -1e9f;
    float restingLeafBlockedAt_ = -1e9f; // last time someone stood where an open leaf rests
    Vec3 closedPosition_[2]{};
    Quat closedRotation_[2]{Quat{1, 0, 0, 0}, Quat{1, 0, 0, 0}};
    std::vector<Collider*> leafColliders_;
    GameObject* player_ = nullptr;
    PlayerInput* input_ = nullptr;
    RosterSlot slot_;
};

} // namespace sf
