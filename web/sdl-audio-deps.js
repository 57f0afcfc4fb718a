// SDL's browser audio calls emscripten's autoResumeAudioContext and dynCall from its inline
// JavaScript, where the linker cannot see them: this library entry names them as dependencies,
// and the link includes it (DEFAULT_LIBRARY_FUNCS_TO_INCLUDE, cmake/Web.cmake).
mergeInto(LibraryManager.library, {
  drill_sdl_audio_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  drill_sdl_audio_deps: function () {},
});
