#include "platform/WebGet.h"

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {
// libcurl's global set-up is not thread-safe and must happen before any other thread uses it,
// so it is done on the thread that makes the first request (main(), through WebLibrary), never
// lazily on a worker.
std::once_flag initOnce;
void GlobalInit() {
    std::call_once(initOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// While it waits on the network, a transfer looks at its cancel flag this often.
constexpr int kCancelCheckMs = 20;

struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::shared_ptr<std::atomic<bool>> finished;
};
struct Workers {
    std::mutex mutex;
    std::vector<Worker> list;
    // A process without a WebLibrary (a test, a tool) still ends no request thread unjoined.
    ~Workers() {
        for (Worker& w : list) {
            w.cancelled->store(true);
            if (w.thread.joinable()) w.thread.join();
        }
    }
};
Workers& W() {
    static Workers w;
    return w;
}

// Joins the threads that have ended (they hold nothing any more); with all, stops and joins
// every one.
void Reap(bool all) {
    std::vector<Worker> ending;
    {
        std::lock_guard<std::mutex> lock(W().mutex);
        auto& list = W().list;
        for (auto it = list.begin(); it != list.end();) {
            if (all || it->finished->load()) {
                it->cancelled->store(true);
                ending.push_back(std::move(*it));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Worker& w : ending)
        if (w.thread.joinable()) w.thread.join();
}
}  // namespace

WebLibrary::WebLibrary() { GlobalInit(); }

WebLibrary::~WebLibrary() {
    StopWebRequests();
    curl_global_cleanup();
}

void StopWebRequests() { Reap(true); }

size_t RunningWebRequests() {
    std::lock_guard<std::mutex> lock(W().mutex);
    return W().list.size();
}

namespace {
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

// Runs the transfer on this thread, looking at the cancel flag between short waits, so a
// cancelled request ends within a few milliseconds instead of at its time-out.
CURLcode RunTransfer(CURL* curl, const std::atomic<bool>* cancelled) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int running = 1;
    while (running) {
        if (cancelled && cancelled->load()) break;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (!running) break;
        curl_multi_poll(multi, nullptr, 0, kCancelCheckMs, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) result = msg->data.result;
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

WebResponse Perform(const std::string& url, size_t maxBytes, float timeoutSeconds, const std::atomic<bool>* cancelled) {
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
    const CURLcode code = RunTransfer(curl, cancelled);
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
    GlobalInit();
    return Perform(url, maxBodyBytes, timeoutSeconds, nullptr);
}

struct WebRequest::Shared {
    std::atomic<bool> done{false};
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    WebResponse response;
};

WebRequest::WebRequest(const std::string& url, size_t maxBodyBytes, float timeoutSeconds)
    : shared_(std::make_shared<Shared>()) {
    GlobalInit();
    Reap(false);
    // The worker keeps its own reference: a dropped request is cancelled, never waited for here.
    Worker w;
    w.cancelled = shared_->cancelled;
    w.finished = shared_->finished;
    w.thread = std::thread([shared = shared_, url, maxBodyBytes, timeoutSeconds] {
        WebResponse r = Perform(url, maxBodyBytes, timeoutSeconds, shared->cancelled.get());
        shared->response = std::move(r);
        shared->done.store(true, std::memory_order_release);
        shared->finished->store(true);
    });
    std::lock_guard<std::mutex> lock(W().mutex);
    W().list.push_back(std::move(w));
}

WebRequest::~WebRequest() { shared_->cancelled->store(true); }

bool WebRequest::done() const { return shared_->done.load(std::memory_order_acquire); }

const WebResponse& WebRequest::response() const { return shared_->response; }

}  // namespace platform
