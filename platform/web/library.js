// Page functions that SDL's browser backend calls from its inline JavaScript, where the
// linker cannot see them: named here so that they are kept.
mergeInto(LibraryManager.library, {
  sf_sdl_page_functions__deps: ['$autoResumeAudioContext', '$dynCall'],
  sf_sdl_page_functions: function () {},
});
