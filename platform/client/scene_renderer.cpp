/*
 * Rebuilds a frame description from the engine's live components on each render call and hands it
 * to the GL renderer. fill takes the camera first, because meshes, lights and particles are
 * gathered only when one is found and meshes are compared with it; UI, captions, highlight and
 * touch controls follow. Those gathering steps scan all components and skip the ones that shown
 * rejects. Ambient occlusion is kept apart from the frame: when pending, it is loaded or baked
 * from the fixed colliders and then stays with the renderer.
 */
#include "platform/client/scene_renderer.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/client/captions.hpp"
#include "platform/client/environment.hpp"
#include "platform/client/particle_simulator.hpp"
#include "platform/core/log.hpp"
#include "platform/core/physics_models.hpp"
#include "platform/core/play_settings.hpp"
#include "platform/core/render_models.hpp"
#include "platform/core/user_folders.hpp"
#include "platform/render/gl_renderer.hpp"
#include "platform/window/touch_controls.hpp"

namespace sf {
namespace {

glm::vec4 toVec(Color c) { return {c.r, c.g, c.b, c.a}; }
glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The screen's colour where no camera draws (menu scenes are UI only).
constexpr glm::vec4 noCameraClear{0.07f, 0.08f, 0.1f, 1.0f};

// Names match exactly, case included. On false p is left untouched, so callers must not read it.
bool primitiveOf(std::string_view mesh, Primitive& p) {
    static constexpr std::pair<std::string_view, Primitive> names[] = {
        {"box", Primitive::Box},         {"sphere", Primitive::Sphere}, {"cylinder", Primitive::Cylinder},
        {"capsule", Primitive::Capsule}, {"quad", Primitive::Quad},     {"plane", Primitive::Plane}};
    for (const auto& [name, prim] : names)
        if (name == mesh) {
            p = prim;
            return true;
        }
    return false;
}

// Null for a component of another type, one waiting to be destroyed or one that is not active, so
// callers need a single null test.
template <class T> T* shown(Component* c) {
    auto* t = dynamic_cast<T*>(c);
    return t != nullptr && !t->destroyPending() && t->isActiveAndEnabled() ? t : nullptr;
}

} // namespace

SceneRenderer::SceneRenderer(GlRenderer& renderer) : renderer_(renderer), textures_(renderer), ui_(renderer.atlas(), renderer.font()) {}

void SceneRenderer::render(Engine& engine) {
    fill(engine);
    // Filling comes before this test, so the frame is up to date even when nothing is drawn, and
    // before the ambient test, which needs this frame's hasCamera_.
    if (!drawing_) return;
    if (ambientPending_ && hasCamera_) updateAmbient(engine);
    // The player's picture settings, in force from this frame.
    if (const PlaySettings* play = engine.service<PlaySettings>()) {
        // Sent on every frame, so a changed setting needs no event; without the service the
        // renderer keeps what it had.
        renderer_.setRenderScale(play->renderScale);
        renderer_.setShadowMapSize(play->shadows == ShadowQuality::Off ? 0 : play->shadows == ShadowQuality::Low ? 1024 : 2048);
    }
    renderer_.render(frame_, viewport_.x, viewport_.y);
}

AmbientBakeSettings SceneRenderer::defaultAmbientSettings() {
    AmbientBakeSettings s;
#ifdef __EMSCRIPTEN__
    // One thread in the browser: coarser cells and fewer rays keep the first frame quick.
    s.cellSize = 1.0f;
    s.rays = 24;
#endif
    return s;
}

std::string SceneRenderer::defaultAmbientCache() {
#ifdef __EMSCRIPTEN__
    return {};  // the page keeps no cache between visits
#else
    return (userCacheFolder() / "ambient").string();
#endif
}

void SceneRenderer::gatherAmbientBoxes(Engine& engine, std::vector<AmbientBox>& out) {
    out.clear();
    constexpr std::uint32_t bodyParts = 1u << 13;  // the enemies' own hit boxes move with them
    for (Collider* c : engine.findObjectsOfType<Collider>()) {
        // The occlusion is baked ahead and not updated as things move, so movable or non-solid
        // colliders are left out: triggers, those on a rigidbody, characters and enemy hit boxes.
        if (!c->enabled() || c->isTrigger() || c->attachedRigidbody() != nullptr) continue;
        if (c->typeName() == "CharacterController") continue;
        const GameObject& o = c->gameObject();
        if (bodyParts & (1u << static_cast<unsigned>(o.layer))) continue;
        // Whatever its shape, a collider is reduced to the box of its half extents.
        out.push_back(AmbientBox::fromLocal(o.localToWorld(), c->center, c->localHalfExtents()));
    }
}

void SceneRenderer::updateAmbient(Engine& engine) {
    // Cleared first, so the bake is tried once per request and an empty result does not repeat it
    // on each frame.
    ambientPending_ = false;
    std::vector<AmbientBox> boxes;
    gatherAmbientBoxes(engine, boxes);
    const std::uint64_t key = ambientBakeKey(boxes, ambientSettings);
    // The key is made from the boxes and the settings, so a request for an unchanged level keeps
    // the volume the renderer already has.
    if (key == ambientKey_ && !ambient_.empty()) return;
    ambientKey_ = key;
#ifdef __EMSCRIPTEN__
    const int threads = 1;
#else
    // hardware_concurrency may return 0 when the count is unknown, so the lower bound keeps one
    // thread; the upper bound stops at 4.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
#endif
    AmbientBakeReport report;
    ambient_ = loadOrBakeAmbientVolume(ambientCache, boxes, ambientSettings, threads, &report);
    // A volume read from disk took no bake, so only a fresh one is logged.
    if (!ambient_.empty() && !report.fromDisk) {
        char line[160];
        std::snprintf(line, sizeof line, "Ambient occlusion: %zu boxes baked into %dx%dx%d cells of %.2f m in %.0f ms",
                      boxes.size(), ambient_.size.x, ambient_.size.y, ambient_.size.z, ambient_.cellSize,
                      report.milliseconds);
        log(line);
    }
    renderer_.setAmbientVolume(ambient_);
}

void SceneRenderer::fill(Engine& engine) {
    frame_.clear();
    fillCamera(engine);
    if (hasCamera_) {
        fillMeshes(engine);
        fillLights(engine);
        fillParticles(engine);
    }
    // Left-handed touch controls take the left side: the minimap moves to the right.
    ui_.minimap = touch_ != nullptr && touch_->leftHanded() ? MinimapLayout{}.mirrored() : MinimapLayout{};
    ui_.build(engine, frame_, glm::vec2(viewport_));
    if (captions_ != nullptr) {
        const PlaySettings* play = engine.service<PlaySettings>();
        captions_->append(frame_, glm::vec2(viewport_), play != nullptr ? play->textSize : 1.0f);
    }
    // Added after the scene's own UI so that it comes later in frame_.ui; the touch controls
    // follow it.
    appendHighlight();
    if (touch_ != nullptr && showTouch_) touch_->appendUi(frame_.ui, renderer_.atlas());
    frame_.showStats = showStats_;
}

void SceneRenderer::fillCamera(Engine& engine) {
    const Camera* best = nullptr;
    // The highest depth wins; with equal depths the first one found stays, as the comparison is
    // strict.
    for (Component* c : engine.allComponents())
        if (auto* cam = shown<Camera>(c); cam != nullptr && (best == nullptr || cam->depth > best->depth)) best = cam;
    hasCamera_ = best != nullptr;
    camera_ = best != nullptr ? &best->gameObject() : nullptr;
    frame_.camera = CameraDesc{};
    if (best == nullptr) {
        frame_.camera.clearColor = noCameraClear;
        return;
    }
    const GameObject& o = best->gameObject();
    frame_.camera.position = o.position();
    frame_.camera.rotation = o.rotation();
    frame_.camera.fovY = best->fieldOfView;
    frame_.camera.nearPlane = best->nearClipPlane;
    frame_.camera.farPlane = best->farClipPlane;
    frame_.camera.clearColor = toVec(best->backgroundColor);
}

void SceneRenderer::fillMeshes(Engine& engine) {
    for (Component* c : engine.allComponents()) {
        const auto* r = shown<Renderer>(c);
        Primitive prim;
        // A mesh name that is not a primitive draws nothing, and prim is read only after
        // primitiveOf has set it.
        if (r == nullptr || !primitiveOf(r->mesh, prim)) continue;
        MeshInstance& m = frame_.meshes.emplace_back();
        m.mesh = renderer_.primitive(prim);
        m.world = r->gameObject().localToWorld();
        // A quad is a single flat face, so with back faces dropped it would vanish from behind.
        m.material.doubleSided = prim == Primitive::Quad;
        // Whatever hangs below the camera (the held weapon) is the first-person view model.
        m.material.viewModel = camera_ != nullptr && r->gameObject().isChildOf(*camera_);
        const Material* mat = r->drawnMaterial();
        // The instance is already in the frame, so without a material it keeps the default values.
        if (mat == nullptr) continue;
        if (mat->hasColor("_Color")) m.material.color = toVec(mat->getColor("_Color"));
        if (mat->hasColor("_TintColor")) m.material.tintColor = toVec(mat->getColor("_TintColor"));
        if (auto t = mat->textures.find("_MainTex"); t != mat->textures.end()) {
            m.material.mainTex = textures_.find(t->second.texture);
            m.material.mainTexOffset = t->second.offset;
            m.material.mainTexScale = t->second.scale;
        }
        m.material.unlit = mat->unlit;
        if (!mat->surface.empty()) m.material.surface = SurfaceTextures::find(mat->surface);
        m.material.transparent = mat->transparent || mat->additive;
    }
}

void SceneRenderer::fillLights(Engine& engine) {
    frame_.sun = DirectionalLightDesc{};
    frame_.sun.intensity = 0;  // no directional light: ambient only
    // Starts below 0 so that a directional light of intensity 0 is still taken and sets the
    // direction.
    float sunIntensity = -1;
    frame_.look = LookDesc{};
    for (Component* c : engine.allComponents()) {
        if (auto* env = shown<Environment>(c)) {
            frame_.fog = {env->fog, rgb(env->fogColor), env->fogStart, env->fogEnd};
            // The ambient colour is part of the sun's description, so the reset above has to come
            // first.
            frame_.sun.ambient = rgb(env->ambient);
            LookDesc& look = frame_.look;
            look.enabled = env->look;
            look.exposure = env->exposure;
            look.groundAmbient = rgb(env->groundAmbient);
            look.skyZenith = rgb(env->skyZenith);
            look.skyHorizon = rgb(env->skyHorizon);
            look.sunDiscSize = env->sunDiscSize;
            look.cloudCover = env->cloudCover;
            look.cloudColor = rgb(env->cloudColor);
            look.stars = env->stars;
            look.shadowDistance = env->shadowDistance;
            look.cloudTime = static_cast<float>(engine.time().time);
            break;
        }
    }
    for (Component* c : engine.allComponents()) {
        const auto* l = shown<Light>(c);
        if (l == nullptr) continue;
        const GameObject& o = l->gameObject();
        if (l->type == LightType::Directional) {
            // One sun: the brightest directional light.
            if (l->intensity <= sunIntensity) continue;
            // A later light of equal brightness was skipped above, so ties keep the first.
            sunIntensity = l->intensity;
            frame_.sun.direction = o.forward();
            frame_.sun.color = rgb(l->color);
            frame_.sun.intensity = l->intensity;
            continue;
        }
        // Skips instead of leaving the loop, because a directional light may still follow once the
        // local lights are full.
        if (frame_.lights.size() >= static_cast<std::size_t>(GlRenderer::maxLocalLights)) continue;
        LocalLightDesc& d = frame_.lights.emplace_back();
        d.position = o.position();
        d.direction = o.forward();
        d.color = rgb(l->color);
        d.intensity = l->intensity;
        d.range = l->range;
        // Lights other than spots carry 0 here, whatever their own spotAngle says.
        d.spotAngle = l->type == LightType::Spot ? l->spotAngle : 0.0f;
    }
}

void SceneRenderer::appendHighlight() {
    if (!highlight_) return;
    const glm::vec4 r = *highlight_;
    // Scales with the height: 720 gives 3, and 360 would give 1.5 but is held at 2.
    const float w = std::max(2.0f, static_cast<float>(viewport_.y) / 240.0f);  // about 4 px at 1080p
    // The first two bars run past the corners, and the side bars fit between them. For a rect
    // (100, 50, 200, 40) and w 3 the first is (97, 47, 206, 3) and the third (97, 50, 3, 40).
    const glm::vec4 bars[4] = {{r.x - w, r.y - w, r.z + 2 * w, w},
                               {r.x - w, r.y + r.w, r.z + 2 * w, w},
                               {r.x - w, r.y, w, r.w},
                               {r.x + r.z, r.y, w, r.w}};
    for (const glm::vec4& bar : bars) {
        UiElement& e = frame_.ui.emplace_back();
        e.kind = UiKind::Image;
        e.screenRect = bar;
        e.image.color = {1.0f, 0.85f, 0.2f, 1.0f};
    }
}

void SceneRenderer::fillParticles(Engine& engine) {
    const double now = engine.time().time;
    for (Component* c : engine.allComponents()) {
        const auto* ps = shown<ParticleSystem>(c);
        if (ps == nullptr || !ps->isPlaying()) continue;
        const SpriteId sprite = renderer_.atlas().find(ps->sprite.empty() ? std::string_view("fx/particle") : ps->sprite);
        ParticleSimulator::append(*ps, now, sprite, frame_.particles);
    }
    const SpriteAtlas& atlas = renderer_.atlas();
    // Looked up once per frame and shared by all flashes.
    const FlashSpriteIds flashSprites{atlas.find("fx/flash_star"), atlas.find("fx/flash_arm"), atlas.find("fx/glow")};
    for (Component* c : engine.allComponents()) {
        const auto* flash = shown<FlashSprites>(c);
        if (flash == nullptr) continue;
        // The weapons start a flash at about half strength and fade it from there.
        ParticleSimulator::appendFlash(*flash, std::min(1.0f, flash->strength() * 2.0f), rgb(flash->color()), flashSprites,
                                       frame_.particles);
    }
}

} // namespace sf
