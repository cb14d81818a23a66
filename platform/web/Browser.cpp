#include "platform/web/Browser.h"

#include <emscripten.h>

#include "engine/input/Input.h"

namespace {
// clang-format off
EM_JS(char*, JisangDataFolder, (), {
  return allocateUTF8(Module.jisangDataFolder || "/data");
});
EM_JS(void, JisangPersist, (const char* path), {
  if (Module.jisangPersist) Module.jisangPersist(UTF8ToString(path));
});
EM_JS(char*, JisangProbeAddress, (), {
  if (typeof location === "undefined" || !location.origin || location.origin === "null") return allocateUTF8("");
  return allocateUTF8(new URL("probe.txt", location.href).href);
});
EM_JS(void, JisangTextWanted, (int wanted), {
  if (Module.jisangTextWanted) Module.jisangTextWanted(!!wanted);
});
EM_JS(void, JisangExited, (int status), {
  if (Module.jisangExited) Module.jisangExited(status);
});
// clang-format on

extern "C" void jisang_web_page_helpers();  // web/library.js

std::string Take(char* text) {
    std::string s = text ? text : "";
    free(text);
    return s;
}
}  // namespace

namespace platform::browser {
std::string DataFolder() {
    jisang_web_page_helpers();
    return Take(JisangDataFolder());
}
void Persist(const std::string& path) { JisangPersist(path.c_str()); }
std::string ProbeAddress() { return Take(JisangProbeAddress()); }
void SetTextWanted(bool wanted) { JisangTextWanted(wanted ? 1 : 0); }
void Exited(int status) { JisangExited(status); }
}  // namespace platform::browser

// The page's hidden text field hands over what the phone's keyboard composed: finished text,
// or the syllable still being composed (final = 0), which the focused field shows as a preview.
extern "C" EMSCRIPTEN_KEEPALIVE void jisang_web_text(const char* utf8, int final) {
    if (final) {
        engine::Input::InjectComposition("", 0);
        engine::Input::InjectText(utf8);
    } else {
        engine::Input::InjectComposition(utf8, -1);
    }
}

// Whether a text field of the game has the focus (the page opens the keyboard on a tap then).
extern "C" EMSCRIPTEN_KEEPALIVE int jisang_web_text_wanted() { return engine::Input::textInputActive() ? 1 : 0; }

// The phone keyboard's backspace, which comes as an edit of the hidden field, not as a key.
extern "C" EMSCRIPTEN_KEEPALIVE void jisang_web_backspace() { engine::Input::InjectKey(engine::KeyCode::Backspace); }
