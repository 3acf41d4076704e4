#pragma once
// The transfer kind that writes a memory image of a runtime data structure for a target
// platform: one contiguous buffer in which nested blocks follow each other and refer to each
// other through offsets relative to the offset field (0 for null). Offsets are 8 bytes on
// 64-bit targets, else 4; the swap option writes big-endian values. A stack object of one thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"
#include "Runtime/Utilities/ByteSwap.h"

#include <cstdint>
#include <cstring>
#include <deque>

class OffsetBlobWriter
{
  public:
    using Buffer = dynamic_array<uint8_t, 16>;
    // Where an offset field lies, where its pointee starts and the buffer size before the
    // pointee's alignment; all kNullReuse for a null pointer.
    struct ReuseRecord
    {
        int64_t fieldPosition;
        int64_t targetPosition;
        int64_t sizeBeforeAlignment;
    };
    static constexpr int64_t kNullReuse = 1048575;

    // The buffer is the caller's; it only grows.
    OffsetBlobWriter(Buffer& output, uint32_t options, int32_t targetPlatform);

    static bool HasWideOffsets(int32_t targetPlatform)
    {
        return targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 || targetPlatform == -2;
    }
    size_t GetOffsetSize() const { return m_WideOffsets ? 8 : 4; }
    bool IsRoot() const { return m_Root; }
    void SetReduceCopies(bool reduce) { m_Reduce = reduce; }
    bool WantsDebugPointers() const { return false; }
    OffsetBlobWriter& GetTransfer() { return *this; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    // A new block of the given size at the buffer's end, rounded up to the alignment (a power
    // of two); it becomes the block being written.
    void Push(int64_t size, const void* source, int64_t alignment);
    void Pop() { m_Blocks.pop_back(); }
    // The buffer position the next field of the block being written goes to.
    int64_t GetPosition() const { return m_Blocks.back().position + m_Blocks.back().cursor; }

    // A plain field of the block being written.
    template <typename T> void Transfer(const char* name, T& value)
    {
        T stored = value;
        if (m_Swap && sizeof(T) > 1)
            stored = SwapBytes(stored);
        Block& top = m_Blocks.back();
        std::memcpy(m_Output.data() + top.position + top.cursor, &stored, sizeof(T));
        top.cursor += static_cast<int64_t>(sizeof(T));
    }

    // The offset field at the top block's cursor; the pointee is pushed next by the caller.
    void TransferOffsetPtr(bool nonNull, ReuseRecord& reuse, int64_t alignment);
    void WriteOffsetValue(int64_t bufferPosition, int64_t value);
    // With the reduce flag: when the bytes of the pointee just written equal an earlier aligned
    // run, the offset points there and the copy is cut off.
    void ShareIdenticalBlock(const ReuseRecord& reuse, int64_t alignment);

  private:
    struct Block
    {
        int64_t position;
        int64_t cursor;
        const void* source;
        int64_t size;
    };
    static int64_t AlignUp(int64_t value, int64_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    void FillTo(int64_t size);

    Buffer& m_Output;
    int32_t m_TargetPlatform;
    bool m_Root = true;
    bool m_Reduce = false;
    bool m_WideOffsets;
    bool m_Swap;
    std::deque<Block> m_Blocks;
};
