/*
 * Turns the calls the engine makes on a component into lines of text, so that a test can compare
 * their order across objects. Each lifecycle override hands its word to note, which appends
 * "label.word" to one journal shared by the whole program. The describe table lets a scene file
 * set the label and call the ping operations by name.
 */
#pragma once
// A component that writes every engine call it receives into a shared journal.
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"

namespace sf::test {

// Nothing here empties the journal: lines from one test stay for the next until a caller clears
// them.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
    SF_COMPONENT(Recorder)
public:
    std::string label = "r";
    // False drops the four per-frame calls and keeps the one-off ones.
    bool recordFrames = true;
    int pings = 0;
    void Ping() { ++pings; }
    void PingWith(int n) { pings += n; }
    void note(const char* what) { journal().push_back(label + "." + what); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { if (recordFrames) note("fixed"); }
    void update() override { if (recordFrames) note("update"); }
    void lateUpdate() override { if (recordFrames) note("late"); }
    void onGUI() override { if (recordFrames) note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label).field("recordFrames", &Recorder::recordFrames).op("Ping", &Recorder::Ping).op("PingWith", &Recorder::PingWith);
    }
};

inline void registerTestComponents() { ComponentRegistry::global().add<Recorder>(); }

} // namespace sf::test
