#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

void ReadCacherRange(CacheReaderBase& cacher, void* destination, size_t position, size_t size)
{
    if (size == 0)
        return;
    const size_t blockSize = cacher.GetBlockSize();
    const size_t first = position / blockSize;
    const size_t last = (position + size - 1) / blockSize;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (size_t i = first; i <= last; ++i)
    {
        uint8_t* start = nullptr;
        uint8_t* end = nullptr;
        cacher.LockBlock(i, &start, &end);
        const size_t blockBegin = i * blockSize;
        const size_t from = std::max(position, blockBegin);
        const size_t to = std::min(position + size, blockBegin + static_cast<size_t>(end - start));
        if (to > from)
            std::memcpy(out + (from - position), start + (from - blockBegin), to - from);
        cacher.UnlockBlock(i);
    }
}

void MemoryCacherReadBlocks::ReadAt(void* destination, size_t position, size_t size)
{
    ReadCacherRange(*this, destination, position, size);
}

void MemoryCacherReadBlocks::LockBlock(size_t blockIndex, uint8_t** start, uint8_t** end)
{
    // 64-bit: sources past 2 GiB keep their block lengths.
    const int64_t remaining = m_Size - static_cast<int64_t>(blockIndex * m_BlockSize);
    const int64_t length = std::clamp<int64_t>(remaining, 0, static_cast<int64_t>(m_BlockSize));
    // A block at or past the end may not exist: an empty range stands in for it.
    *start = length > 0 ? m_Blocks[blockIndex] : m_Blocks[0];
    *end = *start + length;
}
