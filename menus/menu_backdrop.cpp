/*
 * Builds the stored chapter's two prefabs under one root when the menu starts, then circles its
 * own object round them. start chooses the chapter, writes the shadow distance into what it built
 * and records the start time; lateUpdate passes the seconds since then to place. The pose is
 * worked out afresh from that elapsed time, so the path does not depend on the frame rate.
 */
#include "menus/menu_backdrop.hpp"

#include <algorithm>
#include <cmath>

#include "menus/menu_services.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/math.hpp"
#include "platform/prefs/preference_store.hpp"
#include "progress/keys.hpp"

namespace sf {

namespace {
// Only plain values are written here; a reference would have nothing to point at.
struct NoReferences final : ResolveContext {
    explicit NoReferences(AssetDatabase& a) : assets_(a) {}
    GameObject* findObject(std::string_view) override { return nullptr; }
    AssetDatabase& assets() override { return assets_; }
    AssetDatabase& assets_;
};
} // namespace

void MenuBackdrop::start() {
    const int stored = preferences(engine()).getInt(progress::keys::chapters, 0);
    const int count = static_cast<int>(std::min(settings.size(), sceneries.size()));
    // A chapter needs an entry in both lists: with three settings and two sceneries count is 2, so
    // a stored 2 falls back to 0. If either list is empty count is 0, and the test below then
    // builds nothing.
    chapter_ = stored >= 0 && stored < count ? stored : 0;
    if (chapter_ < count) {
        const Quat none = quatFromEuler({0, 0, 0});
        GameObject* root = engine().createObject("Place");
        for (const std::string* prefab : {&settings[static_cast<std::size_t>(chapter_)], &sceneries[static_cast<std::size_t>(chapter_)]})
            if (!prefab->empty() && engine().instantiatePrefab(*prefab, {0, 0, 0}, none, root) == nullptr)
                log("MenuBackdrop: " + *prefab + " does not load");
        // The setting's sun casts no shadow map here unless asked: the menu stays cheap to draw.
        NoReferences plain(engine().assets());
        // The component is matched by its type name and written by its field name, so a rename of
        // either must be carried over here.
        for (Component* c : root->getComponentsInChildren<Component>(true))
            if (c->typeName() == "Environment") writeField(*c, "shadowDistance", shadowDistance, plain);
    }
    startTime_ = time().unscaledTime;
    place(0);
}

// Unscaled time: the menu moves on even when a paused level left the clock stopped.
void MenuBackdrop::lateUpdate() { place(static_cast<float>(time().unscaledTime - startTime_)); }

void MenuBackdrop::place(float seconds) {
    // With the defaults, ten seconds give 200 + 25 = 225 degrees, which puts the eye about (-21.2,
    // 8, 21.2) from the centre; a full turn takes 144 seconds.
    const float a = glm::radians(startAngle + degreesPerSecond * seconds);
    const Vec3 eye = centre + Vec3{std::sin(a) * radius, height, -std::cos(a) * radius};
    const Vec3 target = centre + Vec3{0, lookHeight, 0};
    gameObject().setPosition(eye);
    gameObject().setRotation(lookRotation(target - eye));
}

void MenuBackdrop::describe(TypeBuilder<MenuBackdrop>& t) {
    t.field("settings", &MenuBackdrop::settings)
        .field("sceneries", &MenuBackdrop::sceneries)
        .field("centre", &MenuBackdrop::centre)
        .field("radius", &MenuBackdrop::radius)
        .field("height", &MenuBackdrop::height)
        .field("lookHeight", &MenuBackdrop::lookHeight)
        .field("startAngle", &MenuBackdrop::startAngle)
        .field("degreesPerSecond", &MenuBackdrop::degreesPerSecond)
        .field("shadowDistance", &MenuBackdrop::shadowDistance);
}

} // namespace sf
