/*
 * Moves a write cursor through a cache writer's blocks, holding one lock from InitWrite to
 * FinishWriting. Writes that would reach the block's end are split here, and the next block is
 * locked at once.
 */
#include "Runtime/Serialize/Transfer/BlockCachedWriter.h"

#include <algorithm>

void BlockCachedWriter::InitWrite(CacheWriterBase& cacher)
{
    m_Cacher = &cacher;
    m_BlockIndex = 0;
    m_Cacher->LockBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

void BlockCachedWriter::SetPosition(size_t position)
{
    const size_t blockSize = m_Cacher->GetBlockSize();
    const size_t index = position / blockSize;
    if (static_cast<int32_t>(index) != m_BlockIndex)
    {
        m_Cacher->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        m_BlockIndex = static_cast<int32_t>(index);
        m_Cacher->LockBlock(index, &m_BlockStart, &m_BlockEnd);
    }
    m_Cursor = m_BlockStart + (position - index * blockSize);
}

void BlockCachedWriter::WriteAcrossBlocks(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t position = GetPosition();
    // The first part must be copied before SetPosition gives up the block. With 256-byte blocks, 4
    // bytes at 254 put 2 in block 0, move to 258 and put 2 at the start of block 1.
    const size_t first = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, in, first);
    SetPosition(position + size);
    std::memcpy(m_BlockStart, in + first, size - first);
}

void BlockCachedWriter::WriteBytes(const void* source, size_t size)
{
    if (m_Cursor + size < m_BlockEnd)
    {
        std::memcpy(m_Cursor, source, size);
        m_Cursor += size;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t blockSize = m_Cacher->GetBlockSize();
    // Pieces of at most one block keep WriteAcrossBlocks from having to span three.
    while (size > 0)
    {
        const size_t piece = std::min(blockSize, size);
        WriteAcrossBlocks(in, piece);
        in += piece;
        size -= piece;
    }
}

void BlockCachedWriter::Align4()
{
    const uint8_t zero = 0;
    // The offset is taken within the block, which matches the absolute position when the block
    // size is a multiple of 4.
    while (((m_Cursor - m_BlockStart) & 3) != 0)
        Write(zero);
}

bool BlockCachedWriter::FinishWriting()
{
    // The length is where the cursor stands, not the furthest byte written; after moving back,
    // return to the end first.
    const size_t position = GetPosition();
    m_Cacher->UnlockBlock(static_cast<size_t>(m_BlockIndex));
    return m_Cacher->FinishWriting(position);
}
