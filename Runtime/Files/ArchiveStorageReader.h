#pragma once
// Serves byte ranges of one archive's uncompressed data stream to any number of threads. Stored
// blocks are read straight from the file; compressed blocks are decoded on demand into a shared
// cache: a whole block is decoded once and shared by its concurrent readers, a streamed block
// is decoded in windows of at most 64 KiB by one reader at a time.
//
// Locks: the file mutex guards the accessor, the open count and each stored read; the cache
// mutex guards the entry list, the stamps and the choice of entries. They are never held
// together except when the last close empties the cache (no reader is active then). The file
// mutex is held while the archive file is opened through its handler, which may take a file
// system's mutex: a file system never calls in here holding its own mutex.
//
// The archive file is open only while OpenArchiveFile calls outnumber the closes (with the
// close-when-idle flag); the cache lives only that long.
#include "Runtime/Files/ArchiveStorageFormat.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

#include <atomic>

class IDecompressor;
class MultiBlocksMemoryFileData;

class ArchiveStorageReader : public ThreadSharedObject<ArchiveStorageReader>
{
  public:
    explicit ArchiveStorageReader(MemLabelId label);
    virtual ~ArchiveStorageReader();

    // Opens the archive file and parses it: an ArchiveParseResult. The file stays open (one
    // count) on success until the opener calls CloseArchiveFileIfIdle.
    int Open(const FileSystemEntry& entry, uint64_t archiveStart, bool closeWhenIdle);
    // The offset is into the uncompressed data stream. The count may be short at the end of the
    // data or after an incomplete block.
    bool Read(uint64_t offset, uint64_t size, void* buffer, uint64_t& count);
    bool OpenArchiveFile();
    void CloseArchiveFileIfIdle();
    // The real file and range of a node whose blocks are all stored.
    bool GetNodeFileLocation(const ArchiveNode& node, EngineString& path, uint64_t& offset, uint64_t& size);

    const ArchiveStorageHeader& GetHeader() const { return m_Layout.header; }
    const dynamic_array<ArchiveStorageBlock>& GetBlocks() const { return m_Layout.blocksInfo.blocks; }
    // Complete once IsDirectoryComplete answers true; a legacy web archive fills it while read.
    const dynamic_array<ArchiveNode>& GetNodes() const { return m_Layout.nodes; }
    bool IsDirectoryComplete() const { return m_DirectoryComplete.load(std::memory_order_acquire); }
    const char* GetArchivePath() const { return m_Entry.Path(); }
    // Absolute position in the archive file of the first stored byte of the data stream.
    uint64_t GetDataStart() const { return m_Layout.dataStart; }

    const EngineString& GetMountPrefix() const { return m_MountPrefix; }
    void SetMountPrefix(const char* prefix) { m_MountPrefix = prefix != nullptr ? prefix : ""; }
    const EngineString& GetArchiveDirectory() const { return m_ArchiveDirectory; }
    // The path less its last component and trailing '/': "/" for a file in the root, empty
    // without any '/'.
    void SetArchiveDirectoryFromPath(const char* path);

    // For tests.
    size_t GetCachedBlockCount();
    bool IsArchiveFileOpen();

  private:
    struct CachedBlock;
    enum DecodeResult : int
    {
        kDecodeDone = 0,
        // Success with what is there: a short stored read, or a window that cannot go on.
        kDecodeShort = 1,
        // Another reader started loading the same whole block first: share its entry.
        kDecodeLoadedElsewhere = 2,
        kDecodeFailed = -1,
        kDecodeReadFailed = -2,
    };
    static constexpr uint32_t kNoBlock = UINT32_MAX;
    // One decompressor slot per compression code 0 to 4; codes without a decoder keep theirs null.
    static constexpr uint32_t kDecompressorSlotCount = 5;
    static_assert(kDecompressorSlotCount >= kArchiveCompressionCodeCount, "every code has a slot");

    bool FindBlock(uint64_t offset, size_t& index) const;
    static bool IsPlainStored(const ArchiveStorageBlock& block);
    bool IsBlockCached(size_t index);
    bool StoredBytesFitTheFile(size_t index) const;
    bool DecodeIntoDestination(size_t index, uint8_t* destination, uint64_t& count);
    bool ReadFromBlock(size_t index, uint64_t offsetInBlock, uint64_t length, uint8_t* destination, uint64_t& count);
    // Both under the cache mutex's care; null when no entry serves the request.
    CachedBlock* AcquireCachedBlock(size_t index, uint64_t offsetInBlock, bool streamed);
    CachedBlock* LoadBlock(size_t index, bool streamed, int& verdict);
    void ReleaseCachedBlock(CachedBlock* entry, bool streamed);
    void AssignBlock(CachedBlock& entry, uint32_t index, bool streamed);
    int DecodeWholeBlock(CachedBlock& entry, size_t index);
    int DecodeNextWindow(CachedBlock& entry, size_t index);
    // Under the file mutex. False on a read error; a short count at the end of the file.
    bool ReadStored(uint64_t storedOffset, uint64_t size, void* destination, uint64_t& count);
    bool ReadFileFully(uint64_t position, uint64_t size, uint8_t* destination, uint64_t& count);
    IDecompressor* GetDecompressor(uint32_t compression);
    void FreeCache();
    void AssembleLegacyDirectory(uint64_t offset, const void* bytes, uint64_t count);
    bool TryParseLegacyDirectory(FileSystemEntry entry);

    ArchiveStorageLayout m_Layout;
    // Block starts in the uncompressed stream and stored starts from the data start; one more
    // entry than blocks, holding the totals.
    dynamic_array<uint64_t> m_UncompressedStarts;
    dynamic_array<uint64_t> m_StoredStarts;

    FileSystemEntry m_Entry;
    FileAccessor m_Accessor;
    // Of the archive file at open: stored bytes beyond it cannot be read.
    uint64_t m_FileSize;
    int32_t m_OpenCount;
    bool m_CloseWhenIdle;
    Mutex m_FileMutex;

    EngineString m_MountPrefix;
    EngineString m_ArchiveDirectory;

    std::atomic<bool> m_DirectoryComplete;
    Mutex m_DirectoryMutex;
    MultiBlocksMemoryFileData* m_LegacyDirectoryData;

    dynamic_array<CachedBlock*> m_Cache;
    Mutex m_CacheMutex;
    int32_t m_UseStamp;

    // By compression code, made on first need.
    IDecompressor* m_Decompressors[kDecompressorSlotCount];
};
