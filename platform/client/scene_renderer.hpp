#pragma once
// Draws the running scene every frame (the engine's render hook, after the GUI pass):
// the enabled camera of highest depth, every shown renderer with its material, the
// lights, the scene's Environment fog, particles of playing systems, every canvas, the
// minimap, the immediate-mode GUI buttons, the touch controls and the stats overlay.
// The frame description is reused, so steady play allocates nothing.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/client/scene_ui.hpp"
#include "platform/client/texture_library.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/ambient_volume.hpp"
#include "platform/render/frame.hpp"

namespace sf {

class GlRenderer;
class TouchControls;

class Captions;

class SceneRenderer : public EngineModule {
public:
    // Draws through `renderer`, whose GL context must be current while frames run.
    explicit SceneRenderer(GlRenderer& renderer);

    // The drawable's size in pixels (the camera's aspect and the UI's canvas follow it).
    void setViewport(glm::ivec2 size) { viewport_ = size; }
    // The drawable's size last set.
    glm::ivec2 viewport() const { return viewport_; }
    // Touch controls drawn over the UI while `show` holds; null draws none.
    void setTouchControls(const TouchControls* touch, bool show) {
        touch_ = touch;
        showTouch_ = show;
    }
    // Shows or hides the stats overlay (frame time, draw calls, triangles).
    void setShowStats(bool on) { showStats_ = on; }
    // Captions drawn over the HUD (null: none).
    void setCaptions(Captions* captions) { captions_ = captions; }
    // Whether the stats overlay shows.
    bool showStats() const { return showStats_; }
    // An outline around a screen rect (the keyboard and pad selection), or none.
    void setHighlight(std::optional<glm::vec4> rect) { highlight_ = rect; }

    // Fills the frame from the scene and draws it (EngineModule); with drawing off it only
    // fills it, and the picture on screen stays the last one drawn.
    void render(Engine& engine) override;
    void setDrawing(bool on) { drawing_ = on; }
    // Fills the frame from the scene without drawing.
    void fill(Engine& engine);
    // The frame last filled.
    const FrameDescription& frame() const { return frame_; }
    // The UI part, for its minimap layout.
    SceneUi& ui() { return ui_; }

    // The ambient occlusion of the running scene's static geometry, baked at its first drawn
    // frame (or read from `ambientCache`, a folder; empty keeps nothing) and drawn with it.
    AmbientBakeSettings ambientSettings = defaultAmbientSettings();
    std::string ambientCache = defaultAmbientCache();
    static AmbientBakeSettings defaultAmbientSettings();
    static std::string defaultAmbientCache();
    // The solid static boxes the bake casts against: static colliders that are not triggers,
    // bodies or characters, of active objects.
    static void gatherAmbientBoxes(Engine& engine, std::vector<AmbientBox>& out);
    // The volume in use (empty before the first drawn frame of a scene with geometry).
    const AmbientVolume& ambientVolume() const { return ambient_; }
    void sceneActivated(Engine&) override { ambientPending_ = true; }

private:
    void fillCamera(Engine& engine);
    void fillMeshes(Engine& engine);
    void fillLights(Engine& engine);
    void fillParticles(Engine& engine);
    void appendHighlight();
    void updateAmbient(Engine& engine);

    GlRenderer& renderer_;
    TextureLibrary textures_;
    SceneUi ui_;
    FrameDescription frame_;
    glm::ivec2 viewport_{1280, 720};
    const TouchControls* touch_ = nullptr;
    bool showTouch_ = false;
    bool showStats_ = false;
    bool drawing_ = true;
    Captions* captions_ = nullptr;
    std::optional<glm::vec4> highlight_;
    bool hasCamera_ = false;
    const GameObject* camera_ = nullptr;  // the drawing camera's object, this frame
    AmbientVolume ambient_;
    std::uint64_t ambientKey_ = 0;
    bool ambientPending_ = true;
};

} // namespace sf
