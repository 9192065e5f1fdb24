#pragma once
// Recording and replaying play. A recording holds the seed, the starting scene, the
// preference keys at the start, and for every frame its time step, the audio clock and
// every input that reached the game between frames (buttons, axes, GUI clicks, UI button
// presses and clicks, screen size). Once a second of play it also holds a hash of the
// game's state: the transforms of every object, every registered field of every
// component, the static fields and the preference store. A replay runs headless from the
// recording alone, prints the same hashes and says where it first differs.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/prefs/preference_map.hpp"

namespace sf {

class Button;

// A hash of everything a replay must reproduce; prefs: the preference store's keys.
std::uint64_t stateHash(Engine& engine, const PreferenceMap& prefs);

struct RecordingStart {
    std::uint64_t seed = 1;
    int scene = 0;
    std::string sceneFile;  // instead of scene, when not empty
    bool window = false;    // made by the window, whose pause key the replay follows
    bool dev = false;       // developer mode
    PreferenceMap prefs;    // the keys at the start
    std::vector<std::pair<int, std::string>> scenes;  // scene files standing in for build indices
    // The player's settings in force (aim assist, reduced motion and the like change the
    // play), which the replay puts in force too; none for a run without them.
    std::optional<PlaySettings> play;
};

// Writes a recording while the engine runs; attach before the scene is loaded.
class PlayRecorder : public EngineModule {
public:
    // `prefs` is read for the hashes as the run goes on.
    PlayRecorder(Engine& engine, const std::string& file, const RecordingStart& start, const PreferenceMap& prefs);
    ~PlayRecorder() override;
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;
    bool ok() const { return static_cast<bool>(out_); }

    void frameStart(Engine&) override;
    void frameEnd(Engine&) override;

private:
    void noteButtons();

    Engine& engine_;
    const PreferenceMap& prefs_;
    std::ofstream out_;
    nlohmann::json events_ = nlohmann::json::array();
    std::vector<std::pair<const Button*, bool>> pressed_;
    std::function<double()> realClock_;
    double audioNow_ = 0;
    bool inFrame_ = false;
    long long lastSecond_ = 0;
    float width_ = 0, height_ = 0;
};

// Replays a recording headless, printing {"second", "frame", "hash"} lines to `out`.
// Returns 0 when every hash matches the recording's, 1 when one differs (named on
// `err`), 2 when the recording cannot be read.
int replayRecording(const std::string& file, const std::string& contentDir, std::ostream& out, std::ostream& err);

} // namespace sf
