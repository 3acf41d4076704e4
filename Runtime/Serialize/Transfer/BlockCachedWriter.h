#pragma once
// The write cursor of every binary transfer: one locked block of a CacheWriterBase at a time.
// A write that would exactly fill the block takes the slow path, which moves on to the next
// block, so the cursor never rests on a block's end.
#include "Runtime/Serialize/Transfer/CacheWriterBase.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

class BlockCachedWriter
{
  public:
    void InitWrite(CacheWriterBase& cacher);

    template <typename T> void Write(const T& value)
    {
        if (m_Cursor + sizeof(T) < m_BlockEnd)
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            WriteAcrossBlocks(&value, sizeof(T));
    }
    void WriteBytes(const void* source, size_t size);
    // At most one block.
    void WriteAcrossBlocks(const void* source, size_t size);
    void Align4();
    size_t GetPosition() const
    {
        return static_cast<size_t>(m_Cursor - m_BlockStart) +
               static_cast<size_t>(m_BlockIndex) * m_Cacher->GetBlockSize();
    }
    void SetPosition(size_t position);
    bool FinishWriting();
    CacheWriterBase* GetCacher() const { return m_Cacher; }

  private:
    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int32_t m_BlockIndex = -1;
    CacheWriterBase* m_Cacher = nullptr;
};
