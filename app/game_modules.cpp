/*
 * Connects the optional game modules to the engine, with HAVE_SF_ flags choosing at compile time
 * which ones take part. One half registers the component types of the modules built in. The other
 * half builds the services those components work with and keeps them in one Impl, handing some to
 * the engine as pointers. The services live as long as the GameServices object, which unloads the
 * scene before they go.
 */
#include "app/game_modules.hpp"
#include "platform/prefs/store_notice.hpp"

#include "app/sample_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"

#if HAVE_SF_AUDIO_BINDING
#include "platform/audio/scene/scene_audio.hpp"
#endif
#if HAVE_SF_ANIM_BINDING
#include "platform/anim/scene/register.hpp"
#include "platform/anim/scene/scene_animation.hpp"
#endif
#if HAVE_SF_CLIENT
#include "platform/client/register.hpp"
#endif
#if HAVE_SF_KIT
#include "platform/kit/damage.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/kit/register.hpp"
#endif
#if HAVE_SF_WEAPONS
#include "weapons/register.hpp"
#endif
#if HAVE_SF_MISSION
#include "mission/register.hpp"
#endif
#if HAVE_SF_MENUS
#include "menus/register.hpp"
#endif
#if HAVE_SF_STORE
#include "store/register.hpp"
#endif
#if HAVE_SF_ADS
#include "platform/ads/ad_service.hpp"
#endif
#if HAVE_SF_SERVICES
#include "platform/services/app_services.hpp"
#endif
#if HAVE_SF_MINIMAP
#include "platform/minimap/minimap_registry.hpp"
#endif
#if HAVE_SF_PHYSICS_BINDING
#include "platform/physics/scene/register.hpp"
#include "platform/physics/scene/scene_physics.hpp"
#endif

namespace sf {

// Sample components and the store notice are registered in every build; the rest depend on their
// module's flag.
void registerGameComponents() {
    registerSampleComponents();
    registerStoreNotice();
#if HAVE_SF_PHYSICS_BINDING
    registerPhysicsComponents();
#endif
#if HAVE_SF_ANIM_BINDING
    registerAnimationComponents();
#endif
#if HAVE_SF_CLIENT
    registerClientComponents();
#endif
#if HAVE_SF_KIT
    registerKitComponents();
#endif
#if HAVE_SF_WEAPONS
    registerWeaponComponents();
#endif
#if HAVE_SF_MISSION
    registerMissionComponents();
#endif
#if HAVE_SF_MENUS
    registerMenuComponents();
#endif
#if HAVE_SF_STORE
    registerStoreComponents();
#endif
}

struct GameServices::Impl {
    // With no module flags set neither parameter is read, hence maybe_unused.
    Impl([[maybe_unused]] Engine& engine, [[maybe_unused]] bool headless)
        : unused(0)
#if HAVE_SF_PHYSICS_BINDING
        , physics(engine)
#endif
#if HAVE_SF_AUDIO_BINDING
        , audio(engine, headless)
#endif
#if HAVE_SF_ANIM_BINDING
        , animation(engine)
#endif
#if HAVE_SF_SERVICES
        , app(headless)
#endif
#if HAVE_SF_KIT
        , navigation(engine)
#endif
    {
    }
    // Gives the initializer list a first entry that is present in every build, so each optional
    // entry can begin with a comma whichever flags are set.
    int unused;
#if HAVE_SF_PHYSICS_BINDING
    // Members are constructed in declaration order and destroyed in reverse, so physics is built
    // first and navigation, when present, is destroyed first.
    ScenePhysics physics; // the running scene's Bullet world, provided as PhysicsBackend
#endif
#if HAVE_SF_AUDIO_BINDING
    SceneAudio audio; // the mixer as AudioBackend, the audio clock, "sfx/" sounds
#endif
#if HAVE_SF_ANIM_BINDING
    SceneAnimation animation; // clip players and animators, "anim/" and "animators/" assets
#endif
#if HAVE_SF_ADS
    AdService ads;
#endif
#if HAVE_SF_SERVICES
    AppServices app;
#endif
#if HAVE_SF_MINIMAP
    MinimapRegistry minimap;
#endif
#if HAVE_SF_KIT
    DamageRegistry damage; // who an explosion can reach
    Navigation navigation; // the level's navigation mesh and the crowd of enemies on it
#endif
};

GameServices::GameServices(Engine& engine, PreferenceStore& prefs, bool headless)
    : engine_(engine), impl_(std::make_unique<Impl>(engine, headless)) {
    // Only the address is passed, so the caller keeps ownership of prefs.
    engine.provide<PreferenceStore>(&prefs);
#if HAVE_SF_ADS
    engine.provide<AdService>(&impl_->ads);
#endif
#if HAVE_SF_SERVICES
    engine.provide<AppServices>(&impl_->app);
#endif
#if HAVE_SF_MINIMAP
    engine.provide<MinimapRegistry>(&impl_->minimap);
#endif
#if HAVE_SF_KIT
    engine.provide<DamageRegistry>(&impl_->damage);
#endif
}

// The body runs before impl_ is destroyed, so the scene is unloaded while the services still
// exist. The engine must outlive this object.
GameServices::~GameServices() { engine_.unloadScene(); }

} // namespace sf
