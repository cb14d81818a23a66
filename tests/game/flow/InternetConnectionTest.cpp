// The connectivity probe against a server on this machine, and offline play.
#include <chrono>
#include <thread>

#include "game/common/InternetConnection.h"
#include "game/support/GameFixture.h"
#include "platform/support/TestHttpServer.h"

using namespace engine;

namespace {
// Each test points Configuration::probeAddress at one of these pages and asks through the blocking
// call, the polled call or a ConnectivityProbe of its own. The pages differ in status, body and
// headers, so each one singles out one reason for a yes or a no.
class ProbeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        server.Set("/short", {200, "<b>marker!"});
        // 299 and 301 carry the marker too, so only the status can get them refused.
        server.Set("/299", {299, "marker"});
        server.Set("/301", {301, "marker", "Location: /short\r\n"});
        server.Set("/204", {204, ""});
        Configuration::probeMarker = "marker";
        // Must stay well above the 0.1 s that the polling test allows for its five polls, because
        // that test expects the probe to be still running afterwards.
        Configuration::probeTimeout = 0.3f;
    }
    /// Polls as the frame loop does until the probe answers (or gives up).
    bool PollUntilAnswered(int maxFrames = 200) {
        // 200 rounds of at least 5 ms are a second or more of real time, enough for the 0.3 s
        // timeout to run out first.
        for (int i = 0; i < maxFrames; ++i) {
            if (InternetConnection::PollGoogleWebsiteReachable()) return true;
            // A false poll with no probe running means it gave up. The first round is exempt, so
            // one more frame and poll come before that counts.
            if (!InternetConnection::probing() && i > 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frames(1);
        }
        return false;
    }
    TestHttpServer server;
};
}  // namespace

TEST_F(ProbeTest, AShortPageFillsTheEightyCharacterBufferWithZeros) {
    const std::string html = InternetConnection::GetHtmlFromUri(server.Url("/short"));
    ASSERT_EQ(html.size(), 80u);
    EXPECT_EQ(html.substr(0, 10), "<b>marker!");
    EXPECT_EQ(html.substr(10), std::string(70, '\0'));
    Configuration::probeAddress = server.Url("/short");
    EXPECT_TRUE(InternetConnection::IsGoogleWebsiteReachable());
}

TEST_F(ProbeTest, OnlyStatuses200To298WithTheMarkerCount) {
    // The 301 points at /short, which would pass, so its false also shows that the redirect is not
    // followed. The 204 has an accepted status but no marker.
    const std::pair<const char*, bool> cases[] = {{"/short", true}, {"/299", false}, {"/301", false}, {"/204", false}, {"/404", false}, {"/silent", false}};
    for (const auto& [path, reachable] : cases) {
        Configuration::probeAddress = server.Url(path);
        EXPECT_EQ(InternetConnection::IsGoogleWebsiteReachable(), reachable) << path;
    }
    EXPECT_EQ(InternetConnection::GetHtmlFromUri(server.Url("/299")), "");
    EXPECT_EQ(InternetConnection::GetHtmlFromUri(server.Url("/301")), "");
    EXPECT_EQ(InternetConnection::GetHtmlFromUri(server.Url("/silent")), "");
    // An accepted status with an empty body gives 80 zeros, while a refused status or a failed
    // request gives an empty string.
    EXPECT_EQ(InternetConnection::GetHtmlFromUri(server.Url("/204")), std::string(80, '\0'));
    EXPECT_EQ(InternetConnection::GetHtmlFromUri("http://127.0.0.1:1/"), "");
    // The marker must be among the first 80 characters.
    server.Set("/late", {200, std::string(75, ' ') + "marker"});
    // 75 spaces and 6 letters make 81 characters: the buffer ends in "marke" and the final "r" is
    // cut off.
    Configuration::probeAddress = server.Url("/late");
    EXPECT_FALSE(InternetConnection::IsGoogleWebsiteReachable());
}

TEST_F(ProbeTest, ThePolledProbeNeverWaitsOnTheNetwork) {
    Configuration::probeAddress = server.Url("/silent");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(InternetConnection::PollGoogleWebsiteReachable());
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1);
    EXPECT_TRUE(InternetConnection::probing());
    EXPECT_FALSE(PollUntilAnswered());

    // A failed answer waits a moment before the next probe; then a good page answers.
    Configuration::probeAddress = server.Url("/short");
    // The new address does not shorten the pause: this poll answers false and starts no probe.
    EXPECT_FALSE(InternetConnection::PollGoogleWebsiteReachable());
    EXPECT_FALSE(InternetConnection::probing());
    Frames(61);  // a second of frames
    EXPECT_TRUE(PollUntilAnswered());
}

TEST_F(ProbeTest, AOneOffProbeRunsWhileFramesGoOn) {
    for (const auto& [path, reachable] : {std::pair{"/short", true}, std::pair{"/301", false}}) {
        Configuration::probeAddress = server.Url(path);
        ConnectivityProbe probe;
        int frames = 0;
        while (!probe.done() && frames < 400) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Frames(1);
            ++frames;
        }
        // An unfinished probe must fail here, or its result could pass for a real "not reachable".
        ASSERT_TRUE(probe.done()) << path;
        EXPECT_EQ(probe.reachable(), reachable) << path;
    }
}

TEST_F(ProbeTest, OfflinePlayAnswersTheStartUpCheckOnly) {
    Configuration::probeAddress = server.Url("/silent");
    // The same silent address gives false before StartOffline, so the true further down comes from
    // offline play and not from the network.
    EXPECT_FALSE(InternetConnection::ReachableForFlow());
    const int before = server.requests();
    InternetConnection::StartOffline();
    EXPECT_TRUE(InternetConnection::offline());
    EXPECT_TRUE(InternetConnection::ReachableForFlow());
    EXPECT_FALSE(InternetConnection::probing());
    // An ad offer still asks the network, and still gets no answer.
    Configuration::probeAddress = server.Url("/299");
    EXPECT_FALSE(InternetConnection::IsGoogleWebsiteReachable());
    // /299 is refused by its status, so the false alone would not show that the network was asked;
    // the higher request count does.
    EXPECT_GT(server.requests(), before);
}
