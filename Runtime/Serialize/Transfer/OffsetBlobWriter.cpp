#include "Runtime/Serialize/Transfer/OffsetBlobWriter.h"

OffsetBlobWriter::OffsetBlobWriter(Buffer& output, uint32_t options, int32_t targetPlatform)
    : m_Output(output), m_TargetPlatform(targetPlatform), m_WideOffsets(HasWideOffsets(targetPlatform)),
      m_Swap((options & kTransferOptionSwapEndian) != 0)
{
}

void OffsetBlobWriter::FillTo(int64_t size)
{
    if (static_cast<int64_t>(m_Output.size()) < size)
        m_Output.resize_initialized(static_cast<size_t>(size), 0);
}

void OffsetBlobWriter::Push(int64_t size, const void* source, int64_t alignment)
{
    const int64_t start = AlignUp(static_cast<int64_t>(m_Output.size()), alignment);
    m_Blocks.push_back(Block{start, 0, source, size});
    FillTo(start + size);
    m_Root = false;
}

void OffsetBlobWriter::WriteOffsetValue(int64_t bufferPosition, int64_t value)
{
    uint8_t* at = m_Output.data() + bufferPosition;
    if (m_WideOffsets)
    {
        const int64_t stored = m_Swap ? SwapBytes(value) : value;
        std::memcpy(at, &stored, sizeof(stored));
    }
    else
    {
        const int32_t low = static_cast<int32_t>(value);
        const int32_t stored = m_Swap ? SwapBytes(low) : low;
        std::memcpy(at, &stored, sizeof(stored));
    }
}

void OffsetBlobWriter::TransferOffsetPtr(bool nonNull, ReuseRecord& reuse, int64_t alignment)
{
    Block& top = m_Blocks.back();
    const int64_t field = top.position + top.cursor;
    if (nonNull)
    {
        const int64_t size = static_cast<int64_t>(m_Output.size());
        const int64_t target = AlignUp(size, alignment);
        WriteOffsetValue(field, target - field);
        reuse = ReuseRecord{field, target, size};
    }
    else
    {
        WriteOffsetValue(field, 0);
        reuse = ReuseRecord{kNullReuse, kNullReuse, kNullReuse};
    }
    top.cursor += static_cast<int64_t>(GetOffsetSize());
}

void OffsetBlobWriter::ShareIdenticalBlock(const ReuseRecord& reuse, int64_t alignment)
{
    if (!m_Reduce || reuse.targetPosition == 0 || reuse.targetPosition == kNullReuse)
        return;
    const int64_t target = reuse.targetPosition;
    const int64_t length = static_cast<int64_t>(m_Output.size()) - target;
    for (int64_t earlier = 0; earlier < target; earlier += alignment)
    {
        // A run reaching into the copy would point past the buffer once the copy is cut.
        if (earlier + length > target)
            break;
        if (std::memcmp(m_Output.data() + earlier, m_Output.data() + target, static_cast<size_t>(length)) == 0)
        {
            WriteOffsetValue(reuse.fieldPosition, earlier - reuse.fieldPosition);
            m_Output.resize_uninitialized(static_cast<size_t>(reuse.sizeBeforeAlignment));
            return;
        }
    }
}
