// The level as it sounds, from the rendered samples: footsteps come at the pace of the walk
// and faster in a sprint, and the planting beeps come closer together as the hold fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "app/game_modules.hpp"
#include "mission/game_manager.hpp"
#include "mission_world.hpp"
#include "platform/anim/scene/scene_animation.hpp"
#include "platform/audio/offline_audio_backend.hpp"
#include "platform/audio/scene/scene_audio.hpp"
#include "platform/core/audio_models.hpp"
#include "platform/core/input.hpp"
#include "platform/physics/scene/scene_physics.hpp"

using namespace sf;

namespace {

// The level of chapter 1 with physics and captured sound, its ambient beds silenced.
struct SoundingLevel {
    SoundingLevel() {
        w.e.removeModule(&w.contacts);
        physics = std::make_unique<ScenePhysics>(w.e);
        audio = std::make_unique<SceneAudio>(w.e, true, true);
        animation = std::make_unique<SceneAnimation>(w.e);
        registerGameComponents();
        w.store.setInt("Chapters", 0);
        EXPECT_TRUE(w.e.loadScene(2));
        w.e.activatePendingScene();
        w.frames(2);
        for (Component* c : w.e.allComponents())
            if (auto* s = dynamic_cast<AudioSource*>(c); s && s->loop) s->stop();
        w.seconds(1.5);  // the weapon's draw and anything else of the start has sounded
    }
    ~SoundingLevel() {
        w.e.loadSceneFile(std::string(SF_MISSION_FIXTURES) + "/empty.json");
        w.e.activatePendingScene();
    }
    // Onset times (seconds from `from`) of the sounds in the captured output since sample
    // `from`: 5 ms windows whose level jumps above `threshold` after 60 ms below it. With a
    // `tone` (Hz) the level is that frequency's alone (Goertzel), so other sounds pass unseen.
    std::vector<double> onsets(std::size_t from, float threshold, double tone = 0) const {
        const std::vector<float>& s = audio->offline()->captured();
        const double rate = audio->mixer().sampleRate();
        const auto frames = static_cast<std::size_t>(rate * 0.005);
        const double k = 2.0 * std::cos(2.0 * M_PI * tone / rate);
        std::vector<double> out;
        double quietFor = 1.0;
        for (std::size_t i = from; i + frames * 2 <= s.size(); i += frames * 2) {
            double level = 0;
            if (tone > 0) {
                double a = 0, b = 0;
                for (std::size_t f = 0; f < frames; ++f) {
                    const double c = s[i + f * 2] + k * a - b;
                    b = a;
                    a = c;
                }
                level = std::sqrt(std::max(a * a + b * b - k * a * b, 0.0)) * 2.0 / static_cast<double>(frames);
            } else {
                for (std::size_t f = 0; f < frames * 2; ++f) level = std::max(level, double(std::fabs(s[i + f])));
            }
            if (level > threshold) {
                if (quietFor >= 0.06) out.push_back(static_cast<double>(i - from) / 2.0 / rate);
                quietFor = 0;
            } else {
                quietFor += 0.005;
            }
        }
        return out;
    }
    std::size_t mark() const { return audio->offline()->captured().size(); }

    missiontest::MissionWorld w;
    std::unique_ptr<ScenePhysics> physics;
    std::unique_ptr<SceneAudio> audio;
    std::unique_ptr<SceneAnimation> animation;
};

double meanGap(const std::vector<double>& t) {
    if (t.size() < 2) return 0;
    return (t.back() - t.front()) / static_cast<double>(t.size() - 1);
}

TEST(LevelSounds, FootstepsFollowThePaceOfTheWalk) {
    SoundingLevel level;
    // Out on the open sand south of the yard, facing away from it.
    GameObject* player = level.w.e.findWithTag("Player");
    player->setPosition({0, 0.05f, -30});
    player->setRotation(quatFromEuler({0, 180, 0}));
    level.w.frames(5);
    Input& in = level.w.e.input();
    struct Pace { const char* name; bool sprint; float speed, stride; };
    const Pace paces[] = {{"walk", false, 4, 1.6f}, {"sprint", true, 7, 2.2f}};
    double gaps[2] = {};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(paces[p].name);
        const std::size_t from = level.mark();
        in.setAxis(inputs::moveY, 1);
        in.setButton(inputs::sprint, paces[p].sprint);
        level.w.seconds(4);
        in.setAxis(inputs::moveY, 0);
        in.setButton(inputs::sprint, false);
        level.w.seconds(0.5);
        const std::vector<double> t = level.onsets(from, 0.02f);
        ASSERT_GE(t.size(), 6u);
        gaps[p] = meanGap(t);
        // One step a stride: the gap is the stride over the speed.
        EXPECT_NEAR(gaps[p], paces[p].stride / paces[p].speed, 0.06);
        // They stop with the player.
        EXPECT_LT(t.back(), 4.3);
    }
    EXPECT_LT(gaps[1], gaps[0] * 0.9);
}

TEST(LevelSounds, PlantingBeepsComeFasterAsTheHoldFills) {
    SoundingLevel level;
    GameObject* player = level.w.e.findWithTag("Player");
    Input& in = level.w.e.input();
    player->setPosition(level.w.find("Chapters/Chapter1/Mission1/MissionItem")->position());
    level.w.frames(3);
    in.setButton(inputs::use, true);
    level.w.frames(1);
    in.setButton(inputs::use, false);
    level.w.seconds(1.5);  // past the collect chime
    ASSERT_TRUE(GameManager::instance->isCollected);

    player->setPosition(level.w.find("Chapters/Chapter1/Mission1/BombSite")->position());
    level.w.frames(3);
    const std::size_t from = level.mark();
    in.setButton(inputs::use, true);
    level.w.seconds(4.9);
    const std::vector<double> t = level.onsets(from, 0.05f, 1800);  // the beep's tone
    in.setButton(inputs::use, false);
    std::string times;
    for (double x : t) times += std::to_string(x) + " ";
    SCOPED_TRACE(times);
    ASSERT_GE(t.size(), 10u);
    const double first = t[1] - t[0], last = t[t.size() - 1] - t[t.size() - 2];
    EXPECT_NEAR(first, 0.6, 0.08);
    EXPECT_LT(last, 0.25);
    // Every gap is no longer than the one before it (within a frame).
    for (std::size_t i = 2; i < t.size(); ++i) EXPECT_LE(t[i] - t[i - 1], t[i - 1] - t[i - 2] + 0.02) << i;
}

} // namespace
