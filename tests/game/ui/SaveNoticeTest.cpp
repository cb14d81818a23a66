// The notice a refused save raises on every screen: shown at once, gone after its time, not
// raised again while the same trouble goes on, and still there on the screens after the boot.
#include "game/common/SaveFailures.h"
#include "game/support/FlowFixture.h"
#include "game/ui/SaveNotice.h"

using namespace engine;

namespace {
class SaveNoticeTest : public FlowTest {
protected:
    SaveNotice& Notice() {
        StartIn("Boot");
        Frames(1);
        SaveNotice* notice = FindObjectOfType<SaveNotice>();
        EXPECT_NE(notice, nullptr);
        EXPECT_NE(notice->panel, nullptr);
        return *notice;
    }
    static int FramesOf(double seconds) { return static_cast<int>(seconds * 60.0) + 2; }
};
}  // namespace

TEST_F(SaveNoticeTest, ShowsForItsTimeThenKeepsQuietWhileTheTroubleGoesOn) {
    SaveNotice& notice = Notice();
    EXPECT_FALSE(notice.panel->activeSelf());
    SaveSignals::failed("a save failed");
    EXPECT_TRUE(notice.panel->activeSelf());
    Frames(FramesOf(notice.shownSeconds) - 10);
    SaveSignals::failed("it failed again");  // a repeat while shown does not keep it up for good
    Frames(10);
    EXPECT_FALSE(notice.panel->activeSelf());
    SaveSignals::failed("and again");
    EXPECT_FALSE(notice.panel->activeSelf()) << "told again at once";
    Frames(FramesOf(30.0));
    SaveSignals::failed("still failing half a minute later");
    EXPECT_TRUE(notice.panel->activeSelf());
}

TEST_F(SaveNoticeTest, TheBootsNoticeStaysOnTheScreensAfterIt) {
    SaveNotice& notice = Notice();
    StartIn("Lobby");
    Frames(2);
    ASSERT_EQ(FindObjectOfType<SaveNotice>(), &notice);
    SaveSignals::failed("a save failed in the lobby");
    EXPECT_TRUE(notice.panel->activeSelf());
}
