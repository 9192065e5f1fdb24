// The game's screens and one view of every mission, drawn by the real renderer into a hidden
// window and compared with the pictures under references/ by a perceptual difference: both
// are reduced to blocks of 8x8 pixels, and the test fails when the blocks differ on average
// or a patch of them differs clearly, so driver rounding passes and a changed picture does not.
//
// A change that is meant to change the picture regenerates the references in the same
// commit:  SF_UPDATE_REFERENCES=1 ctest -R Screenshot   (then look at what changed).
// SF_SCREENSHOT_DIR=<dir> also writes the full-size pictures there for a person to look at.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "app/game_modules.hpp"
#include "menus/next_level.hpp"
#include "mission/game_manager.hpp"
#include "platform/client/register.hpp"
#include "platform/client/scene_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/ui.hpp"
#include "platform/kit/player_character.hpp"
#include "platform/prefs/memory_preference_store.hpp"
#include "platform/render/gl_renderer.hpp"
#include "tests/support/hidden_renderer.hpp"

namespace sf {
namespace {

constexpr int block = 8;
constexpr int windowW = 640, windowH = 360;  // holds the largest picture

struct View {
    const char* name;
    int scene;
    int chapter = -1, mission = -1;  // for the level
    int frames = 30;
    bool hitFromRight = false;  // the player takes a hit from the right just before the picture
    std::vector<const char*> clicks = {};  // buttons clicked in turn, a frame after each
    int width = 640, height = 360;         // the picture's size (a multiple of the block)
    enum class End { None, Pause, Complete, Failed } end = End::None;  // the screen brought up before the picture
    std::vector<const char*> hidden = {};  // objects hidden from the start
};

// One window and renderer for the whole suite.
test::HiddenRenderer& gl() {
    static test::HiddenRenderer g = test::HiddenRenderer::open("screenshots", windowW, windowH);
    return g;
}

// The view drawn after its frames, as RGBA rows from the top.
std::vector<std::uint8_t> draw(const View& v) {
    registerGameComponents();
    registerClientComponents();
    Engine engine;
    MemoryPreferenceStore prefs;
    if (v.chapter >= 0) {
        prefs.setInt("Chapters", v.chapter);
        prefs.setInt("Chapter" + std::to_string(v.chapter + 1) + "SelectedLevel", v.mission);
    }
    std::vector<std::uint8_t> rgba;
    {
        GameServices services(engine, prefs, true);
        engine.screenWidth = static_cast<float>(v.width);
        engine.screenHeight = static_cast<float>(v.height);
        if (!engine.loadScene(v.scene)) return rgba;
        engine.activatePendingScene();
        SceneRenderer scene(*gl().renderer);
        scene.setViewport({v.width, v.height});
        for (const char* path : v.hidden) {
            GameObject* o = engine.scene().find(path);
            if (o == nullptr) return rgba;
            o->setActive(false);
        }
        for (int i = 0; i < v.frames; ++i) engine.frame(1.0f / 60);
        for (const char* path : v.clicks) {
            GameObject* o = engine.scene().find(path);
            Button* b = o != nullptr ? o->getComponent<Button>() : nullptr;
            if (b == nullptr || !b->click()) return rgba;
            engine.frame(1.0f / 60);
        }
        if (v.hitFromRight) {
            GameObject* player = engine.findWithTag("Player");
            GameObject* attacker = engine.scene().find("Sun");
            if (player == nullptr || attacker == nullptr) return rgba;
            attacker->setPosition(player->position() + player->right() * 6.0f);
            if (auto* pc = player->getComponent<PlayerCharacter>()) pc->ApplyDamage(10, attacker, false);
            for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
        }
        if (v.end != View::End::None) {
            GameManager* gm = GameManager::instance;
            auto* menus = engine.findObjectOfType<NextLevel>();
            if (gm == nullptr || menus == nullptr) return rgba;
            if (v.end == View::End::Pause) menus->PauseMenu();
            if (v.end == View::End::Complete) gm->isMissionComplete = true;
            if (v.end == View::End::Failed) gm->isAlive = false;
            for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
        }
        scene.render(engine);
        int w = 0, h = 0;
        gl().renderer->readPixels(rgba, w, h);
    }
    return rgba;
}

// Mean colour of each 8x8 block, r g b per block.
std::vector<float> blocks(const std::uint8_t* rgba, int W, int H) {
    const int BW = W / block, BH = H / block;
    std::vector<float> b(static_cast<std::size_t>(BW * BH * 3), 0.0f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                b[static_cast<std::size_t>(((y / block) * BW + x / block) * 3 + c)] +=
                    rgba[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] / float(block * block);
    return b;
}

class Screenshot : public ::testing::TestWithParam<View> {};

TEST_P(Screenshot, LooksAsItsReference) {
    ASSERT_NE(gl().renderer, nullptr) << "no GL context";
    const View& v = GetParam();
    const int W = v.width, H = v.height, BW = W / block, BH = H / block;
    const std::vector<std::uint8_t> rgba = draw(v);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(W * H * 4)) << "the scene did not load";
    if (const char* dir = std::getenv("SF_SCREENSHOT_DIR")) {
        std::filesystem::create_directories(dir);
        stbi_write_png((std::string(dir) + "/" + v.name + ".png").c_str(), W, H, 4, rgba.data(), W * 4);
    }
    const std::string ref = std::string(SF_REFERENCE_DIR) + "/" + v.name + ".png";
    const std::vector<float> now = blocks(rgba.data(), W, H);
    if (std::getenv("SF_UPDATE_REFERENCES") != nullptr) {
        std::vector<std::uint8_t> small(static_cast<std::size_t>(BW * BH * 3));
        for (std::size_t i = 0; i < small.size(); ++i) small[i] = static_cast<std::uint8_t>(std::lround(now[i]));
        ASSERT_NE(stbi_write_png(ref.c_str(), BW, BH, 3, small.data(), BW * 3), 0) << ref;
        return;
    }
    int w = 0, h = 0, n = 0;
    std::uint8_t* refPixels = stbi_load(ref.c_str(), &w, &h, &n, 3);
    ASSERT_NE(refPixels, nullptr) << ref << " is missing: regenerate with SF_UPDATE_REFERENCES=1";
    ASSERT_EQ(w, BW);
    ASSERT_EQ(h, BH);
    // Differences weighted as the eye weighs the channels, in 0..255.
    double sum = 0;
    int clear = 0;
    for (int i = 0; i < BW * BH; ++i) {
        const auto at = [&](int c) { return std::fabs(now[static_cast<std::size_t>(i * 3 + c)] - refPixels[i * 3 + c]); };
        const double d = 0.3 * at(0) + 0.59 * at(1) + 0.11 * at(2);
        sum += d;
        if (d > 40.0) ++clear;
    }
    stbi_image_free(refPixels);
    const double mean = sum / (BW * BH);
    EXPECT_LT(mean, 6.0) << v.name << ": the picture changed on average; regenerate on purpose with SF_UPDATE_REFERENCES=1";
    EXPECT_LT(clear, BW * BH / 50) << v.name << ": " << clear << " blocks changed clearly";
}

// The store's showcase: the selected weapon's model, lit and turning, where the item is shown.
TEST(StoreShowcase, TheModelIsShadedTurnsAndFollowsTheSelection) {
    ASSERT_NE(gl().renderer, nullptr) << "no GL context";
    const View early{"store", 3, -1, -1, 30}, later{"store", 3, -1, -1, 150}, next{"store", 3, -1, -1, 30, false, {"Store/Next"}};
    const std::vector<std::uint8_t> a = draw(early), b = draw(later), c = draw(next);
    const std::size_t size = static_cast<std::size_t>(early.width * early.height * 4);
    ASSERT_EQ(a.size(), size);
    ASSERT_EQ(b.size(), size);
    ASSERT_EQ(c.size(), size);
    // The item's area left of the lock, rows from the top.
    const int x0 = 160, x1 = 255, y0 = 80, y1 = 210, W = early.width;
    const auto lum = [&](const std::vector<std::uint8_t>& p, int x, int y) {
        const std::uint8_t* q = &p[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4];
        return (3 * q[0] + 6 * q[1] + q[2]) / 10;
    };
    const int backdrop = lum(a, 5, early.height - 5);
    std::map<int, int> shades;  // luminance in steps of 4 -> pixels
    int changedLater = 0, changedNext = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int l = lum(a, x, y);
            if (std::abs(l - backdrop) > 6) ++shades[l / 4];
            if (std::abs(l - lum(b, x, y)) > 12) ++changedLater;
            if (std::abs(l - lum(c, x, y)) > 12) ++changedNext;
        }
    // A silhouette is one colour with a few edge pixels; a lit model shows faces of several shades.
    int faces = 0;
    for (const auto& [shade, pixels] : shades) faces += pixels >= 30;
    EXPECT_GE(faces, 3) << "the model reads as one flat colour";
    EXPECT_GT(changedLater, 200) << "the model does not turn";
    EXPECT_GT(changedNext, 200) << "the next weapon looks the same";
}

// The store's model fills the preview area (a quarter to two thirds across, two fifths to
// 0.85 up) on a tablet, a 16:9 phone and a tall phone, and stays inside it: the model's
// pixels are those that change when it is hidden.
TEST(StoreShowcase, TheModelFillsThePreviewOnEveryScreenShape) {
    ASSERT_NE(gl().renderer, nullptr) << "no GL context";
    for (const auto& [w, h] : {std::pair{384, 288}, std::pair{640, 360}, std::pair{624, 288}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        View shown{"store", 3};
        shown.width = w;
        shown.height = h;
        View empty = shown;
        empty.hidden = {"Store/Panels/GunsPanel/Shotgun/Model"};
        const std::vector<std::uint8_t> a = draw(shown), b = draw(empty);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(w * h * 4));
        ASSERT_EQ(b.size(), a.size());
        int x0 = w, x1 = -1, y0 = h, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4;
                const int d = std::abs(3 * (a[i] - b[i]) + 6 * (a[i + 1] - b[i + 1]) + (a[i + 2] - b[i + 2])) / 10;
                if (d <= 12) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        ASSERT_GE(x1, 0) << "no model is drawn";
        const float left = 0.25f * w, right = 0.65f * w, top = 0.15f * h, bottom = 0.6f * h, margin = 2.0f;
        EXPECT_GE(x0, left - margin);
        EXPECT_LE(x1, right + margin);
        EXPECT_GE(y0, top - margin);
        EXPECT_LE(y1, bottom + margin);
        // Nearly broadside at this frame: the gun spans most of the width.
        EXPECT_GT(x1 - x0, 0.75f * (right - left)) << "the model is small in its preview";
    }
}

// The main menu's live view: the place of the chapter last played, drawn behind the panels
// and drifting. Sampled where no panel covers it (between the title and the buttons, left).
TEST(MenuBackdrop, ThePlaceOfTheLastChapterIsDrawnAndDrifts) {
    ASSERT_NE(gl().renderer, nullptr) << "no GL context";
    const int x0 = 110, x1 = 235, y0 = 110, y1 = 230;
    std::vector<std::vector<std::uint8_t>> early;
    for (int chapter = 0; chapter < 3; ++chapter) {
        SCOPED_TRACE("chapter " + std::to_string(chapter + 1));
        const View a{"menu", 0, chapter, 0, 30}, b{"menu", 0, chapter, 0, 270};
        const std::vector<std::uint8_t> p = draw(a), q = draw(b);
        ASSERT_EQ(p.size(), static_cast<std::size_t>(a.width * a.height * 4));
        ASSERT_EQ(q.size(), p.size());
        const auto lum = [&](const std::vector<std::uint8_t>& px, int x, int y) {
            const std::uint8_t* c = &px[(static_cast<std::size_t>(y) * a.width + static_cast<std::size_t>(x)) * 4];
            return (3 * c[0] + 6 * c[1] + c[2]) / 10;
        };
        if (const char* dir = std::getenv("SF_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(dir);
            const std::string file = std::string(dir) + "/menu_chapter" + std::to_string(chapter + 1) + ".png";
            stbi_write_png(file.c_str(), a.width, a.height, 4, p.data(), a.width * 4);
        }
        std::map<int, int> shades;
        std::vector<int> apart(early.size(), 0);  // pixels unlike each earlier chapter's
        int moved = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                ++shades[lum(p, x, y) / 4];
                if (std::abs(lum(p, x, y) - lum(q, x, y)) > 10) ++moved;
                for (std::size_t i = 0; i < early.size(); ++i)
                    if (std::abs(lum(p, x, y) - lum(early[i], x, y)) > 10) ++apart[i];
            }
        // An empty view is the clear colour under the darkening: one shade.
        int bands = 0;
        for (const auto& [shade, pixels] : shades) bands += pixels >= 100;
        EXPECT_GE(bands, 4) << "the view behind the menu is flat: no place is drawn";
        EXPECT_GT(moved, 1000) << "the view behind the menu stands still";
        for (std::size_t i = 0; i < early.size(); ++i)
            EXPECT_GT(apart[i], 2000) << "the place looks like chapter " << i + 1 << "'s";
        early.push_back(p);
    }
}

const View views[] = {
    {"menu", 0},
    {"store", 3},
    // Items of other categories, each placed and scaled for itself.
    {"store_grenade", 3, -1, -1, 30, false, {"Store/Categories/EquipmentBtn"}},
    {"store_katana", 3, -1, -1, 30, false, {"Store/Categories/MedievalBtn", "Store/Next"}},
    {"chapter1_mission1", 2, 0, 0}, {"chapter1_mission2", 2, 0, 1}, {"chapter1_mission3", 2, 0, 2},
    {"chapter1_mission4", 2, 0, 3}, {"chapter1_mission5", 2, 0, 4},
    {"chapter2_mission1", 2, 1, 0}, {"chapter2_mission2", 2, 1, 1}, {"chapter2_mission3", 2, 1, 2},
    {"chapter2_mission4", 2, 1, 3}, {"chapter2_mission5", 2, 1, 4},
    {"chapter3_mission1", 2, 2, 0}, {"chapter3_mission2", 2, 2, 1}, {"chapter3_mission3", 2, 2, 2},
    {"chapter3_mission4", 2, 2, 3}, {"chapter3_mission5", 2, 2, 4},
    {"hud_hit_from_the_right", 2, 0, 0, 30, true},
    // The touch layout editor from the menu's settings, on a tablet and a tall phone.
    {"controls_panel", 0, -1, -1, 30, false, {"Menu/SettingsButton", "Menu/Settings/Screen/Controls"}},
    {"touch_layout_editor_4x3", 0, -1, -1, 30, false, {"Menu/SettingsButton", "Menu/Settings/Screen/TouchLayout"}, 384, 288},
    {"touch_layout_editor_19x9", 0, -1, -1, 30, false, {"Menu/SettingsButton", "Menu/Settings/Screen/TouchLayout"}, 624, 288},
    {"pause", 2, 1, 2, 30, false, {}, 640, 360, View::End::Pause},
    {"complete", 2, 0, 1, 30, false, {}, 640, 360, View::End::Complete},
    {"failed", 2, 2, 3, 30, false, {}, 640, 360, View::End::Failed},
    // The settings screen with its MORE button, and the page it opens, at the same shapes.
    {"settings_4x3", 0, -1, -1, 30, false, {"Menu/SettingsButton"}, 384, 288},
    {"settings_19x9", 0, -1, -1, 30, false, {"Menu/SettingsButton"}, 624, 288},
    {"more_settings_4x3", 0, -1, -1, 30, false, {"Menu/SettingsButton", "Menu/Settings/Screen/More"}, 384, 288},
    {"more_settings_19x9", 0, -1, -1, 30, false, {"Menu/SettingsButton", "Menu/Settings/Screen/More"}, 624, 288},
};
INSTANTIATE_TEST_SUITE_P(Game, Screenshot, ::testing::ValuesIn(views),
                         [](const ::testing::TestParamInfo<View>& i) { return std::string(i.param.name); });

} // namespace
} // namespace sf
