#pragma once
// The connectivity probe: fetch a known public page and look for a text its opening carries.
// The start-up check polls a request that runs off the frame thread, so a slow or absent
// network never stalls a frame; offline play makes that check count as answered.
#include <string>

#include "platform/WebGet.h"

/// One probe of the configured page running off the frame thread, for checks that must not
/// stall a frame (an ad offer: start it on the press, wait in a routine until done()).
class ConnectivityProbe {
public:
    /// Starts at once.
    ConnectivityProbe();
    bool done() const { return request_.done(); }
    /// Valid once done(): the page answered 200 to 298 with the marker in its first 80 characters.
    bool reachable() const;

private:
    platform::WebRequest request_;
};

class InternetConnection {
public:
    /// The probed page and the text its first 80 characters carry (configuration settings).
    static const std::string& googleURI();
    static const std::string& marker();
    /// Characters read from the page.
    static constexpr size_t kBufferSize = 80;

    /// GET the resource and wait for it. Status 200 to 298: the first read of the body in an
    /// 80-character buffer, all 80 returned (what the read did not fill stays '\0'). Any other
    /// status or any error: the empty string.
    static std::string GetHtmlFromUri(const std::string& resource);
    /// The same rule applied to a response.
    static std::string HtmlFromResponse(const platform::WebResponse& response);
    /// True when the text holds the marker.
    static bool HasMarker(const std::string& html);
    /// Blocking probe of googleURI (the ad offers use it before loading an ad).
    static bool IsGoogleWebsiteReachable();

    /// Non-blocking probe for the frame loop: starts a request when none is running and returns
    /// true on the frame an answer with the marker arrives (the next call probes afresh).
    static bool PollGoogleWebsiteReachable();
    /// What the start-up flow waits for: offline play, or a probe that answered.
    static bool ReachableForFlow();
    /// Play without network from now on (the boot screen's offer, --offline).
    static void StartOffline();
    static bool offline();
    /// A request is running now.
    static bool probing();
    /// The last start-up probe came back without a usable answer (empty before the first one and
    /// after one that answered).
    static bool lastProbeFailed();
};
