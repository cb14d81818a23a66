// JavaScript the game's side calls into (platform/web/Browser.cpp); its dependencies pull in
// the runtime helpers the page needs: sound that starts on the first tap or key, and the
// dynamic calls SDL's audio makes.
mergeInto(LibraryManager.library, {
  jisang_web_page_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  jisang_web_page_helpers: function () {},
});
