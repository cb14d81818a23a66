// The web GET the connectivity probe stands on, against a server on this machine.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>
#include <thread>

#include "platform/WebGet.h"
#include "platform/support/TestHttpServer.h"

using platform::WebGet;
using platform::WebRequest;
using platform::WebResponse;

// The second argument caps the body at 80 characters: the 10-character page arrives whole and the
// 500-character page is cut to its first 80.
TEST(WebGet, ReportsStatusAndFirstReadCutToTheBuffer) {
    TestHttpServer server;
    server.Set("/short", {200, "0123456789"});
    server.Set("/long", {200, std::string(500, 'x')});
    // The server inserts extra headers exactly as given, so the text must bring its own line
    // ending.
    server.Set("/moved", {301, "", "Location: /short\r\n"});

    const WebResponse shortPage = WebGet(server.Url("/short"), 80, 2.0f);
    EXPECT_TRUE(shortPage.answered);
    EXPECT_EQ(shortPage.status, 200);
    EXPECT_EQ(shortPage.body, "0123456789");

    const WebResponse longPage = WebGet(server.Url("/long"), 80, 2.0f);
    // A cut body is no failure; the status is still reported.
    EXPECT_EQ(longPage.status, 200);
    EXPECT_EQ(longPage.body, std::string(80, 'x'));

    // Redirects are an answer of their own, never followed.
    const WebResponse moved = WebGet(server.Url("/moved"), 80, 2.0f);
    EXPECT_TRUE(moved.answered);
    EXPECT_EQ(moved.status, 301);
}

TEST(WebGet, NoAnswerIsAnErrorWithinTheTimeOut) {
    TestHttpServer server;
    // A steady clock, so a change of the system time cannot disturb the measurement.
    const auto start = std::chrono::steady_clock::now();
    const WebResponse silent = WebGet(server.Url("/silent"), 80, 0.3f);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(silent.answered);
    EXPECT_EQ(silent.status, 0);
    EXPECT_FALSE(silent.error.empty());
    // A loose bound next to the 0.3 s time-out, leaving room for a slow machine while still
    // catching a call that hangs.
    EXPECT_LT(took, 5.0);

    // Nothing listening at all.
    const WebResponse refused = WebGet("http://127.0.0.1:1/", 80, 0.5f);
    EXPECT_FALSE(refused.answered);
}

TEST(WebRequest, RunsOffTheCallersThreadAndCanBeDroppedEarly) {
    TestHttpServer server;
    server.Set("/ok", {200, "hello"});
    WebRequest request(server.Url("/ok"), 80, 2.0f);
    // Polls for up to 400 × 5 ms = 2 s, as long as the request's own time-out, and stops as soon
    // as it is done.
    for (int i = 0; i < 400 && !request.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Fatal if still running, because the response is read next.
    ASSERT_TRUE(request.done());
    EXPECT_EQ(request.response().status, 200);
    EXPECT_EQ(request.response().body, "hello");

    // Dropping a request that will never be answered returns at once.
    const auto start = std::chrono::steady_clock::now();
    { WebRequest hanging(server.Url("/silent"), 80, 10.0f); }
    // Far below the request's 10 s time-out, so the destructor cannot have waited for the thread
    // to finish.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
}

TEST(WebRequest, StoppingEndsEveryRequestThreadPromptly) {
    // Threads are counted across the whole process, so leftovers must be gone before the exact
    // count below can hold.
    platform::StopWebRequests();  // what earlier tests dropped
    TestHttpServer server;
    // Requests still in flight, as the start-up probe is when a short run ends.
    std::vector<std::unique_ptr<WebRequest>> inFlight;
    // Held by pointer so that the request objects outlive the stop and can be inspected
    // afterwards.
    for (int i = 0; i < 3; ++i) inFlight.push_back(std::make_unique<WebRequest>(server.Url("/silent"), 80, 30.0f));
    { WebRequest dropped(server.Url("/silent"), 80, 30.0f); }
    // Three kept plus one dropped: destroying a request does not end its thread, which still
    // counts as running.
    EXPECT_EQ(platform::RunningWebRequests(), 4u);
    const auto start = std::chrono::steady_clock::now();
    platform::StopWebRequests();
    // The time-outs are 30 s, so finishing within 2 s means the threads were interrupted rather
    // than waited out.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    EXPECT_EQ(platform::RunningWebRequests(), 0u);
    // A stopped request can still be asked for its response, which reads as unanswered.
    for (const auto& r : inFlight) EXPECT_FALSE(r->response().answered);
}
