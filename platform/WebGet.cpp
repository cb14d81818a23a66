#include "platform/WebGet.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace platform {
namespace {
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    size_t maxBytes = 0;
    bool gotFirstRead = false;
    std::string body;
    const std::atomic<bool>* cancelled = nullptr;
};

// The probe reads the body once: the first delivery, cut to the buffer. Returning less than
// offered stops the transfer, so a large page is never downloaded whole.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->gotFirstRead) return 0;
    t->gotFirstRead = true;
    t->body.assign(data, std::min(n, t->maxBytes));
    return 0;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancelled && t->cancelled->load() ? 1 : 0;
}

WebResponse Perform(const std::string& url, size_t maxBytes, float timeoutSeconds, const std::atomic<bool>* cancelled) {
    GlobalInit();
    WebResponse r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start a web request";
        return r;
    }
    Transfer t;
    t.maxBytes = maxBytes;
    t.cancelled = cancelled;
    const long timeoutMs = std::max(1L, static_cast<long>(timeoutSeconds * 1000.0f));
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "jisang-probe/1");
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Stopping after the first read shows up as a write error; the answer is complete for us.
    const bool stoppedByUs = code == CURLE_WRITE_ERROR && t.gotFirstRead;
    if ((code == CURLE_OK || stoppedByUs) && status > 0) {
        r.answered = true;
        r.status = status;
        r.body = std::move(t.body);
    } else {
        r.error = code == CURLE_OK ? "no status line" : curl_easy_strerror(code);
    }
    curl_easy_cleanup(curl);
    return r;
}
}  // namespace

WebResponse WebGet(const std::string& url, size_t maxBodyBytes, float timeoutSeconds) {
    return Perform(url, maxBodyBytes, timeoutSeconds, nullptr);
}

struct WebRequest::Shared {
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    WebResponse response;
};

WebRequest::WebRequest(const std::string& url, size_t maxBodyBytes, float timeoutSeconds)
    : shared_(std::make_shared<Shared>()) {
    // The worker keeps its own reference: a dropped request is cancelled, never waited for.
    std::thread([shared = shared_, url, maxBodyBytes, timeoutSeconds] {
        WebResponse r = Perform(url, maxBodyBytes, timeoutSeconds, &shared->cancelled);
        shared->response = std::move(r);
        shared->done.store(true, std::memory_order_release);
    }).detach();
}

WebRequest::~WebRequest() { shared_->cancelled.store(true); }

bool WebRequest::done() const { return shared_->done.load(std::memory_order_acquire); }

const WebResponse& WebRequest::response() const { return shared_->response; }

}  // namespace platform
