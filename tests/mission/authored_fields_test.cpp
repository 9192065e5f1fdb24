#include <gtest/gtest.h>

#include "mission_world.hpp"

using namespace sf;

namespace {

// Every registered field of the mission's components, in declaration order. Names in
// parentheses cannot be set from scene files: private state, and the mission state's
// player input. The other references a component looks up itself, at start or every
// frame, are public fields like the rest, so a scene may name them.
TEST(MissionFields, DeclaredInOrderAndAuthoredUnlessPrivate) {
    missiontest::MissionWorld w; // registers the mission's components
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"GameManager",
         {"enemyKillStatus", "(inp)", "isAlive", "isMissionComplete", "MissionCompleteScreen", "MissionFaild",
          "HealthBar", "sheildBar", "extractionPoint", "(currentLevelPoint)", "ActionfillAmount", "(timer)",
          "isPlanted", "isCollected", "collectItems", "wb", "ammonations", "task1Text", "task2Text",
          "weaponSprites", "weaponIcon", "emptyGunText", "accText", "acc", "(extractionScheduled)"}},
        {"LevelManager",
         {"gameChapters", "Chapter1Mission", "Chapter2Mission", "Chapter3Mission", "(Chapter1currentMission)",
          "(Chapter2currentMission)", "(Chapter3currentMission)", "(CurrentChapter)"}},
        {"PlayerSpwaner",
         {"chapter1SpwanPosition", "chapter2SpwanPosition", "chapter3SpwanPosition", "playerPos",
          "(Chapter1currentMission)", "(Chapter2currentMission)", "(Chapter3currentMission)"}},
        {"PickUpCollections", {"actionAnim"}},
        {"BombTrigger", {"bomb_Planted", "anim"}},
        {"DoorTrigger", {"anim"}},
        {"LoadScene", {"level"}},
        {"ActivateEffects", {"particleEffect"}},
        {"EdgeClimbTriggerActivate", {"triggerToActivate"}},
        {"MissionCompleteTrigger", {}},
        {"ObjectivesManager",
         {"Chapter1objectives", "Chapter2objectives", "Chapter3objectives", "(currentObj)", "(currentObj1)",
          "(currentObj2)", "instructionMenu", "(CurrentChapter)"}},
        {"RemoveBody", {"(startTime)", "(bodyStayTime)", "GunPickup"}},
        {"PlayerLineOfSight",
         {"anObject", "anObjCollider", "cam", "distance", "attackingState", "stoppingDistance", "isSeen"}},
        {"HelicopterMotor", {"speed"}},
        {"FlickeringLight", {"(testLight)", "minWaitTime", "maxWaitTime"}},
        {"Rotate", {"(angle)"}},
        {"RotationWeaapns", {"xRoraionSpeed", "yRotaionSpeed", "zRoraionSpeed"}},
        {"WaterVer", {"mesh", "scrollSpeed"}},
        {"SwichCameras", {"CameraHigh", "CameraMed", "CameraLow"}},
        {"test", {"anim"}},
        {"makeMapObject", {"image"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const ComponentType* type = ComponentRegistry::global().find(c.type);
        ASSERT_NE(type, nullptr);
        std::vector<std::string> registered;
        for (const FieldInfo& f : type->fields) registered.push_back(f.hidden ? "(" + f.name + ")" : f.name);
        EXPECT_EQ(registered, c.fields);
    }
}

} // namespace
