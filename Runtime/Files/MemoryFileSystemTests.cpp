/*
 * Exercises the in-memory file system mostly from the outside, through FileSystemEntry,
 * FileAccessor and the GetFileSystem() facade, so the routing of "mem:/" paths is tested along
 * with the storage. A typical test stores short texts with WriteFile, performs one operation, then
 * compares the outcome through ReadFile and List. The nodes live in one file system shared by the
 * whole process. Tests stay independent because Path puts the running test's name into the paths
 * it builds, and TearDown deletes that folder with its contents.
 */
#include "Runtime/Files/MemoryFileSystem.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Every test works under its own folder of the process-wide memory file system and removes it.
class MemoryFileSystemTest : public testing::Test
{
  protected:
    // Path("") ends in '/', which the key drops, so this creates the folder node itself.
    void SetUp() override { FileSystemEntry(Path("").c_str()).CreateAsDir(); }
    void TearDown() override { FileSystemEntry(Path("").c_str()).Delete(true); }

    // Works only while a test is running, since current_test_info() is null otherwise. In the test
    // CreateDirectoriesAndFiles, Path("a/x") gives "mem:/CreateDirectoriesAndFiles/a/x".
    std::string Path(const std::string& relative) const
    {
        return "mem:/" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + relative;
    }
    // True only when the open, a complete write and the close all succeed. The default permission
    // truncates, so a second call replaces the old text; pass another permission to keep it.
    static bool WriteFile(const std::string& path, const std::string& text,
                          FilePermission permission = kFilePermissionWrite)
    {
        FileAccessor file;
        uint64_t written = 0;
        return file.OpenPath(path.c_str(), permission) && file.Write(text.size(), text.data(), written) &&
               written == text.size() && file.Close();
    }
    static std::string ReadFile(const std::string& path) { return ReadThroughFacade(path); }
    // Keeps the order Enumerate reports and marks directories with a trailing '/'. A failed
    // enumeration gives the single item "<failed>", so it can't be mistaken for an empty
    // directory.
    std::vector<std::string> List(const std::string& path, bool recursive, uint32_t flags = 0) const
    {
        FileEntryInfoList list(kMemFile);
        FileSystemEntry entry(path.c_str());
        if (!GetFileSystem().Enumerate(entry, list, recursive, flags))
            return {"<failed>"};
        std::vector<std::string> names;
        for (size_t i = 0; i < list.size(); ++i)
            names.push_back(std::string(list[i].path) + (list[i].isDirectory ? "/" : ""));
        return names;
    }
};

// The recursive listing holds only the file: "Dir" was never created as a directory, so it has no
// node to report.
TEST_F(MemoryFileSystemTest, PathsContainingTheRootAreRoutedHereAndKeysIgnoreLetterCase)
{
    FileSystemEntry entry(Path("Dir/File.TXT").c_str());
    // Nothing has been written yet, so the handler is chosen from the path alone.
    ASSERT_STREQ(entry.Handler()->GetName(), "Memory");
    ASSERT_TRUE(WriteFile(Path("Dir/File.TXT"), "hello"));
    EXPECT_EQ(ReadFile(Path("dir/file.txt")), "hello");
    // The root in the middle of a path: the part after it names the node.
    EXPECT_EQ(ReadFile("some/prefix/" + Path("DIR/FILE.txt")), "hello");
    // Listing keeps the letter case of the creation.
    EXPECT_EQ(List(Path(""), true), std::vector<std::string>{Path("Dir/File.TXT")});
    EXPECT_EQ(FileSystemEntry(Path("dir/file.txt").c_str()).Size(), 5u);
}

TEST_F(MemoryFileSystemTest, CreateDirectoriesAndFiles)
{
    FileSystemEntry dir(Path("a").c_str());
    EXPECT_TRUE(dir.CreateAsDir());
    EXPECT_FALSE(dir.CreateAsDir());
    // The error tells an existing directory apart from other reasons for a refused creation.
    EXPECT_EQ(dir.Error(), kFileErrorAlreadyExists);
    EXPECT_TRUE(dir.IsDirectoryCreated());
    // "a/deep" has no node, and creating a file below it must still succeed.
    FileSystemEntry file(Path("a/deep/file").c_str());
    EXPECT_TRUE(file.CreateAsFile());
    EXPECT_FALSE(file.CreateAsFile());
    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsDir());
    EXPECT_EQ(file.Size(), 0u);
    EngineString parent;
    // The parent path is filled in even when the answer is false. The answer tells whether that
    // parent exists as a directory: "a/deep" was never created, while "a" was.
    EXPECT_FALSE(file.Handler()->GetParentPath(file.Path(), parent));
    EXPECT_EQ(parent, Path("a/deep").c_str());
    EXPECT_TRUE(file.Handler()->GetParentPath(Path("a/x").c_str(), parent));
    EXPECT_STREQ(file.Handler()->GetLastPathComponent(file.Path()), "file");
    // The first argument holds the bits to clear and the second the bits to set: (0, 4) turns
    // attribute 4 on, (4, 0) turns it off again.
    EXPECT_TRUE(file.SetAttributes(0, 4));
    EXPECT_TRUE(file.Handler()->HasAttribute4(file));
    EXPECT_TRUE(file.SetAttributes(4, 0));
    EXPECT_FALSE(file.Handler()->HasAttribute4(file));
    // This false does not mean the file is writable; the error shows that the query is unsupported
    // here.
    EXPECT_FALSE(file.Handler()->IsReadOnly(file));
    EXPECT_EQ(file.Error(), kFileErrorNotSupported);
}

// In ASCII '-' sorts before '/' and 'c' after it, so the key of "dir-b/file" falls between "dir"
// and "dir/inner/file", and "dirc" follows them. A delete that matched the bare prefix "dir" would
// take both siblings, and one that stopped at the first key not below "dir" would miss the inner
// file.
TEST_F(MemoryFileSystemTest, RecursiveDeleteSparesSiblingsThatExtendTheName)
{
    ASSERT_TRUE(WriteFile(Path("dir/inner/file"), "1"));
    ASSERT_TRUE(WriteFile(Path("dir-b/file"), "2"));
    ASSERT_TRUE(WriteFile(Path("dirc"), "3"));
    FileSystemEntry(Path("dir").c_str()).CreateAsDir();
    FileSystemEntry dir(Path("dir").c_str());
    EXPECT_FALSE(dir.Delete(false));
    EXPECT_TRUE(FileSystemEntry(Path("dir/inner/file").c_str()).Exists());
    EXPECT_TRUE(dir.Delete(true));
    EXPECT_EQ(List(Path(""), true), (std::vector<std::string>{Path("dir-b/file"), Path("dirc")}));
    // The root is refused even recursively; deleting it would empty the file system for the whole
    // process.
    EXPECT_FALSE(FileSystemEntry("mem:/").Delete(true));
}

// A copy shares its bytes with the source, so whichever side is opened for writing must get its
// own bytes first. The loop writes through the copy in the first round and through the source in
// the second.
TEST_F(MemoryFileSystemTest, WritingThroughEitherSideOfACopyLeavesTheOtherUnchanged)
{
    for (const bool throughSource : {false, true})
    {
        ASSERT_TRUE(WriteFile(Path("source"), "original"));
        FileSystemEntry from(Path("source").c_str());
        FileSystemEntry to(Path("copy").c_str());
        // In the second round "copy" still exists with the text "changed", so this also checks
        // that copying replaces an existing file.
        ASSERT_TRUE(from.Handler()->Copy(from, to));
        ASSERT_TRUE(WriteFile(throughSource ? Path("source") : Path("copy"), "changed"));
        EXPECT_EQ(ReadFile(Path("source")), throughSource ? "changed" : "original") << throughSource;
        EXPECT_EQ(ReadFile(Path("copy")), throughSource ? "original" : "changed") << throughSource;
    }
    FileSystemEntry dir(Path("dir").c_str());
    dir.CreateAsDir();
    FileSystemEntry target(Path("x").c_str());
    EXPECT_FALSE(dir.Handler()->Copy(dir, target));
}

// "fromage" begins with "from" but is not below it, so it must stay behind. "from/sub" has no node
// of its own, which is why no "moved/sub/" is listed, and "Two" keeps its capital under the new
// prefix.
TEST_F(MemoryFileSystemTest, MoveCarriesFilesAndWholeDirectories)
{
    ASSERT_TRUE(WriteFile(Path("from/one"), "1"));
    ASSERT_TRUE(WriteFile(Path("from/sub/Two"), "22"));
    ASSERT_TRUE(WriteFile(Path("fromage"), "cheese"));
    FileSystemEntry(Path("from").c_str()).CreateAsDir();
    FileSystemEntry from(Path("from").c_str());
    FileSystemEntry to(Path("moved").c_str());
    ASSERT_TRUE(from.Handler()->Move(from, to));
    EXPECT_EQ(List(Path(""), true),
              (std::vector<std::string>{Path("fromage"), Path("moved/"), Path("moved/one"), Path("moved/sub/Two")}));
    EXPECT_EQ(ReadFile(Path("moved/sub/two")), "22");

    // A file replaces a file; never a directory, never into its own subtree, never from nothing.
    FileSystemEntry file(Path("fromage").c_str());
    FileSystemEntry over(Path("moved/one").c_str());
    // The target already holds "1"; the move replaces it with "cheese".
    EXPECT_TRUE(file.Handler()->Move(file, over));
    EXPECT_EQ(ReadFile(Path("moved/one")), "cheese");
    FileSystemEntry moved(Path("moved").c_str());
    FileSystemEntry inside(Path("moved/sub/deeper").c_str());
    // "moved/sub/deeper" lies below "moved", so the directory would end up inside itself.
    EXPECT_FALSE(moved.Handler()->Move(moved, inside));
    EXPECT_FALSE(over.Handler()->Move(over, moved));
    FileSystemEntry missing(Path("missing").c_str());
    EXPECT_FALSE(missing.Handler()->Move(missing, inside));
}

TEST_F(MemoryFileSystemTest, AFileOpenForWritingRefusesOtherOpensAndMoves)
{
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath(Path("busy").c_str(), kFilePermissionWrite));
    FileSystemEntry busy(Path("busy").c_str());
    // The entry is queried again after the close below, so the lock must reflect the node's
    // current state and not the state when the entry was made.
    EXPECT_TRUE(busy.IsLocked());
    FileAccessor other;
    EXPECT_FALSE(other.OpenPath(Path("busy").c_str(), kFilePermissionRead));
    EXPECT_FALSE(other.OpenPath(Path("busy").c_str(), kFilePermissionReadWrite));
    FileSystemEntry to(Path("elsewhere").c_str());
    // The source is the busy file here, and neither moving nor copying may pick up bytes that are
    // still being written.
    EXPECT_FALSE(busy.Handler()->Move(busy, to));
    EXPECT_FALSE(busy.Handler()->Copy(busy, to));
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(busy.IsLocked());
    EXPECT_TRUE(other.OpenPath(Path("busy").c_str(), kFilePermissionRead));
    // A file open for reading may still be opened for writing.
    FileAccessor second;
    // The reader in "other" is still open at this point.
    EXPECT_TRUE(second.OpenPath(Path("busy").c_str(), kFilePermissionAppend));
    // Directories open for reading as empty files, never for writing.
    FileSystemEntry(Path("folder").c_str()).CreateAsDir();
    FileAccessor folder;
    EXPECT_TRUE(folder.OpenPath(Path("folder").c_str(), kFilePermissionRead));
    EXPECT_EQ(folder.Size(), 0u);
    FileAccessor folderWriter;
    EXPECT_FALSE(folderWriter.OpenPath(Path("folder").c_str(), kFilePermissionWrite));
}

// Append turns "12345" into "12345ab". Read-write keeps the content and starts at position 0, so
// "X" replaces just the '1' and the length stays 7. Plain write discards everything first.
TEST_F(MemoryFileSystemTest, OpenModesTruncateAppendOrKeep)
{
    ASSERT_TRUE(WriteFile(Path("f"), "12345"));
    ASSERT_TRUE(WriteFile(Path("f"), "ab", kFilePermissionAppend));
    EXPECT_EQ(ReadFile(Path("f")), "12345ab");
    ASSERT_TRUE(WriteFile(Path("f"), "X", kFilePermissionReadWrite));
    EXPECT_EQ(ReadFile(Path("f")), "X2345ab");
    ASSERT_TRUE(WriteFile(Path("f"), "new"));
    EXPECT_EQ(ReadFile(Path("f")), "new");
    FileAccessor refused;
    // The file exists, so the refusal comes from the permission value and not from a missing path.
    EXPECT_FALSE(refused.OpenPath(Path("f").c_str(), FilePermission(9)));
}

TEST_F(MemoryFileSystemTest, EnumerateListsDirectChildrenOrAllAndAppliesTheNameFilters)
{
    for (const char* name : {"d/a.txt", "d/b.tmp", "d/.hidden", "d/CVS", "d/backup~", "d/sub/c"})
        ASSERT_TRUE(WriteFile(Path(name), "x"));
    // Directories are listed only when they have a node, so "d/sub" is created explicitly to make
    // "sub/" appear.
    FileSystemEntry(Path("d").c_str()).CreateAsDir();
    FileSystemEntry(Path("d/sub").c_str()).CreateAsDir();
    const std::string d = Path("d/");
    // Order follows the lower-cased keys: "CVS" comes after "backup~", although its capitals would
    // sort before "a.txt". "sub/c" is missing because it is not a direct child.
    EXPECT_EQ(List(Path("d"), false), (std::vector<std::string>{d + ".hidden", d + "a.txt", d + "b.tmp", d + "backup~",
                                                                d + "CVS", d + "sub/"}));
    // Together the two flags drop ".hidden", "CVS", "b.tmp" and "backup~".
    EXPECT_EQ(List(Path("d"), true, kEnumerateSkipIgnoredNames | kEnumerateSkipTempFiles),
              (std::vector<std::string>{d + "a.txt", d + "sub/", d + "sub/c"}));
    EXPECT_EQ(List(Path("d"), true, kEnumerateSkipFiles), std::vector<std::string>{d + "sub/"});
    // Five files sit directly in "d"; "sub/" is filtered out and "sub/c" lies deeper.
    EXPECT_EQ(List(Path("d"), false, kEnumerateSkipDirectories).size(), 5u);
    EXPECT_EQ(List(Path("nothing"), false), std::vector<std::string>{"<failed>"});

    // A relative path is reported relative, with the root for an absolute one.
    FileEntryInfoList list(kMemFile);
    // The handler is called directly because a path without the root would not be routed to it.
    ASSERT_TRUE(GetFileSystem().GetMemoryFileSystem().Enumerate(
        (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "/d/sub").c_str(), list, false,
        nullptr, 0));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::string(list[0].path),
              std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "/d/sub/c");
}
} // namespace
