/*
 * Runs LocalFileSystemPosix against the real kernel: a test lays out files, directories and links
 * with plain POSIX calls, passes entries for them to the handler, then checks the answer, the
 * entry's error and what is left on disk. The entry carries the state between calls, so the
 * descriptor that Open or Lock leaves in it is what Read, Seek and Close then work on. One
 * subclass replaces OpenDescriptor to provoke open errors that are hard to cause for real. Tests
 * that change the current directory or HOME put the old value back, since both are shared by the
 * whole process.
 */
#include "Runtime/Files/LocalFileSystemPosix.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/TestSupport/ConsoleCapture.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <sys/file.h>
#include <vector>

namespace
{
// The test framework builds a new fixture for each test, so the handler, with the home folder it
// reads once, starts fresh. Members are destroyed in reverse order, so the handler goes before the
// directory.
class LocalFileSystemTest : public testing::Test
{
  protected:
    LocalFileSystemPosix& Local() { return m_Local; }
    std::string Path(const std::string& relative) const { return m_Directory / relative; }
    // An entry of the process-wide file system, which routes these paths to its local handler.
    FileSystemEntry Entry(const std::string& relative) const { return FileSystemEntry(Path(relative).c_str()); }

    // Enumerates and returns paths relative to the test directory: with a directory of "/tmp/t",
    // "/tmp/t/root/a.txt" loses 7 characters and becomes "root/a.txt". A set is used because
    // readdir promises no order.
    std::set<std::string> List(const std::string& relative, bool recursive, uint32_t flags)
    {
        FileEntryInfoList list;
        // The function returns the names, so the handler's own answer is kept in a member for the
        // test to check afterwards.
        m_LastEnumerateResult = Local().Enumerate(Path(relative).c_str(), list, recursive, nullptr, flags);
        std::set<std::string> names;
        for (size_t i = 0; i < list.size(); ++i)
            names.insert(std::string(list[i].path).substr(m_Directory.Path().size() + 1));
        return names;
    }

    ScopedTemporaryDirectory m_Directory;
    LocalFileSystemPosix m_Local;
    bool m_LastEnumerateResult = false;
};

using Names = std::set<std::string>;

// Follows one file through the permissions: read-write creates or keeps, append starts at the end,
// write truncates.
TEST_F(LocalFileSystemTest, OpenByPermission)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "old contents"));

    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(Local().Open(missing, kFilePermissionRead, 0));
    EXPECT_EQ(missing.Error(), kFileErrorNotFound);
    // A failed open still leaves its state, which Close releases and answers true for.
    EXPECT_NE(missing.HandlerData(), nullptr);
    EXPECT_TRUE(Local().Close(missing));
    EXPECT_EQ(missing.HandlerData(), nullptr);

    // Read-write on a missing path creates an empty file.
    FileSystemEntry created = Entry("created");
    EXPECT_TRUE(Local().Open(created, kFilePermissionReadWrite, 0));
    EXPECT_EQ(created.Error(), kFileErrorNone);
    EXPECT_TRUE(Local().Close(created));
    EXPECT_EQ(ReadTestFile(Path("created")), "");

    FileSystemEntry existing = Entry("file");
    uint64_t count = 0;
    // Read-write keeps what is there: three bytes written at position 0 replace "old", and the
    // other nine stay.
    ASSERT_TRUE(Local().Open(existing, kFilePermissionReadWrite, 0));
    EXPECT_TRUE(Local().Write(existing, 3, "NEW", count));
    EXPECT_TRUE(Local().Close(existing));
    EXPECT_EQ(ReadTestFile(Path("file")), "NEW contents");

    ASSERT_TRUE(Local().Open(existing, kFilePermissionAppend, 0));
    // "NEW contents" is 12 bytes long, and an append open reports its end as the position.
    EXPECT_EQ(Local().GetPosition(existing), 12);
    // The offset given is 0, yet the byte lands behind the other twelve: an append open writes at
    // the end whatever offset is asked.
    EXPECT_TRUE(Local().WriteAt(existing, 0, 1, "!", count));
    EXPECT_TRUE(Local().Close(existing));
    EXPECT_EQ(ReadTestFile(Path("file")), "NEW contents!");

    // Opening for write empties the file at once; nothing has to be written.
    ASSERT_TRUE(Local().Open(existing, kFilePermissionWrite, 0));
    EXPECT_TRUE(Local().Close(existing));
    EXPECT_EQ(ReadTestFile(Path("file")), "");

    // An unknown permission reads.
    FileSystemEntry odd = Entry("file");
    EXPECT_TRUE(Local().Open(odd, static_cast<FilePermission>(42), 0));
    // The fallback descriptor is for reading, so the write is refused and the file stays as it
    // was.
    EXPECT_FALSE(Local().Write(odd, 1, "x", count));
    EXPECT_TRUE(Local().Close(odd));
}

// Fails the first open with a chosen errno and records every open tried.
class FailingFirstOpen : public LocalFileSystemPosix
{
  public:
    // The error is fixed per object and strikes once, so a test needs one object for each errno it
    // tries.
    explicit FailingFirstOpen(int firstError) : m_FirstError(firstError) {}
    std::vector<int> flagsTried;

  protected:
    int OpenDescriptor(const char* path, int flags, int mode) override
    {
        // Recorded before the failure is decided, so a size of 1 means this is the first try, and
        // failed tries are counted too.
        flagsTried.push_back(flags);
        if (flagsTried.size() == 1)
        {
            // Open reads the reason from errno, so the replacement must set it as open(2) would.
            errno = m_FirstError;
            return -1;
        }
        return LocalFileSystemPosix::OpenDescriptor(path, flags, mode);
    }

  private:
    int m_FirstError;
};

// A read-write open first tries the existing file and falls back to creating flags. The fallback
// may follow ENOENT alone: after another error the file may well exist, and truncating it would
// lose its contents.
TEST_F(LocalFileSystemTest, ReadWriteRetriesWithCreateAndTruncateOnlyForAMissingFile)
{
    ASSERT_TRUE(WriteTestFile(Path("precious"), "keep me"));

    // Opening sets the handler on the entry, so the handlers outlive the entries.
    FailingFirstOpen busy(EMFILE);
    FailingFirstOpen denied(EACCES);
    FailingFirstOpen missing(ENOENT);

    // Out of descriptors for a moment: the existing file must not be reopened truncating.
    FileSystemEntry entry = Entry("precious");
    EXPECT_FALSE(busy.Open(entry, kFilePermissionReadWrite, 0));
    // One recorded try proves that the creating open was not attempted; the contents check below
    // shows the same from the file's side.
    EXPECT_EQ(busy.flagsTried.size(), 1u);
    // EMFILE has no file error of its own and is reported as unknown.
    EXPECT_EQ(entry.Error(), kFileErrorUnknown);
    // Closed by the handler that opened it, although the open failed, because the state left in
    // the entry has to be released before the entry is used with the next handler.
    busy.Close(entry);
    EXPECT_EQ(ReadTestFile(Path("precious")), "keep me");

    EXPECT_FALSE(denied.Open(entry, kFilePermissionReadWrite, 0));
    EXPECT_EQ(entry.Error(), kFileErrorAccessDenied);
    EXPECT_EQ(denied.flagsTried.size(), 1u);
    denied.Close(entry);

    FileSystemEntry fresh = Entry("fresh");
    // The ENOENT of the first try is simulated; the second try reaches the real open and creates
    // the file.
    EXPECT_TRUE(missing.Open(fresh, kFilePermissionReadWrite, 0));
    ASSERT_EQ(missing.flagsTried.size(), 2u);
    EXPECT_NE(missing.flagsTried[1] & O_CREAT, 0);
    missing.Close(fresh);
    EXPECT_EQ(ReadTestFile(Path("precious")), "keep me");
}

// Works through one 10-byte file, in which each byte's value equals its offset, so the text read
// shows where the read took place.
TEST_F(LocalFileSystemTest, ReadSeekAndSizes)
{
    ASSERT_TRUE(WriteTestFile(Path("data"), "0123456789"));
    FileSystemEntry entry = Entry("data");
    ASSERT_TRUE(Local().Open(entry, kFilePermissionReadWrite, 0));
    char buffer[16] = {};
    uint64_t got = 0;

    // Reads at offset 4 and leaves the position at 7, which is why the plain Read that follows
    // gets "789". A version that restored the position would break that.
    EXPECT_TRUE(Local().ReadAt(entry, 4, 3, buffer, got));
    EXPECT_EQ(std::string(buffer, got), "456");
    // 100 bytes are asked for and three remain: a short read is a success, and the count tells how
    // much arrived.
    EXPECT_TRUE(Local().Read(entry, 100, buffer, got));
    EXPECT_EQ(std::string(buffer, got), "789");
    // End of file: false, nothing read, and no error.
    EXPECT_FALSE(Local().Read(entry, 4, buffer, got));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(entry.Error(), kFileErrorNone);

    // Rows run in order on one descriptor: the second goes from 3 to 3 + 2 = 5, the third to 10 -
    // 1 = 9. The last two pass raw origins 0 and 7 and expect the offset to count from the
    // beginning.
    const struct
    {
        int64_t offset;
        int origin;
        int64_t position;
    } seeks[] = {{3, kFileOriginBegin, 3}, {2, kFileOriginCurrent, 5}, {-1, kFileOriginEnd, 9}, {4, 0, 4}, {6, 7, 6}};
    for (const auto& s : seeks)
    {
        EXPECT_TRUE(Local().Seek(entry, s.offset, static_cast<FileOrigin>(s.origin)));
        EXPECT_EQ(Local().GetPosition(entry), s.position) << s.origin;
    }
    // A target before the start of the file is refused.
    EXPECT_FALSE(Local().Seek(entry, -20, kFileOriginBegin));
    // This offset does not fit the signed file offset; converted, it would turn into -1, so the
    // call has to fail.
    EXPECT_FALSE(Local().ReadAt(entry, UINT64_MAX, 1, buffer, got));

    EXPECT_EQ(Local().GetSize(entry), 10u);
    EXPECT_TRUE(Local().SetLength(entry, 4));
    EXPECT_EQ(Local().GetSize(entry), 4u);
    EXPECT_TRUE(Local().Close(entry));
    // Closing an entry that is already closed answers true as well.
    EXPECT_TRUE(Local().Close(entry));

    // Without a descriptor every I/O call declines.
    EXPECT_FALSE(Local().Read(entry, 1, buffer, got));
    EXPECT_FALSE(Local().Write(entry, 1, "x", got));
    EXPECT_FALSE(Local().Seek(entry, 0, kFileOriginBegin));
    // The position has no way to report a failure: 0 stands for a closed entry as well as for the
    // start of a file.
    EXPECT_EQ(Local().GetPosition(entry), 0);
}

// The device /dev/full accepts an open but fails writes with ENOSPC, which gives a real write
// error without filling a disk.
TEST_F(LocalFileSystemTest, WriteFailureSetsTheError)
{
    FileSystemEntry full("/dev/full");
    if (!Local().Open(full, kFilePermissionWrite, 0))
        GTEST_SKIP() << "/dev/full is not available";
    // Starts at 7 so that the 0 checked below shows that a failed write sets the count itself.
    uint64_t written = 7;
    EXPECT_FALSE(Local().Write(full, 4, "data", written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(full.Error(), kFileErrorUnknown);
    Local().Close(full);
}

// Separates calls that use the descriptor from calls that use the path. An unlinked file lives on
// until its last descriptor closes, so the two kinds give different answers here.
TEST_F(LocalFileSystemTest, FilesThatVanishBetweenCalls)
{
    ASSERT_TRUE(WriteTestFile(Path("ghost"), "boo"));
    FileSystemEntry entry = Entry("ghost");
    ASSERT_TRUE(Local().Open(entry, kFilePermissionRead, 0));
    ASSERT_EQ(unlink(Path("ghost").c_str()), 0);

    // The open descriptor still reads; path queries see that it is gone.
    char buffer[4];
    uint64_t got = 0;
    EXPECT_TRUE(Local().Read(entry, 3, buffer, got));
    EXPECT_EQ(std::string(buffer, got), "boo");
    EXPECT_FALSE(Local().Exists(entry));
    // The size is looked up by path, so it is 0 although the open descriptor still reaches three
    // bytes.
    EXPECT_EQ(Local().GetSize(entry), 0u);
    EXPECT_EQ(Local().GetLastModified(entry), DateTime());
    // Changing the length goes by path too and fails in spite of the open descriptor.
    EXPECT_FALSE(Local().SetLength(entry, 0));
    EXPECT_TRUE(Local().Close(entry));

    EXPECT_FALSE(Local().Open(entry, kFilePermissionRead, 0));
    EXPECT_EQ(entry.Error(), kFileErrorNotFound);
    EXPECT_FALSE(Local().Delete(entry, true));
    // A missing file is not locked, whereas an existing file that cannot be opened counts as
    // locked.
    EXPECT_FALSE(Local().IsLocked(entry));
    Local().Close(entry);
}

TEST_F(LocalFileSystemTest, AbsolutePaths)
{
    // The current directory belongs to the process, so the old one is kept here and set again
    // before the IsAbsolute checks; otherwise later tests would resolve relative paths under
    // "/base/dir".
    const EngineString previous = FileSystem::SetCurrentDirectory("/base/dir");
    const EngineString home = Local().ToAbsolute("~");
    EXPECT_FALSE(home.empty());
    EXPECT_EQ(Local().ToAbsolute("~/x/y").to_std_string(), home.to_std_string() + "/x/y");
    // "~" means the home folder when it stands alone or before a slash; "~name" is an ordinary
    // relative name.
    EXPECT_EQ(Local().ToAbsolute("~name"), "/base/dir/~name");
    EXPECT_EQ(Local().ToAbsolute("rel/../file"), "/base/dir/rel/../file");
    // An absolute path comes back unchanged, doubled slash included.
    EXPECT_EQ(Local().ToAbsolute("/abs//x"), "/abs//x");
    // A trailing slash on the current directory must not give a doubled one in the joined path.
    FileSystem::SetCurrentDirectory("/base/dir/");
    EXPECT_EQ(Local().ToAbsolute("file"), "/base/dir/file");
    FileSystem::SetCurrentDirectory(previous.c_str());

    EXPECT_TRUE(Local().IsAbsolute("/x"));
    EXPECT_FALSE(Local().IsAbsolute("x"));
    EXPECT_FALSE(Local().IsAbsolute(nullptr));
}

// Trailing slashes are dropped before the parent is cut off: "/a/b//" gives "/a". "/a" has a
// parent, the empty string, so the returned flag and not the text tells it from "name" and "/",
// which have none. Backslashes in the parent come back as slashes.
TEST_F(LocalFileSystemTest, ParentAndLastComponent)
{
    const struct
    {
        const char* path;
        bool found;
        const char* parent;
    } cases[] = {
        {"/", false, ""},         {"a/b/", true, "a"}, {"/a", true, ""},
        {"a\\b\\c", true, "a/b"}, {"name", false, ""}, {"/a/b//", true, "/a"},
    };
    for (const auto& c : cases)
    {
        EngineString parent("unchanged");
        EXPECT_EQ(Local().GetParentPath(c.path, parent), c.found) << c.path;
        if (c.found)
        {
            EXPECT_EQ(parent.to_std_string(), c.parent) << c.path;
        }
    }
    // A slash takes precedence: after the last one, a backslash belongs to the name. A backslash
    // separates when the path holds no slash, as in the next case.
    EXPECT_STREQ(Local().GetLastPathComponent("a/b\\c"), "b\\c");
    EXPECT_STREQ(Local().GetLastPathComponent("a\\b"), "b");
    EXPECT_STREQ(Local().GetLastPathComponent("plain"), "plain");
}

TEST_F(LocalFileSystemTest, TypeAndStateQueries)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "x"));
    ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink(Path("dir").c_str(), Path("link").c_str()), 0);

    FileSystemEntry file = Entry("file");
    FileSystemEntry dir = Entry("dir");
    FileSystemEntry link = Entry("link");
    EXPECT_FALSE(Local().IsDir(file));
    EXPECT_TRUE(Local().IsDir(dir));
    // IsDir follows the link to its target, while IsSymLink looks at the link itself, so both are
    // true for it.
    EXPECT_TRUE(Local().IsDir(link));
    EXPECT_TRUE(Local().IsSymLink(link));
    EXPECT_FALSE(Local().IsSymLink(dir));
    EXPECT_TRUE(Local().Exists(file));
    EXPECT_TRUE(Local().CanReadDirectly(file, false));
    EXPECT_FALSE(Local().CanReadDirectly(file, true));
    EXPECT_FALSE(Local().HasAttribute4(file));
    EXPECT_TRUE(Local().SetAttributes(file, 0xFFFFFFFF, 0));

    EngineString underlying;
    // Both start at 9 so that the expected 0 and 1 can only come from the call: a plain file lies
    // at offset 0 of itself, with its own size.
    uint64_t offset = 9, size = 9;
    EXPECT_TRUE(Local().GetUnderlyingFile(file, underlying, offset, size));
    EXPECT_EQ(underlying.to_std_string(), Path("file"));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(size, 1u);
    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(Local().GetUnderlyingFile(missing, underlying, offset, size));

    // Sets a time far in the past, so the change made by Touch shows without waiting for the clock
    // to move on.
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("file").c_str(), old, 0), 0);
    EXPECT_EQ(Local().GetLastModified(file), DateTime::FromUnixTime(1000000000));
    EXPECT_TRUE(Local().Touch(file));
    EXPECT_NE(Local().GetLastModified(file), DateTime::FromUnixTime(1000000000));
    EXPECT_FALSE(Local().Touch(missing));
}

// Read-only takes the write bits away, 0640 to 0440; undoing it gives the owner's write bit back,
// 0440 to 0640. The other bits must survive both ways.
TEST_F(LocalFileSystemTest, ReadOnlyChangesOnlyWriteBitsAndFollowsLinksToTheirTarget)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "x"));
    ASSERT_EQ(chmod(Path("file").c_str(), 0640), 0);
    ASSERT_EQ(symlink(Path("file").c_str(), Path("link").c_str()), 0);
    FileSystemEntry file = Entry("file");
    FileSystemEntry link = Entry("link");

    EXPECT_FALSE(Local().IsReadOnly(file));
    EXPECT_TRUE(Local().SetReadOnly(file, true));
    EXPECT_TRUE(Local().IsReadOnly(file));
    struct stat status;
    ASSERT_EQ(stat(Path("file").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0440u);

    // Through the link, the target's own mode is the base: nothing becomes world-accessible.
    EXPECT_TRUE(Local().IsReadOnly(link));
    // A link's own mode is commonly 0777, so using that as the base would open the target to
    // everyone.
    EXPECT_TRUE(Local().SetReadOnly(link, false));
    EXPECT_FALSE(Local().IsReadOnly(link));
    ASSERT_EQ(stat(Path("file").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    FileSystemEntry missing = Entry("missing");
    EXPECT_FALSE(Local().SetReadOnly(missing, true));
}

TEST_F(LocalFileSystemTest, CreationNeverTruncatesAndReportsExistingPaths)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "keep"));
    FileSystemEntry file = Entry("file");
    // The path is taken, so the call answers false, and the contents must outlive the attempt.
    EXPECT_FALSE(Local().CreateAsFile(file));
    EXPECT_EQ(ReadTestFile(Path("file")), "keep");
    FileSystemEntry fresh = Entry("fresh");
    EXPECT_TRUE(Local().CreateAsFile(fresh));
    EXPECT_EQ(ReadTestFile(Path("fresh")), "");

    FileSystemEntry dir = Entry("dir");
    EXPECT_TRUE(Local().CreateAsDir(dir));
    EXPECT_EQ(dir.Error(), kFileErrorNone);
    EXPECT_FALSE(Local().CreateAsDir(dir));
    EXPECT_EQ(dir.Error(), kFileErrorAlreadyExists);
    // One level is created at a time: the missing parent is an error and is not made on the way.
    FileSystemEntry orphan = Entry("no/parent");
    EXPECT_FALSE(Local().CreateAsDir(orphan));
    EXPECT_EQ(orphan.Error(), kFileErrorNotFound);
}

// Links inside the tree lead to a directory, to a file, to nothing and back up the tree. Each must
// be unlinked itself; entering "dirlink" would destroy "target/keep", and entering "loop" would
// lead back into the tree.
TEST_F(LocalFileSystemTest, DeleteRemovesLinksNotWhatTheyPointTo)
{
    ASSERT_EQ(mkdir(Path("target").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("target/keep"), "keep"));
    ASSERT_EQ(mkdir(Path("tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("tree/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("tree/sub/file"), ""));
    // File names are bytes, not text. A walk that converted or skipped this name would leave the
    // file behind, and its directory could not be removed.
    ASSERT_TRUE(WriteTestFile(Path("tree/\xff\xfe-not-utf8"), ""));
    ASSERT_EQ(symlink(Path("target").c_str(), Path("tree/dirlink").c_str()), 0);
    ASSERT_EQ(symlink(Path("target/keep").c_str(), Path("tree/filelink").c_str()), 0);
    ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("tree/dangling").c_str()), 0);
    ASSERT_EQ(symlink("..", Path("tree/sub/loop").c_str()), 0);

    FileSystemEntry tree = Entry("tree");
    // Without recursion a directory that is not empty is refused, and its contents stay untouched.
    EXPECT_FALSE(Local().Delete(tree, false));
    EXPECT_TRUE(PathExists(Path("tree/sub/file")));
    EXPECT_TRUE(Local().Delete(tree, true));
    EXPECT_FALSE(PathExists(Path("tree")));
    EXPECT_EQ(ReadTestFile(Path("target/keep")), "keep");

    ASSERT_EQ(symlink(Path("target").c_str(), Path("toplink").c_str()), 0);
    FileSystemEntry topLink = Entry("toplink");
    // The rule also holds for the path handed in: a link at the top is removed as a link, even
    // with recursion asked for.
    EXPECT_TRUE(Local().Delete(topLink, true));
    EXPECT_FALSE(PathExists(Path("toplink")));
    EXPECT_EQ(ReadTestFile(Path("target/keep")), "keep");

    FileSystemEntry keep = Entry("target/keep");
    EXPECT_TRUE(Local().Delete(keep, false));
    FileSystemEntry emptyDir = Entry("target");
    EXPECT_TRUE(Local().Delete(emptyDir, false));
    // The directory is already gone here: DeleteRecursive answers true for that, while Delete
    // answers false for a missing path.
    EXPECT_TRUE(Local().DeleteRecursive(emptyDir));
}

// The path goes through "link" into "real", up to the test directory, then to "real/file".
// Shortening "link/.." as text would give "other/real/file", which does not exist.
TEST_F(LocalFileSystemTest, ResolveRealPathFollowsLinksAndDotDot)
{
    ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("other").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("real/file"), ""));
    ASSERT_EQ(symlink(Path("real").c_str(), Path("other/link").c_str()), 0);

    // As POSIX resolves it, "link/.." is the parent of the link's target, not "other".
    FileSystemEntry entry = Entry("other/link/../real/./file");
    EXPECT_TRUE(Local().Exists(entry));
    ASSERT_TRUE(Local().ResolveRealPath(entry));
    char real[PATH_MAX];
    // The expected path comes from realpath, because the temporary directory may itself lie behind
    // a link.
    ASSERT_NE(realpath(Path("real/file").c_str(), real), nullptr);
    EXPECT_STREQ(entry.Path(), real);
    EXPECT_NE(entry.Handler(), nullptr);

    FileSystemEntry missing = Entry("missing/../x");
    EXPECT_FALSE(Local().ResolveRealPath(missing));
}

// A flock lock belongs to the open file description, and each entry opens the file for itself, so
// two entries in one process conflict as two processes would.
TEST_F(LocalFileSystemTest, LocksAreFlockLocksThatNeverWait)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "x"));
    FileSystemEntry first = Entry("file");
    FileSystemEntry second = Entry("file");

    ASSERT_TRUE(Local().Lock(first, kFileLockExclusive));
    EXPECT_FALSE(Local().Lock(second, kFileLockShared));
    // A refused lock leaves no state behind, unlike a failed Open, so no Close is needed.
    EXPECT_EQ(second.HandlerData(), nullptr);
    EXPECT_TRUE(Local().IsLocked(second));
    EXPECT_TRUE(Local().Lock(first, kFileLockUnlock));
    // The first unlock gave up the descriptor, so a second one has nothing to release.
    EXPECT_FALSE(Local().Lock(first, kFileLockUnlock));
    EXPECT_FALSE(Local().IsLocked(second));

    ASSERT_TRUE(Local().Lock(first, kFileLockShared));
    ASSERT_TRUE(Local().Lock(second, kFileLockShared));
    FileSystemEntry probe = Entry("file");
    // Shared locks count as locked too. A probe asking for a shared lock would succeed beside
    // them, so the check has to ask for more.
    EXPECT_TRUE(Local().IsLocked(probe));
    EXPECT_TRUE(Local().Lock(first, kFileLockUnlock));
    EXPECT_TRUE(Local().Lock(second, kFileLockUnlock));

    // Locking creates a missing file (read-write open) and refuses unknown modes.
    FileSystemEntry fresh = Entry("lockfile");
    EXPECT_TRUE(Local().Lock(fresh, kFileLockExclusive));
    EXPECT_TRUE(PathExists(Path("lockfile")));
    EXPECT_TRUE(Local().Lock(fresh, kFileLockUnlock));
    EXPECT_FALSE(Local().Lock(fresh, static_cast<FileLockMode>(3)));
    FileSystemEntry orphan = Entry("no/such/lock");
    EXPECT_FALSE(Local().Lock(orphan, kFileLockExclusive));
    EXPECT_EQ(orphan.HandlerData(), nullptr);
}

// The locked descriptor can be handed to an accessor, whose lifetime then decides how long the
// lock lasts; the inner scope ends it.
TEST_F(LocalFileSystemTest, ALockCanMoveIntoAnAccessor)
{
    ASSERT_TRUE(WriteTestFile(Path("file"), "x"));
    FileSystemEntry entry = Entry("file");
    {
        FileAccessor holder;
        ASSERT_TRUE(entry.Lock(kFileLockExclusive, &holder));
        // The state has left the entry, so the check through the same entry below sees the lock as
        // a stranger would.
        EXPECT_EQ(entry.HandlerData(), nullptr);
        EXPECT_TRUE(holder.IsOpen());
        EXPECT_TRUE(entry.IsLocked());
    }
    // The accessor's close released the lock.
    EXPECT_FALSE(entry.IsLocked());
}

TEST_F(LocalFileSystemTest, IsLockedLooksThroughDirectoriesButNotThroughLinks)
{
    ASSERT_EQ(mkdir(Path("dir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("dir/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("dir/sub/file"), "x"));
    ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("elsewhere/held"), "x"));
    ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("dir/link").c_str()), 0);
    ASSERT_EQ(symlink(Path("dir").c_str(), Path("dir/sub/loop").c_str()), 0);

    FileSystemEntry dir = Entry("dir");
    EXPECT_FALSE(Local().IsLocked(dir));
    // The lock is taken with plain flock calls, so no entry of the handler knows about it.
    const int held = open(Path("elsewhere/held").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // "held" is locked but reachable from "dir" through a link alone; entering that link would
    // answer true here.
    EXPECT_FALSE(Local().IsLocked(dir));
    const int inside = open(Path("dir/sub/file").c_str(), O_RDONLY);
    ASSERT_GE(inside, 0);
    ASSERT_EQ(flock(inside, LOCK_SH), 0);
    EXPECT_TRUE(Local().IsLocked(dir));
    // Closing the descriptors drops both locks, so the next check depends on the file's mode
    // alone.
    close(inside);
    close(held);

    // A file that cannot be opened counts as locked.
    ASSERT_EQ(chmod(Path("dir/sub/file").c_str(), 0), 0);
    FileSystemEntry unreadable = Entry("dir/sub/file");
    // Root may open a file whatever its mode, so the expectation holds for other users only.
    if (geteuid() != 0)
    {
        EXPECT_TRUE(Local().IsLocked(unreadable));
    }
}

TEST_F(LocalFileSystemTest, CopyWritesEveryByteAndNeverOntoItself)
{
    // i * 7 alone repeats every 256 bytes, which would hide many misplaced blocks; i / 251 adds
    // one more every 251 bytes and shifts the pattern.
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 + i / 251);
    ASSERT_TRUE(WriteTestFile(Path("big"), big));
    ASSERT_TRUE(WriteTestFile(Path("empty"), ""));
    ASSERT_TRUE(WriteTestFile(Path("old"), "previous contents that are longer"));

    FileSystemEntry from = Entry("big");
    FileSystemEntry to = Entry("old");
    EXPECT_TRUE(Local().Copy(from, to));
    EXPECT_EQ(ReadTestFile(Path("old")), big);

    FileSystemEntry empty = Entry("empty");
    FileSystemEntry emptyCopy = Entry("empty-copy");
    EXPECT_TRUE(Local().Copy(empty, emptyCopy));
    EXPECT_EQ(ReadTestFile(Path("empty-copy")), "");

    ASSERT_EQ(symlink(Path("big").c_str(), Path("alias").c_str()), 0);
    // The alias has another path but is the same file, so comparing paths would not catch it;
    // opening it as destination would empty the source.
    FileSystemEntry alias = Entry("alias");
    EXPECT_FALSE(Local().Copy(from, from));
    EXPECT_FALSE(Local().Copy(from, alias));
    EXPECT_EQ(ReadTestFile(Path("big")), big);

    FileSystemEntry missing = Entry("missing");
    FileSystemEntry never = Entry("never");
    // The source must be opened before the destination is created, or a failed copy would leave an
    // empty "never" behind.
    EXPECT_FALSE(Local().Copy(missing, never));
    EXPECT_FALSE(PathExists(Path("never")));
    FileSystemEntry badTarget = Entry("no/dir/target");
    EXPECT_FALSE(Local().Copy(from, badTarget));
}

TEST_F(LocalFileSystemTest, MoveRenamesAndReportsWhy)
{
    ASSERT_TRUE(WriteTestFile(Path("a"), "A"));
    FileSystemEntry from = Entry("a");
    FileSystemEntry to = Entry("b");
    EXPECT_TRUE(Local().Move(from, to));
    EXPECT_EQ(from.Error(), kFileErrorNone);
    EXPECT_EQ(ReadTestFile(Path("b")), "A");
    // The source is gone after the first move; the reason is put on the source entry, not on the
    // destination.
    EXPECT_FALSE(Local().Move(from, to));
    EXPECT_EQ(from.Error(), kFileErrorNotFound);

    // Across devices nothing is copied instead.
    struct stat tmpStatus, shmStatus;
    // A rename fails across devices only when there are two, so the rest is skipped unless the
    // device numbers differ and the second one is writable.
    if (stat(m_Directory.Path().c_str(), &tmpStatus) != 0 || stat("/dev/shm", &shmStatus) != 0 ||
        tmpStatus.st_dev == shmStatus.st_dev || access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable device";
    // The process id keeps test runs going on at the same time from sharing a name.
    const std::string elsewhere = "/dev/shm/vorun-move-" + std::to_string(getpid());
    FileSystemEntry source = Entry("b");
    FileSystemEntry target(elsewhere.c_str());
    EXPECT_FALSE(Local().Move(source, target));
    EXPECT_EQ(source.Error(), kFileErrorCrossDevice);
    EXPECT_FALSE(PathExists(elsewhere));
    EXPECT_TRUE(PathExists(Path("b")));
}

// Applies different flags to one tree, whose names are chosen to match one filter and narrowly
// miss another.
TEST_F(LocalFileSystemTest, EnumerateFiltersAndWalksTrees)
{
    ASSERT_EQ(mkdir(Path("root").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("root/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("root/.hiddendir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("root/folder.tmp").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("root/a.txt"), "12345"));
    ASSERT_TRUE(WriteTestFile(Path("root/.hidden"), "1"));
    ASSERT_TRUE(WriteTestFile(Path("root/CVS"), ""));
    ASSERT_TRUE(WriteTestFile(Path("root/backup~"), ""));
    ASSERT_TRUE(WriteTestFile(Path("root/scratch.TMP"), "12"));
    ASSERT_TRUE(WriteTestFile(Path("root/sub/deep"), "123"));
    ASSERT_TRUE(WriteTestFile(Path("root/\xff\xfe"), ""));

    EXPECT_EQ(List("root", false, kEnumerateAll),
              (Names{"root/sub", "root/.hiddendir", "root/folder.tmp", "root/a.txt", "root/.hidden", "root/CVS",
                     "root/backup~", "root/scratch.TMP", "root/\xff\xfe"}));
    EXPECT_TRUE(m_LastEnumerateResult);
    // Dot names, "CVS" and names ending in "~" are ignored, files and directories alike; temporary
    // names are not.
    EXPECT_EQ(List("root", false, kEnumerateSkipIgnoredNames),
              (Names{"root/sub", "root/folder.tmp", "root/a.txt", "root/scratch.TMP", "root/\xff\xfe"}));
    // The temporary suffix is matched without regard to case and for files alone: "scratch.TMP"
    // goes, the directory "folder.tmp" stays.
    EXPECT_EQ(
        List("root", false, kEnumerateSkipTempFiles | kEnumerateSkipHiddenFiles | kEnumerateSkipHiddenDirectories),
        (Names{"root/sub", "root/folder.tmp", "root/a.txt", "root/CVS", "root/backup~", "root/\xff\xfe"}));
    EXPECT_EQ(List("root", true, kEnumerateSkipFiles | kEnumerateSkipIgnoredNames),
              (Names{"root/sub", "root/folder.tmp"}));
    // A skipped directory is not entered either.
    EXPECT_EQ(List("root/", true, kEnumerateSkipDirectories | kEnumerateSkipIgnoredNames),
              (Names{"root/a.txt", "root/scratch.TMP", "root/\xff\xfe"}));
    // "Files" are the ones whose names do not start with '.'.
    EXPECT_EQ(List("root/", true, kEnumerateSkipFiles),
              (Names{"root/sub", "root/folder.tmp", "root/.hiddendir", "root/.hidden"}));
    EXPECT_EQ(List("missing", false, kEnumerateAll), Names{});
    EXPECT_FALSE(m_LastEnumerateResult);

    FileEntryInfoList list;
    uint64_t sizes = 0;
    EXPECT_TRUE(Local().Enumerate(Path("root").c_str(), list, true, &sizes, kEnumerateSumSizesOnly));
    // Summing leaves the list empty. The total is 11 bytes, from "a.txt", ".hidden", "scratch.TMP"
    // and "sub/deep"; the directories' own sizes do not count.
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(sizes, 5u + 1u + 2u + 3u);
}

TEST_F(LocalFileSystemTest, EnumerateListsLinksWithoutEnteringThem)
{
    ASSERT_EQ(mkdir(Path("root").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("root/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(Path("root/sub/file"), ""));
    // Two links back to the root: following them would list without end.
    ASSERT_EQ(symlink(Path("root").c_str(), Path("root/sub/up1").c_str()), 0);
    ASSERT_EQ(symlink("..", Path("root/sub/up2").c_str()), 0);
    ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("root/dangling").c_str()), 0);

    FileEntryInfoList list;
    ASSERT_TRUE(Local().Enumerate(Path("root").c_str(), list, true, nullptr, kEnumerateAll));
    // Maps a path to the pair isDirectory, isSymLink. A link to a directory has both set; a
    // dangling one has no target to be a directory. An entered link would add paths such as
    // "root/sub/up1/sub".
    std::map<std::string, std::pair<bool, bool>> found;
    for (size_t i = 0; i < list.size(); ++i)
        found[std::string(list[i].path).substr(m_Directory.Path().size() + 1)] = {list[i].isDirectory != 0,
                                                                                  list[i].isSymLink != 0};
    const std::map<std::string, std::pair<bool, bool>> expected = {
        {"root/sub", {true, false}},    {"root/sub/file", {false, false}}, {"root/sub/up1", {true, true}},
        {"root/sub/up2", {true, true}}, {"root/dangling", {false, true}},
    };
    EXPECT_EQ(found, expected);
}

TEST_F(LocalFileSystemTest, EntriesWhosePathWouldNotFitAreLeftOutNotCut)
{
    // The deepest folder holds a name that fits and a longer one whose cut form is that name.
    const std::string fits = MakeDeepFilePath(m_Directory.Path(), kMaxFileSystemPathLength);
    // A path of exactly the maximum length still fits; the limit is inclusive.
    ASSERT_EQ(fits.size(), kMaxFileSystemPathLength);
    ASSERT_TRUE(WriteTestFile(fits, "fits"));
    // Four characters too long: cut to the limit it would read as the first name, so the list
    // would hold that name twice and a delete could hit the wrong file.
    ASSERT_TRUE(WriteTestFile(fits + "vvvv", "too long"));
    const std::string folder = fits.substr(0, fits.rfind('/'));

    FileEntryInfoList list;
    EXPECT_FALSE(Local().Enumerate(folder.c_str(), list, false, nullptr, kEnumerateAll));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, fits);

    // A recursive delete removes what it can name and leaves the rest: the folder stays.
    FileSystemEntry top(folder.c_str());
    // The long name cannot be removed, so the folder is not empty and the delete as a whole
    // answers false.
    EXPECT_FALSE(Local().Delete(top, true));
    EXPECT_FALSE(PathExists(fits));
    EXPECT_EQ(ReadTestFile(fits + "vvvv"), "too long");
}

TEST_F(LocalFileSystemTest, FolderQueries)
{
    EXPECT_FALSE(Local().GetApplicationPath().empty());
    EXPECT_EQ(Local().GetDataFolder().to_std_string(), Local().GetApplicationFolder().to_std_string() + "/Data");
    EXPECT_EQ(Local().GetManagedFolder().to_std_string(), Local().GetDataFolder().to_std_string() + "/Managed");
    EXPECT_EQ(Local().GetApplicationContentsPath(), Local().GetApplicationPath());
    EXPECT_EQ(Local().GetLastErrorText(), "");

    uint64_t bytes = 0;
    EXPECT_TRUE(Local().GetAvailableDiskSpace(m_Directory.Path().c_str(), bytes));
    EXPECT_GT(bytes, 0u);
    // Capturing starts just before the failing call, so the text holds its message alone; errno 2
    // is ENOENT.
    ConsoleCapture console;
    EXPECT_FALSE(Local().GetAvailableDiskSpace(Path("missing").c_str(), bytes));
    EXPECT_EQ(console.GetText(), "statvfs failed with errno=2; path was " + Path("missing") + "\n");
}

TEST_F(LocalFileSystemTest, UserConfigFolderIsCreatedUnderHome)
{
    const char* savedHome = std::getenv("HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string previousHome = savedHome != nullptr ? savedHome : "";
    ASSERT_EQ(mkdir(Path(".config").c_str(), 0755), 0);
    setenv("HOME", m_Directory.Path().c_str(), 1);
    {
        ConsoleCapture console;
        EXPECT_EQ(Local().GetUserConfigFolder().to_std_string(), Path(".config/vorun3d"));
        EXPECT_EQ(console.GetText(), "Creating user config folder: " + Path(".config/vorun3d") + "\n");
        struct stat status;
        ASSERT_EQ(stat(Path(".config/vorun3d").c_str(), &status), 0);
        // The folder is created for its owner alone.
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        // Cleared so that the empty text checked below proves two things: an existing folder is
        // not announced again, and "Caches" is created silently.
        console.Clear();
        EXPECT_EQ(Local().GetUserAppDataFolder(), Local().GetUserConfigFolder());
        EXPECT_EQ(Local().GetCachesFolder().to_std_string(), Path(".config/vorun3d/Caches"));
        EXPECT_TRUE(PathExists(Path(".config/vorun3d/Caches")));
        EXPECT_EQ(console.GetText(), "");
    }
    unsetenv("HOME");
    // The folder found earlier is not remembered: without HOME the answer is empty.
    EXPECT_EQ(Local().GetUserConfigFolder(), "");
    if (savedHome != nullptr)
        setenv("HOME", previousHome.c_str(), 1);
}
} // namespace
