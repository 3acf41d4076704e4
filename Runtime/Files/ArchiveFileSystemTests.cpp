/*
 * Checks archive mounting, lookup, listing and reading, mostly through the process-wide file
 * system and partly by direct calls. The fixture writes small archives into memory files, each in
 * a numbered folder, and mounts them on one ArchiveFileSystem at "arc:". Tests then open "arc:"
 * paths and compare the bytes with what went into the archive. The nested-archive and player-data
 * tests use real files in a temporary directory. File systems mounted on the process-wide one are
 * unmounted before they are destroyed, as it keeps pointers to them.
 */
#include "Runtime/Files/ArchiveFileSystem.h"

#include "Runtime/Files/ArchiveTestSupport.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/Files/HandlerChain.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <vector>

namespace
{
// An archive file system mounted at "arc:" on the process-wide file system, with archives held
// as memory files in folders of their own (a mounted archive's folder routes to it).
class ArchiveFileSystemTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(GetFileSystem().Mount(&m_Archives)); }
    void TearDown() override
    {
        // m_Archives is destroyed after TearDown, so it has to leave the process-wide file system
        // here. The archives' memory files are deleted once nothing routes to them through it.
        GetFileSystem().Unmount(&m_Archives);
        FileSystemEntry("mem:/archive-fs-tests").Delete(true);
    }

    // The first call in a test stores "mem:/archive-fs-tests/0/data.vorun3d", the next uses folder
    // 1. GoogleTest builds a new fixture for each test, so the count restarts and tests can name
    // folder 0 directly.
    std::string Mount(const std::vector<ArchiveWriterNode>& nodes, const ArchiveWriterOptions& options = {},
                      const char* prefix = nullptr)
    {
        const std::string path = "mem:/archive-fs-tests/" + std::to_string(m_Count++) + "/data.vorun3d";
        StoreInMemory(path, WriteArchive(nodes, options));
        EXPECT_TRUE(m_Archives.MountArchive(path.c_str(), prefix));
        return path;
    }
    static std::string ReadWhole(const char* path) { return ReadThroughFacade(path); }
    // Names in listing order, with "/" added to directories. A failed call gives "<failed>", which
    // keeps it apart from an empty listing.
    std::vector<std::string> List(const char* path, bool recursive, uint32_t flags = 0)
    {
        FileEntryInfoList list(kMemFile);
        if (!m_Archives.Enumerate(path, list, recursive, nullptr, flags))
            return {"<failed>"};
        std::vector<std::string> names;
        for (size_t i = 0; i < list.size(); ++i)
            names.push_back(std::string(list[i].path) + (list[i].isDirectory ? "/" : ""));
        return names;
    }

    // Given with a trailing slash, which the constructor removes.
    ArchiveFileSystem m_Archives{kMemFile, "arc:/"};
    int m_Count = 0;
};

TEST_F(ArchiveFileSystemTest, NodesOpenReadOnlyThroughTheFacade)
{
    const ByteVector bytes = MakeCompressibleBytesForTests(5000, 3);
    ArchiveWriterOptions options;
    options.blockCompression = 2;
    // The file's 5000 bytes are larger than one block, so reading it whole has to join several
    // decompressed blocks.
    options.blockSize = 1024;
    Mount({{"dir", {}, NodeFlagDirectory}, {"dir/file.bin", bytes}}, options);
    FileSystemEntry entry("arc:/dir/file.bin");
    ASSERT_STREQ(entry.Handler()->GetName(), "Archive");
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(entry.IsDir());
    EXPECT_TRUE(FileSystemEntry("arc:/dir").IsDir());
    EXPECT_EQ(entry.Size(), 5000u);
    EXPECT_EQ(ReadWhole("arc:/dir/file.bin"), AsString(bytes));
    // Node lookup is exact and case-sensitive; the prefix test ignores the path boundary.
    EXPECT_FALSE(FileSystemEntry("arc:/DIR/file.bin").Exists());
    // Removing "arc:" leaves "dir/file.bin", the same key as with the slash.
    EXPECT_EQ(ReadWhole("arc:dir/file.bin"), AsString(bytes));

    FileAccessor writer;
    // Opening fails for any permission other than plain reading, before the node is looked up.
    EXPECT_FALSE(writer.OpenPath("arc:/dir/file.bin", kFilePermissionWrite));
    EXPECT_FALSE(writer.OpenPath("arc:/dir/file.bin", kFilePermissionReadWrite));
    EXPECT_FALSE(writer.OpenPath("arc:/missing", kFilePermissionRead));
    EXPECT_FALSE(entry.CreateAsFile());
    EXPECT_FALSE(entry.Delete(true));
    FileSystemEntry to("arc:/elsewhere");
    EXPECT_FALSE(entry.Handler()->Move(entry, to));
    // Of the refused changes above, Move is the one that sets this error.
    EXPECT_EQ(entry.Error(), kFileErrorNotSupported);
    EngineString parent;
    EXPECT_TRUE(entry.Handler()->GetParentPath("arc:/dir/file.bin", parent));
    EXPECT_EQ(parent, "arc:/dir");
    // The archive has no node "nodir", so the parent is refused although its text can be formed.
    EXPECT_FALSE(entry.Handler()->GetParentPath("arc:/nodir/file.bin", parent));
}

TEST_F(ArchiveFileSystemTest, SeekRulesOfANodeFile)
{
    Mount({{"ten", ByteVector(10, 'x')}});
    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        bool succeeds;
        int64_t position;
    };
    // From position 4 before each seek.
    const Case cases[] = {{10, kFileOriginBegin, false, 4},   {9, kFileOriginBegin, true, 9},
                          {0, kFileOriginEnd, false, 4},      {1, kFileOriginEnd, true, 9},
                          {5, kFileOriginCurrent, true, 9},   {6, kFileOriginCurrent, false, 4},
                          {-5, kFileOriginCurrent, false, 4}, {2, FileOrigin(7), true, 2}};
    for (const Case& c : cases)
    {
        // A fresh file for each case, so that no case starts from the position another one left.
        FileAccessor file;
        ASSERT_TRUE(file.OpenPath("arc:/ten", kFilePermissionRead));
        ASSERT_TRUE(file.Seek(4, kFileOriginBegin));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.succeeds) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.GetPosition(), c.position) << c.offset << " from " << c.origin;
    }
    FileAccessor file;
    ASSERT_TRUE(file.OpenPath("arc:/ten", kFilePermissionRead));
    char out[4];
    // Starts nonzero to show that the read itself sets it to 0.
    uint64_t got = 9;
    // ReadAt accepts the end position, which Seek refuses, and returns no bytes; one further, at
    // 11, it fails.
    EXPECT_TRUE(file.ReadAt(10, 4, out, got));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(file.ReadAt(11, 4, out, got));
}

TEST_F(ArchiveFileSystemTest, AnArchiveMountsOnceAndTheLastMountedOwnsASharedKey)
{
    const std::string first = Mount({{"shared", ByteVector(3, '1')}, {"only-first", ByteVector(2, 'f')}});
    LogCapture log;
    // The same path again is refused, and the nodes of the first mount stay readable, as
    // "only-first" shows below.
    EXPECT_FALSE(m_Archives.MountArchive(first.c_str(), nullptr));
    Mount({{"shared", ByteVector(3, '2')}});
    // The later mount took over the key "shared", while keys it does not have still lead to the
    // first archive.
    EXPECT_EQ(ReadWhole("arc:/shared"), "222");
    EXPECT_EQ(ReadWhole("arc:/only-first"), "ff");
    // A mounted archive's own folder routes here as well.
    EXPECT_EQ(ReadWhole("mem:/archive-fs-tests/0/only-first"), "ff");
    // Prefixes put the nodes under a key of their own.
    Mount({{"shared", ByteVector(3, '3')}}, {}, "bundle/");
    EXPECT_EQ(ReadWhole("arc:/bundle/shared"), "333");
    EXPECT_EQ(ReadWhole("arc:/shared"), "222");
}

TEST_F(ArchiveFileSystemTest, EnumerateMatchesKeysByTheirTextPrefix)
{
    // "a/sub" gets no node of its own, so it does not appear in the listings, although a file lies
    // below it.
    Mount({{"a", {}, NodeFlagDirectory},
           {"a/x.txt", ByteVector(1, 'x')},
           {"a/sub/y.tmp", ByteVector(1, 'y')},
           {"ab", ByteVector(1, 'z')},
           {"b", ByteVector(1, 'w')}});
    // The order is bytewise: "/" sorts before "b", which puts the contents of "a" ahead of "ab".
    EXPECT_EQ(List("", true), (std::vector<std::string>{"a/", "a/sub/y.tmp", "a/x.txt", "ab", "b"}));
    // Keys that merely begin with the directory's text are listed too.
    EXPECT_EQ(List("arc:/a", true),
              (std::vector<std::string>{"mem:/archive-fs-tests/0/a/sub/y.tmp", "mem:/archive-fs-tests/0/a/x.txt",
                                        "mem:/archive-fs-tests/0/ab"}));
    // The trailing slash is dropped before the lookup. The path has no known prefix, so bare keys
    // come back; "a/sub/y.tmp" lies deeper and is left out.
    EXPECT_EQ(List("a/", false), (std::vector<std::string>{"a/x.txt", "ab"}));
    EXPECT_EQ(List("a", true, kEnumerateSkipTempFiles), (std::vector<std::string>{"a/x.txt", "ab"}));
    EXPECT_EQ(List("", false, kEnumerateSkipFiles), std::vector<std::string>{"a/"});
    // No node has this path, so the call fails instead of giving an empty list.
    EXPECT_EQ(List("nothing", true), std::vector<std::string>{"<failed>"});
}

TEST_F(ArchiveFileSystemTest, TheArchiveFileAndItsCacheLiveWhileANodeIsOpen)
{
    ArchiveWriterOptions options;
    options.blockCompression = 1;
    // The 3000 bytes exceed the block size three times over, so the reads below touch different
    // parts of the packed data.
    options.blockSize = 1000;
    const ByteVector bytes = MakeCompressibleBytesForTests(3000, 5);
    const std::string path = Mount({{"n", bytes}}, options);
    ArchiveStorageReader& reader = *m_Archives.GetMountedReaders().back();
    // MountArchive closes the archive file again after parsing, as no node is open yet.
    EXPECT_FALSE(reader.IsArchiveFileOpen());
    {
        FileAccessor node;
        ASSERT_TRUE(node.OpenPath("arc:/n", kFilePermissionRead));
        EXPECT_TRUE(reader.IsArchiveFileOpen());
        char out[1500];
        uint64_t got = 0;
        // 1500 bytes are more than one block holds, so this read crosses a block boundary.
        ASSERT_TRUE(node.Read(sizeof(out), out, got));
        EXPECT_EQ(std::string(out, got), AsString(bytes).substr(0, 1500));
        FileAccessor second;
        ASSERT_TRUE(second.OpenPath("arc:/n", kFilePermissionRead));
        // Reads the last 1000 bytes through a second open file on the same node.
        ASSERT_TRUE(second.ReadAt(2000, 1000, out, got));
        EXPECT_EQ(std::string(out, got), AsString(bytes).substr(2000));
        EXPECT_GE(reader.GetCachedBlockCount(), 1u);
        second.Close();
        // The first node file is still open and keeps the archive file open.
        EXPECT_TRUE(reader.IsArchiveFileOpen());
    }
    // Leaving the scope destroyed the last open node file, which closes the archive file and
    // empties the block cache.
    EXPECT_FALSE(reader.IsArchiveFileOpen());
    EXPECT_EQ(reader.GetCachedBlockCount(), 0u);
    // The node can be opened again after that, which reopens the archive file.
    EXPECT_EQ(ReadWhole("arc:/n"), AsString(bytes));
}

TEST_F(ArchiveFileSystemTest, StoredNodesMapToTheirBytesInTheUnderlyingFile)
{
    ScopedTemporaryDirectory directory;
    const ByteVector inner = MakeCompressibleBytesForTests(700, 6);
    // An archive stored inside another archive: its nodes lie at the outer node's offset plus
    // their own.
    const ByteVector innerArchive = WriteArchive({{"x", ByteVector(5, 'x')}, {"inner", inner}});
    const std::string outerPath = directory / "outer.vorun3d";
    // The 100 bytes of "pad" come first, so the inner archive does not start where the outer data
    // starts; leaving out the outer node's offset would show.
    ASSERT_TRUE(WriteTestFile(
        outerPath, AsString(WriteArchive({{"pad", ByteVector(100, 'p')}, {"inner.vorun3d", innerArchive}}))));
    // "mounted" is not created on disk; the path exists just as a mount point.
    ArchiveFileSystem outer(kMemFile, (directory / "mounted").c_str());
    ASSERT_TRUE(outer.MountArchive(outerPath.c_str(), nullptr));
    ASSERT_TRUE(GetFileSystem().Mount(&outer));
    // Declared after the outer one: its reader reads through it.
    ArchiveFileSystem nested(kMemFile, "nest:");
    ASSERT_TRUE(GetFileSystem().Mount(&nested));
    const std::string innerPath = directory / "mounted/inner.vorun3d";
    // The inner archive is opened by a path that the outer file system serves, so the outer one
    // has to be mounted on the process-wide file system before this.
    ASSERT_TRUE(nested.MountArchive(innerPath.c_str(), "nested/"));

    const std::string file = ReadTestFile(outerPath);
    for (const char* name : {"nest:/nested/inner", "nest:/nested/x"})
    {
        FileSystemEntry entry(name);
        EngineString path;
        uint64_t offset = 0, size = 0;
        // The lookup passes through both archives and ends at the outer file on disk.
        ASSERT_TRUE(entry.GetUnderlyingFile(path, offset, size)) << name;
        EXPECT_EQ(path, outerPath.c_str());
        // Cutting the reported range out of the raw file must give the same bytes as reading the
        // node.
        EXPECT_EQ(file.substr(offset, size), ReadWhole(name)) << name;
    }
    EXPECT_EQ(ReadWhole("nest:/nested/inner"), AsString(inner));

    ArchiveWriterOptions compressed;
    compressed.blockCompression = 2;
    Mount({{"packed", inner}}, compressed);
    FileSystemEntry packed("arc:/packed");
    EngineString path;
    uint64_t offset = 0, size = 0;
    // A compressed node has no range in the file that holds its plain bytes, so no location is
    // given.
    EXPECT_FALSE(packed.GetUnderlyingFile(path, offset, size));
    // Both are locals and are unmounted before their destructors run, the inner one first because
    // it reads through the outer.
    GetFileSystem().Unmount(&nested);
    GetFileSystem().Unmount(&outer);
}

TEST(PlayerDataArchive, TheDataFolderIsServedFromTheArchiveFirstAndTheDiskSecond)
{
    ScopedTemporaryDirectory directory;
    const std::string data = directory / "Data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    ASSERT_TRUE(WriteTestFile(data + "/loose.txt", "from disk"));
    // "both.txt" exists on disk and later in the archive with other text, which shows the copy
    // that is served.
    ASSERT_TRUE(WriteTestFile(data + "/both.txt", "disk copy"));
    const std::string archivePath = data + "/data.vorun3d";

    FileSystem fileSystem;
    LogCapture log;
    // With no archive file at all, mounting fails without a log entry; a file that is there but
    // cannot be parsed is logged, as checked next.
    EXPECT_FALSE(fileSystem.MountPlayerDataArchive(data.c_str(), archivePath.c_str()));
    EXPECT_EQ(log.GetCount(), 0u);
    EXPECT_EQ(fileSystem.GetPlayerArchive(), nullptr);

    ASSERT_TRUE(WriteTestFile(archivePath, "not an archive"));
    EXPECT_FALSE(fileSystem.MountPlayerDataArchive(data.c_str(), archivePath.c_str()));
    EXPECT_TRUE(log.Contains(("Loading player data from " + archivePath).c_str()));
    EXPECT_TRUE(log.Contains(("Failed to install Player data archive: " + archivePath + "!").c_str()));

    // Overwrites the bad file at the same path; the earlier failure does not prevent mounting it
    // now.
    ASSERT_TRUE(WriteTestFile(
        archivePath, AsString(WriteArchive({{"level0", ByteVector(4, 'L')}, {"both.txt", ByteVector(7, 'A')}}))));
    ASSERT_TRUE(fileSystem.MountPlayerDataArchive(data.c_str(), archivePath.c_str()));
    ASSERT_NE(fileSystem.GetPlayerArchive(), nullptr);

    // Entries routed through this file system: the chain asks the archive first.
    auto read = [&](const std::string& path)
    {
        FileSystemEntry entry(path.c_str());
        FileSystemHandler* owner = fileSystem.FindHandler(entry);
        EXPECT_STREQ(owner->GetName(), "Chain");
        // Binds the entry to the handler found in the local file system, so that opening it does
        // not go through the process-wide one.
        owner->AttachEntry(entry);
        FileAccessor file;
        if (!file.Open(entry, kFilePermissionRead))
            return std::string("<cannot open>");
        std::string text(static_cast<size_t>(file.Size()), '\0');
        uint64_t got = 0;
        file.Read(text.size(), text.data(), got);
        // Cut to the bytes that were read, so a short read shows up as a mismatch.
        return text.substr(0, got);
    };
    EXPECT_EQ(read(data + "/level0"), "LLLL");
    // Seven times A is the archive's text; the disk copy is hidden by it.
    EXPECT_EQ(read(data + "/both.txt"), "AAAAAAA");
    EXPECT_EQ(read(data + "/loose.txt"), "from disk");
    EXPECT_EQ(read(data + "/missing"), "<cannot open>");
    // Paths claimed by the memory file system never reach the chain.
    FileSystemEntry memory("mem:/x");
    EXPECT_STREQ(fileSystem.FindHandler(memory)->GetName(), "Memory");
}

// The process-wide file system with its player archive mounted, as the player leaves it at exit:
// the archive's own reader is attached through the player data chain, so destroying the file
// system lets go of the archive before the chain.
TEST(PlayerDataArchive, TheFileSystemWithItsPlayerArchiveIsDestroyedCleanly)
{
    ScopedTemporaryDirectory directory;
    const std::string data = directory / "Data";
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    const std::string archivePath = data + "/data.vorun3d";
    ASSERT_TRUE(WriteTestFile(archivePath, AsString(WriteArchive({{"level0", ByteVector(4, 'L')}}))));
    // Replaces the process-wide file system, so the test starts with one that has no mounts from
    // elsewhere.
    DestroyFileSystem();
    CreateFileSystem();
    LogCapture log;
    ASSERT_TRUE(GetFileSystem().MountPlayerDataArchive(data.c_str(), archivePath.c_str()));
    EXPECT_EQ(ReadThroughFacade((data + "/level0").c_str()), "LLLL");
    DestroyFileSystem();
    EXPECT_EQ(GetFileSystemIfCreated(), nullptr);
    // Later tests in the same process use GetFileSystem(), so a new one is left in place.
    CreateFileSystem();
}
} // namespace
