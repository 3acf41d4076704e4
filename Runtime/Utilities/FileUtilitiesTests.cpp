/*
 * Runs the file utilities against a real temporary directory that the fixture makes the current
 * one, so short relative names resolve inside it. Each test prepares files with helpers or system
 * calls, calls the utilities, and checks both the answer and what is left on disk. Several tests
 * build on their own earlier steps, so the order of the statements matters. The current directory
 * is shared by the whole process, which is why the fixture saves and restores it.
 */
#include "Runtime/Utilities/FileUtilities/FileUtilities.h"

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <string>
#include <sys/file.h>
#include <sys/stat.h>

namespace
{
class FileUtilitiesTest : public testing::Test
{
  protected:
    void SetUp() override { m_PreviousDirectory = SetCurrentDirectory(m_Directory.Path().c_str()).to_std_string(); }
    // Runs before m_Directory is destroyed, so the process has already left the temporary
    // directory when its destructor runs.
    void TearDown() override { SetCurrentDirectory(m_PreviousDirectory.c_str()); }

    // Gives the absolute name, for helpers, system calls and the utilities that take a path as
    // given.
    std::string Path(const std::string& relative) const { return m_Directory / relative; }

    ScopedTemporaryDirectory m_Directory;
    std::string m_PreviousDirectory;
};

TEST_F(FileUtilitiesTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    EXPECT_EQ(PathToAbsolutePath("a/b").to_std_string(), Path("a/b"));
    EXPECT_EQ(PathToAbsolutePath("/abs").to_std_string(), "/abs");
    EXPECT_TRUE(IsAbsoluteFilePath("/abs"));
    EXPECT_FALSE(IsAbsoluteFilePath("rel"));
    EXPECT_EQ(GetCurrentDirectory().to_std_string(), m_Directory.Path());
}

TEST_F(FileUtilitiesTest, ExistenceQueriesTellFilesFromDirectories)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "12345"));
    // Made with mkdir, so the queries are checked without relying on CreateDirectory.
    ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);

    EXPECT_TRUE(FileExists("file"));
    EXPECT_FALSE(FileExists("dir"));
    EXPECT_FALSE(FileExists("missing"));
    EXPECT_TRUE(FileOrDirectoryExists("dir"));
    EXPECT_FALSE(FileOrDirectoryExists(""));
    EXPECT_TRUE(IsDirectoryCreated("dir"));
    EXPECT_FALSE(IsDirectoryCreated("file"));
    EXPECT_EQ(GetFileLength("file"), 5u);
    EXPECT_EQ(GetFileLength("missing"), 0u);
}

TEST_F(FileUtilitiesTest, CreateFileReportsWhetherTheFileIsThere)
{
    EXPECT_TRUE(CreateFile("new"));
    EXPECT_EQ(ReadTestFile(Path("new")), "");
    ASSERT_TRUE(WriteTestFile(Path("kept"), "data"));
    EXPECT_TRUE(CreateFile("kept"));
    // The old contents show that CreateFile returned success without creating or truncating
    // anything.
    EXPECT_EQ(ReadTestFile(Path("kept")), "data");

    ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
    EXPECT_FALSE(CreateFile("dir"));
    // Creation that fails is a failure, not a success.
    EXPECT_FALSE(CreateFile("no/such/parent/file"));
    // Mode 0555 has no write permission, so no file can be added to this directory.
    ASSERT_EQ(mkdir(Path("locked").c_str(), 0555), 0);
    // Root bypasses the permission bits and would be able to create the file, so the check runs
    // only for other users.
    if (geteuid() != 0)
    {
        EXPECT_FALSE(CreateFile("locked/file"));
    }
}

TEST_F(FileUtilitiesTest, CreateDirectoryVariants)
{
    EXPECT_TRUE(CreateDirectory("one"));
    // The second call finds the directory made by the first, which counts as success.
    EXPECT_TRUE(CreateDirectory("one"));
    ASSERT_TRUE(WriteTestFile(Path("file"), ""));
    EXPECT_FALSE(CreateDirectory("file"));

    {
        ConsoleCapture console;
        // The parent a is missing and CreateDirectory makes one level only, so this fails and a is
        // still missing afterwards.
        EXPECT_FALSE(CreateDirectory("a/b"));
        EXPECT_EQ(console.GetText(), "CreateDirectory 'a/b' failed:  (current dir: " + m_Directory.Path() + ")\n");
    }

    // All three levels are made here, since the failed call above left none of them.
    EXPECT_TRUE(CreateDirectoryRecursive("a/b/c"));
    EXPECT_TRUE(IsDirectoryCreated("a/b/c"));
    {
        ConsoleCapture console;
        // The file in the way is a plain failure, reported without the creation message.
        EXPECT_FALSE(CreateDirectoryRecursive("file/x/y"));
        EXPECT_EQ(console.GetText(), "");
    }
    EXPECT_FALSE(CreateDirectoryRecursive(""));

    // Finds a from the recursive creation above, so nothing is created.
    EXPECT_TRUE(CreateDirectoryIfMissing("a", false));
    EXPECT_FALSE(CreateDirectoryIfMissing("file", true));
    {
        ConsoleCapture console;
        // The parent p is missing, so the single step fails, this time without output. The
        // recursive call below succeeds on the same path by making p first.
        EXPECT_FALSE(CreateDirectoryIfMissing("p/q", false));
        EXPECT_EQ(console.GetText(), "");
    }
    EXPECT_TRUE(CreateDirectoryIfMissing("p/q", true));
    EXPECT_TRUE(IsDirectoryCreated(Path("p/q").c_str()));
}

TEST_F(FileUtilitiesTest, DeleteRemovesTreesButNotWhatLinksPointTo)
{
    ASSERT_TRUE(CreateDirectoryRecursive("tree/sub"));
    ASSERT_TRUE(WriteTestFile(Path("tree/sub/f"), "x"));
    ASSERT_TRUE(CreateDirectoryRecursive("outside"));
    ASSERT_TRUE(WriteTestFile(Path("outside/keep"), "keep"));
    // The link sits inside the tree to be deleted and leads out of it; a delete that followed it
    // would remove outside/keep.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/link").c_str()), 0);
    // symlink does not require its target to exist, so this makes a link that points to nothing.
    ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("dangling").c_str()), 0);

    // A directory with contents is refused without the recursive flag, and must still be there for
    // the next call to delete.
    EXPECT_FALSE(DeleteFileOrDirectory("tree", false));
    EXPECT_TRUE(DeleteFileOrDirectory("tree", true));
    EXPECT_FALSE(PathExists(Path("tree")));
    EXPECT_EQ(ReadTestFile(Path("outside/keep")), "keep");

    EXPECT_TRUE(DeleteFileOrDirectory("dangling", false));
    EXPECT_FALSE(PathExists(Path("dangling")));
    // The recursive flag does not turn a missing path into a success.
    EXPECT_FALSE(DeleteFileOrDirectory("missing", true));
}

TEST_F(FileUtilitiesTest, FolderContentsInTheThreeNamings)
{
    ASSERT_TRUE(CreateDirectoryRecursive("list/inner"));
    ASSERT_TRUE(WriteTestFile(Path("list/b"), ""));
    // This file is one level too deep to be listed and must not turn up in any of the sets below.
    ASSERT_TRUE(WriteTestFile(Path("list/inner/deep"), ""));

    std::set<EngineString> relative;
    ASSERT_TRUE(GetFolderContentsAtPath("list", relative, kFolderContentsRelativeToCurrentDirectory));
    // The current directory is the temporary one, so its path and the '/' are cut from the full
    // name and "list/b" remains.
    EXPECT_EQ(relative, (std::set<EngineString>{"list/b", "list/inner"}));

    std::set<EngineString> withoutPrefix;
    const std::string prefix = Path("list");
    ASSERT_TRUE(GetFolderContentsAtPath("list", withoutPrefix, kFolderContentsWithoutPrefix, prefix.c_str()));
    // The prefix is the full path of the listed directory without a trailing '/'; the '/' that
    // follows it is cut too, leaving "b" and not "/b".
    EXPECT_EQ(withoutPrefix, (std::set<EngineString>{"b", "inner"}));

    std::set<EngineString> full;
    ASSERT_TRUE(GetFolderContentsAtPath("list", full, kFolderContentsFullPaths));
    EXPECT_EQ(full, (std::set<EngineString>{Path("list/b").c_str(), Path("list/inner").c_str()}));

    std::set<EngineString> none;
    // The false result tells an unreadable directory from an empty one, since the set is empty in
    // both cases.
    EXPECT_FALSE(GetFolderContentsAtPath("missing", none, kFolderContentsFullPaths));
    EXPECT_TRUE(none.empty());
}

TEST_F(FileUtilitiesTest, ReadFileRangeUsesThePathAsGiven)
{
    ASSERT_TRUE(WriteTestFile(Path("data"), "0123456789"));
    char buffer[8] = {};
    EXPECT_EQ(ReadFileRange(Path("data").c_str(), buffer, 3, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    // The file has 10 bytes, so from position 8 only two are left of the eight requested.
    EXPECT_EQ(ReadFileRange(Path("data").c_str(), buffer, 8, 8), 2u);
    EXPECT_EQ(ReadFileRange(Path("missing").c_str(), buffer, 0, 8), 0u);
}

TEST_F(FileUtilitiesTest, LockQueriesAndAttributes)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "x"));
    EXPECT_FALSE(IsFileLocked(Path("file").c_str()));
    // A flock lock belongs to the open file and not to the process, so this test can hold the lock
    // and query it from the same process.
    const int holder = open(Path("file").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    EXPECT_TRUE(IsFileLocked(Path("file").c_str()));
    // The directory itself has no lock; it answers true because of the locked file below it.
    EXPECT_TRUE(IsFileLocked(m_Directory.Path().c_str()));
    // Closing the only descriptor of this open file releases its lock.
    close(holder);
    EXPECT_FALSE(IsFileLocked(Path("file").c_str()));
    EXPECT_FALSE(IsFileLocked(Path("missing").c_str()));
}

TEST_F(FileUtilitiesTest, PathsTooLongForAnEntryFailInsteadOfBeingCut)
{
    // The first 1039 characters of the long path name a real file, which a cut path would reach.
    const std::string cutPath = MakeDeepFilePath(m_Directory.Path(), kMaxFileSystemPathLength);
    ASSERT_EQ(cutPath.size(), kMaxFileSystemPathLength);
    ASSERT_TRUE(WriteTestFile(cutPath, "victim"));
    // Four characters over the limit: the entry must refuse this path, while cutting it to the
    // limit would give exactly cutPath.
    const std::string longPath = cutPath + "vvvv";

    // A path of exactly the maximum length still works, which shows that the failures below come
    // from the extra characters.
    EXPECT_TRUE(FileExists(cutPath.c_str()));
    EXPECT_FALSE(FileExists(longPath.c_str()));
    EXPECT_FALSE(FileOrDirectoryExists(longPath.c_str()));
    EXPECT_EQ(GetFileLength(longPath.c_str()), 0u);
    EXPECT_FALSE(CreateFile(longPath.c_str()));
    EXPECT_FALSE(DeleteFileOrDirectory(longPath.c_str(), false));
    EXPECT_FALSE(IsFileLocked(longPath.c_str()));
    char buffer[8];
    EXPECT_EQ(ReadFileRange(longPath.c_str(), buffer, 0, sizeof(buffer)), 0u);
    // Unchanged contents show that neither the create nor the delete above reached the file with
    // the shorter name.
    EXPECT_EQ(ReadTestFile(cutPath), "victim");
}

// Needs no fixture, because the result does not depend on the current directory.
TEST(FileUtilities, ApplicationPathComesFromTheLocalFileSystem) { EXPECT_FALSE(GetApplicationPath().empty()); }
} // namespace
