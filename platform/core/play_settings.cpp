/*
 * Moves the player's settings between PlaySettings and a JSON object. Reading goes field by field
 * through Reader, which checks kind and range, assigns only accepted values and records refused
 * ones by name, so one damaged entry does not stop the rest. Writing applies the same numeric
 * limits and uses the same name tables, so both directions must be changed together when a field
 * is added. Components that need reduced motion ask the engine service through the free function
 * at the end.
 */
#include "platform/core/play_settings.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace sf {
namespace {

// Holds references only, so it must not outlive the arguments of the read() call that creates it.
struct Reader {
    const json& j;
    const std::string& source;
    std::vector<std::string>& damaged;

    // Reports but does not touch the setting, which therefore keeps what it held before: the
    // default if the object was freshly made.
    void bad(const char* field, const std::string& why) {
        log("settings: " + source + ": \"" + field + "\" " + why + ", using the default");
        damaged.emplace_back(field);
    }
    void flag(const char* field, bool& out) {
        if (!j.contains(field)) return;
        if (j[field].is_boolean()) out = j[field].get<bool>();
        else bad(field, "must be true or false");
    }
    void number(const char* field, float& out, float lo, float hi) {
        if (!j.contains(field)) return;
        const json& v = j[field];
        // The range test is negated as a whole so that NaN, which fails both comparisons, is
        // refused. The comparison is made in double, before the value is narrowed to float.
        if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi)) {
            bad(field, "must be a number from " + shown(lo) + " to " + shown(hi));
            return;
        }
        out = v.get<float>();
    }
    // A name's position in the table becomes the enumerator's value, and N is deduced from the
    // table, so the error message lists exactly the accepted names.
    template <class E, std::size_t N>
    void choice(const char* field, E& out, const char* const (&names)[N]) {
        if (!j.contains(field)) return;
        const json& v = j[field];
        if (v.is_string())
            for (std::size_t i = 0; i < N; ++i)
                if (v.get<std::string>() == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
        std::string list;
        for (std::size_t i = 0; i < N; ++i) list += (i ? ", \"" : "\"") + std::string(names[i]) + "\"";
        bad(field, "must be one of " + list);
    }
    static std::string shown(float v) {
        // std::to_string gives six decimals. Trailing zeros go first, then a bare point: 0.75
        // turns from "0.750000" into "0.75", and 1 from "1.000000" through "1." into "1".
        std::string s = std::to_string(v);
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
};

// Both tables must follow the order of their enums: "low" at index 1 is ShadowQuality::Low.
// Reordering either side alone would change the meaning of saved files.
constexpr const char* shadowNames[] = {"off", "low", "high"};
constexpr const char* curveNames[] = {"linear", "exponent"};

} // namespace

void PlaySettings::read(const json& j, const std::string& source, std::vector<std::string>& damaged) {
    Reader r{j, source, damaged};
    r.flag("captions", captions);
    r.flag("colourBlind", colourBlind);
    r.flag("reducedMotion", reducedMotion);
    r.number("hudScale", hudScale, minHudScale, maxHudScale);
    r.number("textSize", textSize, minHudScale, maxHudScale);
    if (j.contains("frameCap")) {
        const json& v = j["frameCap"];
        // Compared as long long before narrowing: 4294967326 could otherwise wrap to 30 as an int
        // and pass. A fractional type such as 60.0 is refused.
        if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 30 || v.get<long long>() == 60))
            frameCap = v.get<int>();
        else r.bad("frameCap", "must be 30, 60 or 0 (no cap)");
    }
    r.number("renderScale", renderScale, minRenderScale, maxRenderScale);
    r.choice("shadows", shadows, shadowNames);
    r.choice("stickCurve", stickCurve, curveNames);
    r.number("stickExponent", stickExponent, minStickExponent, maxStickExponent);
    r.number("stickDeadZone", stickDeadZone, 0.0f, maxStickDeadZone);
    r.flag("gyroAim", gyroAim);
    r.number("gyroSensitivity", gyroSensitivity, minGyroSensitivity, maxGyroSensitivity);
    r.flag("gyroOnlyWhileAiming", gyroOnlyWhileAiming);
    r.flag("aimAssist", aimAssist);
    r.flag("aimAssistPull", aimAssistPull);
    r.flag("fireOnSight", fireOnSight);
    r.number("effectsVolume", effectsVolume, 0.0f, 1.0f);
    r.number("ambienceVolume", ambienceVolume, 0.0f, 1.0f);
    r.number("interfaceVolume", interfaceVolume, 0.0f, 1.0f);
}

void PlaySettings::write(json& j) const {
    // Values that cannot be read back (out of range, not finite) are written as their
    // defaults, so the file never holds what the next start would refuse.
    const PlaySettings d;
    // NaN fails both comparisons and so gives the default as well. A hudScale of 2 lies above 1.5
    // and is written as 1.
    const auto within = [](float v, float lo, float hi, float otherwise) { return v >= lo && v <= hi ? v : otherwise; };
    j["captions"] = captions;
    j["colourBlind"] = colourBlind;
    j["reducedMotion"] = reducedMotion;
    j["hudScale"] = within(hudScale, minHudScale, maxHudScale, d.hudScale);
    j["textSize"] = within(textSize, minHudScale, maxHudScale, d.textSize);
    j["frameCap"] = frameCap == 0 || frameCap == 30 || frameCap == 60 ? frameCap : d.frameCap;
    j["renderScale"] = within(renderScale, minRenderScale, maxRenderScale, d.renderScale);
    // The enum value indexes the table directly, so it must be one of the declared enumerators.
    j["shadows"] = shadowNames[static_cast<int>(shadows)];
    j["stickCurve"] = curveNames[static_cast<int>(stickCurve)];
    j["stickExponent"] = within(stickExponent, minStickExponent, maxStickExponent, d.stickExponent);
    j["stickDeadZone"] = within(stickDeadZone, 0.0f, maxStickDeadZone, d.stickDeadZone);
    j["gyroAim"] = gyroAim;
    j["gyroSensitivity"] = within(gyroSensitivity, minGyroSensitivity, maxGyroSensitivity, d.gyroSensitivity);
    j["gyroOnlyWhileAiming"] = gyroOnlyWhileAiming;
    j["aimAssist"] = aimAssist;
    j["aimAssistPull"] = aimAssistPull;
    j["fireOnSight"] = fireOnSight;
    j["effectsVolume"] = within(effectsVolume, 0.0f, 1.0f, d.effectsVolume);
    j["ambienceVolume"] = within(ambienceVolume, 0.0f, 1.0f, d.ambienceVolume);
    j["interfaceVolume"] = within(interfaceVolume, 0.0f, 1.0f, d.interfaceVolume);
}

bool reducedMotion(Engine& engine) {
    // Asked for on each call, so a change in the settings counts from the next call.
    const PlaySettings* s = engine.service<PlaySettings>();
    return s != nullptr && s->reducedMotion;
}

} // namespace sf
