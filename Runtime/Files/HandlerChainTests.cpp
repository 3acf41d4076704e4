/*
 * Checks the asking order and the fallbacks of a two-member chain, using fakes that keep their
 * files in maps and record their calls. An entry is attached to the chain and then used directly
 * or through a FileAccessor, and differing contents show which member answered.
 */
#include "Runtime/Files/HandlerChain.h"

#include "Runtime/Files/FakeFileSystemHandler.h"
#include "Runtime/Files/FileAccessor.h"

#include <gtest/gtest.h>

namespace
{
// Mirrors the player-archive chain: [disk, archive], asked archive first. The fakes do not
// claim paths, so entries are attached to the chain by hand.
class HandlerChainTest : public testing::Test
{
  protected:
    HandlerChainTest()
    {
        // The order matters: the archive is added last and is therefore asked first.
        m_Chain.Add(&m_Disk);
        m_Chain.Add(&m_Archive);
    }

    // The constructor routes the path through the process-wide file system, so the attachment has
    // to follow it. Returning by value keeps it, because copies share the handlers.
    FileSystemEntry EntryOnChain(const char* path)
    {
        FileSystemEntry entry(path);
        m_Chain.AttachEntry(entry);
        return entry;
    }

    FakeFileSystemHandler m_Disk{"Disk", ""};
    FakeFileSystemHandler m_Archive{"Archive", ""};
    // Declared after the fakes so that it is destroyed before them, as the members must outlive
    // the chain.
    HandlerChain m_Chain;
};

TEST_F(HandlerChainTest, QueriesAreAnsweredByTheLastAddedMemberThatHasTheEntry)
{
    m_Disk.files["/data/both"] = "disk bytes";
    m_Archive.files["/data/both"] = "arc";
    m_Disk.files["/data/disk-only"] = "on disk";

    FileSystemEntry both = EntryOnChain("/data/both");
    EXPECT_EQ(both.Handler(), &m_Chain);
    // The archive's "arc" has 3 bytes and the disk's text 10, so 3 shows the archive answered.
    EXPECT_EQ(m_Chain.GetSize(both), 3u);
    FileSystemEntry diskOnly = EntryOnChain("/data/disk-only");
    EXPECT_EQ(m_Chain.GetSize(diskOnly), 7u);
    FileSystemEntry missing = EntryOnChain("/data/missing");
    EXPECT_EQ(m_Chain.GetSize(missing), 0u);
    EXPECT_FALSE(m_Chain.IsDir(missing));
    EXPECT_STREQ(m_Chain.GetName(), "Chain");
}

TEST_F(HandlerChainTest, OpenLeavesTheEntryWithTheMemberThatOpenedIt)
{
    m_Disk.files["/data/file"] = "from disk";
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(EntryOnChain("/data/file"), kFilePermissionRead));
    EXPECT_EQ(accessor.Entry().AccessorHandler(), &m_Disk);
    // The archive was asked first and refused, and only then did the disk open the file.
    EXPECT_EQ(m_Archive.calls.front(), "Archive.Open");

    char buffer[16];
    uint64_t got = 0;
    // Offset 5 of the 9 bytes leaves 4, so a 16-byte request succeeds with a short count.
    EXPECT_TRUE(accessor.ReadAt(5, sizeof(buffer), buffer, got));
    EXPECT_EQ(std::string(buffer, got), "disk");

    FileAccessor nowhere;
    EXPECT_FALSE(nowhere.Open(EntryOnChain("/data/none"), kFilePermissionRead));
    // No member took the entry over, so the read and close below reach the chain's own methods.
    EXPECT_EQ(nowhere.Entry().AccessorHandler(), &m_Chain);
    EXPECT_FALSE(nowhere.Read(sizeof(buffer), buffer, got));
    EXPECT_TRUE(nowhere.Close());
}

TEST_F(HandlerChainTest, PathOperationsStopAtTheFirstSuccess)
{
    FileSystemEntry entry = EntryOnChain("/data/new");
    EXPECT_TRUE(m_Chain.CreateAsFile(entry));
    EXPECT_EQ(m_Archive.files.count("/data/new"), 1u);
    EXPECT_EQ(m_Disk.files.count("/data/new"), 0u);
    EXPECT_TRUE(m_Chain.Exists(entry));
    EXPECT_TRUE(m_Chain.Delete(entry, false));
    // The archive's file is gone and the disk never had one, so both members refuse.
    EXPECT_FALSE(m_Chain.Delete(entry, false));
    EXPECT_FALSE(m_Chain.DeleteRecursive(entry));
}

TEST_F(HandlerChainTest, EnumerateCollectsFromEveryMember)
{
    m_Disk.files["/d/a"] = "";
    m_Archive.files["/d/b"] = "";
    FileEntryInfoList list;
    EXPECT_TRUE(m_Chain.Enumerate("/d", list, false, nullptr, kEnumerateAll));
    ASSERT_EQ(list.size(), 2u);
    // The archive is listed first, so its record precedes the disk's despite the names.
    EXPECT_STREQ(list[0].path, "/d/b");
    EXPECT_STREQ(list[1].path, "/d/a");
    EXPECT_FALSE(m_Chain.Enumerate("/none", list, false, nullptr, kEnumerateAll));
}

TEST_F(HandlerChainTest, RefusedOperationsSayNotSupported)
{
    FileSystemEntry entry = EntryOnChain("/x");
    EXPECT_FALSE(m_Chain.IsReadOnly(entry));
    EXPECT_EQ(entry.Error(), kFileErrorNotSupported);
    // Cleared so that the next check proves SetReadOnly sets the error itself.
    entry.SetError(kFileErrorNone);
    EXPECT_FALSE(m_Chain.SetReadOnly(entry, true));
    EXPECT_EQ(entry.Error(), kFileErrorNotSupported);
    EXPECT_FALSE(m_Chain.Touch(entry));
    EXPECT_FALSE(m_Chain.HandlesRelativePaths());
    EXPECT_EQ(m_Chain.ToAbsolute("rel"), "rel");
    EXPECT_EQ(m_Chain.GetLastPathComponent("/a/b"), nullptr);
}
} // namespace
