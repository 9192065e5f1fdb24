// Sequences started in steady play stay off the heap: their frames come from a pool and
// their entries are kept for reuse, so a level whose first sequence starts well into play
// (a guard's first reload) allocates nothing, nor do the reloads after it.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "tests/support/allocation_counter.hpp"

using namespace sf;

namespace {

class Gunner : public Component {
    SF_COMPONENT(Gunner)
public:
    int ammo = 3;
    int firstShotFrame = 0;
    int reloads = 0; // reloads that ran to their end, as the gunner sees them
    void update() override {
        if (time().frameCount < firstShotFrame || ammo == 0) return;
        if (--ammo == 0) startSequence("Reload", Reload());
    }
    Sequence Reload() {
        const int before = ammo;
        co_await WaitSeconds{0.25};
        co_await NextFrame{};
        ammo = before + 3;
        ++reloads;
    }
    static void describe(TypeBuilder<Gunner>&) {}
};

TEST(SteadySequences, ReloadsStartedInPlayAllocateNothing) {
    if (!sf::test::countingAllocations) GTEST_SKIP() << "allocation counting needs the plain allocator";
    ASSERT_TRUE(sf::test::counterCounts());
    ComponentRegistry::global().add<Gunner>();
    Engine engine;
    std::vector<Gunner*> gunners;
    // Twenty gunners, so that up to twenty reloads run at once; nobody fires before
    // frame 60, so no sequence has ever run when the counting starts.
    for (int i = 0; i < 20; ++i) {
        auto* g = engine.createObject("Gunner" + std::to_string(i))->addComponent<Gunner>();
        g->firstShotFrame = 60 + i % 7;
        gunners.push_back(g);
    }
    for (int i = 0; i < 50; ++i) engine.frame(0.05f);
    const long before = allocations.load();
    for (int i = 0; i < 400; ++i) engine.frame(0.05f);
    EXPECT_EQ(allocations.load() - before, 0);
    for (const Gunner* g : gunners) EXPECT_GT(g->reloads, 10) << g->gameObject().name;
}

} // namespace
