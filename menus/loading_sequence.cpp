/*
 * Drives a loading bar from an asynchronous scene load, once per frame until the load is done or
 * has failed.
 */
#include "menus/loading_sequence.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"

namespace sf {

Sequence loadingSequence(Engine& engine, GameObject* loadingScreen, Image* loadingBar, int buildIndex) {
    std::shared_ptr<AsyncLoad> load = engine.loadSceneAsync(buildIndex);
    loadingScreen->setActive(true);
    while (!load->isDone && !load->failed) {
        // Progress of 0.45 fills half the bar, and the clamp holds anything past 0.9 at full.
        loadingBar->setFillAmount(std::clamp(load->progress / 0.9f, 0.0f, 1.0f));
        co_await NextFrame{};
    }
}

} // namespace sf
