/*
 * Adds the mission component types to the process-wide component registry, one call per type. The
 * types are passed as template arguments, so the header of each component is included here, and no
 * component object is created by this code itself.
 */
#include "mission/register.hpp"

#include "mission/activate_effects.hpp"
#include "mission/bomb_trigger.hpp"
#include "mission/door_trigger.hpp"
#include "mission/edge_climb_trigger_activate.hpp"
#include "mission/flickering_light.hpp"
#include "mission/follow_player.hpp"
#include "mission/game_manager.hpp"
#include "mission/helicopter_motor.hpp"
#include "mission/level_manager.hpp"
#include "mission/load_scene.hpp"
#include "mission/make_map_object.hpp"
#include "mission/mission_complete_trigger.hpp"
#include "mission/mission_sounds.hpp"
#include "mission/objective_line.hpp"
#include "mission/objectives_manager.hpp"
#include "mission/pick_up_collections.hpp"
#include "mission/player_damage_hooks.hpp"
#include "mission/player_line_of_sight.hpp"
#include "mission/player_spwaner.hpp"
#include "mission/remove_body.hpp"
#include "mission/rotate.hpp"
#include "mission/rotation_weaapns.hpp"
#include "mission/swich_cameras.hpp"
#include "mission/test.hpp"
#include "mission/water_ver.hpp"

namespace sf {

// A new mission component needs two edits here: its header among the includes and its own add line
// below.
void registerMissionComponents() {
    auto& r = ComponentRegistry::global();
    r.add<GameManager>();
    r.add<MissionSounds>();
    r.add<ObjectiveLine>();
    r.add<LevelManager>();
    r.add<PlayerSpwaner>();
    r.add<PickUpCollections>();
    r.add<BombTrigger>();
    r.add<MissionCompleteTrigger>();
    r.add<DoorTrigger>();
    r.add<LoadScene>();
    r.add<ActivateEffects>();
    r.add<EdgeClimbTriggerActivate>();
    r.add<ObjectivesManager>();
    r.add<HelicopterMotor>();
    r.add<FlickeringLight>();
    r.add<Rotate>();
    r.add<RotationWeaapns>();
    r.add<WaterVer>();
    r.add<FollowPlayer>();
    r.add<SwichCameras>();
    r.add<test>();
    r.add<makeMapObject>();
    // This type and RemoveBody also implement kit interfaces, but are added like the others, by
    // their concrete component type.
    r.add<PlayerDamageHooks>();
    r.add<RemoveBody>();
    r.add<PlayerLineOfSight>();
}

} // namespace sf
