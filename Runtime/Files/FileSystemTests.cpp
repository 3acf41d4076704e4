/*
 * Exercises the process-wide file system by mounting fakes on it and checking where paths are
 * routed, how long and relative paths are treated, and how the object is created and destroyed.
 * The tests share that one object, so a mounted fake has to be unmounted before it is destroyed,
 * and a changed current directory has to be put back. Most checks go through FileSystemEntry,
 * whose constructor does the routing, so mounts must be in place before an entry is built.
 */
#include "Runtime/Files/FileSystem.h"

#include "Runtime/Files/FakeFileSystemHandler.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/LocalFileSystemHandler.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// Mounts fakes on the process-wide file system and unmounts them whatever the test does.
class FileSystemTest : public testing::Test
{
  protected:
    // Runs after a failed ASSERT as well, and before the fakes are destroyed. Unmounting a handler
    // that is not mounted just answers false, so a test need not mount both.
    void TearDown() override
    {
        GetFileSystem().Unmount(&m_Mem);
        GetFileSystem().Unmount(&m_Catalog);
    }

    FakeFileSystemHandler m_Mem{"Mem", "mem:/"};
    FakeFileSystemHandler m_Catalog{"Catalog", "catalog:"};
};

TEST_F(FileSystemTest, MountingTwiceOrUnmountingAStrangerAnswersFalse)
{
    FileSystem& fileSystem = GetFileSystem();
    EXPECT_TRUE(fileSystem.Mount(&m_Mem));
    EXPECT_FALSE(fileSystem.Mount(&m_Mem));
    EXPECT_FALSE(fileSystem.Mount(nullptr));
    EXPECT_FALSE(fileSystem.Unmount(&m_Catalog));
    EXPECT_TRUE(fileSystem.Unmount(&m_Mem));
    // One unmount is enough, which shows that the refused second mount left no second registration
    // behind.
    EXPECT_FALSE(fileSystem.Unmount(&m_Mem));
}

TEST_F(FileSystemTest, PathsGoToTheLastMountedHandlerThatClaimsThem)
{
    FileSystem& fileSystem = GetFileSystem();
    ASSERT_TRUE(fileSystem.Mount(&m_Mem));
    // This prefix lies inside the one m_Mem claims, so both claim "mem:/wide/a" and the mount
    // order decides.
    FakeFileSystemHandler wide("Wide", "mem:/wide");
    ASSERT_TRUE(fileSystem.Mount(&wide));

    EXPECT_EQ(FileSystemEntry("mem:/a").Handler(), &m_Mem);
    EXPECT_EQ(FileSystemEntry("mem:/wide/a").Handler(), &wide);
    FileSystemEntry local("/tmp/x");
    EXPECT_EQ(local.Handler(), &fileSystem.GetLocalFileSystem());
    EXPECT_EQ(local.AccessorHandler(), &fileSystem.GetLocalFileSystem());
    EXPECT_STREQ(local.Handler()->GetName(), "Local");

    // The fake is a local that TearDown does not know, so it has to be unmounted here, before it
    // goes out of scope.
    fileSystem.Unmount(&wide);
    EXPECT_EQ(FileSystemEntry("mem:/wide/a").Handler(), &m_Mem);
}

TEST_F(FileSystemTest, AbsolutePathsOfMountedHandlersAreReturnedByteForByte)
{
    FileSystem& fileSystem = GetFileSystem();
    ASSERT_TRUE(fileSystem.Mount(&m_Mem));
    // The ".." stays: the path is already absolute for its handler, so it is not folded to
    // "mem:/y".
    EXPECT_EQ(fileSystem.ToAbsolute("mem:/x/../y"), "mem:/x/../y");
    EXPECT_TRUE(fileSystem.IsAbsolute("mem:/x"));
    EXPECT_TRUE(fileSystem.IsAbsolute("/x"));
    EXPECT_FALSE(fileSystem.IsAbsolute("x"));

    // The current directory is shared by the whole process, so the old value is kept and restored
    // at the end.
    const EngineString previous = FileSystem::SetCurrentDirectory("/work/dir");
    EXPECT_EQ(fileSystem.ToAbsolute("rel/file"), "/work/dir/rel/file");
    // A mounted handler that handles relative paths answers before the local file system.
    m_Catalog.handlesRelativePaths = true;
    ASSERT_TRUE(fileSystem.Mount(&m_Catalog));
    // The fake puts its prefix before the path, so a "catalog:" result shows that "/work/dir" was
    // not used.
    EXPECT_EQ(fileSystem.ToAbsolute("rel/file"), "catalog:rel/file");
    FileSystem::SetCurrentDirectory(previous.c_str());
}

TEST_F(FileSystemTest, EntriesUseForwardSlashesAndCopiesShareTheHandler)
{
    ASSERT_TRUE(GetFileSystem().Mount(&m_Mem));
    m_Mem.files["mem:/dir/file"] = "abc";
    FileSystemEntry entry("mem:\\dir\\file");
    EXPECT_STREQ(entry.Path(), "mem:/dir/file");
    EXPECT_EQ(entry.Handler(), &m_Mem);
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(entry.Size(), 3u);

    // The error and the handler data are set so the copy can be seen not to take them. The entry's
    // own address serves merely as a non-null marker.
    entry.SetError(kFileErrorUnknown);
    entry.SetHandlerData(&entry);
    FileSystemEntry copy(entry);
    EXPECT_STREQ(copy.Path(), "mem:/dir/file");
    EXPECT_EQ(copy.Handler(), &m_Mem);
    EXPECT_EQ(copy.HandlerData(), nullptr);
    EXPECT_EQ(copy.Error(), kFileErrorNone);

    FileSystemEntry assigned;
    assigned = entry;
    EXPECT_EQ(assigned.Handler(), &m_Mem);
    FileSystemEntry& self = assigned; // through a reference: the self-assignment is the point
    // An assignment that cleared the target before reading the source would lose the path here.
    assigned = self;
    EXPECT_STREQ(assigned.Path(), "mem:/dir/file");
    // No handler made the marker, so it is removed before the entry is destroyed.
    entry.SetHandlerData(nullptr);
}

TEST_F(FileSystemTest, APathLongerThanAnEntryHoldsIsRefusedNotCut)
{
    ASSERT_TRUE(GetFileSystem().Mount(&m_Mem));
    // The prefix has 5 characters, so 1034 letters bring the path to exactly 1039, the longest an
    // entry holds.
    const std::string cut = "mem:/" + std::string(kMaxFileSystemPathLength - 5, 'x');
    ASSERT_EQ(cut.size(), kMaxFileSystemPathLength);
    // This file is the bait: if the 1040-character path below were cut to 1039, Exists would find
    // it and Delete would remove it.
    m_Mem.files[cut] = "victim";

    FileSystemEntry fits(cut.c_str());
    EXPECT_TRUE(fits.Exists());

    const std::string tooLong = cut + "y";
    FileSystemEntry entry(tooLong.c_str());
    EXPECT_STREQ(entry.Path(), "");
    EXPECT_EQ(entry.Handler(), nullptr);
    EXPECT_EQ(entry.Error(), kFileErrorPathTooLong);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_EQ(entry.Size(), 0u);
    EXPECT_FALSE(entry.Set(tooLong.c_str()));
    EXPECT_TRUE(m_Mem.files.count(cut) == 1);

    FileAccessor accessor;
    EXPECT_FALSE(accessor.OpenPath(tooLong.c_str(), kFilePermissionRead));
    EXPECT_EQ(accessor.Entry().Error(), kFileErrorPathTooLong);
    // Starting at 1 makes the later check for 0 prove that the failed read wrote the count.
    uint64_t got = 1;
    char buffer[4];
    EXPECT_FALSE(accessor.Read(sizeof(buffer), buffer, got));
    EXPECT_EQ(got, 0u);
}

TEST_F(FileSystemTest, CurrentDirectorySetGetAndRefusalOfLongPaths)
{
    // The call returns the directory it replaces, so the first one also saves the value to
    // restore.
    const EngineString original = FileSystem::SetCurrentDirectory("/first");
    EXPECT_EQ(FileSystem::SetCurrentDirectory("/second"), "/first");
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), "/second");

    // With 1040 characters there is no room for the terminator, so this is the shortest path that
    // must be refused.
    const std::string tooLong(kFileSystemPathCapacity, 'z');
    {
        LogCapture log;
        // A refused call still returns the current directory, which here is also the one that
        // stays in force.
        EXPECT_EQ(FileSystem::SetCurrentDirectory(tooLong.c_str()), "/second");
        EXPECT_EQ(log.CountMessage("SetCurrentDirectory: the path is longer than 1039 characters and was not set"), 1u);
    }
    EXPECT_EQ(FileSystem::GetCurrentDirectory(), "/second");

    // The other side of the limit: 1039 characters are accepted and come back whole.
    const std::string longest(kMaxFileSystemPathLength, 'z');
    FileSystem::SetCurrentDirectory(longest.c_str());
    EXPECT_EQ(FileSystem::GetCurrentDirectory().to_std_string(), longest);
    FileSystem::SetCurrentDirectory(original.c_str());
}

TEST_F(FileSystemTest, EnumerateAsksTheOwningHandler)
{
    ASSERT_TRUE(GetFileSystem().Mount(&m_Mem));
    m_Mem.directories.insert("mem:/d");
    m_Mem.files["mem:/d/a"] = "";
    m_Mem.files["mem:/d/b"] = "";
    FileSystemEntry entry("mem:/d");
    FileEntryInfoList list;
    // The entry was routed to the fake when it was built, so its handler does the listing and the
    // records carry full paths.
    EXPECT_TRUE(GetFileSystem().Enumerate(entry, list, false, kEnumerateAll));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].path, "mem:/d/a");
    EXPECT_STREQ(list[1].path, "mem:/d/b");
}

TEST_F(FileSystemTest, RoutingFromManyThreadsWhileMountsChange)
{
    // Readers route paths while another thread mounts and unmounts: every answer is one of the
    // two owners (the fake, or the memory file system under it) and nothing is torn.
    FileSystem& fileSystem = GetFileSystem();
    std::vector<std::thread> readers;
    // Threads only count mismatches, and the single check runs after they have all finished.
    std::atomic<int> wrongOwners{0};
    for (int t = 0; t < 4; ++t)
    {
        readers.emplace_back(
            [&]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    FileSystemEntry entry("mem:/x");
                    // Routing happened in the constructor, so either owner is right, depending on
                    // whether the fake was mounted at that moment. The pointers are compared and
                    // no handler is called.
                    if (entry.Handler() != &m_Mem && entry.Handler() != &fileSystem.GetMemoryFileSystem())
                        ++wrongOwners;
                }
            });
    }
    for (int i = 0; i < 500; ++i)
    {
        fileSystem.Mount(&m_Mem);
        fileSystem.Unmount(&m_Mem);
    }
    // The threads use locals by reference, so they must be joined before the test returns.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrongOwners.load(), 0);
}

TEST(FileSystemLifetime, CreateIsIdempotentAndEntriesWithoutAFileSystemHaveNoHandler)
{
    // This query does not create anything, as the null after the destroy below shows, so the test
    // needs a file system that already exists.
    FileSystem* created = GetFileSystemIfCreated();
    ASSERT_NE(created, nullptr);
    // The pointer must stay the same, since a replaced object would lose its mounts.
    CreateFileSystem();
    EXPECT_EQ(GetFileSystemIfCreated(), created);

    DestroyFileSystem();
    EXPECT_EQ(GetFileSystemIfCreated(), nullptr);
    DestroyFileSystem();
    // The path is stored even though nothing can route it, so the entry is usable but its
    // operations answer false.
    FileSystemEntry orphan("/tmp");
    EXPECT_STREQ(orphan.Path(), "/tmp");
    EXPECT_EQ(orphan.Handler(), nullptr);
    EXPECT_FALSE(orphan.Exists());
    EXPECT_FALSE(orphan.IsDirectoryCreated());
    EXPECT_FALSE(orphan.CreateAsFile());
    EXPECT_FALSE(orphan.Lock(kFileLockExclusive));
    FileAccessor accessor;
    EXPECT_FALSE(accessor.Open(orphan, kFilePermissionRead));

    // Puts a file system back for tests that run later in the same process.
    CreateFileSystem();
    ASSERT_NE(GetFileSystemIfCreated(), nullptr);
    EXPECT_NE(FileSystemEntry("/tmp").Handler(), nullptr);
}
} // namespace
