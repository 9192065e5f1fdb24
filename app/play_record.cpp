/*
 * Writes a run to a file of JSON lines, and plays such a file back to check that it reaches the
 * same state. The first line is a header with the seed, scene, keys and settings; each frame then
 * adds a line with its time step, audio clock and inputs, followed by a state hash when a new
 * second was reached. PlayRecorder gathers inputs between frames through observers and writes them
 * in frameEnd. replayRecording builds an engine from the header, applies each line's inputs, runs
 * the frame and compares hashes. A change to what is written needs the matching change in the
 * reader.
 */
#include "app/play_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "app/game_modules.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/ui.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#if HAVE_SF_CLIENT
#include "platform/client/level_pause.hpp"
#endif
#if HAVE_SF_SERVICES
#include "platform/services/app_services.hpp"
#endif

namespace sf {

using nlohmann::json;

namespace {

// A 64-bit FNV-1a hash over the bytes; unsigned char keeps bytes above 127 from being
// sign-extended into h.
void mix(std::uint64_t& h, std::string_view text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Ends each text with an extra byte, so "ab" then "c" hashes differently from "a" then "bc".
    h ^= 0xff;
    h *= 1099511628211ull;
}

// Fills from the last digit backwards and keeps leading zeros: 255 becomes fourteen zeros and
// "ff".
std::string hex(std::uint64_t h) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) s[static_cast<size_t>(i)] = digits[h & 15];
    return s;
}

// The whole second of unscaled time a frame ended in.
long long secondOf(const Engine& e) { return static_cast<long long>(std::floor(e.time().unscaledTime + 1e-9)); }

// Recorder and replay both build their hash line here, and the replay compares these three keys by
// name.
json hashLine(Engine& e, const PreferenceMap& prefs) {
    return {{"second", secondOf(e)}, {"frame", e.time().frameCount}, {"hash", hex(stateHash(e, prefs))}};
}

} // namespace

// Order counts: the same objects, components or fields met in another order give another hash.
// Adding or renaming a registered field changes it too, so recordings made before such a change no
// longer match.
std::uint64_t stateHash(Engine& engine, const PreferenceMap& prefs) {
    std::uint64_t h = 14695981039346656037ull;
    const auto& registry = ComponentRegistry::global();
    for (const auto& o : engine.scene().objects()) {
        json t = {o->path(), o->activeSelf(), o->layer, o->tag,
                  {o->localPosition.x, o->localPosition.y, o->localPosition.z},
                  {o->localRotation.w, o->localRotation.x, o->localRotation.y, o->localRotation.z},
                  {o->localScale.x, o->localScale.y, o->localScale.z}};
        // Numbers are dumped so that they read back exactly, so even a tiny drift in a position
        // changes the hash.
        mix(h, t.dump());
        for (const auto& c : o->components()) {
            mix(h, c->typeName());
            mix(h, c->enabled() ? "1" : "0");
            // A component whose type is not registered adds only its name and enabled flag.
            const ComponentType* type = registry.find(c->typeName());
            if (!type) continue;
            for (const auto& f : type->fields) {
                mix(h, f.name);
                mix(h, f.write(*c).dump());
            }
        }
    }
    // Statics belong to a type and not to an object, so they are hashed once per type, even when
    // the scene holds no such component.
    for (const auto& type : registry.types())
        for (const auto& f : type->statics) {
            mix(h, type->name + "." + f.name);
            mix(h, f.get().dump());
        }
    // Sorted by key, so the map's own iteration order cannot change the hash.
    std::vector<std::pair<std::string, std::int32_t>> keys(prefs.begin(), prefs.end());
    std::sort(keys.begin(), keys.end());
    for (const auto& [k, v] : keys) {
        mix(h, k);
        mix(h, std::to_string(v));
    }
    return h;
}

// ---------------------------------------------------------------- recording

PlayRecorder::PlayRecorder(Engine& engine, const std::string& file, const RecordingStart& start,
                           const PreferenceMap& prefs)
    : engine_(engine), prefs_(prefs), out_(file, std::ios::binary | std::ios::trunc) {
    json header = {{"recording", 1}, {"seed", start.seed}, {"window", start.window}, {"dev", start.dev},
                   {"width", engine.screenWidth}, {"height", engine.screenHeight}};
    // Just one of the two keys is written; the replay picks its way of loading by whether
    // "sceneFile" is there.
    if (start.sceneFile.empty()) header["scene"] = start.scene;
    else header["sceneFile"] = start.sceneFile;
    json keys = json::object();
    for (const auto& [k, v] : start.prefs) keys[k] = v;
    header["prefs"] = keys;
    json scenes = json::object();
    // JSON object keys are text, so the index is written as a string and the replay turns it back
    // with atoi.
    for (const auto& [index, file] : start.scenes) scenes[std::to_string(index)] = file;
    header["scenes"] = scenes;
    if (start.play) {
        json play = json::object();
        start.play->write(play);
        header["play"] = play;
    }
    out_ << header.dump() << '\n';
    // The header already holds this size, so a size event is written only once the screen differs
    // from it.
    width_ = engine.screenWidth;
    height_ = engine.screenHeight;
    // The game sees the audio clock as it stood when each frame began, so a replay can
    // give it the same readings.
    realClock_ = engine.audioClock();
    // The old clock has to be saved before this: read afterwards, it would be this very lambda,
    // and audioNow_ would never move on.
    engine.setAudioClock([this] { return audioNow_; });
    engine.input().setObserver([this](std::string_view name, bool axis, float value) {
        if (inFrame_) return;  // the game's own writes come again in a replay
        // A button goes out as true or false because the replay reads it with get<bool>, which
        // throws on a number.
        events_.push_back(axis ? json::array({"a", name, value}) : json::array({"b", name, value != 0}));
    });
    // This observer sits on the Button class and not on one engine, and the destructor clears it
    // instead of restoring an earlier one, so keep one recorder alive at a time.
    Button::setClickObserver([this](Button& b) {
        if (!inFrame_) events_.push_back(json::array({"c", b.gameObject().path()}));
    });
    engine.addModule(this);
}

// Takes back in reverse order what the constructor installed. The lambdas hold this, so the
// recorder must go before the engine, or the engine would be left calling into a destroyed object.
PlayRecorder::~PlayRecorder() {
    engine_.removeModule(this);
    Button::setClickObserver({});
    engine_.input().setObserver({});
    engine_.setAudioClock(realClock_);
}

void PlayRecorder::noteButtons() {
    // Pointers hold UI buttons down between frames; components read the flag.
    for (Button* b : engine_.findObjectsOfType<Button>(true)) {
        auto it = std::find_if(pressed_.begin(), pressed_.end(), [b](auto& p) { return p.first == b; });
        // A button not met before counts as released, so one first seen while held still gives a
        // press event. After that only changes are written: held over three frames, it gives one
        // event.
        const bool before = it != pressed_.end() && it->second;
        if (before != b->pressed) events_.push_back(json::array({"p", b->gameObject().path(), b->pressed}));
        if (it == pressed_.end()) pressed_.emplace_back(b, b->pressed);
        else it->second = b->pressed;
    }
}

void PlayRecorder::frameStart(Engine& e) {
    noteButtons();
    float x = 0, y = 0;
    // Clicks and size changes are noted before the frame runs, because the replay applies a line's
    // events before its frame.
    if (e.guiClickPending(&x, &y)) events_.push_back(json::array({"g", x, y}));
    if (e.screenWidth != width_ || e.screenHeight != height_) {
        width_ = e.screenWidth;
        height_ = e.screenHeight;
        events_.push_back(json::array({"s", width_, height_}));
    }
    // Read once per frame; without a clock of its own the engine's unscaled time stands in.
    audioNow_ = realClock_ ? realClock_() : e.time().unscaledTime;
    // From here to frameEnd the observers ignore what they see, so only input from outside the
    // frame is recorded.
    inFrame_ = true;
}

void PlayRecorder::frameEnd(Engine& e) {
    inFrame_ = false;
    json line = {{"dt", e.time().unscaledDeltaTime}, {"audio", audioNow_}};
    if (!events_.empty()) line["in"] = std::move(events_);
    events_ = json::array();
    // Buttons of a scene that just went are forgotten with it.
    pressed_.erase(std::remove_if(pressed_.begin(), pressed_.end(),
                                  [&](auto& p) {
                                      // Pointers are only compared here, not followed, as the
                                      // button may be gone. Left in the list, an old entry could
                                      // pass its state to a new button at the same address.
                                      const auto& all = e.allComponents();
                                      return std::find(all.begin(), all.end(), p.first) == all.end();
                                  }),
                   pressed_.end());
    // The frame line goes before the hash line, since the replay must run the frame before it has
    // a hash to compare.
    out_ << line.dump() << '\n';
    if (secondOf(e) > lastSecond_) {
        lastSecond_ = secondOf(e);
        out_ << hashLine(e, prefs_).dump() << '\n';
    }
}

// ---------------------------------------------------------------- replay

namespace {

// Computes the hash at the same point of the frame as the recorder did.
class HashPoint : public EngineModule {
public:
    // Registers itself with the engine, so it must be destroyed before that engine.
    HashPoint(Engine& e, const PreferenceMap& prefs) : engine_(e), prefs_(prefs) { e.addModule(this); }
    ~HashPoint() override { engine_.removeModule(this); }
    void frameEnd(Engine& e) override {
        // Must stay the same test as in PlayRecorder::frameEnd, or the two sides would make hashes
        // at different frames. A frame that crosses two seconds gives one hash.
        if (secondOf(e) > lastSecond_) {
            lastSecond_ = secondOf(e);
            line = hashLine(e, prefs_);
        }
    }
    json line;  // set in the frame a second ended; the caller takes it

private:
    Engine& engine_;
    const PreferenceMap& prefs_;
    // Starting at 0 means second 0 gets no hash; the first comes when unscaled time reaches 1.
    long long lastSecond_ = 0;
};

// Gives null both for a missing object and for one without a Button, so the caller needs one
// check.
GameObject* buttonAt(Engine& e, const std::string& path) {
    GameObject* o = e.scene().find(path);
    return o && o->getComponent<Button>() ? o : nullptr;
}

} // namespace

// Returns 0 when all hashes match, 1 when a hash differs, and 2 when the file cannot be read, is
// malformed or falls out of step with the replay.
int replayRecording(const std::string& file, const std::string& contentDir, std::ostream& out, std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << file << ": cannot be read\n";
        return 2;
    }
    std::string text;
    long long lineNo = 1;
    auto bad = [&](const std::string& why) {
        err << file << ": line " << lineNo << ": " << why << '\n';
        return 2;
    };
    if (!std::getline(in, text)) return bad("empty recording");
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object test;
    // that test comes first because value() throws on anything but an object.
    json header = json::parse(text, nullptr, false);
    if (!header.is_object() || header.value("recording", 0) != 1 || !header.contains("seed") ||
        !header["seed"].is_number_unsigned())
        return bad("not a recording");

    EngineOptions eo;
    eo.seed = header["seed"].get<std::uint64_t>();
    eo.contentDir = contentDir;
    eo.headless = true;
    PlaySettings play;  // before the engine, whose components read it to the end
    Engine engine(eo);
    if (header.contains("play") && header["play"].is_object()) {
        std::vector<std::string> damaged;
        play.read(header["play"], "the recording", damaged);
        // One refused setting ends the replay, as playing on with a default in its place could
        // lead to another state.
        if (!damaged.empty()) return bad("the recording's settings are damaged");
        engine.provide<PlaySettings>(&play);
    }
    MemoryPreferenceStore prefs;
    if (header.contains("prefs") && header["prefs"].is_object())
        for (auto& [k, v] : header["prefs"].items())
            if (v.is_number_integer()) prefs.setInt(k, v.get<std::int32_t>());
    // Built after the recorded keys are set, so the services are handed a store that already holds
    // them.
    GameServices services(engine, prefs, true);
#if HAVE_SF_SERVICES
    if (auto* app = engine.service<AppServices>()) app->setDeveloperMode(header.value("dev", false));
#endif
    engine.screenWidth = header.value("width", 1280.0f);
    engine.screenHeight = header.value("height", 720.0f);
    double audio = 0;
    engine.setAudioClock([&audio] { return audio; });
    HashPoint hashes(engine, prefs.values());
    // Registered before the scene is loaded, because the start scene may be one of these indexes.
    if (header.contains("scenes") && header["scenes"].is_object())
        for (auto& [index, f] : header["scenes"].items())
            if (f.is_string()) engine.registerScene(std::atoi(index.c_str()), f.get<std::string>());
    const bool window = header.value("window", false);
    bool ok = header.contains("sceneFile") ? engine.loadSceneFile(header["sceneFile"].get<std::string>())
                                           : engine.loadScene(header.value("scene", 0));
    if (!ok) return bad("the recording's scene did not load");
    engine.activatePendingScene();

    int result = 0;
    json pending;  // the hash this replay made and the recording has not matched yet
    // The typed reads below throw on a value of the wrong kind; the catch turns that into a
    // refusal with the line number.
    try {
    while (std::getline(in, text)) {
        ++lineNo;
        json line = json::parse(text, nullptr, false);
        if (!line.is_object()) return bad("not a JSON object");
        if (line.contains("hash")) {
            // The hash must come from the frame just played. A missing "second" or "frame" reads
            // as null, so it is refused here too.
            if (pending.is_null() || pending["second"] != line["second"] || pending["frame"] != line["frame"])
                return bad("the replay reached no second " + line.value("second", json()).dump() + " here");
            // Only the first difference is reported, but the replay goes on, so the caller still
            // gets the hash of each later second.
            if (pending["hash"] != line["hash"] && result == 0) {
                err << file << ": line " << lineNo << ": second " << line["second"].dump() << " (frame "
                    << line["frame"].dump() << ") differs: recorded " << line["hash"].get<std::string>()
                    << ", replayed " << pending["hash"].get<std::string>() << '\n';
                result = 1;
            }
            pending = json();
            continue;
        }
        if (!line.contains("dt") || !line["dt"].is_number()) return bad("a frame without \"dt\"");
        // A hash still waiting when the next frame line comes means the replay ended a second
        // where the recording did not.
        if (!pending.is_null()) return bad("the recording has no hash for second " + pending["second"].dump());
        for (const auto& ev : line.value("in", json::array())) {
            if (!ev.is_array() || ev.empty() || !ev[0].is_string()) return bad("a bad input");
            const std::string kind = ev[0].get<std::string>();
            if (kind == "b" && ev.size() == 3) engine.input().setButton(ev[1].get<std::string>(), ev[2].get<bool>());
            else if (kind == "a" && ev.size() == 3) engine.input().setAxis(ev[1].get<std::string>(), ev[2].get<float>());
            else if (kind == "g" && ev.size() == 3) engine.clickGuiAt(ev[1].get<float>(), ev[2].get<float>());
            else if (kind == "s" && ev.size() == 3) {
                engine.screenWidth = ev[1].get<float>();
                engine.screenHeight = ev[2].get<float>();
            } else if ((kind == "p" && ev.size() == 3) || (kind == "c" && ev.size() == 2)) {
                GameObject* o = buttonAt(engine, ev[1].get<std::string>());
                // A missing button is an error and not skipped: the replay's scene is no longer
                // the one that was recorded.
                if (!o) return bad("no button at '" + ev[1].get<std::string>() + "'");
                if (kind == "p") o->getComponent<Button>()->pressed = ev[2].get<bool>();
                else o->getComponent<Button>()->click();
            } else {
                return bad("a bad input");
            }
        }
        // Must be set before the frame, whose components read it through the clock lambda above.
        audio = line.value("audio", 0.0);
        engine.frame(line["dt"].get<float>());
#if HAVE_SF_CLIENT
        // The window opens and closes the pause menu on the Pause input after a frame.
        if (window && engine.input().pressed(inputs::pause)) LevelPause::onPauseInput(engine);
#else
        (void)window;
#endif
        // Filled by HashPoint during the frame just run; it is cleared after being taken, so the
        // same hash is not handled twice.
        if (!hashes.line.is_null()) {
            out << hashes.line.dump() << '\n';
            pending = std::move(hashes.line);
            hashes.line = json();
        }
    }
    } catch (const json::exception& e) {
        return bad(std::string("a value of the wrong kind: ") + e.what());
    }
    // Catches a file cut off between a frame and its hash; one that ends partway through a second
    // is accepted.
    if (!pending.is_null()) return bad("the recording ends before its hash for second " + pending["second"].dump());
    return result;
}

} // namespace sf
