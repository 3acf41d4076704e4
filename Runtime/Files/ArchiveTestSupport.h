#pragma once
// Test support shared by the archive tests: archives stored as memory files, readers opened on
// them, and the expected bytes of nodes.
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Tools/DataWriter/ArchiveWriter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

struct ReaderReleaser
{
    void operator()(ArchiveStorageReader* reader) const { reader->Release(); }
};
using ReaderPtr = std::unique_ptr<ArchiveStorageReader, ReaderReleaser>;

// Writes the bytes to a memory file and returns its path.
inline std::string StoreInMemory(const std::string& path, const ByteVector& bytes)
{
    FileAccessor file;
    uint64_t written = 0;
    EXPECT_TRUE(file.OpenPath(path.c_str(), kFilePermissionWrite));
    EXPECT_TRUE(file.Write(bytes.size(), bytes.data(), written));
    EXPECT_EQ(written, bytes.size());
    file.Close();
    return path;
}

// Opens a reader on the file (the archive file stays open until the reader is released).
inline ReaderPtr OpenReader(const std::string& path, int& result)
{
    ReaderPtr reader(VORUN_NEW(ArchiveStorageReader, kMemFile)(kMemFile));
    result = reader->Open(FileSystemEntry(path.c_str()), 0, true);
    return reader;
}

// The bytes the reader gives for a range, or "<failed>".
inline std::string ReadRange(ArchiveStorageReader& reader, uint64_t offset, uint64_t size)
{
    std::string out(static_cast<size_t>(size), '\0');
    uint64_t count = 0;
    if (!reader.Read(offset, size, out.data(), count))
        return "<failed>";
    out.resize(static_cast<size_t>(count));
    return out;
}

inline std::string AsString(const ByteVector& bytes) { return std::string(bytes.begin(), bytes.end()); }
