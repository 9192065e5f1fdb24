#include "app/game_modules.hpp"

#include "app/sample_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/prefs/preference_store.hpp"

#if HAVE_SF_KIT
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

namespace sf {

void registerGameComponents() {
    registerSampleComponents();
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
#if HAVE_SF_ADS
    AdService ads;
#endif
#if HAVE_SF_SERVICES
    AppServices app;
#endif
#if HAVE_SF_MINIMAP
    MinimapRegistry minimap;
#endif
};

GameServices::GameServices(Engine& engine, PreferenceStore& prefs, bool headless) : impl_(std::make_unique<Impl>()) {
    (void)headless;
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
}

GameServices::~GameServices() = default;

} // namespace sf
