/*
 * Tests the adapter's ownership rules through a FileAccessor, with an in-memory IFile as the
 * backing file. BufferFile increments an external counter in its destructor, so a test can still
 * tell whether the file was destroyed after the object is gone. One test hands the file over to
 * the adapter, the other keeps it on the stack.
 */
#include "Runtime/Files/IFileAdapter.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/IFile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Bytes in memory with a position; counts its own destruction.
class BufferFile : public IFile
{
  public:
    BufferFile(std::string bytes, int* destroyed) : m_Bytes(std::move(bytes)), m_Destroyed(destroyed) {}
    ~BufferFile() override { ++*m_Destroyed; }

    bool IsOpen() override { return m_Open; }
    bool Close() override
    {
        m_Open = false;
        return true;
    }
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        // For "hello", position 3 and size 8 the count is min(8, 5 - 3) = 2; from position 5 on it
        // is 0.
        bytesRead = position < m_Bytes.size() ? std::min<uint64_t>(size, m_Bytes.size() - position) : 0;
        std::memcpy(buffer, m_Bytes.data() + position, bytesRead);
        return bytesRead > 0;
    }
    bool Read(uint64_t size, void* buffer, uint64_t& bytesRead) override
    {
        // Advances by the bytes delivered, not by the bytes asked for.
        const bool read = ReadAt(m_Position, size, buffer, bytesRead);
        m_Position += bytesRead;
        return read;
    }
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        return false;
    }
    bool Write(uint64_t, const void*, uint64_t& bytesWritten) override
    {
        bytesWritten = 0;
        return false;
    }
    bool Seek(int64_t offset, FileOrigin) override
    {
        // The origin is ignored, so an offset counts from the beginning, the one origin used
        // below.
        m_Position = static_cast<uint64_t>(offset);
        return true;
    }
    int64_t GetPosition() override { return static_cast<int64_t>(m_Position); }
    bool SetLength(uint64_t) override { return false; }
    uint64_t GetSize() override { return m_Bytes.size(); }
    bool Flush() override { return true; }

    // Public so that a test can inspect it and also simulate a file that was closed elsewhere.
    bool m_Open = true;

  private:
    std::string m_Bytes;
    uint64_t m_Position = 0;
    int* m_Destroyed;
};

TEST(IFileAdapter, AnOwnedFileIsDestroyedWithTheAdapterOnTheFirstClose)
{
    int destroyed = 0;
    // Allocated under the label passed to CreateEntryForFile, because the adapter frees the file
    // with that label.
    BufferFile* file = VORUN_NEW(BufferFile, kMemTempAlloc)("hello", &destroyed);
    FileSystemEntry entry = CreateEntryForFile(kMemTempAlloc, file, true);
    EXPECT_EQ(entry.Handler(), nullptr);
    EXPECT_STREQ(entry.Path(), "");
    ASSERT_NE(entry.AccessorHandler(), nullptr);

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFilePermissionRead));
    EXPECT_EQ(accessor.Size(), 5u);
    char buffer[8];
    uint64_t got = 0;
    EXPECT_TRUE(accessor.Read(3, buffer, got));
    EXPECT_EQ(std::string(buffer, got), "hel");
    EXPECT_TRUE(accessor.Seek(1, kFileOriginBegin));
    EXPECT_EQ(accessor.GetPosition(), 1);

    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(accessor.Entry().AccessorHandler(), nullptr);
    // With the accessor handler gone, both a further read and a second close must fail.
    EXPECT_FALSE(accessor.Read(3, buffer, got));
    EXPECT_FALSE(accessor.Close());
}

TEST(IFileAdapter, ABorrowedFileSurvivesTheClose)
{
    int destroyed = 0;
    // Lives on the stack, so ownsFile has to be false: deleting it would be invalid.
    BufferFile file("abc", &destroyed);
    {
        FileAccessor accessor;
        ASSERT_TRUE(accessor.Open(CreateEntryForFile(kMemTempAlloc, &file, false), kFilePermissionRead));
        // The accessor's destructor closes, which frees the adapter.
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(file.m_Open);

    // Makes IsOpen answer false, which the adapter's Open turns into a refusal.
    file.m_Open = false;
    FileAccessor refused;
    EXPECT_FALSE(refused.Open(CreateEntryForFile(kMemTempAlloc, &file, false), kFilePermissionRead));
}
} // namespace
