/*
 * Runs two pieces of page script through EM_JS, one copying the file system out to browser storage
 * and one counting frames, with their state kept on Module between calls.
 */
#include "platform/web/browser_page.hpp"

#include <emscripten.h>

namespace {

// Module.sfPrefs.saving: a copy is under way; .again: a write came in meanwhile;
// .saved: copies finished.
EM_JS(void, sf_save_prefs_folder, (), {
    var state = Module.sfPrefs || (Module.sfPrefs = {saving : false, again : false, saved : 0});
    if (state.saving) {
        state.again = true;
        return;
    }
    var run = function() {
        state.saving = true;
        state.again = false;
        // The again flag is cleared before the copy starts, so several writes during it lead to a
        // single further copy.
        FS.syncfs(false, function(err) {
            if (err) console.log('Preferences could not be saved to browser storage: ' + err);
            else state.saved++;
            state.saving = false;
            if (state.again) run();
        });
    };
    run();
});

EM_JS(void, sf_frame_shown, (), {
    Module.sfFrames = (Module.sfFrames || 0) + 1;
    if (Module.sfFrames == 1) {
        Module.sfFirstFrameMs = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
});

} // namespace

namespace sf::web {

void savePrefsFolder() { sf_save_prefs_folder(); }
void frameShown() { sf_frame_shown(); }

} // namespace sf::web
