/*
 * Holds the slow paths of the read cursor, taken when an access leaves the locked block. Each path
 * works out the absolute position, checks it against the source and the opened range, and only
 * then changes blocks. A failed check sets m_OutOfBounds, which stays set: later slow reads give
 * zeros and log nothing more.
 */
#include "Runtime/Serialize/Transfer/BlockCachedReader.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
constexpr int32_t kCorruptionLogMode = 0x8011;

void ReportCorruption(const CacheReaderBase& cacher)
{
    EngineString message("The file '");
    message += cacher.GetPathName();
    message.append("' is corrupted! Remove it and launch vorun again!\n[Position out of bounds!]");
    PostLogMessage(message.c_str(), kCorruptionLogMode, 0, "", __LINE__);
}
} // namespace

// Tests each bound separately, so one access can log more than once. In a 160-byte source opened
// whole, a read ending at 161 breaks both upper bounds and logs twice; with the range ending at
// 150, a read ending at 160 logs once. A sum that wraps counts against both upper bounds.
void BlockCachedReader::ReportOutOfBounds(size_t position, size_t size)
{
    const size_t end = position + size;
    const bool overflow = end < position;
    if (overflow || end > m_FileSize)
    {
        ReportCorruption(*m_Cacher);
        m_OutOfBounds = true;
    }
    if (overflow || end > m_RangeEnd)
    {
        ReportCorruption(*m_Cacher);
        m_OutOfBounds = true;
    }
    if (m_RangeStart > position)
    {
        ReportCorruption(*m_Cacher);
        m_OutOfBounds = true;
    }
}

void BlockCachedReader::SetAbsolutePositionChecked(size_t position)
{
    // A size of 0 lets the cursor stand exactly on the range's end. On failure the cursor and the
    // locked block stay as they were.
    CheckReadBounds(position, 0);
    if (m_OutOfBounds)
        return;
    const size_t index = BlockIndexOf(position);
    if (static_cast<int32_t>(index) != m_BlockIndex)
    {
        // The old block is released first, because a reader holds one lock at a time.
        if (m_BlockIndex >= 0)
            m_Cacher->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        LockClamped(index);
    }
    m_Cursor = m_BlockStart + (position - index * m_BlockSize);
}

void BlockCachedReader::ReadAcrossBlocks(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t position = GetAbsolutePosition();
    CheckReadBounds(position, size);
    if (m_OutOfBounds)
    {
        std::memset(out, 0, size);
        return;
    }
    // Moves a cursor resting on or past the block's end into the block that really holds the
    // position.
    SetAbsolutePosition(position);
    const size_t available = m_Cursor < m_BlockEnd ? static_cast<size_t>(m_BlockEnd - m_Cursor) : 0;
    const size_t first = std::min(available, size);
    std::memcpy(out, m_Cursor, first);
    if (first == size)
    {
        m_Cursor += size;
        return;
    }
    // Locks the next block with the cursor already behind the tail, which is then copied from the
    // block's start. With 64-byte blocks, 4 bytes at 62 take 2 from block 0, move to 66 and take 2
    // from block 1.
    SetAbsolutePosition(position + size);
    const size_t rest = size - first;
    const size_t inBlock = std::min(rest, static_cast<size_t>(m_BlockEnd - m_BlockStart));
    std::memcpy(out + first, m_BlockStart, inBlock);
    // Only a source shorter than it claims leaves a gap; it reads as zeros.
    std::memset(out + first + inBlock, 0, rest - inBlock);
}

void BlockCachedReader::ReadBytesAcrossBlocks(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t position = GetAbsolutePosition();
    CheckReadBounds(position, size);
    if (m_OutOfBounds)
    {
        std::memset(out, 0, size);
        return;
    }
    // Reads up to the block boundary, so that the direct read below starts on one. For 300 bytes
    // at 10 in 64-byte blocks: 54 here, three whole blocks (192) directly, and the last 54 through
    // ReadAcrossBlocks.
    if (position % m_BlockSize != 0)
    {
        SetAbsolutePosition(position);
        const size_t available = m_Cursor < m_BlockEnd ? static_cast<size_t>(m_BlockEnd - m_Cursor) : 0;
        const size_t head = std::min(available, size);
        std::memcpy(out, m_Cursor, head);
        m_Cursor += head;
        out += head;
        position += head;
        size -= head;
    }
    const size_t whole = (std::min(m_Cacher->GetFileSize(), position + size) - position) / m_BlockSize;
    if (whole > 0)
    {
        // Whole blocks go straight into the destination, bypassing the cache.
        const size_t bytes = whole * m_BlockSize;
        m_Cacher->ReadAt(out, position, bytes);
        // This may leave the cursor beyond the locked block. The absolute position is still right,
        // and the next read fails the fast path's compare and locks the proper block.
        m_Cursor += bytes;
        out += bytes;
        size -= bytes;
    }
    while (size > 0)
    {
        const size_t piece = std::min(m_BlockSize, size);
        ReadAcrossBlocks(out, piece);
        out += piece;
        size -= piece;
    }
}

void BlockCachedReader::Skip(size_t size)
{
    if (m_Cursor + size > m_BlockEnd)
        SetAbsolutePosition(GetAbsolutePosition() + size);
    else
        m_Cursor += size;
}
