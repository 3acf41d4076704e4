// The archive parser, the storage reader and the archive file system on arbitrary bytes. The
// input is the archive file, held as a memory file; when it opens, every node is read (a bounded
// prefix of each), the data stream is read at a few offsets, and the archive is mounted and its
// nodes listed, opened, sought and read through the file system.
#include "Runtime/Files/ArchiveFileSystem.h"
#include "Runtime/Files/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
constexpr const char* kArchivePath = "mem:/fuzz/archive.vorun3d";
// Decoded blocks are held whole in memory: blocks that claim more than this are not read
// (a memory budget question, not a parsing one).
constexpr uint64_t kMaxBlockSize = 1u << 22;
constexpr uint64_t kMaxReadSize = 1u << 16;
constexpr size_t kMaxNodesRead = 16;

// Damaged archives are reported on the console; the messages are not what is tested here.
bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool StoreArchive(const uint8_t* data, size_t size)
{
    FileAccessor file;
    uint64_t written = 0;
    return file.OpenPath(kArchivePath, kFilePermissionWrite) && (size == 0 || file.Write(size, data, written)) &&
           file.Close();
}

bool BlocksAreReadable(const ArchiveStorageReader& reader)
{
    for (const ArchiveStorageBlock& block : reader.GetBlocks())
    {
        if (block.uncompressedSize > kMaxBlockSize)
            return false;
    }
    return true;
}

void ReadThroughTheReader(ArchiveStorageReader& reader, std::vector<uint8_t>& buffer)
{
    uint64_t total = 0;
    for (const ArchiveStorageBlock& block : reader.GetBlocks())
        total += block.uncompressedSize;
    for (const uint64_t offset : {uint64_t(0), total / 2, total > 0 ? total - 1 : 0})
    {
        uint64_t count = 0;
        if (reader.Read(offset, kMaxReadSize, buffer.data(), count))
            Check(count <= kMaxReadSize);
    }
    const dynamic_array<ArchiveNode>& nodes = reader.GetNodes();
    for (size_t i = 0; i < nodes.size() && i < kMaxNodesRead; ++i)
    {
        const uint64_t size = nodes[i].size < kMaxReadSize ? nodes[i].size : kMaxReadSize;
        uint64_t count = 0;
        if (reader.Read(nodes[i].offset, size, buffer.data(), count))
            Check(count <= size);
        EngineString path;
        uint64_t location = 0, length = 0;
        reader.GetNodeFileLocation(nodes[i], path, location, length);
    }
}

void ReadThroughTheFileSystem(std::vector<uint8_t>& buffer)
{
    ArchiveFileSystem fileSystem(kMemFile, "fuzzmount");
    if (!fileSystem.MountArchive(kArchivePath, nullptr))
        return;
    FileEntryInfoList list(kMemFile);
    fileSystem.Enumerate("", list, true, nullptr, 0);
    for (size_t i = 0; i < list.size() && i < kMaxNodesRead; ++i)
    {
        FileSystemEntry entry;
        EngineString path("fuzzmount/");
        path += list[i].path;
        entry.Set(path.c_str());
        if (!fileSystem.Open(entry, kFilePermissionRead, 0))
            continue;
        const uint64_t size = fileSystem.GetSize(entry);
        uint64_t count = 0;
        if (fileSystem.Read(entry, kMaxReadSize, buffer.data(), count))
            Check(count <= kMaxReadSize && count <= size);
        if (fileSystem.Seek(entry, 1, kFileOriginEnd))
            Check(fileSystem.GetPosition(entry) == static_cast<int64_t>(size - 1));
        fileSystem.Read(entry, kMaxReadSize, buffer.data(), count);
        fileSystem.Close(entry);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool created = (CreateFileSystem(), SetConsoleCallback(DiscardConsoleOutput), true);
    (void)created;
    if (!StoreArchive(data, size))
        return 0;
    std::vector<uint8_t> buffer(kMaxReadSize);

    ArchiveStorageReader* reader = VORUN_NEW(ArchiveStorageReader, kMemFile)(kMemFile);
    const bool readable =
        reader->Open(FileSystemEntry(kArchivePath), 0, true) == kArchiveParseSuccess && BlocksAreReadable(*reader);
    if (readable)
        ReadThroughTheReader(*reader, buffer);
    reader->Release();
    if (readable)
        ReadThroughTheFileSystem(buffer);
    return 0;
}
