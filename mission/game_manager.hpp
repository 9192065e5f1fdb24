#pragma once
// The level's mission state: the objective, alive and completion flags, the HUD they
// drive, the hold-to-act progress of the plant/hack objective, and the game clock,
// stopped once the level has ended. Triggers and the player's damage handling reach it
// through `instance`.
#include <vector>

#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"

namespace sf {

class PlayerInput;
class WeaponBehavior;

class GameManager : public Component {
    SF_COMPONENT(GameManager)
public:
    // The mission state of the level being played; a newer one replaces it, nothing clears it.
    static inline GameManager* instance = nullptr;

    GameObject* enemyKillStatus = nullptr;
    PlayerInput* inp = nullptr;
    bool isAlive = false;
    bool isMissionComplete = false;
    GameObject* MissionCompleteScreen = nullptr;
    GameObject* MissionFaild = nullptr;
    Image* HealthBar = nullptr;
    Image* sheildBar = nullptr;
    std::vector<GameObject*> extractionPoint;
private:
    int currentLevelPoint = 0; // nothing changes it: always the first extraction point
public:
    Image* ActionfillAmount = nullptr;
private:
    float timer = 0; // drain rate once use has been held: 0, then 0.2 for good
public:
    bool isPlanted = false;
    bool isCollected = false;
    Text* collectItems = nullptr;
    WeaponBehavior* wb = nullptr;
    Text* ammonations = nullptr;
    Text* task1Text = nullptr;
    Text* task2Text = nullptr;
    std::vector<Sprite*> weaponSprites;
    Image* weaponIcon = nullptr;
    GameObject* emptyGunText = nullptr;
    Text* accText = nullptr;
    int acc = 0;

    // One step of the hold-to-act progress; the plant/hack trigger calls it every physics
    // step while the player stands in it with the item collected.
    void PutBomb();
    void ExtractionPoint();
    void testing();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(TypeBuilder<GameManager>& t);

private:
    bool extractionScheduled = false;
};

} // namespace sf
