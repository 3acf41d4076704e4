/*
 * Checks MemoryFile on its own, without a file system: seeking, reading around the end, what each
 * permission allows, and use through a FileAccessor. The first two tests fill a
 * MultiBlocksMemoryFileData, hand it to a MemoryFile and release their own reference, so the file
 * must hold one itself for the later calls to work.
 */
#include "Runtime/Files/MemoryFile.h"

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// An offset from the end counts backwards: 4 gives 10 - 4 = 6, and 11 would land before the start.
// From the current position, -4 gives 3 - 4 = -1 and is refused. A refused seek leaves the
// position at 3, while landing exactly on 10, the end, is allowed.
TEST(MemoryFile, SeekRules)
{
    struct Case
    {
        int64_t offset;
        FileOrigin origin;
        bool succeeds;
        int64_t position;
    };
    // A 10-byte file positioned at 3 before each seek.
    const Case cases[] = {
        {4, kFileOriginEnd, true, 6},     {11, kFileOriginEnd, false, 3},     {0, kFileOriginEnd, true, 10},
        {2, kFileOriginCurrent, true, 5}, {-4, kFileOriginCurrent, false, 3}, {10, kFileOriginBegin, true, 10},
        {11, kFileOriginBegin, false, 3}, {7, FileOrigin(0), true, 7},        {-1, kFileOriginBegin, false, 3},
    };
    for (const Case& c : cases)
    {
        MemoryFileData* data = VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
        data->Write(0, 10, "0123456789");
        MemoryFile file(kMemFile, data, kFilePermissionRead);
        data->Release();
        ASSERT_TRUE(file.Seek(3, kFileOriginBegin));
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.succeeds) << c.offset << " from " << c.origin;
        EXPECT_EQ(file.GetPosition(), c.position) << c.offset << " from " << c.origin;
    }
}

TEST(MemoryFile, ReadingAtTheEndSucceedsEmptyAndBeyondFails)
{
    MemoryFileData* data = VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    data->Write(0, 5, "hello");
    MemoryFile file(kMemFile, data, kFilePermissionReadWrite);
    data->Release();
    char out[8];
    // Starts at a value no read here returns, so a count left unset would show.
    uint64_t got = 99;
    EXPECT_TRUE(file.Read(8, out, got));
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(file.GetPosition(), 5);
    EXPECT_TRUE(file.Read(8, out, got));
    EXPECT_EQ(got, 0u);
    // Offset 5 would be the end and still succeed with nothing read; 6 is past it.
    EXPECT_FALSE(file.ReadAt(6, 1, out, got));
}

TEST(MemoryFile, PermissionsDecideWhatIsAllowed)
{
    struct Case
    {
        FilePermission permission;
        bool reads;
        bool writes;
    };
    const Case cases[] = {{kFilePermissionRead, true, false},
                          {kFilePermissionWrite, false, true},
                          {kFilePermissionReadWrite, true, true},
                          {kFilePermissionAppend, false, true}};
    for (const Case& c : cases)
    {
        // Null data means the file starts without bytes, yet writing and SetLength must work when
        // the permission allows them.
        MemoryFile file(kMemFile, nullptr, c.permission);
        uint64_t count;
        char byte = 'x';
        EXPECT_EQ(file.Write(1, &byte, count), c.writes) << c.permission;
        EXPECT_EQ(file.SetLength(4), c.writes) << c.permission;
        EXPECT_EQ(file.ReadAt(0, 1, &byte, count), c.reads) << c.permission;
        // After the close, reading fails for each permission, including those that allowed it
        // before, and the size reads as 0.
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.ReadAt(0, 1, &byte, count));
        EXPECT_EQ(file.GetSize(), 0u);
    }
}

TEST(MemoryFile, CreateMemoryFileEntryHandsOutBorrowedBytesThroughAnAccessor)
{
    char bytes[] = "borrowed bytes";
    FileAccessor accessor;
    ASSERT_TRUE(
        accessor.Open(CreateMemoryFileEntry(kMemFile, kFilePermissionRead, bytes, 14, false), kFilePermissionRead));
    EXPECT_EQ(accessor.Size(), 14u);
    char out[8] = {};
    uint64_t got = 0;
    // Eight bytes are asked for at offset 9 of 14, so only the last five arrive.
    ASSERT_TRUE(accessor.ReadAt(9, 8, out, got));
    EXPECT_EQ(std::string(out, got), "bytes");
    EXPECT_FALSE(accessor.Write(1, "x", got));
    EXPECT_TRUE(accessor.Close());
    // The adapter ended with the close: further I/O has no handler.
    EXPECT_FALSE(accessor.ReadAt(0, 1, out, got));
    EXPECT_EQ(std::string(bytes), "borrowed bytes");
}
} // namespace
