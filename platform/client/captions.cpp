/*
 * Turns started sounds into short lines on the screen. A sound passes a row of filters (captions
 * on, known name, not the player's own, within reach) before its text takes one of a fixed set of
 * slots, stamped with an expiry time. Drawing picks the slots that have not expired, sorts them by
 * that time and lays them out. Nothing clears a slot: the expiry alone decides whether it shows.
 */
#include "platform/client/captions.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/engine.hpp"
#include "platform/core/play_settings.hpp"

namespace sf {
namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The player's own gunfire and steps are not captioned: the player knows of them.
bool ownSound(std::string_view clip) { return startsWith(clip, "sfx/shot_") || startsWith(clip, "sfx/step_"); }

// How far away a sound still gets a caption.
float reach(std::string_view clip) {
    if (startsWith(clip, "sfx/step_")) return 15.0f;
    if (startsWith(clip, "sfx/shot_")) return 60.0f;
    return 40.0f;
}

} // namespace

const char* Captions::nameOf(std::string_view clip) {
    if (startsWith(clip, "sfx/shot_")) return "GUNFIRE";
    if (startsWith(clip, "sfx/step_")) return "FOOTSTEPS";
    if (clip == "sfx/plant_beep") return "BOMB BEEPING";
    if (clip == "sfx/grenade_bounce") return "GRENADE NEARBY";
    if (clip == "sfx/explosion") return "EXPLOSION";
    return nullptr;
}

// Turns the offset into the listener's frame, where +Z is ahead, and ignores height. An offset of
// (3, 0, 1) gives about 72 degrees, so RIGHT; one shorter than 0.01 across has no usable direction
// and counts as AHEAD.
const char* Captions::sideOf(const GameObject& listener, glm::vec3 at) {
    const glm::vec3 d = glm::inverse(listener.rotation()) * (at - listener.position());
    if (d.x * d.x + d.z * d.z < 1e-4f) return "AHEAD";
    const float angle = std::atan2(d.x, d.z) * 180.0f / 3.14159265f;  // 0 ahead, +90 right
    if (std::abs(angle) <= 45.0f) return "AHEAD";
    if (std::abs(angle) >= 135.0f) return "BEHIND";
    return angle > 0 ? "RIGHT" : "LEFT";
}

void Captions::played(AudioSource& source, const AudioClip& clip) {
    const PlaySettings* play = engine_.service<PlaySettings>();
    if (play == nullptr || !play->captions) return;
    const char* name = nameOf(clip.name);
    if (name == nullptr) return;
    GameObject* player = engine_.findWithTag("Player");
    const GameObject& from = source.gameObject();
    // The child test also catches sources attached below the player's object. Other sounds, such
    // as an explosion, are captioned even when the player is their source.
    if (ownSound(clip.name) && player != nullptr && (&from == player || from.isChildOf(*player))) return;
    const AudioListener* listener = engine_.findObjectOfType<AudioListener>();
    // Without a listener component the player stands in as the ear.
    const GameObject* ear = listener != nullptr ? &listener->gameObject() : player;
    if (ear == nullptr) return;
    const glm::vec3 at = from.position();
    if (glm::length(at - ear->position()) > reach(clip.name)) return;

    char text[sizeof(Entry::text)];
    std::snprintf(text, sizeof text, "%s - %s", name, sideOf(*ear, at));
    const double now = engine_.time().unscaledTime;
    // The same caption again is kept up longer; a new one takes the place of the oldest.
    Entry* slot = nullptr;
    // The text includes the side, so the same sound from another side takes a slot of its own.
    for (Entry& e : entries_)
        if (e.until >= now && std::strcmp(e.text, text) == 0) slot = &e;
    if (slot == nullptr) {
        // Unused slots hold -1 and expired ones a past time, so they are taken before a caption
        // still up.
        slot = &entries_[0];
        for (Entry& e : entries_)
            if (e.until < slot->until) slot = &e;
        std::memcpy(slot->text, text, sizeof text);
    }
    slot->until = now + seconds;
}

void Captions::append(FrameDescription& frame, glm::vec2 screen, float textSize) {
    const PlaySettings* play = engine_.service<PlaySettings>();
    if (play == nullptr || !play->captions) return;
    const double now = engine_.time().unscaledTime;
    // Newest at the bottom, above the touch controls' lower edge, in the middle of the screen.
    std::array<const Entry*, most> shown{};
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (e.until >= now) shown[n++] = &e;
    // Sorting by expiry moves a refreshed caption back to the bottom; an insertion sort is enough
    // for four entries.
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && shown[j - 1]->until > shown[j]->until; --j) std::swap(shown[j - 1], shown[j]);
    const float scale = screen.y / 1080.0f;
    const float size = 40.0f * textSize;
    const float lineH = size * 1.5f * scale, width = 640.0f * textSize * scale;
    for (std::size_t i = 0; i < n; ++i) {
        // At 1080 high, text size 1 and three captions, lines are 60 apart and start at 684, 744
        // and 804, so the stack grows upward from 864.
        const float y = screen.y * 0.8f - static_cast<float>(n - i) * lineH;
        const glm::vec4 rect{(screen.x - width) * 0.5f, y, width, lineH * 0.9f};
        UiElement& back = frame.ui.emplace_back();
        back.kind = UiKind::Image;
        back.screenRect = rect;
        back.image.color = {0.0f, 0.0f, 0.0f, 0.7f};
        UiElement& line = frame.ui.emplace_back();
        line.kind = UiKind::Text;
        line.screenRect = rect;
        line.textScale = scale;
        line.text.text = shown[i]->text;
        line.text.size = size;
        line.text.color = {1.0f, 1.0f, 1.0f, 1.0f};
        line.text.hAlign = HAlign::Center;
        line.text.vAlign = VAlign::Middle;
    }
}

} // namespace sf
