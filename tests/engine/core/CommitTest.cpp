// Several files written as one commit: all of them or none reach the disk, a kill after the
// journal is finished at the next start, one before it leaves the old files, and a commit the
// disk refuses waits in memory and goes out with the next write.
#include "support/EngineFixture.h"

#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {
class CommitTest : public EngineTest {
protected:
    std::string A() { return DataPath("PlayerDatas/a.json"); }
    std::string B() { return DataPath("b.json"); }
};
}  // namespace

TEST_F(CommitTest, TheFilesOfOneCommitLandTogetherAndReadsSeeThemBefore) {
    Files::WriteAllTextAtomic(A(), "a1");
    Files::WriteAllTextAtomic(B(), "b1");
    {
        Batch batch;
        Files::WriteAllTextAtomic(A(), "a2");
        Files::WriteAllTextAtomic(B(), "b2");
        Files::WriteAllTextAtomic(A(), "a3");  // the last text of a file is the one written
        EXPECT_EQ(ReadData("PlayerDatas/a.json"), "a1") << "nothing on disk before the commit";
        EXPECT_EQ(*Files::ReadAllText(A()), "a3") << "the game reads what it wrote";
        batch.Commit();
        EXPECT_EQ(ReadData("PlayerDatas/a.json"), "a3");
        EXPECT_EQ(ReadData("b.json"), "b2");
        // The batch ended with its commit: a write after it, still in its scope, is a plain one.
        Files::WriteAllTextAtomic(DataPath("c.json"), "c1");
        EXPECT_EQ(ReadData("c.json"), "c1");
        EXPECT_FALSE(Files::HasWaiting());
    }
    EXPECT_FALSE(Files::HasWaiting());
    EXPECT_FALSE(fs::exists(Files::JournalPath()));
    EXPECT_FALSE(fs::exists(A() + ".commit"));
}

TEST_F(CommitTest, AKillIsRolledForwardOnceTheJournalStandsAndDroppedBefore) {
    struct Case {
        const char* what;
        bool journal;   // the journal stood when the kill came
        bool aRenamed;  // a's new file had already replaced the old
        const char* a;  // a after the next start
        const char* b;
    };
    const Case cases[] = {
        {"before the journal", false, false, "old a", "old b"},
        {"after the journal", true, false, "new a", "new b"},
        {"between the renames", true, true, "new a", "new b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files::WriteAllTextAtomic(A(), c.aRenamed ? "new a" : "old a");
        Files::WriteAllTextAtomic(B(), "old b");
        if (!c.aRenamed) Files::WriteAllTextAtomic(A() + ".commit", "new a");
        Files::WriteAllTextAtomic(B() + ".commit", "new b");
        if (c.journal) Files::WriteAllTextAtomic(Files::JournalPath(), A() + "\n" + B() + "\n");
        Files::RollForward();
        EXPECT_EQ(ReadData("PlayerDatas/a.json"), c.a);
        EXPECT_EQ(ReadData("b.json"), c.b);
        EXPECT_FALSE(fs::exists(A() + ".commit"));
        EXPECT_FALSE(fs::exists(B() + ".commit"));
        EXPECT_FALSE(fs::exists(Files::JournalPath()));
    }
}

TEST_F(CommitTest, ACommitTheDiskRefusesWaitsAndGoesOutWholeLater) {
    Files::WriteAllTextAtomic(A(), "a1");
    Files::WriteAllTextAtomic(B(), "b1");
    fs::create_directories(B() + ".commit");  // stands where b's new file would go, as a full disk
    {
        Batch batch;
        Files::WriteAllTextAtomic(A(), "a2");
        Files::WriteAllTextAtomic(B(), "b2");
        EXPECT_THROW(batch.Commit(), FileError);
    }
    EXPECT_EQ(ReadData("PlayerDatas/a.json"), "a1") << "none of a failed commit reaches the disk";
    EXPECT_EQ(ReadData("b.json"), "b1");
    EXPECT_TRUE(Files::HasWaiting());
    EXPECT_FALSE(Files::RetryWaiting());
    // A later write of one file still goes out with the rest, never alone.
    const std::string c = DataPath("c.json");
    EXPECT_THROW(Files::WriteAllTextAtomic(c, "c1"), FileError);
    EXPECT_FALSE(fs::exists(c));
    EXPECT_EQ(*Files::ReadAllText(A()), "a2");
    fs::remove_all(B() + ".commit");
    EXPECT_TRUE(Files::RetryWaiting());
    EXPECT_FALSE(Files::HasWaiting());
    EXPECT_EQ(ReadData("PlayerDatas/a.json"), "a2");
    EXPECT_EQ(ReadData("b.json"), "b2");
    EXPECT_EQ(ReadData("c.json"), "c1");
}

// A start that cannot finish a commit (its rename refused) must not play on from the old files:
// the new ones are read back and wait in memory, later saves join them, and the whole commit goes
// out once the disk takes it, so no later start puts the stale commit over newer saves.
TEST_F(CommitTest, ACommitTheStartCannotFinishWaitsInMemoryAndGoesOutWhole) {
    Files::WriteAllTextAtomic(B(), "old b");
    fs::create_directories(A() + "/in-the-way");  // a folder that is not empty takes no rename
    Files::WriteAllTextAtomic(A() + ".commit", "new a");
    Files::WriteAllTextAtomic(B() + ".commit", "new b");
    Files::WriteAllTextAtomic(Files::JournalPath(), A() + "\n" + B() + "\n");
    Files::RollForward();
    EXPECT_EQ(ReadData("b.json"), "old b") << "nothing of the commit is renamed alone";
    EXPECT_TRUE(fs::exists(Files::JournalPath()));
    EXPECT_EQ(*Files::ReadAllText(A()), "new a") << "the game reads the commit, not the old files";
    EXPECT_EQ(*Files::ReadAllText(B()), "new b");
    EXPECT_TRUE(Files::HasWaiting());
    // A save after the start goes out with the commit, and is refused with it.
    EXPECT_THROW(Files::WriteAllTextAtomic(B(), "newer b"), FileError);
    EXPECT_EQ(ReadData("b.json"), "old b");
    fs::remove_all(A());
    EXPECT_TRUE(Files::RetryWaiting());
    EXPECT_EQ(ReadData("PlayerDatas/a.json"), "new a");
    EXPECT_EQ(ReadData("b.json"), "newer b");
    EXPECT_FALSE(fs::exists(Files::JournalPath()));
    EXPECT_FALSE(fs::exists(A() + ".commit"));
    EXPECT_FALSE(fs::exists(B() + ".commit"));
}
