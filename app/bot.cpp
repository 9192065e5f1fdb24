#include "app/bot.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mission/bomb_trigger.hpp"
#include "mission/game_manager.hpp"
#include "mission/pick_up_collections.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/input.hpp"
#include "platform/core/math.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/door.hpp"
#include "platform/kit/grenade_projectile.hpp"
#include "platform/kit/land_mine.hpp"
#include "platform/kit/object_pool.hpp"
#include "platform/kit/look_controller.hpp"
#include "platform/kit/npc_controller.hpp"
#include "platform/kit/npc_health.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/kit/kit_weapon.hpp"
#include "platform/kit/weapon_inventory.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/prefs/preference_store.hpp"
#include "weapons/weapon_behavior.hpp"
#include "progress/keys.hpp"
#include "store/store.hpp"

namespace sf {

namespace {

constexpr int kChapters = 3, kLevels = 5;
constexpr int kMenuScene = 0, kLevelScene = 2, kAfterChapterScene = 1, kStoreScene = 3;
constexpr int kPlayerLayer = 11;
constexpr float kTurnRate = 360.0f;   // degrees a second the bot turns at most
constexpr float kArrive = 0.3f;       // metres from a goal's centre that count as there
constexpr float kProbe = 2.0f;        // metres ahead the bot looks for cover in its way

float yawOf(Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }

float wrap(float degrees) {
    while (degrees > 180.0f) degrees -= 360.0f;
    while (degrees < -180.0f) degrees += 360.0f;
    return degrees;
}

Vec3 headingDir(float yawDegrees) {
    const float r = glm::radians(yawDegrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

// The one mission the level has set up; none while the scene still shows them all.
GameObject* activeMission(Engine& e, int& chapter, int& level) {
    GameObject* found = nullptr;
    for (int c = 1; c <= kChapters; ++c)
        for (int m = 1; m <= kLevels; ++m) {
            GameObject* o = e.scene().find("Chapters/Chapter" + std::to_string(c) + "/Mission" + std::to_string(m));
            if (o != nullptr && o->activeInHierarchy()) {
                if (found != nullptr) return nullptr;
                found = o;
                chapter = c;
                level = m;
            }
        }
    return found;
}

template <class T> GameObject* goalOf(Engine& e, GameObject& mission) {
    for (T* t : e.findObjectsOfType<T>()) {
        for (GameObject* p = &t->gameObject(); p != nullptr; p = p->parent())
            if (p == &mission) return &t->gameObject();
    }
    return nullptr;
}

// An enemy kept from one frame to the next by its object's id: its body is taken away a while
// after it dies, and then the id finds nothing where a pointer would dangle.
template <class T> T* liveById(Engine& e, std::uint64_t id) {
    if (id == 0) return nullptr;
    for (T* t : e.findObjectsOfType<T>(true))
        if (t->gameObject().id() == id) return t;
    return nullptr;
}

bool clickButton(Engine& e, const std::string& path) {
    GameObject* o = e.scene().find(path);
    auto* b = o != nullptr ? o->getComponent<Button>() : nullptr;
    return b != nullptr && o->activeInHierarchy() && b->click();
}

// Walks the player towards a point with the move and look axes: along the corners of the
// navigation mesh's path, and straight (round what stands in its way) for the last metre, where
// the mesh has no path, and for a moment when pressing on gets it nowhere.
class Pilot {
public:
    explicit Pilot(Engine& e) : e_(e) {}

    void reset() {
        side_ = 1.0f;
        stuckFor_ = 0;
        unstickFor_ = 0;
        lastPos_ = Vec3(0);
        first_ = true;
        replanIn_ = 0;
        corners_.clear();
        corner_ = 0;
        mines_.clear();
        detourFor_ = 0;
        ignoreFor_ = 0;
        knock_ = false;
        knockFrames_ = 0;
    }

    // Whether to press Use this frame: a shut door stands just ahead on the way. A press, let
    // go, and again a little later, as a person tries a door that did not open.
    bool knock() const { return knock_; }

    // Sets the axes for this frame; true once the player stands on the goal.
    bool steer(GameObject& player, Vec3 goal, float dt) {
        Input& in = e_.input();
        const Vec3 p = player.position();
        Vec3 d = goal - p;
        d.y = 0;
        const float dist = glm::length(d);
        const float yaw = yawOf(player.forward());
        knock_ = false;
        if (shutDoorAhead(player, p)) knock_ = (knockFrames_++ % 12) == 0;
        else knockFrames_ = 0;
        if (dist < kArrive) {
            in.setAxis(inputs::moveX, 0);
            in.setAxis(inputs::moveY, 0);
            in.setAxis(inputs::lookX, 0);
            return true;
        }
        Vec3 target = goal;
        bool onPath = false;
        if (dist > kLastMetre) {
            replanIn_ -= dt;
            if (replanIn_ <= 0 || glm::length(goal - planGoal_) > 0.5f) plan(p, goal);
            while (corner_ < corners_.size() && flat(corners_[corner_] - p) < kCorner) ++corner_;
            if (corner_ < corners_.size()) {
                target = corners_[corner_];
                onPath = true;
            }
        }
        // Round a mine on the way: the point beside it is kept until reached (or a few
        // seconds pass), and that mine is then left behind.
        ignoreFor_ -= dt;
        if (detourFor_ > 0) {
            detourFor_ -= dt;
            if (flat(detour_ - p) < 0.6f || detourFor_ <= 0) {
                detourFor_ = 0;
                ignoreFor_ = 3.0f;
            } else {
                target = detour_;
            }
        } else if (Vec3 beside; roundMines(p, target, beside)) {
            detour_ = target = beside;
            detourFor_ = 3.0f;
        }
        Vec3 toTarget = target - p;
        toTarget.y = 0;
        const float want = yawOf(toTarget);
        float heading = want;
        if (unstickFor_ > 0) {
            unstickFor_ -= dt;
            heading = want + side_ * 90.0f;
            if (unstickFor_ <= 0) replanIn_ = 0;
        } else if (!onPath) {
            heading = freeHeading(player, p, want, std::min(dist, kProbe));
        }
        const float turn = std::clamp(wrap(heading - yaw), -kTurnRate * dt, kTurnRate * dt);
        in.setAxis(inputs::lookX, turn);
        in.setAxis(inputs::lookY, 0);
        const float off = std::abs(wrap(heading - yaw));
        const float speed = std::clamp(dist, 0.35f, 1.0f);
        in.setAxis(inputs::moveY, off < 45.0f ? speed : 0.0f);
        in.setAxis(inputs::moveX, 0);

        // Pressing on without getting anywhere: walk off to one side for a moment.
        if (!first_ && off < 45.0f && glm::length(p - lastPos_) < 0.2f * dt) stuckFor_ += dt;
        else stuckFor_ = 0;
        if (stuckFor_ > 0.5f) {
            side_ = -side_;
            unstickFor_ = 0.6f;
            stuckFor_ = 0;
        }
        lastPos_ = p;
        first_ = false;
        return false;
    }

    // The running level's mesh, or none.
    const NavMesh* mesh() {
        Navigation* nav = e_.service<Navigation>();
        return nav != nullptr ? nav->mesh() : nullptr;
    }

private:
    static constexpr float kLastMetre = 1.0f; // metres from the goal where the path is left
    static constexpr float kCorner = 0.45f;   // metres from a corner that count as passing it
    static constexpr float kReplan = 1.0f;    // seconds between fresh paths
    static constexpr float kMineBerth = 1.8f; // metres it keeps from a mine's centre
    static constexpr float kDoorReach = 2.2f; // metres from a door's middle where it tries it

    static float flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

    // A mine (the mesh knows nothing of them) lying on the way to `target`: a point beside it,
    // on the side the way already passes, is walked to first.
    bool roundMines(Vec3 p, Vec3 target, Vec3& beside) {
        Vec3 along = target - p;
        along.y = 0;
        const float length = glm::length(along);
        if (length < 1e-3f) return false;
        along /= length;
        for (const Vec3 mine : mines_) {
            if (ignoreFor_ > 0 && flat(mine - passed_) < 0.1f) continue;
            Vec3 to = mine - p;
            to.y = 0;
            const float t = glm::dot(to, along);
            if (t < 0 || t > length + kMineBerth) continue;
            const Vec3 off = to - along * t;
            if (glm::length(off) >= kMineBerth) continue;
            Vec3 side{along.z, 0.0f, -along.x};
            if (glm::dot(off, side) > 0) side = -side;
            // Beside it on the mesh, the nearer side first; no way round: straight on.
            const NavMesh* m = mesh();
            for (const Vec3 s : {side, -side}) {
                beside = mine + s * (kMineBerth + 0.4f);
                Vec3 on;
                if (m == nullptr || (m->nearest(beside, on, 0.3f) && flat(on - beside) < 0.2f)) {
                    passed_ = mine;
                    return true;
                }
            }
        }
        return false;
    }

    bool shutDoorAhead(const GameObject& player, Vec3 p) const {
        Vec3 facing = player.forward();
        facing.y = 0;
        if (glm::length(facing) < 1e-4f) return false;
        facing = glm::normalize(facing);
        for (const Door* door : e_.findObjectsOfType<Door>()) {
            if (door->isOpen()) continue;
            Vec3 to = door->gameObject().position() - p;
            to.y = 0;
            const float d = glm::length(to);
            if (d < kDoorReach && (d < 0.3f || glm::dot(to / d, facing) > 0.6f)) return true;
        }
        return false;
    }

    void plan(Vec3 from, Vec3 goal) {
        replanIn_ = kReplan;
        planGoal_ = goal;
        corner_ = 0;
        mines_.clear();
        for (const LandMine* mine : e_.findObjectsOfType<LandMine>())
            if (!mine->exploded()) mines_.push_back(mine->gameObject().position());
        const NavMesh* m = mesh();
        if (m == nullptr || !m->findPath(from, goal, corners_)) corners_.clear();
        // The first corner is where the player stands.
        if (!corners_.empty()) corner_ = 1;
    }

    bool blocked(GameObject& player, Vec3 from, Vec3 dir, float length) {
        const Vec3 across{dir.z, 0.0f, -dir.x};
        std::vector<RaycastHit> hits;
        for (float h : {0.4f, 1.2f})
            for (float s : {-0.35f, 0.0f, 0.35f}) {
                hits.clear();
                physics::raycastAll(e_, from + Vec3(0, h, 0) + across * s, dir, length, hits);
                for (const RaycastHit& hit : hits) {
                    if (hit.collider == nullptr || hit.collider->isTrigger()) continue;
                    const GameObject& o = hit.collider->gameObject();
                    if (o.layer == kPlayerLayer || &o == &player) continue;
                    return true;
                }
            }
        return false;
    }

    // The heading nearest the wanted one with nothing in the way, trying the last side first.
    float freeHeading(GameObject& player, Vec3 p, float want, float length) {
        for (float step : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f, 130.0f}) {
            for (float sign : {side_, -side_}) {
                const float h = want + sign * step;
                if (!blocked(player, p, headingDir(h), length)) {
                    if (step > 0) side_ = sign;
                    return h;
                }
                if (step == 0) break;
            }
        }
        return want + side_ * 90.0f;
    }

    Engine& e_;
    float side_ = 1.0f, stuckFor_ = 0, unstickFor_ = 0;
    Vec3 lastPos_{0};
    bool first_ = true;
    float replanIn_ = 0;
    Vec3 planGoal_{0};
    std::vector<Vec3> corners_;
    size_t corner_ = 0;
    Vec3 detour_{0}, passed_{0};
    float detourFor_ = 0, ignoreFor_ = 0;
    std::vector<Vec3> mines_; // where the unexploded mines lay at the last plan
    bool knock_ = false;
    int knockFrames_ = 0;
};

// Fights the enemies it can see: picks the nearest living one in view, takes a moment to
// react, turns the view onto its chest with the look axes (at a person's turning speed, with
// a small error that it corrects), and presses fire once the crosshair is on it.
class Gunner {
public:
    Gunner(Engine& e, bool weak) : e_(e) {
        if (weak) {
            reaction_ = 1.2f;
            aimRate_ = 70.0f;
            firstYaw_ = 40.0f;
            firstPitch_ = 16.0f;
            correct_ = 1.0f;
        }
    }

    // The enemy it fights now, or none.
    NpcController* target() const { return liveById<NpcController>(e_, target_); }

    void reset() {
        target_ = 0;
        seenFor_ = 0;
        fireHeld_ = false;
    }

    // The distance to the enemy it fights, as of the last frame it fought.
    float distance() const { return distance_; }

    // Sets the look axes and fire for this frame; false (and touches nothing) when no enemy is
    // in sight within `sightRange`. Beyond `closeIn` it walks up to the enemy as it shoots.
    bool fight(GameObject& player, float dt, float sightRange, float closeIn, const GameObject* barrel) {
        Input& in = e_.input();
        LookController* look = player.getComponent<LookController>();
        GameObject* eye = look != nullptr && look->cameraPivot != nullptr ? look->cameraPivot : &player;
        const Vec3 from = eye->position();
        NpcController* best = nullptr;
        float bestDistance = sightRange;
        for (NpcController* npc : e_.findObjectsOfType<NpcController>()) {
            if (!npc->enabled() || npc->dead() || !npc->gameObject().activeInHierarchy()) continue;
            const float d = glm::length(chest(*npc) - from);
            if (d < bestDistance && visible(player, from, *npc)) {
                best = npc;
                bestDistance = d;
            }
        }
        if (best == nullptr) {
            reset();
            release(in);
            return false;
        }
        if (best->gameObject().id() != target_) {
            target_ = best->gameObject().id();
            seenFor_ = 0;
            // Where a person's first flick lands: a few degrees off, corrected as it tracks.
            errorYaw_ = (next() - 0.5f) * firstYaw_;
            errorPitch_ = (next() - 0.5f) * firstPitch_;
        }
        seenFor_ += dt;
        distance_ = bestDistance;
        errorYaw_ = moveTowards(errorYaw_, 0.0f, 4.0f * correct_ * dt);
        errorPitch_ = moveTowards(errorPitch_, 0.0f, 2.0f * correct_ * dt);

        const Vec3 to = chest(*best) - from;
        // Where the shots go: along the gun, which a kick or the sway turns a little off the
        // view; far off that little is a miss, so it aims the gun, as a person follows the tracers.
        const Vec3 forward = barrel != nullptr ? barrel->forward() : eye->forward();
        const float yawOff = wrap(yawOf(to) + errorYaw_ - yawOf(forward));
        const float pitchOff = elevation(to) + errorPitch_ - elevation(forward);
        const float scale = look != nullptr ? std::max(1e-3f, look->sensitivity * look->sensitivityScale) : 1.0f;
        const float step = aimRate_ * dt;
        in.setAxis(inputs::lookX, std::clamp(yawOff, -step, step) / scale);
        in.setAxis(inputs::lookY, std::clamp(pitchOff, -step, step) / scale);
        // Too far for the gun to land its shots (a shotgun's pellets spread): close in on it.
        in.setAxis(inputs::moveX, 0);
        in.setAxis(inputs::moveY, bestDistance > closeIn && std::abs(yawOff) < 30.0f ? 1.0f : 0.0f);

        // On target after the reaction time: a press, let go the next frame, so single-shot
        // weapons fire again and automatic ones fire in short bursts.
        const float offBy = std::sqrt(yawOff * yawOff + pitchOff * pitchOff);
        // Within a chest's half width of it: near by, a degree will do; far off, much less.
        const float allowed = std::max(0.2f, glm::degrees(std::atan2(0.35f, std::max(1.0f, bestDistance))));
        // Far off, one shot at a time with a breath between, so the spread of a long burst
        // does not scatter them.
        sincePress_ += dt;
        const bool paced = bestDistance <= kBurstRange || sincePress_ >= kPace;
        const bool press = seenFor_ >= reaction_ && offBy < (bestDistance < 20.0f ? std::max(1.0f, allowed) : allowed) && !fireHeld_ && paced;
        if (press) sincePress_ = 0;
        fireHeld_ = press;
        in.setButton(inputs::fire, press);
        in.setButton(inputs::aim, true);  // down the sights: the spread narrows
        return true;
    }

public:
    static Vec3 chest(NpcController& npc) { return npc.gameObject().position() + Vec3(0, 1.25f, 0); }
private:
    static float elevation(Vec3 v) { return glm::degrees(std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z))); }
    static float moveTowards(float v, float target, float step) {
        return v < target ? std::min(target, v + step) : std::max(target, v - step);
    }

    void release(Input& in) {
        fireHeld_ = false;
        in.setButton(inputs::fire, false);
        in.setButton(inputs::aim, false);
    }

public:
    // A clear line from the eye to the enemy's chest: the first solid thing hit is the enemy.
    bool visible(GameObject& player, Vec3 from, NpcController& npc) {
        const Vec3 to = chest(npc) - from;
        const float length = glm::length(to);
        if (length < 1e-3f) return true;
        hits_.clear();
        physics::raycastAll(e_, from, to / length, length, hits_);
        const RaycastHit* first = nullptr;
        for (const RaycastHit& hit : hits_) {
            if (hit.collider == nullptr || hit.collider->isTrigger()) continue;
            const GameObject& o = hit.collider->gameObject();
            if (o.layer == kPlayerLayer || &o == &player) continue;
            if (first == nullptr || hit.distance < first->distance) first = &hit;
        }
        if (first == nullptr) return true;
        for (const GameObject* o = &first->collider->gameObject(); o != nullptr; o = o->parent())
            if (o == &npc.gameObject()) return true;
        return false;
    }

private:
    // Deterministic jitter: the same run aims the same way.
    float next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    }

    Engine& e_;
    std::uint64_t target_ = 0;  // the object id of the enemy it fights
    float seenFor_ = 0, errorYaw_ = 0, errorPitch_ = 0, distance_ = 0, sincePress_ = 0;
    static constexpr float kBurstRange = 15.0f; // metres within which it fires as fast as the gun does
    static constexpr float kPace = 0.25f;       // seconds between shots beyond that
    bool fireHeld_ = false;
    float reaction_ = 0.3f;   // seconds from first seeing an enemy to the first shot
    float aimRate_ = 220.0f;  // degrees a second it turns its view at most
    float firstYaw_ = 6.0f, firstPitch_ = 3.0f; // spread of the first flick's error, degrees
    float correct_ = 1.0f;    // how fast it corrects that error
    std::uint32_t seed_ = 12345u;
    std::vector<RaycastHit> hits_;
};

class Bot {
public:
    Bot(Engine& e, PreferenceStore& prefs, const BotSettings& s, std::ostream& out)
        : e_(e), prefs_(prefs), s_(s), out_(out), pilot_(e), gunner_(e, s.weak) {}

    int run() {
        const int firstChapter = s_.chapter > 0 ? s_.chapter : 1;
        const int firstLevel = s_.level > 0 ? s_.level : 1;
        const int left = kChapters * kLevels - ((firstChapter - 1) * kLevels + firstLevel - 1);
        const int missions = std::min(left, s_.missions > 0 ? s_.missions : s_.chapter > 0 ? 1 : left);
        prefs_.setInt(progress::keys::chapters, firstChapter - 1);
        prefs_.setInt(progress::keys::selectedLevel[static_cast<size_t>(firstChapter - 1)], firstLevel - 1);
        if (!e_.loadScene(kLevelScene)) return missions;
        e_.activatePendingScene();
        int failures = 0;
        for (int n = 0; n < missions; ++n) {
            BotMissionResult r;
            if (!play(r)) {
                emit(r);
                return failures + (missions - n);
            }
            emit(r);
            if (n + 1 < missions && !goOn(r.chapter)) return failures + (missions - n - 1);
        }
        return failures;
    }

private:
    void frame() {
        e_.frame(s_.dt);
        if (s_.afterFrame) s_.afterFrame(e_);
        release_.clear();
        if (current_ != nullptr) tally(*current_);
    }

    // What the frame did, read from its effects: a shot is the drawn weapon's attack time
    // moving on; a hit is an enemy losing hit points within a moment of a shot (at most one
    // hit per shot, however many pellets or enemies it struck).
    void tally(BotMissionResult& r) {
        GameObject* player = e_.findWithTag("Player");
        WeaponInventory* inventory = player != nullptr ? player->getComponentInChildren<WeaponInventory>() : nullptr;
        KitWeapon* weapon = inventory != nullptr ? inventory->drawnWeapon() : nullptr;
        const double now = e_.time().time;
        if (weapon != nullptr) {
            const double t = weapon->lastAttackTime();
            if (t > lastAttack_ && t > missionStart_) {
                ++r.shotsFired;
                shotAt_ = now;
                ++unresolved_;
            }
            lastAttack_ = t;
        }
        bool struck = false;
        for (NpcHealth* health : e_.findObjectsOfType<NpcHealth>(true))
            for (auto& [id, hp] : enemies_)
                if (id == health->gameObject().id()) {
                    if (health->hitPoints < hp) struck = true;
                    hp = health->hitPoints;
                }
        if (struck && unresolved_ > 0 && now - shotAt_ < 0.5) {
            ++r.shotsHit;
            --unresolved_;
        }
        if (now - shotAt_ >= 0.5) unresolved_ = 0;
    }

    // Draws the best gun it carries (the last owned of the five gun slots) with the switch
    // button, as a person would before setting off.
    void drawBestGun() {
        GameObject* player = e_.findWithTag("Player");
        WeaponInventory* inventory = player != nullptr ? player->getComponentInChildren<WeaponInventory>() : nullptr;
        if (inventory == nullptr) return;
        int best = -1;
        const int guns = std::min(5, static_cast<int>(inventory->weapons.size()));
        for (int i = 0; i < guns; ++i) {
            auto* w = inventory->weapons[static_cast<size_t>(i)] != nullptr
                          ? inventory->weapons[static_cast<size_t>(i)]->getComponent<WeaponBehavior>()
                          : nullptr;
            if (w != nullptr && w->isOwned()) best = i;
        }
        draw(*inventory, best);
    }

    // The gun in `slot` when it is one the player owns (not a blade, bow or grenade), else null.
    static WeaponBehavior* ownedGun(const WeaponInventory& inventory, int slot) {
        if (slot < 0 || slot >= std::min(kGunSlots, static_cast<int>(inventory.weapons.size()))) return nullptr;
        GameObject* o = inventory.weapons[static_cast<size_t>(slot)];
        auto* w = o != nullptr ? o->getComponent<WeaponBehavior>() : nullptr;
        return w != nullptr && w->isOwned() && w->meleeSwingDelay == 0 ? w : nullptr;
    }

    // How far it looks for enemies: as far as the farthest reaching gun it owns (it can draw
    // that one), and never less than the drawn weapon reaches.
    float sightRange(GameObject& player) {
        auto* inventory = player.getComponentInChildren<WeaponInventory>();
        WeaponBehavior* held = drawn(player);
        float range = held != nullptr ? held->range : 0.0f;
        if (inventory != nullptr)
            for (int i = 0; i < kGunSlots; ++i)
                if (WeaponBehavior* w = ownedGun(*inventory, i)) range = std::max(range, w->range);
        return std::min(range, kFarthestLook);
    }

    // The enemy it fights stands beyond what the drawn gun reaches: the best owned gun that
    // reaches it drawn with the switch button. True when it switched.
    bool gunFor(GameObject& player, float distance) {
        auto* inventory = player.getComponentInChildren<WeaponInventory>();
        WeaponBehavior* held = drawn(player);
        if (inventory == nullptr || inventory->switching || inventory->offhandThrowActive || held == nullptr ||
            held->meleeSwingDelay != 0 || held->range >= distance)
            return false;
        int best = -1;
        for (int i = 0; i < kGunSlots; ++i)
            if (WeaponBehavior* w = ownedGun(*inventory, i); w != nullptr && w->range >= distance && (w->ammo > 0 || w->bulletsLeft > 0))
                best = i;
        if (best < 0 || best == inventory->current()) return false;
        draw(*inventory, best);
        return true;
    }

    // The drawn gun's own frame (its forward is where a shot leaves for), or none for a blade.
    const GameObject* barrel(GameObject& player) {
        WeaponBehavior* held = drawn(player);
        if (held == nullptr || held->meleeSwingDelay != 0) return nullptr;
        return held->myTransform != nullptr ? held->myTransform : &held->gameObject();
    }

    // Metres from an enemy where it stops walking up to it and stands to shoot: a shotgun's
    // pellets need it near, a rifle lands its shots from farther (but not so far that a soldier
    // peeking out of cover shows too little of himself).
    float closeIn(GameObject& player) {
        WeaponBehavior* held = drawn(player);
        const float reach = held != nullptr && held->meleeSwingDelay == 0 ? held->range * 0.25f : 0.0f;
        return std::clamp(reach, kCloseIn, kStandOff);
    }

    // Presses the switch button until the weapon in `slot` is drawn, letting each switch finish.
    void draw(WeaponInventory& inventory, int slot) {
        idle();
        for (int guard = 0; guard < 12 && slot >= 0 && inventory.current() != slot; ++guard) {
            tap(inputs::nextWeapon, true);
            frame();
            tap(inputs::nextWeapon, false);
            for (int i = 0; i < 120 && inventory.switching; ++i) frame();
            frame();
        }
    }

    // The slot of the owned melee weapon with the longest reach (the katana), or -1.
    static int bladeSlot(const WeaponInventory& inventory, float& reach) {
        int best = -1;
        reach = 0;
        for (size_t i = 0; i < inventory.weapons.size(); ++i) {
            if (static_cast<int>(i) == inventory.grenadeWeapon || inventory.weapons[i] == nullptr) continue;
            auto* w = inventory.weapons[i]->getComponent<WeaponBehavior>();
            if (w != nullptr && w->isOwned() && w->meleeSwingDelay != 0 && w->range > reach) {
                best = static_cast<int>(i);
                reach = w->range;
            }
        }
        return best;
    }

    // An enemy at arm's reach and a blade owned: the blade drawn with the switch button, and
    // the gun it held drawn again once no enemy stands near. Returns whether the blade is drawn
    // (the gunner then strikes with fire, and it steps in to the enemy in front).
    bool blade(GameObject& player) {
        auto* inventory = player.getComponentInChildren<WeaponInventory>();
        if (inventory == nullptr || inventory->switching || inventory->offhandThrowActive) return false;
        float reach = 0;
        const int slot = bladeSlot(*inventory, reach);
        if (slot < 0) return false;
        float nearest = 1e9f;
        const Vec3 p = player.position();
        for (NpcController* npc : e_.findObjectsOfType<NpcController>()) {
            if (!npc->enabled() || npc->dead()) continue;
            Vec3 d = npc->gameObject().position() - p;
            d.y = 0;
            nearest = std::min(nearest, glm::length(d));
        }
        if (inventory->current() != slot) {
            if (nearest > reach + kStepIn) return false;
            gunSlot_ = inventory->current();
            draw(*inventory, slot);
            return inventory->current() == slot;
        }
        if (nearest > kPutAway && gunSlot_ >= 0) {
            draw(*inventory, gunSlot_);
            gunSlot_ = -1;
            return false;
        }
        return true;
    }

    // The enemies of the mission as it starts (or restarts), with their hit points.
    void countEnemies() {
        enemies_.clear();
        for (NpcHealth* h : e_.findObjectsOfType<NpcHealth>()) enemies_.emplace_back(h->gameObject().id(), h->hitPoints);
        lastAttack_ = 1e300;
        unresolved_ = 0;
    }

    void emit(const BotMissionResult& r) {
        nlohmann::json line = {{"chapter", r.chapter},        {"level", r.level},
                               {"completed", r.completed},    {"time", std::round(r.time * 1000.0f) / 1000.0f},
                               {"shotsFired", r.shotsFired},  {"shotsHit", r.shotsHit},
                               {"damageTaken", r.damageTaken}, {"deaths", r.deaths},
                               {"coins", r.coins},            {"weapon", r.weapon}};
        out_ << line.dump() << '\n';
        out_.flush();
    }

    // Frames until the level scene shows a mission with its player, at most a few seconds.
    GameObject* waitForMission(int& chapter, int& level) {
        for (int i = 0; i < 600; ++i) {
            if (e_.scene().buildIndex() == kLevelScene && GameManager::instance != nullptr) {
                GameObject* m = activeMission(e_, chapter, level);
                if (m != nullptr && e_.findWithTag("Player") != nullptr) return m;
            }
            frame();
        }
        return nullptr;
    }

    void tap(std::string_view button, bool held) { e_.input().setButton(button, held); }

    void idle() {
        Input& in = e_.input();
        for (auto a : {inputs::moveX, inputs::moveY, inputs::lookX, inputs::lookY}) in.setAxis(a, 0);
    }

    // One mission from its spawn to the complete screen's NEXT.
    bool play(BotMissionResult& r) {
        GameObject* mission = waitForMission(r.chapter, r.level);
        if (mission == nullptr) return false;
        const int cashBefore = prefs_.getInt(progress::keys::cash, 0);
        const double start = e_.time().time;
        missionStart_ = start;
        countEnemies();
        current_ = &r;
        gunSlot_ = -1;
        pilot_.reset();
        gunner_.reset();
        uncover();
        if (s_.shop) drawBestGun();
        if (GameObject* player = e_.findWithTag("Player")) {
            auto* inventory = player->getComponentInChildren<WeaponInventory>();
            const int slot = inventory != nullptr ? inventory->current() : -1;
            if (slot >= 0 && slot < static_cast<int>(inventory->weapons.size()) && inventory->weapons[static_cast<size_t>(slot)])
                r.weapon = inventory->weapons[static_cast<size_t>(slot)]->name;
        }
        float lastHp = -1;
        int useFrames = 0;
        bool used = false;
        const long long frameLimit = static_cast<long long>(s_.timeLimit / s_.dt) + 600;
        for (long long f = 0; f < frameLimit; ++f) {
            GameManager* gm = GameManager::instance;
            GameObject* player = e_.findWithTag("Player");
            if (gm == nullptr || player == nullptr) {
                frame();
                continue;
            }
            if (auto* pc = player->getComponent<PlayerCharacter>()) {
                if (lastHp >= 0 && pc->hitPoints < lastHp) {
                    r.damageTaken += lastHp - pc->hitPoints;
                    hurtAt_ = e_.time().time;
                }
                lastHp = pc->hitPoints;
            }
            if (gm->isMissionComplete) {
                idle();
                tap(inputs::use, false);
                if (r.time == 0) r.time = static_cast<float>(e_.time().time - start);
                if (clickButton(e_, "HUD/LevelEnd/CompleteScreen/Next")) {
                    forget();
                    r.completed = true;
                    r.coins = prefs_.getInt(progress::keys::cash, 0) - cashBefore;
                    return true;
                }
                frame();
                continue;
            }
            if (e_.time().time - start > s_.timeLimit) break;
            if (GameObject* failed = e_.scene().find("HUD/LevelEnd/FailedScreen");
                failed != nullptr && failed->activeInHierarchy()) {
                ++r.deaths;
                idle();
                gunner_.reset();
                tap(inputs::fire, false);
                // The failed screen's restart, once it takes clicks; then the mission anew.
                forget();
                bool restarted = false;
                for (int i = 0; i < 600 && !restarted; ++i) {
                    restarted = clickButton(e_, "HUD/LevelEnd/FailedScreen/Restart");
                    frame();
                }
                if (!restarted) return false;
                for (int i = 0; i < 600; ++i) {
                    GameObject* still = e_.scene().find("HUD/LevelEnd/FailedScreen");
                    if (still == nullptr || !still->activeInHierarchy()) break;
                    frame();
                }
                mission = waitForMission(r.chapter, r.level);
                if (mission == nullptr) return false;
                countEnemies();
                current_ = &r;
                uncover();
                pilot_.reset();
                gunSlot_ = -1;
                if (s_.shop) drawBestGun();  // the restart put the scene's weapon back in hand
                lastHp = -1;
                continue;
            }
            GameObject* goal = !gm->isCollected ? goalOf<PickUpCollections>(e_, *mission)
                                                : goalOf<BombTrigger>(e_, *mission);
            if (goal == nullptr) {
                // Collected and planted: the mission completes on its own a moment later.
                idle();
                tap(inputs::use, false);
                frame();
                continue;
            }
            if (!s_.weak && cover(*player)) {
                tap(inputs::use, pilot_.knock()); // a shut door on the way to cover
                frame();
                continue;
            }
            if (!s_.weak && throwGrenade(*player)) {
                tap(inputs::use, false);
                frame();
                continue;
            }
            const bool bladeDrawn = !s_.weak && blade(*player);
            if (gunner_.fight(*player, s_.dt, sightRange(*player), closeIn(*player), barrel(*player))) {
                if (!bladeDrawn && gunFor(*player, gunner_.distance())) {
                    frame();
                    continue;
                }
                if (bladeDrawn) {
                    // A blade has no sights; it strikes from a step away.
                    tap(inputs::aim, false);
                    NpcController* t = gunner_.target();
                    Vec3 d = t != nullptr ? t->gameObject().position() - player->position() : Vec3(0);
                    d.y = 0;
                    e_.input().setAxis(inputs::moveY, glm::length(d) > kStrikeAt ? 1.0f : 0.0f);
                }
                // The magazine ran dry: reload where it stands (cover is for when there is time).
                WeaponBehavior* w = drawn(*player);
                tap(inputs::reload, w != nullptr && w->bulletsLeft == 0 && w->ammo > 0 && (f % 2) == 0);
                tap(inputs::use, false);
                frame();
                continue;
            }
            const bool there = pilot_.steer(*player, goal->position(), s_.dt);
            if (!gm->isCollected) {
                // A press at the item, let go, and again a little later while it is still there.
                used = there && (useFrames++ % 20) == 0;
                tap(inputs::use, used || pilot_.knock());
            } else {
                useFrames = 0;
                tap(inputs::use, there || pilot_.knock());  // held at the site until the bomb is planted
            }
            frame();
        }
        r.time = static_cast<float>(e_.time().time - start);
        forget();
        return false;
    }

    WeaponBehavior* drawn(GameObject& player) {
        WeaponInventory* inventory = player.getComponentInChildren<WeaponInventory>();
        return inventory != nullptr ? dynamic_cast<WeaponBehavior*>(inventory->drawnWeapon()) : nullptr;
    }

    // Hurt, or the magazine nearly spent, with an enemy in sight: walks to the nearest spot on
    // the mesh the enemy cannot see, reloads there and waits a moment before fighting on.
    // False (and touches nothing) when it is not taking cover.
    bool cover(GameObject& player) {
        const double now = e_.time().time;
        auto* pc = player.getComponent<PlayerCharacter>();
        WeaponBehavior* w = drawn(player);
        if (!covering_) {
            NpcController* threat = gunner_.target();
            if (threat == nullptr || threat->dead() || now < coverAgain_ || pc == nullptr) return false;
            const bool hurt = pc->hitPoints < 0.5f * pc->maximumHitPoints && now - hurtAt_ < 2.0;
            const bool low = w != nullptr && w->meleeSwingDelay == 0 && w->bulletsPerClip > 1 && w->ammo > 0 &&
                             w->bulletsLeft <= w->bulletsPerClip / 4;
            if (!(hurt || low) || !findCover(player, *threat, coverPoint_)) return false;
            covering_ = true;
            coveredFor_ = 0;
            pilot_.reset();
        }
        Input& in = e_.input();
        in.setButton(inputs::fire, false);
        in.setButton(inputs::aim, false);
        if (!pilot_.steer(player, coverPoint_, s_.dt) && coveredFor_ == 0 && now - coverStart_ < 4.0) {
            if (coverStart_ < 0) coverStart_ = now;
            tap(inputs::reload, false);
            return true;
        }
        // In cover (or as near as it got in a few seconds).
        idle();
        coveredFor_ += s_.dt;
        const bool full = w == nullptr || w->ammo <= 0 || w->bulletsLeft >= w->bulletsPerClip;
        tap(inputs::reload, !full && (static_cast<int>(coveredFor_ / s_.dt) % 30) == 0);
        if ((full && coveredFor_ > 1.5f) || coveredFor_ > 5.0f) {
            covering_ = false;
            coverStart_ = -1;
            coverAgain_ = now + 8.0;
            tap(inputs::reload, false);
            pilot_.reset();
        }
        return true;
    }

    // The grenade slot's weapon when it is owned and has a grenade left, else null.
    static WeaponBehavior* grenadeOf(GameObject& player) {
        WeaponInventory* inventory = player.getComponentInChildren<WeaponInventory>();
        if (inventory == nullptr || inventory->grenadeWeapon < 0 ||
            inventory->grenadeWeapon >= static_cast<int>(inventory->weapons.size()))
            return nullptr;
        GameObject* slot = inventory->weapons[static_cast<size_t>(inventory->grenadeWeapon)];
        auto* g = slot != nullptr ? slot->getComponent<WeaponBehavior>() : nullptr;
        return g != nullptr && g->isOwned() && !g->handling().spent && g->ammo > 0 ? g : nullptr;
    }

    // Where a grenade would do most: the middle of a group of enemies in sight (two or more
    // within a few metres of each other), or where the enemy it was fighting went out of sight
    // a moment ago (behind cover), at a distance it can throw to and not so near that the
    // blast reaches it.
    bool grenadeSpot(GameObject& player, Vec3 from, Vec3& at) {
        const double now = e_.time().time;
        const float nearest = std::max(kThrowMin, blastRadius(player) + 1.0f);
        sighted_.clear();
        bool lostAlive = false;
        for (NpcController* npc : e_.findObjectsOfType<NpcController>()) {
            if (!npc->enabled() || npc->dead() || !npc->gameObject().activeInHierarchy()) continue;
            if (npc->gameObject().id() == lost_) lostAlive = true;
            const float d = glm::length(Gunner::chest(*npc) - from);
            if (d < nearest || d > kThrowMax || !gunner_.visible(player, from, *npc)) continue;
            sighted_.push_back(npc->gameObject().position());
        }
        for (const Vec3 a : sighted_) {
            Vec3 sum(0);
            int near = 0;
            for (const Vec3 b : sighted_)
                if (glm::length(a - b) < kGroup) {
                    sum += b;
                    ++near;
                }
            if (near >= 2) {
                at = sum / static_cast<float>(near);
                return true;
            }
        }
        if (lostAlive && gunner_.target() == nullptr && now - lostAt_ < 2.0) {
            const float d = glm::length(lostWhere_ - from);
            if (d >= nearest && d <= kThrowMax) {
                at = lostWhere_;
                lost_ = 0;
                return true;
            }
        }
        return false;
    }

    // How far the blast of the grenade it carries reaches (read off one of that grenade in the
    // pool, as the store's description tells a person), or 0 when none is there.
    float blastRadius(GameObject& player) {
        WeaponBehavior* g = grenadeOf(player);
        ObjectPool* pool = ObjectPool::of(e_);
        if (g == nullptr || pool == nullptr) return 0.0f;
        for (PoolMember* m : pool->home().getComponentsInChildren<PoolMember>(true))
            if (m->poolIndex == g->projectilePoolIndex)
                if (auto* grenade = m->gameObject().getComponent<GrenadeProjectile>()) return grenade->radius;
        return 0.0f;
    }

    // The view's pitch and how far the throw must be drawn back (0 to 1) to land at `to`: a
    // throw leaves at 4 m/s, and up to 14 m/s more the further it is drawn.
    static void aimThrow(Vec3 from, Vec3 to, float& pitch, float& draw) {
        const float d = std::hypot(to.x - from.x, to.z - from.z), drop = from.y - to.y;
        pitch = 30.0f;
        const float c = std::cos(glm::radians(pitch)), sn = std::sin(glm::radians(pitch));
        float v = 4.0f;
        for (; v < 18.0f; v += 0.25f) {
            const float t = (v * sn + std::sqrt(v * v * sn * sn + 2.0f * 9.81f * std::max(0.0f, drop))) / 9.81f;
            if (v * c * t >= d) break;
        }
        draw = std::clamp((v * 1.05f - 4.0f) / 14.0f, 0.02f, 1.0f);
    }

    // A throw in three steps through the input state: the view turned onto the spot and raised,
    // the grenade button held as long as the distance needs, then let go and the throw awaited.
    // False (and touches nothing) when it is not throwing.
    bool throwGrenade(GameObject& player) {
        const double now = e_.time().time;
        LookController* look = player.getComponent<LookController>();
        GameObject* eye = look != nullptr && look->cameraPivot != nullptr ? look->cameraPivot : &player;
        const Vec3 from = eye->position();
        if (NpcController* fought = gunner_.target()) {
            lost_ = fought->gameObject().id();
            lostWhere_ = fought->gameObject().position();
            lostAt_ = now;
        }
        if (throw_ == Throw::None) {
            if (now < throwAgain_ || grenadeOf(player) == nullptr || !grenadeSpot(player, from, throwAt_)) return false;
            throw_ = Throw::Aim;
            throwStart_ = now;
            aimThrow(from, throwAt_, throwPitch_, drawTo_);
            gunner_.reset();
        }
        Input& in = e_.input();
        in.setButton(inputs::fire, false);
        in.setButton(inputs::aim, false);
        idle();
        Vec3 to = throwAt_ - from;
        const float yawOff = wrap(yawOf(to) - yawOf(eye->forward()));
        const Vec3 f = eye->forward();
        const float pitchOff = throwPitch_ - glm::degrees(std::atan2(f.y, std::sqrt(f.x * f.x + f.z * f.z)));
        const float scale = look != nullptr ? std::max(1e-3f, look->sensitivity * look->sensitivityScale) : 1.0f;
        const float step = 220.0f * s_.dt;
        in.setAxis(inputs::lookX, std::clamp(yawOff, -step, step) / scale);
        in.setAxis(inputs::lookY, std::clamp(pitchOff, -step, step) / scale);
        WeaponInventory* inventory = player.getComponentInChildren<WeaponInventory>();
        const bool busy = inventory != nullptr && inventory->offhandThrowActive;
        switch (throw_) {
        case Throw::Aim:
            if (std::abs(yawOff) < 2.0f && std::abs(pitchOff) < 2.0f) throw_ = Throw::Hold;
            break;
        case Throw::Hold: {
            // Held until the throw is drawn back as far as the distance needs (the grenade in
            // hand shows it), then let go.
            tap(inputs::grenade, true);
            WeaponBehavior* g = grenadeOf(player);
            if (g == nullptr || g->fireHoldMult >= drawTo_ || (g->fireHoldMult > 0 && g->fireHoldMult >= 0.999f)) {
                tap(inputs::grenade, false);
                throw_ = Throw::Release;
            }
            break;
        }
        case Throw::Release:
        case Throw::None:
            tap(inputs::grenade, false);
            if (!busy) endThrow(now);
            break;
        }
        if (throw_ != Throw::None && now - throwStart_ > 6.0) endThrow(now);  // never stuck in a throw
        return true;
    }

    void endThrow(double now) {
        tap(inputs::grenade, false);
        throw_ = Throw::None;
        throwAgain_ = now + 6.0;
        lost_ = 0;
    }

    void uncover() {
        throw_ = Throw::None;
        throwAgain_ = 0;
        lost_ = 0;
        covering_ = false;
        coverStart_ = -1;
        coverAgain_ = 0;
        hurtAt_ = -1e9;
    }

    bool findCover(GameObject& player, NpcController& threat, Vec3& out) {
        const NavMesh* mesh = pilot_.mesh();
        if (mesh == nullptr) return false;
        const Vec3 self = player.position();
        float best = 1e9f;
        for (float radius : {2.5f, 4.0f, 6.0f})
            for (int i = 0; i < 12; ++i) {
                const float a = glm::radians(30.0f * static_cast<float>(i));
                Vec3 spot;
                if (!mesh->nearest(self + Vec3(std::sin(a), 0, std::cos(a)) * radius, spot, 1.0f)) continue;
                if (gunner_.visible(player, spot + Vec3(0, 1.6f, 0), threat) ||
                    gunner_.visible(player, spot + Vec3(0, 1.0f, 0), threat))
                    continue;
                // Not towards the enemy: cover it would have to walk past.
                if (glm::length(spot - threat.gameObject().position()) < glm::length(self - threat.gameObject().position()) - 1.0f)
                    continue;
                const float d = glm::length(spot - self);
                if (d < best) {
                    best = d;
                    out = spot;
                }
            }
        return best < 1e9f;
    }

    // The scene is about to change: its enemies are no longer ours to read.
    void forget() {
        enemies_.clear();
        current_ = nullptr;
    }

    // From the level's end to the next mission: the chapter's end screen goes on to the next
    // chapter, straight on or, when shopping, by the menu and the store.
    bool goOn(int chapter) {
        int shown = 0;
        for (int i = 0; i < 600; ++i) {
            // The end screen read once it has been up a moment, as a person sees it first.
            if (e_.scene().buildIndex() == kAfterChapterScene) {
                if (s_.shop && chapter < kChapters) {
                    if (++shown > 30 && clickButton(e_, "AfterChapter/MenuButton")) return shopAndPlay(chapter + 1);
                } else if (++shown > 30 && clickButton(e_, "AfterChapter/NextChapterButton")) {
                    return true;
                }
            } else if (e_.scene().buildIndex() == kLevelScene && GameManager::instance != nullptr &&
                       !GameManager::instance->isMissionComplete) {
                return true;
            }
            frame();
        }
        return false;
    }

    // Frames until scene `index` has been up a moment, then clicks the button at `path` as soon
    // as it takes the click.
    bool clickWhenShown(int index, const std::string& path) {
        int shown = 0;
        for (int i = 0; i < 900; ++i) {
            if (e_.scene().buildIndex() == index) {
                if (++shown > 20 && clickButton(e_, path)) {
                    frame();
                    return true;
                }
            } else {
                shown = 0;
            }
            frame();
        }
        return false;
    }

    std::string textAt(const std::string& path) {
        GameObject* o = e_.scene().find(path);
        Text* t = o != nullptr ? o->getComponent<Text>() : nullptr;
        return t != nullptr ? t->text : std::string();
    }

    // The number a label shows after any leading "$"; -1 for anything else ("Bought").
    static int shownNumber(std::string s) {
        if (!s.empty() && s[0] == '$') s.erase(0, 1);
        if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return -1;
        return std::stoi(s);
    }

    // In the store's category behind `categoryButton`: looks through its items with Next, then
    // goes back with Previous to the last (best) one the coins shown pay for, past any it owns
    // already, and buys it. Returns what it paid (0 when nothing there was affordable).
    int buyBest(const std::string& categoryButton, nlohmann::json& bought) {
        GameObject* root = e_.scene().find("Store");
        Store* store = root != nullptr ? root->getComponent<Store>() : nullptr;
        if (store == nullptr || !clickButton(e_, "Store/Categories/" + categoryButton)) return 0;
        frame();
        const int cash = shownNumber(textAt("Store/Coins/CashText"));
        int best = -1, bestPrice = 0;
        for (int guard = 0; guard < 16; ++guard) {
            const int price = shownNumber(textAt("Store/Details/Price"));
            if (textAt("Store/Details/Price") == "Bought") best = -1; // nothing below what it has
            else if (price >= 0 && price <= cash) {
                best = store->currentWeapon;
                bestPrice = price;
            }
            const int at = store->currentWeapon;
            clickButton(e_, "Store/Next");
            frame();
            if (store->currentWeapon == at) break;
        }
        if (best < 0) return 0;
        for (int guard = 0; guard < 16 && store->currentWeapon > best; ++guard) {
            clickButton(e_, "Store/Previous");
            frame();
        }
        if (store->currentWeapon != best || !clickButton(e_, "Store/Details/Buy")) return 0;
        frame();
        const int after = shownNumber(textAt("Store/Coins/CashText"));
        if (after != cash - bestPrice) return 0;
        bought.push_back({{"category", categoryButton}, {"item", best + 1}, {"price", bestPrice}});
        return bestPrice;
    }

    // From the chapter's end screen's MENU: the store, where it buys the best gun, shield pack
    // and grenade its coins pay for, then BACK, PLAY, the chapter and its first level.
    bool shopAndPlay(int chapter) {
        frame();
        if (!clickWhenShown(kMenuScene, "Menu/StoreButton")) return false;
        if (!clickWhenShown(kStoreScene, "Store/Categories/GunsBtn")) return false;
        nlohmann::json bought = nlohmann::json::array();
        const int before = shownNumber(textAt("Store/Coins/CashText"));
        int paid = 0;
        for (const char* category : {"GunsBtn", "HealthBtn", "EquipmentBtn"}) paid += buyBest(category, bought);
        out_ << nlohmann::json{{"store", bought}, {"coinsBefore", before}, {"paid", paid}}.dump() << '\n';
        out_.flush();
        if (!clickButton(e_, "Store/Back")) return false;
        frame();
        if (!clickWhenShown(kMenuScene, "Menu/PlayButton")) return false;
        const std::string chapters = "Menu/ChapterSelection/Chapters/Chapter";
        for (int guard = 0; guard < 8; ++guard) {
            frame();
            GameObject* shown = e_.scene().find(chapters + std::to_string(chapter));
            if (shown != nullptr && shown->activeInHierarchy()) break;
            int at = 0;
            for (int c = 1; c <= kChapters; ++c)
                if (GameObject* o = e_.scene().find(chapters + std::to_string(c)); o != nullptr && o->activeInHierarchy()) at = c;
            clickButton(e_, at < chapter ? "Menu/ChapterSelection/ArrowNext" : "Menu/ChapterSelection/ArrowPrevious");
        }
        frame();
        return clickWhenShown(kMenuScene, chapters + std::to_string(chapter) + "/Level1");
    }

    Engine& e_;
    PreferenceStore& prefs_;
    BotSettings s_;
    std::ostream& out_;
    Pilot pilot_;
    Gunner gunner_;
    std::vector<std::string> release_;
    std::vector<std::pair<std::uint64_t, float>> enemies_; // the mission's enemies by object id, with their hit points
    double lastAttack_ = 0, shotAt_ = -1e9, missionStart_ = 0;
    int unresolved_ = 0;
    BotMissionResult* current_ = nullptr; // the mission whose shots are counted
    enum class Throw { None, Aim, Hold, Release };
    static constexpr float kThrowMin = 8.0f, kThrowMax = 20.0f; // metres it throws grenades over
    static constexpr float kGroup = 4.0f;                       // metres between enemies that make a group
    // Metres beyond the blade's reach an enemy makes it draw the blade, it stands off to
    // strike, and past which it puts the blade away again.
    static constexpr float kStepIn = 0.5f, kStrikeAt = 1.2f, kPutAway = 5.0f;
    static constexpr int kGunSlots = 5;              // the gun slots come first in the inventory
    static constexpr float kFarthestLook = 120.0f;   // metres past which it makes out no enemy
    static constexpr float kCloseIn = 12.0f;         // metres it walks up to at least before it stands and shoots...
    static constexpr float kStandOff = 20.0f;        // ...and at most
    int gunSlot_ = -1; // the gun held before the blade was drawn
    Throw throw_ = Throw::None;
    Vec3 throwAt_{0}, lostWhere_{0};
    float throwPitch_ = 0, drawTo_ = 0;
    double throwStart_ = 0, throwAgain_ = 0, lostAt_ = -1e9;
    std::uint64_t lost_ = 0;         // the enemy last fought (its object id), while it may be behind cover
    std::vector<Vec3> sighted_;      // reused every frame
    bool covering_ = false;
    Vec3 coverPoint_{0};
    float coveredFor_ = 0;
    double coverStart_ = -1, coverAgain_ = 0, hurtAt_ = -1e9;
};

} // namespace

int runBot(Engine& engine, PreferenceStore& prefs, const BotSettings& settings, std::ostream& out) {
    Bot bot(engine, prefs, settings, out);
    return bot.run();
}

struct PlayStateReader::Parts {
    explicit Parts(Engine& e) : engine(e), gunner(e, false) {}
    Engine& engine;
    Gunner gunner;              // for its line-of-sight test
    std::vector<Vec3> corners;  // reused every frame
};

PlayStateReader::PlayStateReader(Engine& engine) : parts_(std::make_unique<Parts>(engine)) {}
PlayStateReader::~PlayStateReader() = default;

const PlayState& PlayStateReader::read() {
    Engine& e = parts_->engine;
    PlayState& s = state_;
    s.scene = e.scene().buildIndex();
    GameManager* gm = s.scene == kLevelScene ? GameManager::instance : nullptr;
    s.level = gm != nullptr;
    const GameObject* failed = gm != nullptr ? e.scene().find("HUD/LevelEnd/FailedScreen") : nullptr;
    s.collected = gm != nullptr && gm->isCollected;
    s.planted = gm != nullptr && gm->isPlanted;
    s.complete = gm != nullptr && gm->isMissionComplete;
    s.failed = failed != nullptr && failed->activeInHierarchy();
    s.enemies.clear();
    s.goal = false;
    s.chapter = s.mission = 0;
    GameObject* player = e.findWithTag("Player");
    s.player = player != nullptr;
    if (player == nullptr) return s;
    auto* look = player->getComponent<LookController>();
    GameObject* eye = look != nullptr && look->cameraPivot != nullptr ? look->cameraPivot : player;
    const Vec3 forward = eye->forward();
    s.position = player->position();
    s.eye = eye->position();
    s.yaw = yawOf(forward);
    s.pitch = glm::degrees(std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z)));
    auto* pc = player->getComponent<PlayerCharacter>();
    s.hp = pc != nullptr ? pc->hitPoints : 0.0f;
    GameObject* mission = gm != nullptr ? activeMission(e, s.chapter, s.mission) : nullptr;
    if (mission == nullptr) s.chapter = s.mission = 0;
    GameObject* goal = mission == nullptr ? nullptr
                       : !gm->isCollected ? goalOf<PickUpCollections>(e, *mission)
                                          : goalOf<BombTrigger>(e, *mission);
    if (goal != nullptr) {
        s.goal = true;
        s.goalAt = s.way = goal->position();
        // The next corner of the mesh's path there (the goal itself when there is none).
        Navigation* nav = e.service<Navigation>();
        const NavMesh* mesh = nav != nullptr ? nav->mesh() : nullptr;
        if (mesh != nullptr && mesh->findPath(s.position, s.goalAt, parts_->corners))
            for (size_t i = 1; i < parts_->corners.size(); ++i) {
                Vec3 d = parts_->corners[i] - s.position;
                d.y = 0;
                s.way = parts_->corners[i];
                if (glm::length(d) > 0.45f) break;
            }
    }
    for (NpcController* npc : e.findObjectsOfType<NpcController>()) {
        if (!npc->enabled() || npc->dead() || !npc->gameObject().activeInHierarchy()) continue;
        const Vec3 chest = Gunner::chest(*npc);
        if (glm::length(chest - s.eye) <= 35.0f && parts_->gunner.visible(*player, s.eye, *npc)) s.enemies.push_back(chest);
    }
    return s;
}

void PlayStateReader::write(std::ostream& out) const {
    const PlayState& s = state_;
    const auto vec = [&out](Vec3 v) { out << '[' << v.x << ',' << v.y << ',' << v.z << ']'; };
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    out << ",\"scene\":" << s.scene;
    if (s.level)
        out << ",\"collected\":" << flag(s.collected) << ",\"planted\":" << flag(s.planted)
            << ",\"complete\":" << flag(s.complete) << ",\"failed\":" << flag(s.failed);
    if (!s.player) return;
    out << ",\"eye\":";
    vec(s.eye);
    out << ",\"yaw\":" << s.yaw << ",\"pitch\":" << s.pitch << ",\"hp\":" << s.hp;
    if (s.mission > 0) out << ",\"mission\":[" << s.chapter << ',' << s.mission << ']';
    if (s.goal) {
        out << ",\"goal\":";
        vec(s.goalAt);
        out << ",\"way\":";
        vec(s.way);
    }
    out << ",\"enemies\":[";
    for (size_t i = 0; i < s.enemies.size(); ++i) {
        if (i > 0) out << ',';
        vec(s.enemies[i]);
    }
    out << ']';
}

} // namespace sf
