#pragma once
// What the game tells the page it runs in.
//
// Preferences: the store's folder is an IndexedDB-backed file system (mounted and loaded
// by pre.js before main runs); SQLite works on it as on a disk, and after every write that
// reached the file the folder is copied back into IndexedDB. Copies never overlap: a write
// during a copy asks for one more when it ends.
namespace sf::web {

// The folder the preference store's file lives in.
inline constexpr const char* prefsFolder = "/prefs";

// Starts copying the preference folder into IndexedDB (returns at once).
void savePrefsFolder();

// Called after every frame: the page drops its loading text after the first, and keeps
// the count and the time of the first (Module.sfFrames, Module.sfFirstFrameMs).
void frameShown();

} // namespace sf::web
