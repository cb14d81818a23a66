// Web GET in the browser: the page's fetch, answered through a callback between frames, so no
// thread is needed (a page has none to spare, and the desktop's libcurl is not there). A page
// may read only its own origin, so the game probes its own page (platform/web/Browser.h); when
// the browser says it is offline, a request fails at once without asking the network.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/WebGet.h"

namespace platform {

namespace {
// A request waiting for its answer, filled in by the page's callback.
struct Slot {
    bool done = false;
    WebResponse response;
};
std::map<int, std::shared_ptr<Slot>>& Pending() {
    static std::map<int, std::shared_ptr<Slot>> pending;
    return pending;
}
int nextId = 1;

// clang-format off
EM_JS(void, JisangFetch, (int id, const char* urlText, int maxBytes, int timeoutMs), {
  const url = UTF8ToString(urlText);
  const answer = (status, body, error) => {
    const b = allocateUTF8(body);
    const e = allocateUTF8(error);
    _jisang_web_fetch_done(id, status, b, e);
    _free(b);
    _free(e);
  };
  if (typeof fetch !== "function" || typeof navigator === "undefined") {
    setTimeout(() => answer(0, "", "no web requests in this runtime"), 0);
    return;
  }
  if (navigator.onLine === false) {
    setTimeout(() => answer(0, "", "the browser is offline"), 0);
    return;
  }
  const control = new AbortController();
  const timer = setTimeout(() => control.abort(), timeoutMs);
  fetch(url, {signal: control.signal, cache: "no-store", redirect: "manual"})
    .then((r) => r.text().then((text) => answer(r.status, text.slice(0, maxBytes), "")))
    .catch((e) => answer(0, "", control.signal.aborted ? "timed out" : String(e && e.message || e)))
    .finally(() => clearTimeout(timer));
});

EM_JS(int, JisangFetchNow, (const char* urlText, int maxBytes, int timeoutMs, char** body, char** error), {
  const url = UTF8ToString(urlText);
  const put = (where, text) => { HEAPU32[where >> 2] = allocateUTF8(text); };
  if (typeof XMLHttpRequest === "undefined" || typeof navigator === "undefined") {
    put(body, ""); put(error, "no web requests in this runtime"); return 0;
  }
  if (navigator.onLine === false) { put(body, ""); put(error, "the browser is offline"); return 0; }
  try {
    // The blocking form (tools, the ad offer's check) has only the synchronous request.
    const request = new XMLHttpRequest();
    request.open("GET", url, false);
    request.send(null);
    put(body, (request.responseText || "").slice(0, maxBytes)); put(error, "");
    return request.status;
  } catch (e) {
    put(body, ""); put(error, String(e && e.message || e)); return 0;
  }
});
// clang-format on

WebResponse Answer(int status, const char* body, const char* error) {
    WebResponse r;
    if (status > 0) {
        r.answered = true;
        r.status = status;
        r.body = body ? body : "";
    } else {
        r.error = error && *error ? error : "no answer";
    }
    return r;
}
}  // namespace

struct WebRequest::Shared : Slot {};

WebLibrary::WebLibrary() = default;
WebLibrary::~WebLibrary() { StopWebRequests(); }

void StopWebRequests() {
    for (auto& [id, shared] : Pending()) {
        shared->response = Answer(0, "", "cancelled");
        shared->done = true;
    }
    Pending().clear();
}

size_t RunningWebRequests() { return Pending().size(); }

WebResponse WebGet(const std::string& url, size_t maxBodyBytes, float timeoutSeconds) {
    char* body = nullptr;
    char* error = nullptr;
    const int status = JisangFetchNow(url.c_str(), static_cast<int>(maxBodyBytes),
                                      static_cast<int>(timeoutSeconds * 1000.0f), &body, &error);
    WebResponse r = Answer(status, body, error);
    free(body);
    free(error);
    return r;
}

WebRequest::WebRequest(const std::string& url, size_t maxBodyBytes, float timeoutSeconds)
    : shared_(std::make_shared<Shared>()) {
    const int id = nextId++;
    Pending()[id] = shared_;
    JisangFetch(id, url.c_str(), static_cast<int>(maxBodyBytes), std::max(1, static_cast<int>(timeoutSeconds * 1000.0f)));
}

// A dropped request's answer is thrown away when it comes.
WebRequest::~WebRequest() {
    for (auto it = Pending().begin(); it != Pending().end(); ++it)
        if (it->second == shared_) {
            Pending().erase(it);
            break;
        }
}

bool WebRequest::done() const { return shared_->done; }

const WebResponse& WebRequest::response() const { return shared_->response; }

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void jisang_web_fetch_done(int id, int status, const char* body, const char* error) {
    auto& pending = platform::Pending();
    const auto it = pending.find(id);
    if (it == pending.end()) return;
    it->second->response = platform::Answer(status, body, error);
    it->second->done = true;
    pending.erase(it);
}
