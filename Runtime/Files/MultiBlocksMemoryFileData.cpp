/*
 * Stores a file's bytes in a table of equally sized blocks, so growing the file never moves bytes
 * already written. Read and Write split a request at block borders; Write allocates blocks on
 * first touch, and Read supplies zeros where the table holds null. One mutex guards the table and
 * the size. LockContiguous keeps that mutex held until UnlockContiguous, so the two must be called
 * in pairs.
 */
#include "Runtime/Files/MultiBlocksMemoryFileData.h"

#include <cstring>

// The block size is used as a divisor and must not be zero.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelId label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockLabel(label), m_BlockSize(blockSize), m_Blocks(label), m_Size(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData() { ResizeBlockTable(0); }

uint8_t* MultiBlocksMemoryFileData::AllocateBlock()
{
    uint8_t* block = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(m_BlockLabel, m_BlockSize, 16));
    // Parts of a block that no write reaches read as zeros.
    std::memset(block, 0, m_BlockSize);
    return block;
}

// Frees the blocks from count onwards before the table forgets them; added entries start as null.
// It takes no lock: callers hold the mutex or own an object no one else can reach yet.
void MultiBlocksMemoryFileData::ResizeBlockTable(size_t count)
{
    for (size_t i = count; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
            VORUN_FREE(m_BlockLabel, m_Blocks[i]);
    }
    m_Blocks.resize_initialized(count, nullptr);
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    Mutex::AutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    // Cannot underflow, because position is below m_Size here.
    const uint64_t count = size < m_Size - position ? size : m_Size - position;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / m_BlockSize);
        const uint64_t inBlock = at % m_BlockSize;
        // With 8192-byte blocks and enough data, reading 10 bytes at 8190 takes 2 from block 0 and
        // then 8 from block 1.
        const uint64_t chunk = count - done < m_BlockSize - inBlock ? count - done : m_BlockSize - inBlock;
        const uint8_t* block = index < m_Blocks.size() ? m_Blocks[index] : nullptr;
        if (block != nullptr)
            std::memcpy(out + done, block + inBlock, chunk);
        else
            std::memset(out + done, 0, chunk);
        done += chunk;
    }
    return count;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    // The second test keeps position + size from wrapping around to a small end.
    if (size == 0 || position > UINT64_MAX - size)
        return 0;
    Mutex::AutoLock lock(m_Mutex);
    const uint64_t end = position + size;
    const size_t needed = static_cast<size_t>(end / m_BlockSize + 1);
    // Only ever grows the table; resizing to a smaller count would free blocks behind this write.
    if (m_Blocks.size() < needed)
        ResizeBlockTable(needed);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const size_t index = static_cast<size_t>(at / m_BlockSize);
        const uint64_t inBlock = at % m_BlockSize;
        const uint64_t chunk = size - done < m_BlockSize - inBlock ? size - done : m_BlockSize - inBlock;
        if (m_Blocks[index] == nullptr)
            m_Blocks[index] = AllocateBlock();
        std::memcpy(m_Blocks[index] + inBlock, in + done, chunk);
        done += chunk;
    }
    if (end > m_Size)
        m_Size = end;
    return size;
}

void MultiBlocksMemoryFileData::SetSize(uint64_t size)
{
    Mutex::AutoLock lock(m_Mutex);
    // There is one entry more than the full blocks, so count - 1 is valid even for size 0. A size
    // of 8192 gives two entries with the default block size, and 10000 also gives two, with bytes
    // from 1808 on cleared in the second when shrinking.
    const size_t count = static_cast<size_t>(size / m_BlockSize + 1);
    ResizeBlockTable(count);
    if (size < m_Size)
    {
        // The kept part of the last block past the new end must read as zeros if the file grows.
        uint8_t* last = m_Blocks[count - 1];
        const uint64_t inBlock = size % m_BlockSize;
        if (last != nullptr)
            std::memset(last + inBlock, 0, m_BlockSize - inBlock);
    }
    m_Size = size;
}

uint64_t MultiBlocksMemoryFileData::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Size;
}

// An empty file yields null but still holds the mutex, so UnlockContiguous is needed then too. A
// file that fits in one block hands out that block itself; a larger one gets a temporary joined
// copy.
bool MultiBlocksMemoryFileData::LockContiguous(void** bytes)
{
    m_Mutex.Lock();
    if (m_Size == 0)
    {
        *bytes = nullptr;
        return true;
    }
    if (m_Size <= m_BlockSize)
    {
        // A size set without writes has no first block yet.
        if (m_Blocks[0] == nullptr)
            m_Blocks[0] = AllocateBlock();
        *bytes = m_Blocks[0];
        return true;
    }
    uint8_t* joined = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(m_BlockLabel, m_Size, 16));
    // Read locks m_Mutex again on the same thread, so this relies on the mutex being recursive.
    Read(0, m_Size, joined);
    *bytes = joined;
    return true;
}

void MultiBlocksMemoryFileData::UnlockContiguous(void* bytes)
{
    // Any pointer other than block 0 is a joined copy and is freed here; changes made to it are
    // not written back.
    if (bytes != nullptr && (m_Blocks.empty() || bytes != m_Blocks[0]))
        VORUN_FREE(m_BlockLabel, bytes);
    m_Mutex.Unlock();
}

// Null blocks stay null, so a sparse file stays sparse. The copy uses kMemFile for its blocks,
// whatever label this object has.
MemoryFileData* MultiBlocksMemoryFileData::Clone()
{
    Mutex::AutoLock lock(m_Mutex);
    MultiBlocksMemoryFileData* copy = VORUN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, m_BlockSize);
    copy->ResizeBlockTable(m_Blocks.size());
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (m_Blocks[i] != nullptr)
        {
            copy->m_Blocks[i] = copy->AllocateBlock();
            // Copies the whole block, including the zeros past the end that later growth relies
            // on.
            std::memcpy(copy->m_Blocks[i], m_Blocks[i], m_BlockSize);
        }
    }
    copy->m_Size = m_Size;
    return copy;
}

bool MultiBlocksMemoryFileData::IsBlockAllocated(size_t index)
{
    Mutex::AutoLock lock(m_Mutex);
    return index < m_Blocks.size() && m_Blocks[index] != nullptr;
}

size_t MultiBlocksMemoryFileData::GetBlockCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Blocks.size();
}
