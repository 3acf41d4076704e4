/*
 * Turns a byte range of an archive's uncompressed stream into bytes gathered from its blocks. Open
 * parses the layout and builds the start tables that later lookups depend on, so it must succeed
 * before Read is called. Read walks the blocks in order: plain stored runs go to ReadStored, the
 * others to ReadFromBlock, which decodes into the caller's buffer or copies out of a cache entry
 * found by AcquireCachedBlock or filled by LoadBlock. Entries are picked under the cache mutex but
 * decoded under their own lock. While the directory is incomplete, the bytes read also feed its
 * parsing.
 */
#include "Runtime/Files/ArchiveStorageReader.h"

#include "Runtime/Files/ArchiveByteReader.h"
#include "Runtime/Files/Decompressor.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint64_t kStreamWindowSize = 65536;
// Stored input of a streamed block is fetched in pieces of at most this size, so its whole
// compressed form is not held in memory at once.
constexpr uint64_t kStreamInputChunkSize = 65536;
// Sleep between two looks at an entry that another reader is still decoding.
constexpr double kBlockWaitPollSeconds = 0.01;
// Floor for a lowered dictionary: a block of 100 bytes still gets 4096.
constexpr uint32_t kMinLzmaDictionarySize = 4096;
// The LZMA properties: one byte of coder settings, then the dictionary size, little-endian.
constexpr size_t kLzmaDictionarySizeOffset = 1;
constexpr size_t kLzmaDictionarySizeBytes = 4;

// A valid stream never refers further back than what it has produced, so a dictionary larger
// than the block is never needed: the properties are lowered to the block size before the
// decoder allocates from them.
void BoundLzmaDictionary(uint8_t* properties, uint64_t blockSize)
{
    // Edits the properties in place, so the caller must pass a writable copy of at least five
    // bytes. With a block of 100000 bytes and a dictionary of 8 MiB asked for, the four size bytes
    // become A0 86 01 00, which is 100000; a dictionary of 65536 would be left as it is.
    uint8_t* const dictionarySize = properties + kLzmaDictionarySizeOffset;
    uint32_t asked = 0;
    for (size_t i = 0; i < kLzmaDictionarySizeBytes; ++i)
        asked |= uint32_t(dictionarySize[i]) << (8 * i);
    uint64_t bound = blockSize > kMinLzmaDictionarySize ? blockSize : kMinLzmaDictionarySize;
    if (asked <= bound)
        return;
    // The bound is below a 32-bit value here, so the cast loses nothing.
    const uint32_t lowered = static_cast<uint32_t>(bound);
    for (size_t i = 0; i < kLzmaDictionarySizeBytes; ++i)
        dictionarySize[i] = static_cast<uint8_t>(lowered >> (8 * i));
}
} // namespace

// One cache slot. The list and the choice of blockIndex belong to the cache mutex; the decoded
// contents belong to whoever holds the lock. A whole block gives up the lock once decoded and is
// then kept in place by users alone, while a streamed block keeps it until release, because
// reading on replaces its window.
struct ArchiveStorageReader::CachedBlock
{
    // kNoBlock marks an entry whose contents serve nobody; it stays in the list for reuse.
    uint32_t blockIndex = kNoBlock;
    // Offset inside the block of data[0]; 0 for whole blocks.
    uint32_t windowStart = 0;
    // Decoded bytes: the whole block, or the current window of a streamed one. Its size is the
    // count of valid bytes once decoding has returned.
    dynamic_array<uint8_t> data{kMemFile};
    // Readers using or waiting for this entry. LoadBlock reassigns an entry only when this is
    // zero.
    std::atomic<int32_t> users{0};
    // 0 free, 1 held (exclusive use or being decoded).
    std::atomic<int32_t> lock{0};
    // Value of m_UseStamp at the last use; the lowest one among idle entries is replaced first.
    int32_t stamp = 0;
    // Progress of the incremental decoder. It must be destroyed by the decompressor of
    // streamCompression, the one that made it.
    void* streamState = nullptr;
    uint32_t streamCompression = kArchiveCompressionNone;
    // Set after the first successful decoder call, so that the properties at the head of the
    // stream are adjusted only before it.
    bool streamStarted = false;
    // Compressed bytes: the whole block for a whole decode, one chunk for a streamed one.
    dynamic_array<uint8_t> input{kMemFile};
    // Bytes of input the decoder has already taken; the rest is offered to it again on the next
    // call.
    uint32_t inputPosition = 0;
    // Stored bytes of the block fetched so far over all chunks, which is also the offset of the
    // next fetch.
    uint32_t inputTotal = 0;

    // Never waits. The acquire here pairs with the release in Unlock, so the new holder sees all
    // that the previous one wrote to the entry.
    bool TryLock()
    {
        int32_t expected = 0;
        return lock.compare_exchange_strong(expected, 1, std::memory_order_acquire);
    }
    void Unlock() { lock.store(0, std::memory_order_release); }
};

ArchiveStorageReader::ArchiveStorageReader(MemLabelId label)
    : ThreadSharedObject<ArchiveStorageReader>(label), m_UncompressedStarts(kMemFile), m_StoredStarts(kMemFile),
      m_FileSize(0), m_OpenCount(0), m_CloseWhenIdle(false), m_MountPrefix(kMemFile), m_ArchiveDirectory(kMemFile),
      m_DirectoryComplete(false), m_LegacyDirectoryData(nullptr), m_Cache(kMemFile), m_UseStamp(0), m_Decompressors{}
{
}

ArchiveStorageReader::~ArchiveStorageReader()
{
    // Dropped here only if the directory was still incomplete; completing it releases the data and
    // nulls the pointer.
    if (m_LegacyDirectoryData != nullptr)
        m_LegacyDirectoryData->Release();
    // Must come before the decompressors are deleted, since the stream states in the cache are
    // destroyed through them.
    FreeCache();
    for (IDecompressor*& decompressor : m_Decompressors)
        DeleteWithLabel(decompressor, kMemFile);
    m_Accessor.Close();
}

int ArchiveStorageReader::Open(const FileSystemEntry& entry, uint64_t archiveStart, bool closeWhenIdle)
{
    m_Entry = entry;
    m_CloseWhenIdle = closeWhenIdle;
    if (!OpenArchiveFile())
        return kArchiveParseFormatError;
    int result;
    {
        // Held across the parse, since the accessor is shared with ReadStored.
        Mutex::AutoLock lock(m_FileMutex);
        m_FileSize = m_Accessor.Size();
        result = ParseArchiveStorage(m_Accessor, archiveStart, m_Layout);
    }
    if (result == kArchiveParseFormatError)
        ErrorString(FormatString("Unable to read header from archive file: %s", m_Entry.Path()).c_str());
    if (result != kArchiveParseSuccess)
    {
        // Gives back the count taken by OpenArchiveFile above. Without the close-when-idle flag
        // this does nothing and the file stays open until destruction.
        CloseArchiveFileIfIdle();
        return result;
    }
    m_DirectoryComplete.store(m_Layout.directoryComplete, std::memory_order_release);

    // Running totals of the block sizes. Uncompressed sizes 100 and 150 give the starts 0, 100 and
    // 250, the last being the length of the stream. Readers use these tables without a lock, so
    // they must be finished before other threads call Read.
    const dynamic_array<ArchiveStorageBlock>& blocks = m_Layout.blocksInfo.blocks;
    m_UncompressedStarts.resize_uninitialized(blocks.size() + 1);
    m_StoredStarts.resize_uninitialized(blocks.size() + 1);
    m_UncompressedStarts[0] = 0;
    m_StoredStarts[0] = 0;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        m_UncompressedStarts[i + 1] = m_UncompressedStarts[i] + blocks[i].uncompressedSize;
        m_StoredStarts[i + 1] = m_StoredStarts[i] + blocks[i].compressedSize;
    }
    return kArchiveParseSuccess;
}

bool ArchiveStorageReader::OpenArchiveFile()
{
    Mutex::AutoLock lock(m_FileMutex);
    // Only the first opener touches the accessor; the others just raise the count.
    if (m_OpenCount++ == 0 && !m_Accessor.Open(m_Entry, kFilePermissionRead))
    {
        ErrorString(FormatString("Unable to open archive file: %s", m_Entry.Path()).c_str());
        return false;
    }
    return true;
}

void ArchiveStorageReader::CloseArchiveFileIfIdle()
{
    Mutex::AutoLock lock(m_FileMutex);
    // Without the flag the count is left alone. The zero check keeps surplus closes from driving
    // it negative.
    if (!m_CloseWhenIdle || m_OpenCount == 0)
        return;
    if (--m_OpenCount == 0)
    {
        m_Accessor.Close();
        // Runs with the file mutex held, which sets the order file mutex, then cache mutex. Taking
        // the file mutex while holding the cache mutex could therefore deadlock. The entries are
        // deleted whatever their user count, so no read may be in progress.
        FreeCache();
    }
}

void ArchiveStorageReader::FreeCache()
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->streamState != nullptr)
        {
            // GetDecompressor locks the cache mutex again on this thread, so the mutex has to be
            // recursive. The same holds when AssignBlock calls it.
            if (IDecompressor* decompressor = GetDecompressor(entry->streamCompression))
                decompressor->DestroyStreamState(entry->streamState);
        }
        DeleteWithLabel(entry, kMemFile);
    }
    m_Cache.clear_dealloc();
}

size_t ArchiveStorageReader::GetCachedBlockCount()
{
    Mutex::AutoLock lock(m_CacheMutex);
    return m_Cache.size();
}

bool ArchiveStorageReader::IsArchiveFileOpen()
{
    Mutex::AutoLock lock(m_FileMutex);
    return m_Accessor.Entry().HandlerData() != nullptr;
}

void ArchiveStorageReader::SetArchiveDirectoryFromPath(const char* path)
{
    m_ArchiveDirectory = DeleteLastPathComponent(EngineString(path, kMemFile));
}

IDecompressor* ArchiveStorageReader::GetDecompressor(uint32_t compression)
{
    if (compression >= kDecompressorSlotCount)
    {
        // No such code has a decoder: this only reports it (and answers null).
        return CreateDecompressor(static_cast<int>(compression), kMemFile);
    }
    // The slot is filled at most once and kept until the destructor, so callers may use the
    // pointer after the mutex is released. If creation answers null, the slot stays null and the
    // next call tries again.
    Mutex::AutoLock lock(m_CacheMutex);
    if (m_Decompressors[compression] == nullptr)
        m_Decompressors[compression] = CreateDecompressor(static_cast<int>(compression), kMemFile);
    return m_Decompressors[compression];
}

bool ArchiveStorageReader::FindBlock(uint64_t offset, size_t& index) const
{
    const size_t count = m_Layout.blocksInfo.blocks.size();
    // The last table entry is the stream's length, so an offset equal to it is already outside.
    if (count == 0 || offset >= m_UncompressedStarts[count])
        return false;
    const uint64_t* starts = m_UncompressedStarts.data();
    // Takes the last start that is not above the offset. With starts 0, 100, 100 and 250, offset
    // 100 gives index 2: the empty block 1 is passed over and the block that holds the byte is
    // found.
    index = static_cast<size_t>(std::upper_bound(starts, starts + count + 1, offset) - starts) - 1;
    return true;
}

bool ArchiveStorageReader::Read(uint64_t offset, uint64_t size, void* buffer, uint64_t& count)
{
    // Stays zero on each failing return, even when earlier blocks were already copied into the
    // buffer.
    count = 0;
    size_t index;
    if (!FindBlock(offset, index))
        return false;
    const dynamic_array<ArchiveStorageBlock>& blocks = m_Layout.blocksInfo.blocks;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    for (; done < size && index < blocks.size(); ++index)
    {
        // Non-zero only for the first block, since later ones are entered at their start.
        const uint64_t offsetInBlock = offset + done - m_UncompressedStarts[index];
        const uint64_t available = blocks[index].uncompressedSize - offsetInBlock;
        // The smaller of what is still wanted and what the block still holds. For a read of 120
        // bytes at offset 80 with blocks of 100 and 150 bytes, this gives 20 and then 100.
        uint64_t length = size - done < available ? size - done : available;
        if (length == 0)
            continue;
        uint64_t got = 0;
        if (IsPlainStored(blocks[index]))
        {
            // Consecutive stored blocks are consecutive bytes in the file: one read serves them.
            const uint64_t storedPosition = m_StoredStarts[index] + offsetInBlock;
            // Extends the read over following plain stored blocks and moves index along, so the
            // outer loop goes on after the run. Blocks of 100, 100 and 100 read from offset 50 for
            // 200 bytes become one read of 50 + 100 + 50.
            while (done + length < size && index + 1 < blocks.size() && IsPlainStored(blocks[index + 1]))
            {
                ++index;
                length += std::min<uint64_t>(size - done - length, blocks[index].uncompressedSize);
            }
            if (!ReadStored(storedPosition, length, out + done, got))
                return false;
        }
        else if (!ReadFromBlock(index, offsetInBlock, length, out + done, got))
        {
            return false;
        }
        done += got;
        // A short block ends the read: later bytes would land at the wrong place.
        if (got < length)
            break;
    }
    // Only bytes really read are passed on, with their stream offset, so a short read adds nothing
    // false to the directory.
    if (done > 0 && !IsDirectoryComplete())
        AssembleLegacyDirectory(offset, buffer, done);
    count = done;
    return true;
}

bool ArchiveStorageReader::ReadFromBlock(size_t index, uint64_t offsetInBlock, uint64_t length, uint8_t* destination,
                                         uint64_t& count)
{
    const ArchiveStorageBlock& block = m_Layout.blocksInfo.blocks[index];
    if (block.GetCompression() == kArchiveCompressionNone)
        return ReadStored(m_StoredStarts[index] + offsetInBlock, length, destination, count);

    // A block that is stored despite a compression code gains nothing from windows, so it is
    // loaded whole.
    const bool streamed = block.IsStreamed() && !block.IsStored();
    // A request for a whole block that no entry holds is decoded straight into the caller's
    // buffer: caching it would only add a copy.
    if (!streamed && offsetInBlock == 0 && length == block.uncompressedSize && !block.IsStored() &&
        !IsBlockCached(index))
        return DecodeIntoDestination(index, destination, count);
    // An entry returned here or by LoadBlock counts this reader as a user, and a streamed one is
    // locked as well. ReleaseCachedBlock must undo both on the way out.
    CachedBlock* entry = AcquireCachedBlock(index, offsetInBlock, streamed);
    while (entry == nullptr)
    {
        int verdict;
        entry = LoadBlock(index, streamed, verdict);
        if (entry != nullptr)
            break;
        // A short load is a successful read of zero bytes; the negative verdicts are failures. If
        // another reader got there first, the loop goes back to share its entry, and loads again
        // should that entry's load have failed.
        if (verdict != kDecodeLoadedElsewhere)
            return verdict == kDecodeShort;
        entry = AcquireCachedBlock(index, offsetInBlock, streamed);
    }
    bool ok = true;
    int lastResult = kDecodeDone;
    uint64_t position = offsetInBlock;
    // Each pass either copies what the window holds at the position or moves a streamed window on
    // by one step. For a fresh entry and position 150000 in a larger block, the windows starting
    // at 0 and 65536 are decoded and passed over, and the one starting at 131072 serves the read.
    while (count < length)
    {
        const uint64_t windowEnd = entry->windowStart + entry->data.size();
        if (position >= entry->windowStart && position < windowEnd)
        {
            const uint64_t chunk = std::min(length - count, windowEnd - position);
            std::memcpy(destination + count, entry->data.data() + (position - entry->windowStart), chunk);
            count += chunk;
            position += chunk;
            continue;
        }
        // A short window ends the read after what it holds was copied.
        if (!streamed || position < entry->windowStart || lastResult != kDecodeDone)
            break;
        lastResult = DecodeNextWindow(*entry, index);
        if (lastResult < 0)
        {
            ok = false;
            break;
        }
        // An empty window means the block is at its end or the stream gave nothing more; without
        // this check the loop could go round forever.
        if (entry->data.empty())
            break;
    }
    if (!ok)
    {
        // The stream cannot go on: the next reader starts the block afresh.
        Mutex::AutoLock lock(m_CacheMutex);
        AssignBlock(*entry, kNoBlock, false);
    }
    ReleaseCachedBlock(entry, streamed);
    return ok;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::AcquireCachedBlock(size_t index, uint64_t offsetInBlock,
                                                                            bool streamed)
{
    // The caller must not hold the cache mutex: the Unlock below has to free it completely, or the
    // reader decoding the block could not take it to report a failed load.
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex != index)
            continue;
        if (!streamed)
        {
            // Counted as a user before the mutex goes, so the entry cannot be reassigned meanwhile.
            entry->users.fetch_add(1, std::memory_order_acq_rel);
            m_CacheMutex.Unlock();
            while (entry->lock.load(std::memory_order_acquire) != 0)
                Thread::Sleep(kBlockWaitPollSeconds);
            // Both paths from here return, because the list may have grown while the mutex was
            // free and the loop must not go on over it.
            m_CacheMutex.Lock();
            if (entry->blockIndex != index)
            {
                // Its load failed.
                entry->users.fetch_sub(1, std::memory_order_acq_rel);
                return nullptr;
            }
            entry->stamp = ++m_UseStamp;
            return entry;
        }
        if (entry->TryLock())
        {
            // A decoder only moves forward, so an entry serves offsets inside its window or
            // exactly at its end, where the next window begins. A full window starting at 65536
            // accepts 131072 but refuses 60000 and 140000; for those LoadBlock starts the block
            // afresh in some entry.
            if (offsetInBlock >= entry->windowStart && offsetInBlock <= entry->windowStart + entry->data.size())
            {
                entry->users.fetch_add(1, std::memory_order_acq_rel);
                entry->stamp = ++m_UseStamp;
                return entry;
            }
            entry->Unlock();
        }
    }
    return nullptr;
}

ArchiveStorageReader::CachedBlock* ArchiveStorageReader::LoadBlock(size_t index, bool streamed, int& verdict)
{
    CachedBlock* chosen = nullptr;
    {
        // Choosing, assigning and counting the user are one step under the mutex. Another reader
        // then sees either the old block or the new one with its lock held, and waits for the
        // decode.
        Mutex::AutoLock lock(m_CacheMutex);
        // Two readers can both miss the cache before either loads: the later one must share the
        // first one's entry rather than decode the block into a second entry.
        if (!streamed)
            for (const CachedBlock* entry : m_Cache)
                if (entry->blockIndex == index)
                {
                    verdict = kDecodeLoadedElsewhere;
                    return nullptr;
                }
        for (CachedBlock* entry : m_Cache)
        {
            if (entry->users.load(std::memory_order_acquire) != 0 || !entry->TryLock())
                continue;
            // Keeps the least recently used idle entry locked and lets go of the others. With
            // stamps 7, 3 and 9, the first is taken, then dropped for the second, and the third is
            // unlocked at once.
            if (chosen == nullptr || entry->stamp < chosen->stamp)
            {
                if (chosen != nullptr)
                    chosen->Unlock();
                chosen = entry;
            }
            else
            {
                entry->Unlock();
            }
        }
        // Reached when every entry is in use, so the cache grows with the number of blocks read at
        // the same time. It shrinks only in FreeCache.
        if (chosen == nullptr)
        {
            chosen = VORUN_NEW(CachedBlock, kMemFile)();
            // Locked before it enters the list, so it is never visible as a free entry.
            chosen->lock.store(1, std::memory_order_relaxed);
            m_Cache.push_back(chosen);
        }
        AssignBlock(*chosen, static_cast<uint32_t>(index), streamed);
        chosen->users.store(1, std::memory_order_release);
    }

    // Runs without the cache mutex: other readers can go on with other blocks, and the file mutex
    // taken by ReadStored is not nested inside it.
    verdict = streamed ? DecodeNextWindow(*chosen, index) : DecodeWholeBlock(*chosen, index);
    if (verdict == kDecodeDone || (streamed && verdict == kDecodeShort))
    {
        // Lets the waiting readers in. A streamed entry goes to the caller still locked.
        if (!streamed)
            chosen->Unlock();
        return chosen;
    }
    Mutex::AutoLock lock(m_CacheMutex);
    // The block is cleared before the lock is released, so waiters that wake up find a different
    // index and know that the load failed.
    AssignBlock(*chosen, kNoBlock, false);
    chosen->users.fetch_sub(1, std::memory_order_acq_rel);
    chosen->Unlock();
    return nullptr;
}

void ArchiveStorageReader::ReleaseCachedBlock(CachedBlock* entry, bool streamed)
{
    // Needs no mutex: the count drops only after the caller has finished copying, and LoadBlock
    // reads it with acquire before reusing the entry.
    entry->users.fetch_sub(1, std::memory_order_acq_rel);
    if (streamed)
        entry->Unlock();
}

// The caller holds the cache mutex and the entry's lock.
void ArchiveStorageReader::AssignBlock(CachedBlock& entry, uint32_t index, bool streamed)
{
    const uint32_t compression =
        index != kNoBlock ? m_Layout.blocksInfo.blocks[index].GetCompression() : kArchiveCompressionNone;
    // A state made for the same compression is reset rather than rebuilt, which spares an
    // allocation when one streamed block follows another.
    const bool keepsState = streamed && entry.streamState != nullptr && compression == entry.streamCompression;
    if (entry.streamState != nullptr && !keepsState)
    {
        if (IDecompressor* decompressor = GetDecompressor(entry.streamCompression))
            decompressor->DestroyStreamState(entry.streamState);
        entry.streamState = nullptr;
    }
    entry.blockIndex = index;
    entry.windowStart = 0;
    entry.data.clear();
    if (index != kNoBlock && streamed && compression != kArchiveCompressionNone)
    {
        if (IDecompressor* decompressor = GetDecompressor(compression))
        {
            // Resets a kept state; decoders without incremental decoding leave it null.
            if (!decompressor->CreateStreamState(&entry.streamState))
                entry.streamState = nullptr;
            entry.streamCompression = compression;
        }
    }
    entry.streamStarted = false;
    entry.input.clear();
    entry.inputPosition = 0;
    entry.inputTotal = 0;
    entry.stamp = ++m_UseStamp;
}

bool ArchiveStorageReader::IsPlainStored(const ArchiveStorageBlock& block)
{
    return block.GetCompression() == kArchiveCompressionNone && block.compressedSize == block.uncompressedSize;
}

// The answer can be outdated as soon as the mutex is released. That costs at most a second decode
// of the block, not a wrong result.
bool ArchiveStorageReader::IsBlockCached(size_t index)
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (const CachedBlock* entry : m_Cache)
    {
        if (entry->blockIndex == index)
            return true;
    }
    return false;
}

bool ArchiveStorageReader::StoredBytesFitTheFile(size_t index) const
{
    // End of the block's stored bytes in the file. With data at 100, a stored start of 50 and 30
    // compressed bytes the end is 180, so a file of 179 bytes is too short. A hidden size field
    // moves the end further by its length.
    const uint64_t storedEnd =
        m_Layout.dataStart + m_StoredStarts[index] + m_Layout.blocksInfo.blocks[index].compressedSize;
    return storedEnd + (m_Layout.hideLzmaSize ? kHiddenLzmaSizeField : 0) <= m_FileSize;
}

bool ArchiveStorageReader::DecodeIntoDestination(size_t index, uint8_t* destination, uint64_t& count)
{
    const ArchiveStorageBlock& block = m_Layout.blocksInfo.blocks[index];
    IDecompressor* decompressor = GetDecompressor(block.GetCompression());
    if (decompressor == nullptr)
        return false;
    // Verdicts as for a cached whole block: a short stored read is a short, successful read.
    if (!StoredBytesFitTheFile(index))
        return true;
    // The input is needed only during this call, so it is a temporary allocation, freed on both
    // the good and the bad path below.
    uint8_t* input = static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, block.compressedSize));
    uint64_t got = 0;
    bool ok = ReadStored(m_StoredStarts[index], block.compressedSize, input, got);
    if (ok && got == block.compressedSize)
    {
        uint64_t consumed = block.compressedSize;
        uint64_t produced = block.uncompressedSize;
        ok = decompressor->Decompress(input, consumed, destination, produced) && produced == block.uncompressedSize;
        // After a failed or incomplete decode the destination may hold partial output, so none of
        // it is counted.
        count = ok ? produced : 0;
    }
    VORUN_FREE(kMemTempAlloc, input);
    return ok;
}

int ArchiveStorageReader::DecodeWholeBlock(CachedBlock& entry, size_t index)
{
    const ArchiveStorageBlock& block = m_Layout.blocksInfo.blocks[index];
    IDecompressor* decompressor = GetDecompressor(block.GetCompression());
    if (decompressor == nullptr)
        return kDecodeFailed;
    entry.windowStart = 0;
    // A block whose stored bytes run past the end of the file is a short read; its sizes come
    // from outside and are checked before anything is allocated for them.
    if (!StoredBytesFitTheFile(index))
        return kDecodeShort;
    entry.data.resize_uninitialized(block.uncompressedSize);
    uint64_t got = 0;
    // Equal sizes mean that the bytes are stored as they are, so they go straight into the decoded
    // data.
    if (block.compressedSize == block.uncompressedSize)
    {
        if (!ReadStored(m_StoredStarts[index], block.compressedSize, entry.data.data(), got))
            return kDecodeReadFailed;
        return got == block.compressedSize ? kDecodeDone : kDecodeShort;
    }
    entry.input.resize_uninitialized(block.compressedSize);
    if (!ReadStored(m_StoredStarts[index], block.compressedSize, entry.input.data(), got))
        return kDecodeReadFailed;
    if (got != block.compressedSize)
        return kDecodeShort;
    uint64_t consumed = block.compressedSize;
    uint64_t produced = block.uncompressedSize;
    if (!decompressor->Decompress(entry.input.data(), consumed, entry.data.data(), produced) ||
        produced != block.uncompressedSize)
        return kDecodeFailed;
    return kDecodeDone;
}

int ArchiveStorageReader::DecodeNextWindow(CachedBlock& entry, size_t index)
{
    const ArchiveStorageBlock& block = m_Layout.blocksInfo.blocks[index];
    // The next window starts where the valid bytes of the last one end. For a fresh entry both
    // terms are zero. A block of 150000 bytes is served as windows of 65536, 65536 and 18928
    // bytes.
    const uint64_t windowStart = entry.windowStart + entry.data.size();
    const uint64_t left = block.uncompressedSize > windowStart ? block.uncompressedSize - windowStart : 0;
    const uint64_t windowSize = left < kStreamWindowSize ? left : kStreamWindowSize;
    entry.windowStart = static_cast<uint32_t>(windowStart);
    entry.data.resize_uninitialized(windowSize);
    if (windowSize == 0)
        return kDecodeDone;
    IDecompressor* decompressor = GetDecompressor(block.GetCompression());
    if (decompressor == nullptr)
    {
        entry.data.clear();
        return kDecodeFailed;
    }

    uint64_t produced = 0;
    int result = kDecodeDone;
    while (produced < windowSize)
    {
        // Refilled only when the decoder has taken everything, since the new chunk overwrites the
        // old one.
        if (entry.inputPosition == entry.input.size() && entry.inputTotal < block.compressedSize)
        {
            const uint64_t remaining = block.compressedSize - entry.inputTotal;
            const uint64_t chunk = remaining < kStreamInputChunkSize ? remaining : kStreamInputChunkSize;
            entry.input.resize_uninitialized(chunk);
            uint64_t got = 0;
            if (!ReadStored(m_StoredStarts[index] + entry.inputTotal, chunk, entry.input.data(), got))
            {
                result = kDecodeReadFailed;
                break;
            }
            // Cut to what arrived, so that the decoder is not given bytes that were never read.
            entry.input.resize_uninitialized(got);
            entry.inputPosition = 0;
            entry.inputTotal += static_cast<uint32_t>(got);
            if (got == 0)
            {
                result = kDecodeShort;
                break;
            }
        }
        // True only when all stored bytes were fetched and this window reaches the end of the
        // block. Only then may the decoder be called with no input left, in which case the source
        // is null.
        const bool isFinal =
            entry.inputTotal == block.compressedSize && windowStart + windowSize == block.uncompressedSize;
        uint64_t consumed = entry.input.size() - entry.inputPosition;
        if (consumed == 0 && !isFinal)
        {
            result = kDecodeShort;
            break;
        }
        uint8_t* source = consumed != 0 ? entry.input.data() + entry.inputPosition : nullptr;
        // The properties are the first stored bytes of the block, so only the first call can find
        // them at the source. The change is made in the entry's own copy of the input.
        if (!entry.streamStarted && block.GetCompression() == kArchiveCompressionLzma &&
            consumed >= kLzmaPropertiesSize)
            BoundLzmaDictionary(source, block.uncompressedSize);
        // In and out, like consumed: the room or bytes offered before the call, the amount really
        // used after it.
        uint64_t written = windowSize - produced;
        if (!decompressor->DecompressStream(entry.streamState, source, consumed, entry.data.data() + produced, written,
                                            isFinal))
        {
            result = kDecodeFailed;
            break;
        }
        entry.streamStarted = true;
        // No progress on either side would repeat forever, so the window ends here.
        if (consumed == 0 && written == 0)
        {
            result = kDecodeShort;
            break;
        }
        entry.inputPosition += static_cast<uint32_t>(consumed);
        produced += written;
    }
    // Trimmed to the bytes produced, also after an error: readers take the size as the window's
    // end, and the next window is placed by it.
    entry.data.resize_uninitialized(produced);
    return result;
}

bool ArchiveStorageReader::ReadFileFully(uint64_t position, uint64_t size, uint8_t* destination, uint64_t& count)
{
    count = 0;
    // One ReadAt may deliver less than asked, so it is repeated from the new position until all is
    // there or nothing more comes.
    while (count < size)
    {
        uint64_t got = 0;
        if (!m_Accessor.ReadAt(position + count, size - count, destination + count, got) || got == 0)
        {
            // The end of the file answers false without an error: a short read, not a failure.
            return m_Accessor.IsOpen() && m_Accessor.Entry().HandlerData() != nullptr &&
                   m_Accessor.Entry().Error() == kFileErrorNone;
        }
        count += got;
    }
    return true;
}

bool ArchiveStorageReader::ReadStored(uint64_t storedOffset, uint64_t size, void* destination, uint64_t& count)
{
    // Held for the whole call, so the two parts of a split read cannot be separated by another
    // reader or by a close.
    Mutex::AutoLock lock(m_FileMutex);
    count = 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t position = m_Layout.dataStart + storedOffset;
    if (!m_Layout.hideLzmaSize)
        return ReadFileFully(position, size, out, count);
    // Bytes below the end of the properties are read as they are; the rest after the hidden size.
    uint64_t head = 0;
    // With five bytes of properties, a read of 10 bytes at stored offset 2 takes 3 bytes here and
    // the other 7 from behind the hidden size. From offset 5 on, head stays zero and only the
    // second read is made.
    if (storedOffset < kLzmaPropertiesSize)
    {
        const uint64_t wanted = std::min(size, kLzmaPropertiesSize - storedOffset);
        if (!ReadFileFully(position, wanted, out, head))
            return false;
        count = head;
        // Either the file ended inside the properties or the request did; in both cases there is
        // nothing to read behind the hidden field.
        if (head < wanted || head == size)
            return true;
    }
    uint64_t tail = 0;
    const bool read = ReadFileFully(position + head + kHiddenLzmaSizeField, size - head, out + head, tail);
    count = head + tail;
    return read;
}

bool ArchiveStorageReader::GetNodeFileLocation(const ArchiveNode& node, EngineString& path, uint64_t& offset,
                                               uint64_t& size)
{
    FileSystemEntry archive(m_Entry);
    uint64_t baseOffset = 0, fileSize = 0;
    if (!archive.GetUnderlyingFile(path, baseOffset, fileSize))
        return false;
    size_t first, last;
    // The last byte, not the end, picks the last block, so a node that ends exactly on a block
    // boundary does not pull in the next block. An empty node uses its own offset.
    if (!FindBlock(node.offset, first) || !FindBlock(node.offset + (node.size != 0 ? node.size - 1 : 0), last))
        return false;
    for (size_t i = first; i <= last; ++i)
    {
        if (m_Layout.blocksInfo.blocks[i].GetCompression() != kArchiveCompressionNone)
            return false;
    }
    // Converts a stream offset to a file position. If the first block has 1000 bytes stored as
    // 400, a node at offset 1200 in the second block lies at 1200 + 400 - 1000 = 600 after the
    // data start.
    offset = baseOffset + m_Layout.dataStart + node.offset + m_StoredStarts[first] - m_UncompressedStarts[first];
    size = node.size;
    return true;
}

bool ArchiveStorageReader::TryParseLegacyDirectory(FileSystemEntry entry)
{
    FileAccessor file;
    if (!file.Open(entry, kFilePermissionRead))
        return false;
    ArchiveByteReader reader(file);
    return ParseLegacyDirectory(reader, m_Layout.nodes);
}

void ArchiveStorageReader::AssembleLegacyDirectory(uint64_t offset, const void* bytes, uint64_t count)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    // Another reader may have completed the directory between the check in Read and this lock.
    if (IsDirectoryComplete())
        return;
    bool complete = false;
    // A first read from offset zero may already hold the whole directory, so the caller's bytes
    // are parsed in place before anything is copied.
    if (offset == 0 && m_LegacyDirectoryData == nullptr)
        complete = TryParseLegacyDirectory(
            CreateMemoryFileEntry(kMemTempAlloc, kFilePermissionRead, const_cast<void*>(bytes), count, false));
    if (!complete)
    {
        if (m_LegacyDirectoryData == nullptr)
            m_LegacyDirectoryData = VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
        // Bytes before the current end are known already.
        if (offset < m_LegacyDirectoryData->GetSize())
            return;
        m_LegacyDirectoryData->Write(offset, count, bytes);
        MemoryFile* file = VORUN_NEW(MemoryFile, kMemFile)(kMemFile, m_LegacyDirectoryData, kFilePermissionRead);
        // The parse is run again over everything collected so far, through a new MemoryFile for
        // each attempt.
        complete = TryParseLegacyDirectory(CreateEntryForFile(kMemFile, file, true));
    }
    if (complete)
    {
        if (m_LegacyDirectoryData != nullptr)
            m_LegacyDirectoryData->Release();
        m_LegacyDirectoryData = nullptr;
        // Set last: the release pairs with the acquire in IsDirectoryComplete, so a thread that
        // sees true also sees the nodes that were parsed.
        m_DirectoryComplete.store(true, std::memory_order_release);
    }
}
