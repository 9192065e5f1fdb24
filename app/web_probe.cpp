/*
 * Answers one JSON request about the running game with one JSON value. answerProbe parses the
 * request, picks a branch by the first key it recognises, and reads the engine, the client or the
 * preferences for it. The helpers above it turn scene objects, UI rects and ray hits into JSON,
 * with null standing for a thing that is not there. Malformed requests surface as exceptions
 * inside the helpers or the parser, and answerProbe turns them into an error object. No state is
 * kept between requests.
 */
#include "app/web_probe.hpp"

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/client/desktop_client.hpp"
#include "platform/client/ui_layout.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/prefs/preference_store.hpp"

namespace sf {
namespace {

using nlohmann::json;

json rect(glm::vec4 r) { return json::array({r.x, r.y, r.z, r.w}); }

// Keeps the rect of the node whose object has exactly the wanted path. If several visited nodes
// share that path the last one wins, and found stays empty if the walk visits none.
class WidgetFinder : public UiVisitor {
public:
    explicit WidgetFinder(std::string path) : path_(std::move(path)) {}
    void visit(GameObject& object, const UiNode& node) override {
        if (object.path() == path_) found = node.screenRect;
    }
    std::optional<glm::vec4> found;

private:
    std::string path_;
};

// Relies on the caller having checked that "object" is present, since operator[] on a const json
// needs an existing key. A missing "field" throws from at() and becomes an error answer, while an
// unknown object or component gives null.
json object(Engine& engine, const json& q) {
    GameObject* o = engine.scene().find(q["object"].get<std::string>());
    if (o == nullptr) return nullptr;
    if (q.contains("component")) {
        const auto type = q["component"].get<std::string>();
        const auto field = q.at("field").get<std::string>();
        for (auto& c : o->components()) {
            // A component awaiting destruction is passed over, so a live one of the same type
            // later in the list can still answer.
            if (c->typeName() != type || c->destroyPending()) continue;
            // "enabled": whether the component takes part in the frame (on, and its object shown).
            return field == "enabled" ? json(c->isActiveAndEnabled()) : readField(*c, field);
        }
        return nullptr;
    }
    const Vec3 p = o->position();
    const Vec3 angles = o->eulerAngles();
    // Each inner pair starts with a string, so the list becomes a JSON object, while the three
    // position numbers become an array.
    return {{"active", o->activeInHierarchy()}, {"position", {p.x, p.y, p.z}}, {"yaw", angles.y}, {"pitch", angles.x}};
}

constexpr int kPlayerLayer = 11;

// What the player's view points at: the first solid thing on the line from the eye along
// the view, as a person sees it under the crosshair.
json crosshair(Engine& engine) {
    GameObject* player = engine.findWithTag("Player");
    if (player == nullptr) return nullptr;
    const auto* look = player->getComponent<LookController>();
    // Without a look controller or a camera pivot, the player object itself serves as the eye.
    const GameObject* eye = look != nullptr && look->cameraPivot != nullptr ? look->cameraPivot : player;
    std::vector<RaycastHit> hits;
    physics::raycastAll(engine, eye->position(), eye->forward(), 100.0f, hits);
    // Points into hits, so it is valid just as long as that vector is neither changed nor
    // destroyed.
    const RaycastHit* first = nullptr;
    // No order of hits is assumed: distances 7, 3 and 5 yield 3. Triggers are not solid, and the
    // player's own body would otherwise block the view from inside.
    for (const RaycastHit& hit : hits) {
        if (hit.collider == nullptr || hit.collider->isTrigger()) continue;
        const GameObject& o = hit.collider->gameObject();
        if (o.layer == kPlayerLayer || &o == player) continue;
        if (first == nullptr || hit.distance < first->distance) first = &hit;
    }
    if (first == nullptr) return nullptr;
    return {{"path", first->collider->gameObject().path()}, {"distance", first->distance}};
}

} // namespace

std::string answerProbe(Engine& engine, DesktopClient& client, const PreferenceStore& prefs, const std::string& request) {
    // Stays null when no key is recognised or the chosen branch finds nothing.
    json answer = nullptr;
    try {
        const json q = json::parse(request);
        // The presence of a key decides, not its value, so {"time": false} still gets the time.
        // With several keys the earliest test wins: "object" beats "widget".
        if (q.contains("sceneIndex")) {
            answer = engine.scene().buildIndex();
        } else if (q.contains("object")) {
            answer = object(engine, q);
        } else if (q.contains("widget")) {
            WidgetFinder finder(q["widget"].get<std::string>());
            // The layout is walked for each request at the current screen size, so the rect
            // follows a resize.
            UiLayout().walk(engine, {engine.screenWidth, engine.screenHeight}, finder);
            if (finder.found) answer = rect(*finder.found);
        } else if (q.contains("touch")) {
            const auto name = q["touch"].get<std::string>();
            const TouchControls& touch = client.devices().touch();
            if (name == "stick") answer = rect(touch.stickRect());
            for (const auto& b : touch.buttons())
                if (b.action == name) answer = rect(b.screen);
        } else if (q.contains("crosshair")) {
            answer = crosshair(engine);
        } else if (q.contains("widgetAt")) {
            const auto at = q["widgetAt"];
            if (GameObject* w = client.pointers().widgetAt({at.at(0).get<float>(), at.at(1).get<float>()}))
                answer = w->path();
        } else if (q.contains("pref")) {
            const auto key = q["pref"].get<std::string>();
            // hasKey tells a missing preference, answered with null, from a stored 0.
            if (prefs.hasKey(key)) answer = prefs.getInt(key, 0);
        } else if (q.contains("time")) {
            answer = engine.time().timeSinceLevelLoad();
        } else if (q.contains("audioTime")) {
            answer = engine.audioTime();
        } else if (q.contains("frameMs")) {
            answer = client.renderer().stats().frameMs;
        }
    } catch (const std::exception& e) {
        // Covers bad JSON, values of the wrong type and a "widgetAt" array that is too short.
        answer = {{"error", e.what()}};
    }
    return answer.dump();
}

} // namespace sf
