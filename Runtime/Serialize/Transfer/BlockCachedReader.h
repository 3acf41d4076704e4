#pragma once
// The read cursor of every binary transfer: one locked block of a CacheReaderBase at a time, so
// an inlined read is a compare against the block end and a copy. Slow-path accesses are checked
// against the source's size and the opened range; the first violation logs the corruption
// message once and every later slow-path read of this cursor yields zeros.
#include "Runtime/Serialize/Transfer/CacheReaderBase.h"
#include "Runtime/Utilities/CopyShortBytes.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

class ResourceImage;

class BlockCachedReader
{
  public:
    // Inline with EndRead: the serialized file opens and closes one read per object.
    void InitRead(CacheReaderBase& cacher, size_t position, size_t size)
    {
        m_Cacher = &cacher;
        m_BlockSize = cacher.GetBlockSize();
        m_FileSize = cacher.GetFileSize();
        m_RangeStart = position;
        m_RangeEnd = position + size;
        const size_t index = BlockIndexOf(position);
        LockClamped(index);
        m_Cursor = m_BlockStart;
        CheckReadBounds(position, 0);
        if (!m_OutOfBounds)
            m_Cursor = m_BlockStart + (position - index * m_BlockSize);
    }
    // The final absolute position; the caller compares it with the expected length.
    size_t EndRead()
    {
        const size_t position = GetAbsolutePosition();
        CheckReadBounds(position, 0);
        if (m_BlockIndex >= 0)
            m_Cacher->UnlockBlock(static_cast<size_t>(m_BlockIndex));
        m_BlockIndex = -1;
        m_Cursor = m_BlockStart = m_BlockEnd = nullptr;
        return position;
    }

    template <typename T> void Read(T& value)
    {
        if (m_Cursor + sizeof(T) <= m_BlockEnd)
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
        {
            // Through a temporary: value's address stays private, so it can live in a register.
            T read;
            ReadAcrossBlocks(&read, sizeof(T));
            value = read;
        }
    }
    void ReadBytes(void* destination, size_t size)
    {
        if (m_Cursor + size <= m_BlockEnd)
        {
            CopyShortBytes(static_cast<uint8_t*>(destination), m_Cursor, size);
            m_Cursor += size;
        }
        else
            ReadBytesAcrossBlocks(destination, size);
    }
    // The next `size` bytes in place, moving past them, when the locked block holds them all; null,
    // reading nothing, otherwise.
    const uint8_t* TakeBytesInBlock(size_t size)
    {
        if (m_Cursor + size > m_BlockEnd)
            return nullptr;
        const uint8_t* bytes = m_Cursor;
        m_Cursor += size;
        return bytes;
    }
    // At most one block.
    void ReadAcrossBlocks(void* destination, size_t size);
    void Skip(size_t size);
    void Align4()
    {
        const uint32_t offset = static_cast<uint32_t>(m_Cursor - m_BlockStart);
        m_Cursor = m_BlockStart + ((offset + 3u) & ~3u);
    }
    void SetAbsolutePosition(size_t position)
    {
        // Inside the locked block (clamped to the range) and not before the range: no check can
        // fail and no block changes.
        const size_t blockStart = static_cast<size_t>(m_BlockIndex) * m_BlockSize;
        if (m_BlockIndex >= 0 && !m_OutOfBounds && position >= m_RangeStart && position < m_FileSize &&
            position >= blockStart && position - blockStart < static_cast<size_t>(m_BlockEnd - m_BlockStart))
            m_Cursor = m_BlockStart + (position - blockStart);
        else
            SetAbsolutePositionChecked(position);
    }
    size_t GetAbsolutePosition() const
    {
        return static_cast<size_t>(m_Cursor - m_BlockStart) + static_cast<size_t>(m_BlockIndex) * m_BlockSize;
    }
    void CheckReadBounds(size_t position, size_t size)
    {
        const size_t end = position + size;
        if (m_OutOfBounds || (end >= position && end <= m_FileSize && end <= m_RangeEnd && position >= m_RangeStart))
            return;
        ReportOutOfBounds(position, size);
    }

    void SetResourceImageGroup(ResourceImage* const images[3])
    {
        for (int i = 0; i < 3; ++i)
            m_ResourceImages[i] = images[i];
    }
    ResourceImage* GetResourceImage(int index) const { return m_ResourceImages[index]; }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    CacheReaderBase* GetCacher() const { return m_Cacher; }
    size_t GetRangeStart() const { return m_RangeStart; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    // Bytes between the cursor and the locked block's end (which is clamped to the range).
    size_t BytesLeftInBlock() const { return m_Cursor < m_BlockEnd ? static_cast<size_t>(m_BlockEnd - m_Cursor) : 0; }

  private:
    // The one division of every object's read: by a constant for serialized files, else in 32
    // bits where both fit.
    size_t BlockIndexOf(size_t position) const
    {
        if (m_BlockSize == kSerializedFileBlockSize)
            return position / kSerializedFileBlockSize;
        if ((position | m_BlockSize) <= UINT32_MAX)
            return static_cast<uint32_t>(position) / static_cast<uint32_t>(m_BlockSize);
        return position / m_BlockSize;
    }
    // Logs the corruption message for each bound the access breaks and sets out of bounds.
    void ReportOutOfBounds(size_t position, size_t size);
    void SetAbsolutePositionChecked(size_t position);
    // ReadBytes beyond the locked block.
    void ReadBytesAcrossBlocks(void* destination, size_t size);
    // Locks the block and clamps its end to the opened range.
    void LockClamped(size_t blockIndex)
    {
        m_BlockIndex = static_cast<int32_t>(blockIndex);
        m_Cacher->LockBlock(blockIndex, &m_BlockStart, &m_BlockEnd);
        // Every block, not only the first: a read may never see bytes past the opened range.
        const size_t blockOffset = blockIndex * m_BlockSize;
        const size_t inRange = m_RangeEnd > blockOffset ? m_RangeEnd - blockOffset : 0;
        if (static_cast<size_t>(m_BlockEnd - m_BlockStart) > inRange)
            m_BlockEnd = m_BlockStart + inRange;
    }

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cacher = nullptr;
    int32_t m_BlockIndex = -1;
    size_t m_BlockSize = 0;
    // The source's size, taken at InitRead.
    size_t m_FileSize = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    bool m_OutOfBounds = false;
    ResourceImage* m_ResourceImages[3] = {};
};
