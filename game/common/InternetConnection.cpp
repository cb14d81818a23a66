/*
 * Judges connectivity by fetching a page and searching its opening for a marker. The blocking
 * check, the ConnectivityProbe object and the per-frame poll fetch differently but share
 * HtmlFromResponse and HasMarker, so they agree on what counts as reachable. The poll keeps its
 * running request, retry time and last failure in one static Probe, which the static reset
 * replaces with a fresh one.
 */
#include "game/common/InternetConnection.h"

#include <memory>

#include "engine/Core.h"
#include "game/common/Configuration.h"

using namespace engine;

namespace {
// After a failed answer the next probe waits this long (real seconds), so a device without
// network is not asked again every frame.
constexpr double kRetryPause = 1.0;

// State kept between polls: a null request means idle, and an empty lastError means no failure is
// on record.
struct Probe {
    std::unique_ptr<platform::WebRequest> request;
    double nextStart = 0.0;
    std::string lastError;
};
Probe& P() {
    static Probe p;
    return p;
}
const StaticReset resetProbe([] { P() = Probe{}; });
}  // namespace

ConnectivityProbe::ConnectivityProbe()
    : request_(InternetConnection::googleURI(), InternetConnection::kBufferSize, Configuration::probeTimeout) {}

bool ConnectivityProbe::reachable() const {
    return done() && InternetConnection::HasMarker(InternetConnection::HtmlFromResponse(request_.response()));
}

const std::string& InternetConnection::googleURI() { return Configuration::probeAddress; }
const std::string& InternetConnection::marker() { return Configuration::probeMarker; }

std::string InternetConnection::HtmlFromResponse(const platform::WebResponse& response) {
    if (!response.answered || response.status < 200 || response.status > 298) return "";
    std::string buffer(kBufferSize, '\0');
    // Both counts stop at 80, so the length never changes: a 30-character body leaves 50 '\0'
    // behind it, a 200-character one is cut. An empty body therefore still gives a non-empty
    // string, unlike a failed response.
    buffer.replace(0, std::min(response.body.size(), kBufferSize), response.body, 0, kBufferSize);
    return buffer;
}

// The empty marker is refused because find would report it in every text.
bool InternetConnection::HasMarker(const std::string& html) {
    return !html.empty() && !marker().empty() && html.find(marker()) != std::string::npos;
}

std::string InternetConnection::GetHtmlFromUri(const std::string& resource) {
    return HtmlFromResponse(platform::WebGet(resource, kBufferSize, Configuration::probeTimeout));
}

bool InternetConnection::IsGoogleWebsiteReachable() { return HasMarker(GetHtmlFromUri(googleURI())); }

// Takes at least two calls to succeed: one starts the request, a later one collects the answer.
// False therefore also means still waiting or pausing between tries.
bool InternetConnection::PollGoogleWebsiteReachable() {
    Probe& p = P();
    if (!p.request) {
        if (Time::unscaledTime < p.nextStart) return false;
        p.request = std::make_unique<platform::WebRequest>(googleURI(), kBufferSize, Configuration::probeTimeout);
        return false;
    }
    if (!p.request->done()) return false;
    const platform::WebResponse response = p.request->response();
    // Clearing the request lets a later call start a new one; the response was copied first
    // because its owner is destroyed here.
    p.request.reset();
    const bool reachable = HasMarker(HtmlFromResponse(response));
    if (!reachable) {
        // Only a failure sets the pause: one seen at 10.0 allows the next start at 11.0. Unscaled
        // time keeps this running while the game is paused.
        p.nextStart = Time::unscaledTime + kRetryPause;
        const std::string why = response.answered ? "status " + std::to_string(response.status) +
                                                        (response.status >= 200 && response.status <= 298
                                                             ? " without the marker"
                                                             : "")
                                                  : response.error;
        // One line per kind of failure, not one per attempt.
        if (why != p.lastError) Log::Info("connectivity probe of " + googleURI() + ": " + why);
        p.lastError = why;
    } else {
        p.lastError.clear();
    }
    return reachable;
}

bool InternetConnection::ReachableForFlow() { return Configuration::offline || PollGoogleWebsiteReachable(); }

// Dropping the request ends probing(); from here ReachableForFlow returns before it polls.
void InternetConnection::StartOffline() {
    if (!Configuration::offline) Log::Info("playing offline: the connectivity check counts as answered");
    Configuration::offline = true;
    P().request.reset();
}

bool InternetConnection::offline() { return Configuration::offline; }

bool InternetConnection::probing() { return P().request != nullptr; }

// Stays true while a retry runs, since only a successful poll clears the text.
bool InternetConnection::lastProbeFailed() { return !P().lastError.empty(); }
