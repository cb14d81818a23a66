#pragma once
// Web GET with libcurl and short time-outs. The blocking form serves tools and tests; the game
// uses WebRequest, which runs on a worker thread and is polled from the frame loop, so a slow
// or absent network never stalls a frame.
#include <memory>
#include <string>

namespace platform {

struct WebResponse {
    /// The server answered with a status line (whatever the status).
    bool answered = false;
    /// The HTTP status code, 0 without an answer.
    long status = 0;
    /// The first read of the body: what the first delivery held, at most the requested number
    /// of bytes. Redirects are not followed.
    std::string body;
    /// Why there was no answer (name resolution, refused, time-out), for logs.
    std::string error;
};

/// The web library for the whole process: made once in main(), on the main thread, before any
/// request. Its end stops every request still running and waits for their threads, so none
/// outlives main(), then takes the library down. Without one (tests, tools) the first request
/// sets the library up on the thread that makes it.
class WebLibrary {
public:
    WebLibrary();
    ~WebLibrary();
    WebLibrary(const WebLibrary&) = delete;
    WebLibrary& operator=(const WebLibrary&) = delete;
};

/// Cancels every request still running and waits until their threads have ended.
void StopWebRequests();
/// Request threads not yet ended and joined.
size_t RunningWebRequests();

/// Sends the request and waits for the answer (at most timeoutSeconds).
WebResponse WebGet(const std::string& url, size_t maxBodyBytes, float timeoutSeconds);

/// A GET running off the frame thread. Poll done() each frame; the response is ready once it
/// is true. Dropping the request early cancels the transfer; it never blocks the caller (the
/// thread is joined later, by the next request or by StopWebRequests).
class WebRequest {
public:
    WebRequest(const std::string& url, size_t maxBodyBytes, float timeoutSeconds);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool done() const;
    /// Valid once done() is true.
    const WebResponse& response() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace platform
