/*
 * Pins how WeaponBehavior presents its data to the rest of the program: which fields a scene may
 * author and in what order, which are readable by name alone, and what a fresh object holds. The
 * two name tables are split by words() and compared with the field list that weaponType() fetches
 * from the global component registry. The scene tests go through an Engine instead: load a JSON
 * scene, activate it, then look objects up by path. Registration has to come before either route,
 * so tests that need it call weaponType() first, even when they ignore its result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/audio_models.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/kit/register.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "weapons/register.hpp"
#include "weapons/weapon_behavior.hpp"

using namespace sf;

namespace {

// Splits on whitespace of any kind, so the line breaks and indentation in the raw string tables
// carry no meaning. Order and duplicates are kept, which the ordered comparison below relies on;
// blank text gives an empty vector.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The weapon's configuration, in the order of its data tables.
const char* const kConfiguration = R"(
    weaponNumber cycleSelect droppable addsToTotalWeaps dropWillDupe weaponDropObj weaponMesh
    unarmed isSniper actionCamera controls pushForce verticalWeapon PistolSprintAnim bulletsPerClip
    bulletsToReload maxAmmo doReload nonReloadWeapon reloadTime reloadLastTime reloadAnimSpeed
    shellRldAnimSpeed readyTime readyAnimSpeed offhandThrowReadyMod reloadSnd reloadLastSnd
    noammoSnd readySnd fireRate damage force range projectileCount fireModeSelectable semiAuto
    burstFire burstAndAuto burstShots silentShots fireableUnderwater shotSpread bulletMask
    shotOrigin shotOriginDist fireAnimSpeed fireAnimFadeSpeed fireSnd fireVol useTracers
    tracerOffset tracerDist tracerSwimDist tracerDistTp projectilePoolIndex projSpawnForward
    projectileForce pullProjectileForce minimumProjForce projRotUp projRotSide fuseTime
    fireOnRelease pullTime releaseTime maxHoldTime pullBackAmt PullAnimSpeed pullSnd doCamPullAnim1
    CamPullAnim1speed doCamPullAnim2 CamPullAnim2speed doCamReleaseAnim1 CamReleaseAnim1speed
    doCamReleaseAnim2 CamReleaseAnim2speed meleeSwingDelay meleeAnimSpeed meleeSnd
    offhandMeleeAttack meleeAttackTime offhandMeleeDelay offhandMeleeRange offhandMeleeDamage
    allowDownwardMelee meleeIfNoAmmo zoomIsBlock hitCancelsBlock blockDefenseAmt blockCoverage
    onlyBlockMelee shootFromBlock blockSound slomoBackstab blockRoll backstabRoll
    weaponBackstabXPosition weaponBackstabYPosition weaponBackstabZPosition muzzleFlash
    muzzleLightObj muzzleLightDelay muzzleLightReduction useBarrelSmoke smokeForward
    barrelSmokeShots barrelSmokeOffset useMuzzleSmoke muzzleSmokeOffset muzzleSmokeAlpha
    useWeaponKick kickUp kickSide kickRoll kickBackAmtUnzoom kickBackAmtZoom useViewClimb
    viewClimbUp viewClimbSide viewClimbRight useRecoilIncrease shotsBeforeRecoil viewKickIncrease
    aimDirRecoilIncrease spawnShell shellRBPoolIndex shellEjectPosition shellEjectPositionZoom
    shellScale shellEjectDelay shellForce shellUp shellSide shellForward shellRotateUp
    shellRotateSide shellDuration showAimingCrosshair showZoomedCrosshair canZoom canJumpZoom
    zoomFOV zoomFOVDz zoomSensitivity weaponUnzoomXPosition weaponUnzoomYPosition
    weaponUnzoomZPosition weaponZoomXPosition weaponZoomYPosition weaponZoomZPosition
    weaponSprintXPosition weaponSprintYPosition weaponSprintZPosition verticalDZUpper
    verticalDZLower horizontalDZ swayAmountUnzoomed swayAmountZoomed idleSwayAmt swimIdleSwayAmt
    zoomIdleSwayAmt pivotWhenZoomed sprintBobAmountX sprintBobAmountY walkBobAmountX walkBobAmountY
    zBobWalk zBobSprint pivotBob pivotBobSpeed strafeSideUnzoom strafeSideZoom strafeSideSprint
    doWeaponRoll rollSmoothSpeed rollSwayAmt zoomRollBob walkRollBob sprintRollBob strafeRoll
    shadeWeapon manualShadingMode ignoreMeshShading useLight lightBaseObj flipLightFacing
    useZoomSwitch lightOn lightConeMesh spot point
)";

// Its runtime state, every field the weapon code names.
const char* const kRuntimeState = R"(
    playerObj weaponObj ammoGuiObj myTransform mainCamTransform AnimationComponent
    WeaponAnimationComponent CameraAnimationComponent capsule muzzleRendererComponent
    muzzleLightComponent sunLightObj meshRenderers tempWeapMaterials materialList aSources firefx
    otherfx autoFireAsource1 autoFireAsource2 shellEjectPos shell projectile projBody
    muzzleSmokeComponent shell2 shootStartTime startTime readyTimeAmt recoveryTime recoveryTimeAmt
    lastMeleeTime reloadStartTime reloadEndTime reloadLastStartTime pullTimer releaseTimer
    fireHoldTimer fireHoldMult nextFireTime lastFireTime schedulingTime firingPauseMinimumTime
    lastUpdate updateInterval barrelSmokeTime emitBarrelSmoke canShoot shooting sprintAnimState
    sprintState sprintReloadState lastReload cantFireState waterFireState semiState burstState
    burstHold fireModeState meleeActive meleeBlendState swingSide thirdpersonState hideAnimState
    pullAnimState releaseAnimState fireOnReleaseState doReleaseFire isOffhandThrow
    initialSilentShots curAutofireAsource shaded reloadState kickRollState lightOnState
    burstShotsFired bulletsNeeded bulletsReloaded bulletsJustFired hitCount damageAmt rangeAmt
    projectileForceAmt shotSpreadAmt kickUpAmt kickSideAmt kickRollAmt randZkick
    muzzleFlashReduction muzzleFlashColor firePitch weapRollAmt strafeSmoothed rollRot
    rollNeutralAngle rollVel rollBobAmt initialRollAngle rollSmoothSpeedAmt liquidMask shadeColor
    smoothedColor litPos muzzleSmokeColor initSpec smoothedSpec initialWeaponMeshScale
    weaponMeshInitalPos gunAnglesTarget gunAngles gunAngleVel kickRotation horizontal vertical
    origin weaponRay weaponLookDirection direction lookDirection shellEjectDirection
)";

// Registers the kit's components and then the weapons' before looking the type up by name. Several
// tests call this in one process, so both registration functions run repeatedly against the same
// global registry and must tolerate it. The reference returned points into that registry.
const ComponentType& weaponType() {
    registerKitComponents();
    registerWeaponComponents();
    return *ComponentRegistry::global().find("WeaponBehavior");
}

// Compares whole vectors, so a field that is added, dropped, renamed or moved fails the test. A
// new authored field therefore needs its name at the same place in kConfiguration as in the
// registration, and a new runtime field has to be registered as hidden.
TEST(WeaponData, EveryConfigurationFieldIsAuthoredInTableOrderAfterTheStatus) {
    std::vector<std::string> authored;
    for (const FieldInfo& f : weaponType().fields)
        if (!f.hidden) authored.push_back(f.name);
    // The four status fields lead the list and are spelled out here because kConfiguration starts
    // after them.
    std::vector<std::string> expected{"currentWeaponIndex", "haveWeapon", "ammo", "bulletsLeft"};
    for (auto& n : words(kConfiguration)) expected.push_back(n);
    expected.push_back("gunAnglesTarget"); // the one runtime field open to the scene's author
    EXPECT_EQ(authored, expected);
}

// Works from the table to the type, so a hidden field missing from the table goes unnoticed here.
// An unlisted field that is not hidden is caught by the previous test instead.
TEST(WeaponData, EveryRuntimeFieldIsReadableByNameButNotAuthored) {
    const ComponentType& type = weaponType();
    for (const std::string& n : words(kRuntimeState)) {
        SCOPED_TRACE(n);
        const FieldInfo* f = type.field(n);
        // Has to be an ASSERT, since the next line dereferences the pointer. The trace above names
        // the field that was not found.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->hidden, n != "gunAnglesTarget");
    }
}

// Builds the component on its own, without engine or scene, so these are the constructor's values
// before any start-up code or authored data has touched them.
TEST(WeaponData, DefaultsTheOtherWeaponCodeDependsOn) {
    WeaponBehavior w;
    // status
    EXPECT_EQ(w.currentWeaponIndex, 0);
    EXPECT_FALSE(w.haveWeapon);
    EXPECT_EQ(w.ammo, 150);
    EXPECT_EQ(w.bulletsLeft, 0);
    // configuration: start-up clamps bulletsToReload, the constructor does not
    EXPECT_EQ(w.bulletsPerClip, 30);
    // Larger than the magazine of 30 on purpose: startCounts later brings 50 down to 30, which
    // makes the default a reload by whole magazine.
    EXPECT_EQ(w.bulletsToReload, 50);
    EXPECT_EQ(w.maxAmmo, 999);
    EXPECT_FLOAT_EQ(w.reloadTime, 1.75f);
    EXPECT_FLOAT_EQ(w.fireRate, 0.097f);
    EXPECT_EQ(w.projectileCount, 1);
    EXPECT_TRUE(w.doReload);
    EXPECT_TRUE(w.cycleSelect);
    EXPECT_TRUE(w.hitCancelsBlock);
    EXPECT_FLOAT_EQ(w.blockDefenseAmt, 0.5f);
    EXPECT_FLOAT_EQ(w.blockCoverage, 0.45f);
    EXPECT_EQ(w.shellScale, Vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(w.weaponBackstabXPosition, -0.07f);
    // runtime state
    EXPECT_FLOAT_EQ(w.shootStartTime, -16);
    EXPECT_FLOAT_EQ(w.kickRollAmt, 20);
    // Equals what weapon_rules::muzzleFlashReduction gives for one projectile outside
    // semi-automatic fire, matching the default projectileCount of 1.
    EXPECT_FLOAT_EQ(w.muzzleFlashReduction, 6.5f);
    EXPECT_EQ(w.muzzleFlashColor, (Color{1, 1, 1, 0}));
    EXPECT_EQ(w.smoothedColor, (Color{1, 1, 1, 1}));
    EXPECT_EQ(w.shadeColor, (Color{0, 0, 0, 0}));
    // Compared as doubles: 0.1 stored in a float is off by about 1.5e-9, far more than this check
    // allows, so narrowing either of these two timing fields to float would fail here.
    EXPECT_DOUBLE_EQ(w.schedulingTime, 0.1);
    EXPECT_DOUBLE_EQ(w.firingPauseMinimumTime, 0.05);
    EXPECT_TRUE(w.canShoot);
    EXPECT_TRUE(w.materialList.empty());
}

TEST(WeaponData, ASceneSetsTheConfigurationByName) {
    Engine e;
    // Called for the registration alone. The loader has to know the name WeaponBehavior before it
    // meets it in the scene file.
    weaponType();
    ASSERT_TRUE(e.loadSceneFile(std::string(SF_WEAPONS_FIXTURES) + "/katana.json"));
    // Loading only leaves the scene pending; the lookups below need it activated first.
    e.activatePendingScene();
    auto* w = e.scene().find("Katana")->getComponent<WeaponBehavior>();
    ASSERT_NE(w, nullptr);
    // Bit 18 is 0x00040000, and 0xffffffff less that bit is 0xfffbffff.
    EXPECT_EQ(w->bulletMask, 0xfffbffffu); // every layer but 18
    EXPECT_TRUE(w->zoomIsBlock);
    EXPECT_FLOAT_EQ(w->meleeSwingDelay, 0.25f);
    // The reference is written in the file but arrives as a pointer to the live object, here the
    // weapon's own child.
    EXPECT_EQ(w->weaponMesh, e.scene().find("Katana/Model"));
    EXPECT_EQ(w->gunAnglesTarget, Vec3(0, 10, 0));
    // Read back as unsigned because the top bit is set: the value is 4294705151, beyond the range
    // of a signed 32-bit integer.
    EXPECT_EQ(readField(*w, "bulletMask").get<std::uint32_t>(), 0xfffbffffu);
}

// A weapon without its model would never play its ready, fire or reload clips, and an
// inventory slot without its weapon could never be drawn: a scene that leaves either out is
// refused whole, naming the field.
TEST(WeaponData, ASceneWithoutTheModelOrAnInventorySlotsWeaponIsRefusedNamingTheField) {
    weaponType();
    const std::string fixture = std::string(SF_WEAPONS_FIXTURES) + "/armed.json";
    {
        // Loads the fixture unchanged first. This shows that each refusal below comes from the
        // single edit made to it and not from something else in the file.
        Engine e;
        ASSERT_TRUE(e.loadSceneFile(fixture));
        e.activatePendingScene();
        EXPECT_EQ(e.scene().find("Weapons/Gun")->getComponent<WeaponBehavior>()->weaponMesh,
                  e.scene().find("Weapons/Gun/Model"));
        EXPECT_EQ(e.scene().find("Weapons")->getComponent<WeaponInventory>()->weapons.size(), 2u);
    }
    const nlohmann::json armed = nlohmann::json::parse(std::ifstream(fixture));
    // One edit per row: where it is made, what is put there, and the text the log line has to
    // contain. A field that is absent and a field that is null are separate rows because a loader
    // could easily treat them differently.
    const struct {
        const char* name;
        nlohmann::json::json_pointer where;
        nlohmann::json value; // a discarded value removes the field
        const char* said;
    } cases[] = {
        {"model unset", nlohmann::json::json_pointer("/objects/0/children/1/components/0/weaponMesh"),
         nlohmann::json::value_t::discarded,
         "object 'Weapons/Blade': component 'WeaponBehavior': field 'weaponMesh': a required reference is not set"},
        {"model null", nlohmann::json::json_pointer("/objects/0/children/0/components/0/weaponMesh"), nullptr,
         "object 'Weapons/Gun': component 'WeaponBehavior': field 'weaponMesh': a required reference is not set"},
        {"empty slot", nlohmann::json::json_pointer("/objects/0/components/0/weapons/1"), nullptr,
         "object 'Weapons': component 'WeaponInventory': field 'weapons': a required reference is not set"},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sf_weapons_unset.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per case, so that one case's edit does not carry over into the next.
        nlohmann::json scene = armed;
        // Erasing needs the container and the key separately: the parent pointer leads to the
        // component object and the last token, weaponMesh, is the key removed from it. Assigning
        // null would leave the key in place.
        if (c.value.is_discarded()) scene[c.where.parent_pointer()].erase(c.where.back());
        else scene[c.where] = c.value;
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the engine opens it. Opening it again for the next
        // case truncates the old content.
        std::ofstream(file) << scene.dump();
        Engine e;
        // Started after the engine is built, so that the single line expected below can be put
        // down to the load.
        ScopedLogCapture logs;
        EXPECT_FALSE(e.loadSceneFile(file.string()));
        // Refused whole: the valid objects of the file must not be left waiting as a pending
        // scene.
        EXPECT_FALSE(e.hasPendingScene());
        // An ASSERT because the next line indexes the first entry. It also demands a single
        // message per refusal, not a chain of follow-up errors.
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_NE(logs.lines()[0].find(c.said), std::string::npos) << logs.lines()[0];
    }
    std::filesystem::remove(file);
}

// Sets fields on the weapon and reads them through the base class. Where a default is pinned
// above, the value chosen differs from it (0.8 against 0.5 for the defence, 0.6 against 0.45 for
// the cone, false against true for hitCancelsBlock and cycleSelect), so an accessor returning a
// constant or the wrong field would show.
TEST(WeaponData, TheKitSeesTheBlockSettings) {
    WeaponBehavior w;
    AudioClip clang;
    w.zoomIsBlock = true;
    w.blockDefenseAmt = 0.8f;
    w.onlyBlockMelee = true;
    w.fireRate = 0.4f;
    w.shootStartTime = 12;
    w.blockCoverage = 0.6f;
    w.blockSound = &clang;
    w.hitCancelsBlock = false;
    w.cycleSelect = false;
    w.haveWeapon = true;
    // From here on the weapon is known only as a KitWeapon, the view through which kit code reads
    // it without depending on WeaponBehavior.
    const KitWeapon& k = w;
    EXPECT_TRUE(k.aimBlocks());
    EXPECT_FLOAT_EQ(k.blockDefense(), 0.8f);
    EXPECT_TRUE(k.blocksMeleeOnly());
    EXPECT_FLOAT_EQ(k.fireInterval(), 0.4f);
    EXPECT_DOUBLE_EQ(k.lastAttackTime(), 12);
    EXPECT_FLOAT_EQ(k.blockCone(), 0.6f);
    EXPECT_EQ(k.blockClip(), &clang);
    EXPECT_FALSE(k.hitEndsBlock());
    EXPECT_FALSE(k.cyclesInSelection());
    EXPECT_TRUE(k.isOwned());
}

} // namespace
