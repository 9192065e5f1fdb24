// Every screen of the game as a player meets it, laid out at 16:9, 19.5:9, 4:3 and 16:10: no
// widget a player sees overlaps another. A widget is a shown picture or the ink of a shown
// text; a label inside its button or a widget on a plain panel belongs there. A screen
// over the whole window hides what is under it when it is (nearly) opaque; a dimmed one (pause,
// level end) leaves the HUD in view, so its buttons must stay clear of the HUD's too. In
// play the touch controls and the minimap are on screen as well.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_modules.hpp"
#include "platform/client/scene_ui.hpp"
#include "platform/client/text_wrapper.hpp"
#include "platform/client/ui_layout.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/minimap/minimap_registry.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/font.hpp"
#include "platform/render/ui_canvas.hpp"
#include "platform/services/app_services.hpp"
#include "platform/window/device_input.hpp"
#include "platform/window/touch_controls.hpp"

namespace sf {
namespace {

struct Widget {
    std::string name;
    glm::vec4 rect;
    const GameObject* object = nullptr;  // null for the touch controls and the minimap
};

bool plainPanel(const GameObject& o) {
    if (o.getComponent<Button>() != nullptr) return true;
    const auto* image = o.getComponent<Image>();
    return image == nullptr || image->sprite == nullptr || image->sprite->name == "ui/white";
}

// Whether `inner` sits on `outer` by design: a label on its button, a tile on its panel.
bool belongsOn(const Widget& inner, const Widget& outer) {
    if (inner.object == nullptr || outer.object == nullptr) return false;
    for (const GameObject* p = inner.object->parent(); p != nullptr; p = p->parent())
        if (p == outer.object) return plainPanel(*outer.object);
    return false;
}

// Marks drawn over a picture on purpose: the store's lock over the item that is not yours.
bool markOnPicture(const Widget& mark, const Widget& picture) {
    const bool isMark = mark.name.rfind("Store/Lock", 0) == 0;
    const bool isPicture = picture.name.rfind("Store/Panels/", 0) == 0 && picture.name.find("/Name") == std::string::npos;
    return isMark && isPicture;
}

float overlapArea(glm::vec4 a, glm::vec4 b) {
    const float w = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f ? w * h : 0.0f;
}

class WidgetCollector : public UiVisitor {
public:
    WidgetCollector(const Font& font, glm::vec2 screen) : font_(font), wrapper_(font), screen_(screen) {}

    void visit(GameObject& object, const UiNode& node) override {
        const glm::vec4 r = node.screenRect;
        if (const auto* image = object.getComponent<Image>(); image != nullptr && image->enabled() && image->color.a > 0.01f &&
                                                              (image->fillMethod == FillMethod::None || image->fillAmount() > 0.0f)) {
            const bool whole = r.x <= 1 && r.y <= 1 && r.x + r.z >= screen_.x - 1 && r.y + r.w >= screen_.y - 1;
            if (whole) {
                // A screen of its own: nearly opaque (a menu's panels), it hides everything
                // drawn before it; dimmed (pause, level end), what is under it shows through.
                if (image->color.a >= 0.85f) widgets.clear();
            } else {
                widgets.push_back({object.path(), r, &object});
            }
        }
        if (const auto* text = object.getComponent<Text>(); text != nullptr && text->enabled() && !text->text.empty()) {
            const float size = static_cast<float>(text->fontSize) * node.textScale;
            const std::string_view wrapped = wrapper_.wrap(text->text, size, r.z);
            const int a = static_cast<int>(text->alignment);
            glyphs_.clear();
            font_.layout(wrapped, size, r, static_cast<HAlign>(a % 3), static_cast<VAlign>(a / 3), glyphs_);
            if (glyphs_.empty()) return;
            glm::vec2 lo{1e9f}, hi{-1e9f};
            for (const GlyphQuad& g : glyphs_) {
                lo = glm::min(lo, glm::vec2{g.rect.x, g.rect.y});
                hi = glm::max(hi, glm::vec2{g.rect.x + g.rect.z, g.rect.y + g.rect.w});
            }
            widgets.push_back({object.path() + " \"" + text->text.substr(0, 24) + "\"", {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, &object});
        }
    }
    std::vector<Widget> widgets;

private:
    const Font& font_;
    TextWrapper wrapper_;
    glm::vec2 screen_;
    std::vector<GlyphQuad> glyphs_;
};

struct Screen {
    const char* name;
    int scene;
    std::function<void(Engine&)> show;  // brings the screen up from the scene's start
    bool inPlay = false;                // the touch controls and the minimap are up
    bool dev = false;                   // developer mode: the testing buttons shown
    bool leftHanded = false;            // the touch controls in their mirrored layout
};

void click(Engine& e, const char* path) {
    GameObject* o = e.scene().find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
    e.frame(1.0f / 60);
}

void show(Engine& e, const char* path) {
    GameObject* o = e.scene().find(path);
    ASSERT_NE(o, nullptr) << path;
    o->setActive(true);
    e.frame(1.0f / 60);
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"menu", 0, [](Engine&) {}},
        {"menu coin packs", 0, [](Engine& e) { click(e, "Menu/InAppButton"); }},
        {"menu controls", 0, [](Engine& e) { click(e, "Menu/ControlsButton"); }},
        {"menu settings", 0, [](Engine& e) { click(e, "Menu/SettingsButton"); }},
        {"menu settings, controls panel", 0, [](Engine& e) {
             click(e, "Menu/SettingsButton");
             click(e, "Menu/Settings/Screen/Controls");
         }},
        {"menu sponsors", 0, [](Engine& e) { click(e, "Menu/AdsButton"); }},
        {"menu chapter 1", 0, [](Engine& e) { click(e, "Menu/PlayButton"); }},
        {"menu chapter 2", 0, [](Engine& e) { click(e, "Menu/PlayButton"); click(e, "Menu/ChapterSelection/ArrowNext"); }},
        {"menu chapter 3", 0, [](Engine& e) {
             click(e, "Menu/PlayButton");
             click(e, "Menu/ChapterSelection/ArrowNext");
             click(e, "Menu/ChapterSelection/ArrowNext");
         }},
        {"menu chapter 1, developer", 0, [](Engine& e) { click(e, "Menu/PlayButton"); }, false, true},
        {"menu reset question", 0, [](Engine& e) {
             click(e, "Menu/PlayButton");
             click(e, "Menu/ChapterSelection/ResetProgress");
         }, false, true},
        {"after chapter", 1, [](Engine&) {}},
        {"level", 2, [](Engine&) {}, true},
        {"level, left-handed touch controls", 2, [](Engine&) {}, true, false, true},
        {"level prompt and banners", 2, [](Engine& e) {
             // As the mission shows them: the use prompt at a bomb site, a kill, an empty gun.
             auto* prompt = e.scene().find("HUD/Prompt")->getComponent<Text>();
             prompt->text = "Hold Use Button to Plant the Bomb";
             prompt->setEnabled(true);
             show(e, "HUD/KillBanner");
             show(e, "HUD/EmptyGun");
         }, true},
        {"level instructions", 2, [](Engine& e) { click(e, "HUD/InfoButton"); }, true},
        {"level paused", 2, [](Engine& e) { click(e, "HUD/LevelEnd/PauseButton"); }},
        {"level complete", 2, [](Engine& e) { show(e, "HUD/LevelEnd/CompleteScreen"); }},
        {"level failed", 2, [](Engine& e) { show(e, "HUD/LevelEnd/FailedScreen"); }},
        {"store guns", 3, [](Engine&) {}},
        {"store second gun", 3, [](Engine& e) { click(e, "Store/Next"); }},
        {"store guns, developer", 3, [](Engine&) {}, false, true},
        {"store shield packs", 3, [](Engine& e) { click(e, "Store/Categories/HealthBtn"); }},
        {"store grenades", 3, [](Engine& e) { click(e, "Store/Categories/EquipmentBtn"); }},
        {"store medieval", 3, [](Engine& e) { click(e, "Store/Categories/MedievalBtn"); }},
    };
    return all;
}

TEST(Screens, NoWidgetOverlapsAnotherOnPhonesAndTablets) {
    Font font;
    ASSERT_TRUE(font.load());
    // Phones at 16:9 and 19.5:9, and tablets at 4:3 and 16:10.
    const glm::vec2 sizes[] = {{1920, 1080}, {2340, 1080}, {1440, 1080}, {1920, 1200}};
    for (const Screen& s : screens()) {
        Engine engine;
        MemoryPreferenceStore prefs;
        registerGameComponents();
        GameServices services(engine, prefs, true);
        engine.service<AppServices>()->setDeveloperMode(s.dev);
        ASSERT_TRUE(engine.loadScene(s.scene)) << s.name;
        engine.activatePendingScene();
        for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
        s.show(engine);
        // Left-handed: the devices hold the mirrored layout of every shape, as the layout
        // editor's preset leaves them, and the HUD follows them.
        InputSettings mirrored = InputSettings::defaults();
        for (const auto& a : TouchLayout::aspects) mirrored.touchLayouts[std::string(a.name)] = TouchLayout::defaults(a).mirrored(a);
        DeviceInput devices(engine.input(), mirrored);
        if (s.leftHanded) engine.provide<DeviceInput>(&devices);
        for (const glm::vec2 size : sizes) {
            if (s.leftHanded) {
                devices.setScreenSize(size);
                engine.frame(1.0f / 60);
            }
            const std::string where = std::string(s.name) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) + ": ";
            WidgetCollector collect(font, size);
            UiLayout layout;
            if (s.inPlay) {
                // Drawn under the canvases: the minimap inset, and the touch controls over all.
                const MinimapLayout m = s.leftHanded ? MinimapLayout{}.mirrored() : MinimapLayout{};
                UiRect r;
                r.anchorMin = r.anchorMax = r.pivot = m.anchor;
                r.sizeDelta = m.offsetMax - m.offsetMin;
                r.anchoredPosition = m.offsetMin + r.pivot * r.sizeDelta;
                collect.widgets.push_back({"minimap", UiCanvas(size).screenRect(r), nullptr});
            }
            layout.walk(engine, size, collect);
            // The client puts the touch controls away while a screen covers the view.
            if (s.inPlay && !layout.screenCovered(engine, size)) {
                TouchControls touch;
                touch.layout(size);
                if (s.leftHanded) touch.setLayouts(mirrored.touchLayouts);
                for (const auto& b : touch.buttons()) collect.widgets.push_back({"touch " + std::string(b.sprite), b.screen, nullptr});
                collect.widgets.push_back({"touch stick", touch.stickRect(), nullptr});
            }
            const auto& w = collect.widgets;
            for (std::size_t i = 0; i < w.size(); ++i) {
                const glm::vec4 r = w[i].rect;
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.z <= size.x + 0.5f && r.y + r.w <= size.y + 0.5f)
                    << where << w[i].name << " leaves the screen";
                for (std::size_t j = i + 1; j < w.size(); ++j) {
                    if (belongsOn(w[j], w[i]) || belongsOn(w[i], w[j])) continue;
                    if (markOnPicture(w[j], w[i]) || markOnPicture(w[i], w[j])) continue;
                    EXPECT_EQ(overlapArea(w[i].rect, w[j].rect), 0.0f) << where << w[i].name << " overlaps " << w[j].name;
                }
            }
        }
        engine.provide<DeviceInput>(nullptr);
    }
}

} // namespace
} // namespace sf
