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

/// Sends the request and waits for the answer (at most timeoutSeconds).
WebResponse WebGet(const std::string& url, size_t maxBodyBytes, float timeoutSeconds);

/// A GET running off the frame thread. Poll done() each frame; the response is ready once it
/// is true. Dropping the request early cancels the transfer; it never blocks the caller.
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
