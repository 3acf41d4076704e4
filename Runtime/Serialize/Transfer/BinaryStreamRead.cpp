/*
 * Handles bad counts, typeless byte blocks and streaming info for the fast read.
 */
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"

#include <cstdint>

void BinaryStreamRead::ReportBadCount(int32_t count, size_t minElementSize)
{
    m_Failed = true;
    // A negative count asks for more than any range holds.
    const uint64_t needed = count < 0 ? UINT64_MAX / 2 : static_cast<uint64_t>(count) * minElementSize;
    // Requests a range already known not to fit, so the reader itself detects the overrun.
    m_Reader.CheckReadBounds(m_Reader.GetAbsolutePosition(), static_cast<size_t>(needed));
}

void BinaryStreamRead::TransferTypelessSize(const char* name, int32_t& size, uint32_t metaFlags)
{
    m_Reader.Read(size);
    // A bad size becomes 0, which makes TransferTypelessBytes return without reading.
    CountFits(size, 1);
}

void BinaryStreamRead::TransferTypelessBytes(int32_t size, void* data)
{
    // An empty block is not followed by alignment.
    if (size <= 0)
        return;
    if (data != nullptr)
        m_Reader.ReadBytes(data, static_cast<size_t>(size));
    else
        m_Reader.Skip(static_cast<size_t>(size));
    m_Reader.Align4();
}

void BinaryStreamRead::TransferStreamingInfo(const char* name, StreamingInfo& info)
{
    info.Transfer(*this);
    m_Reader.Align4();
}
