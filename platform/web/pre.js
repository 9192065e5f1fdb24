// Runs before main: the preference store's folder is IndexedDB-backed, and its files are
// loaded from the browser's storage before the game opens the store.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('sf-prefs');
  FS.syncfs(true, function (err) {
    if (err) console.log('Preferences could not be loaded from browser storage: ' + err);
    removeRunDependency('sf-prefs');
  });
});
