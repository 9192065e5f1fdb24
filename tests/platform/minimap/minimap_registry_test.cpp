/*
 * Registers map objects with a scene icon, then changes and destroys that icon to show that the
 * registry's records hold copies of their own. It then removes an owner, which takes all its
 * records at once, and adds one without an icon.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/minimap/minimap_registry.hpp"

using namespace sf;

namespace {

TEST(MinimapRegistry, KeepsItsOwnIconCopiesAndRemovesEveryRecordOfAnOwner) {
    Engine e;
    MinimapRegistry registry;
    Sprite target, item;
    GameObject* site = e.createObject("Site");
    GameObject* crate = e.createObject("Crate");
    auto* icon = e.createObject("Icon")->addComponent<Image>();
    icon->sprite = &target;
    icon->color = colors::red;
    icon->setFillAmount(0.25f);

    registry.registerMapObject(*site, icon);
    registry.registerMapObject(*crate, icon);
    registry.registerMapObject(*site, icon); // twice: two records
    ASSERT_EQ(registry.mapObjects().size(), 3u);
    // A reference into the registry's list, so it is used only before records are removed or
    // added.
    const MapObject& first = registry.mapObjects()[0];
    EXPECT_EQ(first.owner, site);
    ASSERT_NE(first.icon, nullptr);
    EXPECT_NE(first.icon, icon);
    EXPECT_NE(first.icon, registry.mapObjects()[2].icon);

    // The scene's icon changing or going leaves the copies as they were.
    icon->sprite = &item;
    e.destroy(&icon->gameObject());
    // The frame lets the destruction take effect, so the copies are read after the icon is gone.
    e.frame(1 / 60.f);
    for (const MapObject& m : registry.mapObjects()) {
        EXPECT_EQ(m.icon->sprite, &target);
        EXPECT_EQ(m.icon->color, colors::red);
        EXPECT_FLOAT_EQ(m.icon->fillAmount(), 0.25f);
    }

    registry.removeMapObject(*site);
    ASSERT_EQ(registry.mapObjects().size(), 1u);
    EXPECT_EQ(registry.mapObjects()[0].owner, crate);
    EXPECT_EQ(registry.mapObjects()[0].icon->sprite, &target);
    EXPECT_FALSE(registry.isRegistered(*site));
    registry.removeMapObject(*site); // nothing left of it: no change
    EXPECT_TRUE(registry.isRegistered(*crate));

    registry.registerMapObject(*site, nullptr);
    ASSERT_EQ(registry.mapObjects().size(), 2u);
    // A missing icon is kept as null; the owner is still recorded.
    EXPECT_EQ(registry.mapObjects()[1].icon, nullptr);
}

} // namespace
