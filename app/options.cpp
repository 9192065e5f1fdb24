/*
 * Turns the argument list into a filled Options, or into a refusal that names the option at fault.
 * One loop walks the arguments: it first takes the value of an option that needs one, then an if
 * chain sets a flag, keeps the text, or hands it to a range-checked number reader. The first bad
 * argument ends the parse, so a caller gets options, help or an error, not a half-filled set.
 * Values start from the defaults in Options, and a repeated option overwrites the earlier one.
 * Files and folders are kept as text and not opened here.
 */
#include "app/options.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace sf {

// The defaults in this text are typed by hand: change them together with the initialisers in
// Options.
const char* const usageText =
    "usage: sablefront [options]\n"
    "  (no options)          play in a window\n"
    "  --headless            run without a window or audio device\n"
    "  --scene N             start with the scene of build index N (default 0)\n"
    "  --scene-file FILE     start with a scene file (relative to the content folder)\n"
    "  --frames N            stop after N frames (default: run until the game quits)\n"
    "  --dt SECONDS          headless: fixed frame time (default 1/60)\n"
    "  --width W, --height H window size (default 1280x720)\n"
    "  --fullscreen          start in desktop fullscreen (F11 or Alt+Enter toggles)\n"
    "  --screenshot FILE     window: write a PNG of frame --screenshot-frame\n"
    "  --screenshot-frame N  the frame to capture (default: the last of --frames, else 60)\n"
    "  --screenshot-dir DIR  window: where F12 writes a PNG of the frame (default: the working folder)\n"
    "  --stats-json          window: one JSON line per frame (frame time, draw calls, triangles, the\n"
    "                        buttons shown, the mission's state, the player's view, enemies in sight)\n"
    "  --seed N              random seed (default 1)\n"
    "  --scenario FILE       run a scenario script and print its results as JSON lines\n"
    "  --quiet               scenario: print only probes, log lines, failures and keys\n"
    "  --record FILE         write the seed, frame times and every input of this run (window or headless)\n"
    "  --replay FILE         play a recording back headless, printing a state hash per second\n"
    "  --prefs PATH          preference store file (also $SABLEFRONT_PREFS)\n"
    "  --content DIR         content folder (also $SF_CONTENT_DIR)\n"
    "  --dev                 developer buttons: free coins and progress resets\n"
    "  --bot                 headless autoplay: plays the missions and prints one JSON line each\n"
    "  --chapter N --level M bot: play chapter N's mission M only (default: all fifteen in a row)\n"
    "  --bot-time-limit S    bot: game seconds a mission may take (default 300)\n"
    "  --bot-weak            bot: a weak player (slow reaction, wide aim, no cover)\n"
    "  --bot-missions K      bot: play K missions in a row from --chapter/--level\n"
    "  --bot-shop            bot: at each chapter's end go by MENU to the STORE, buy the best gun,\n"
    "                        shield pack and grenade the coins pay for, then PLAY the next chapter\n"
    "                        (off by default; with --prefs the bot plays over that store file)\n";

namespace {

// A whole decimal integer within [lo, hi]; nothing else accepted (no sign tricks, no tail).
template <typename T>
bool integer(std::string_view s, T lo, T hi, T& out) {
    // T decides how a minus sign fares: for a signed type "-1" parses and then fails the lower
    // bound, while for uint64_t it does not parse at all.
    T v{};
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // "12x" stops at the x, so p falls short of end; a number too big for T comes back as an error
    // in ec. On refusal out is not written, so the default stays.
    if (ec != std::errc{} || p != end || s.empty() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Accepts a time above 0 and up to 1. Zero has to be refused because runHeadless divides by it and
// steps its clock by it. from_chars also reads "nan" and "inf", and a NaN would slip through both
// comparisons, so isfinite is needed.
bool seconds(std::string_view s, float& out) {
    float v = 0.0f;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // A frame longer than a second is no frame rate the game runs at.
    if (ec != std::errc{} || p != end || s.empty() || !std::isfinite(v) || v <= 0.0f || v > 1.0f) return false;
    out = v;
    return true;
}

} // namespace

// The options are gathered in a local and copied into the result only at the end, so every early
// return leaves result.options empty.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    Options o;
    constexpr int maxInt = std::numeric_limits<int>::max();
    constexpr long long maxLong = std::numeric_limits<long long>::max();
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Stays bound to the option's name after ++i moves on to its value, so the messages below
        // name the option.
        const std::string& a = args[i];
        auto fail = [&](const std::string& why) {
            result.error = why;
            return result;
        };
        // Options that take a value; another option in its place is not a value.
        const bool takesValue = a == "--scene" || a == "--scene-file" || a == "--frames" || a == "--dt" ||
                                a == "--seed" || a == "--scenario" || a == "--width" || a == "--height" ||
                                a == "--screenshot" || a == "--screenshot-frame" || a == "--screenshot-dir" || a == "--content" ||
                                a == "--prefs" || a == "--chapter" || a == "--level" || a == "--bot-time-limit" ||
                                a == "--bot-missions" ||
                                a == "--record" || a == "--replay";
        std::string v;
        if (takesValue) {
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            v = args[++i];
            // Only a leading "--" counts as an option: "--scene --dev" is refused here, while
            // "--scene -5" goes on to the number reader and fails its range.
            if (v.rfind("--", 0) == 0) return fail(a + " needs a value, not the option " + v);
        }
        // Only the number readers lower this. A new option with a value must be added both to
        // takesValue and to the chain below: left out of the first it would get an empty v, left
        // out of the second it would be unknown.
        bool ok = true;
        if (a == "--headless") o.headless = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--stats-json") o.statsJson = true;
        else if (a == "--dev") o.dev = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--bot-weak") o.botWeak = true;
        else if (a == "--bot-shop") o.botShop = true;
        else if (a == "--bot-missions") ok = integer(v, 1, 15, o.botMissions);
        else if (a == "--chapter") ok = integer(v, 1, 3, o.chapter);
        else if (a == "--level") ok = integer(v, 1, 5, o.level);
        else if (a == "--bot-time-limit") {
            // Read here and not by seconds(), whose limit of 1 would refuse even the default of
            // 300.
            float t = 0.0f;
            const char* end = v.data() + v.size();
            auto [p, ec] = std::from_chars(v.data(), end, t);
            ok = ec == std::errc{} && p == end && std::isfinite(t) && t > 0.0f;
            if (ok) o.botTimeLimit = t;
        }
        else if (a == "--scene") ok = integer(v, 0, maxInt, o.scene);
        else if (a == "--frames") ok = integer(v, 1LL, maxLong, o.frames);
        else if (a == "--screenshot-frame") ok = integer(v, 1LL, maxLong, o.screenshotFrame);
        else if (a == "--width") ok = integer(v, 1, 16384, o.width);
        else if (a == "--height") ok = integer(v, 1, 16384, o.height);
        else if (a == "--seed") ok = integer(v, uint64_t{0}, std::numeric_limits<uint64_t>::max(), o.seed);
        else if (a == "--dt") ok = seconds(v, o.dt);
        else if (a == "--scene-file") o.sceneFile = v;
        else if (a == "--scenario") o.scenario = v;
        else if (a == "--record") o.record = v;
        else if (a == "--replay") o.replay = v;
        else if (a == "--screenshot") o.screenshot = v;
        else if (a == "--screenshot-dir") o.screenshotDir = v;
        else if (a == "--content") o.contentDir = v;
        else if (a == "--prefs") {
            o.prefs = v; // also read by the store's path resolution
        } else if (a.rfind("--prefs=", 0) == 0) {
            // 8 is the length of "--prefs=", so "--prefs=a.db" gives "a.db".
            o.prefs = a.substr(8);
        } else if (a == "--help" || a == "-h") {
            // Help wins over whatever follows it, as later arguments are not read; a bad argument
            // before it has already ended the parse.
            result.help = true;
            return result;
        } else {
            return fail("unknown option " + a);
        }
        if (!ok) return fail("bad value for " + a + ": " + v);
        // Text options accept any string, so an empty one is caught here. Let through, an empty
        // --record or --replay would look to main as if it had not been given.
        if (takesValue && v.empty()) return fail("bad value for " + a + ": an empty value");
    }
    // Both ranges start at 1, so 0 means not given. "--chapter 2" alone leaves level at 0 and is
    // refused. The check waits for the end of the loop because the two may come in either order.
    if ((o.chapter == 0) != (o.level == 0)) {
        result.error = "--chapter and --level go together";
        return result;
    }
    result.options = o;
    return result;
}

} // namespace sf
