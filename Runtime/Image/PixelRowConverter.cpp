/*
 * Runs a row of pixels through one kernel, or through two with a temporary row between them. The
 * converter owns that row, reuses it from call to call and frees it on destruction or when it must
 * grow; moving a converter hands it over. Since ConvertRow writes to this shared row, a two-step
 * converter must not be used by two threads at once.
 */
#include "Runtime/Image/PixelRowConverter.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>
#include <utility>

// Pixel sizes are kept in 8 bits, so they must not exceed 255 bytes.
PixelRowConverter::PixelRowConverter(PixelKernelRef direct, uint32_t sourceBytesPerPixel,
                                     uint32_t destinationBytesPerPixel)
    : m_First(direct), m_SourceBytesPerPixel(static_cast<uint8_t>(sourceBytesPerPixel)),
      m_DestinationBytesPerPixel(static_cast<uint8_t>(destinationBytesPerPixel))
{
}

PixelRowConverter::PixelRowConverter(PixelKernelRef first, PixelKernelRef second, uint32_t sourceBytesPerPixel,
                                     uint32_t intermediateBytesPerPixel, uint32_t destinationBytesPerPixel)
    : m_TwoStep(true), m_First(first), m_Second(second),
      m_SourceBytesPerPixel(static_cast<uint8_t>(sourceBytesPerPixel)),
      m_IntermediateBytesPerPixel(static_cast<uint8_t>(intermediateBytesPerPixel)),
      m_DestinationBytesPerPixel(static_cast<uint8_t>(destinationBytesPerPixel))
{
}

PixelRowConverter::~PixelRowConverter() { ReleaseTemporaryRow(); }

// The member initialisers run first, so the assignment finds a null temporary row and has nothing
// to free.
PixelRowConverter::PixelRowConverter(PixelRowConverter&& other) noexcept { *this = std::move(other); }

PixelRowConverter& PixelRowConverter::operator=(PixelRowConverter&& other) noexcept
{
    // Without this test, self-assignment would free the row it is about to keep.
    if (this != &other)
    {
        ReleaseTemporaryRow();
        m_TwoStep = other.m_TwoStep;
        m_First = other.m_First;
        m_Second = other.m_Second;
        // Emptying the other converter leaves one owner, so the row is freed once. Its zero
        // capacity makes it allocate afresh if it is used again.
        m_TemporaryRow = std::exchange(other.m_TemporaryRow, nullptr);
        m_TemporaryCapacity = std::exchange(other.m_TemporaryCapacity, 0);
        m_SourceBytesPerPixel = other.m_SourceBytesPerPixel;
        m_IntermediateBytesPerPixel = other.m_IntermediateBytesPerPixel;
        m_DestinationBytesPerPixel = other.m_DestinationBytesPerPixel;
    }
    return *this;
}

void PixelRowConverter::ReleaseTemporaryRow()
{
    if (m_TemporaryRow != nullptr)
        VORUN_FREE(kMemTempAlloc, m_TemporaryRow);
    // Pointer and capacity are cleared together, as ConvertRow judges by the capacity alone
    // whether the row can be used.
    m_TemporaryRow = nullptr;
    m_TemporaryCapacity = 0;
}

void PixelRowConverter::ConvertRow(const uint8_t* source, uint8_t* destination, uint64_t pixelCount)
{
    if (!IsValid() || pixelCount == 0)
        return;
    PixelRowJob job;
    job.source = source;
    job.destination = destination;
    job.pixelCount = pixelCount;
    job.sourceBytesPerPixel = m_SourceBytesPerPixel;
    job.destinationBytesPerPixel = m_DestinationBytesPerPixel;
    if (!m_TwoStep)
    {
        m_First.Run(job);
        return;
    }

    // Room is kept for one pixel more than the row. For 100 pixels of 16 bytes, 101 x 16 = 1616
    // bytes are allocated and the last 16, from offset 1600, are zeroed. A later row of up to 100
    // pixels reuses them. Old contents need not be copied on growth, as the first kernel refills
    // the row.
    if (m_TemporaryCapacity < pixelCount + 1)
    {
        ReleaseTemporaryRow();
        size_t bytes = static_cast<size_t>(pixelCount + 1) * m_IntermediateBytesPerPixel;
        m_TemporaryRow = static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, bytes));
        m_TemporaryCapacity = pixelCount + 1;
        std::memset(m_TemporaryRow + pixelCount * m_IntermediateBytesPerPixel, 0, m_IntermediateBytesPerPixel);
    }
    PixelRowJob firstJob = job;
    firstJob.destination = m_TemporaryRow;
    firstJob.destinationBytesPerPixel = m_IntermediateBytesPerPixel;
    m_First.Run(firstJob);

    // Must follow the first run, whose output it reads; only the source side differs from the
    // caller's job.
    PixelRowJob secondJob = job;
    secondJob.source = m_TemporaryRow;
    secondJob.sourceBytesPerPixel = m_IntermediateBytesPerPixel;
    m_Second.Run(secondJob);
}
