#pragma once
// How one row is converted between two formats: one direct kernel, or two kernels through an
// intermediate format with a temporary row that is kept for the converter's lifetime and grown
// when a longer row comes.
#include "Runtime/Image/PixelRowJob.h"

#include <cstdint>

class PixelRowConverter
{
  public:
    PixelRowConverter() = default;
    PixelRowConverter(PixelKernelRef direct, uint32_t sourceBytesPerPixel, uint32_t destinationBytesPerPixel);
    PixelRowConverter(PixelKernelRef first, PixelKernelRef second, uint32_t sourceBytesPerPixel,
                      uint32_t intermediateBytesPerPixel, uint32_t destinationBytesPerPixel);
    ~PixelRowConverter();

    PixelRowConverter(PixelRowConverter&& other) noexcept;
    PixelRowConverter& operator=(PixelRowConverter&& other) noexcept;
    PixelRowConverter(const PixelRowConverter&) = delete;
    PixelRowConverter& operator=(const PixelRowConverter&) = delete;

    // False when a kernel of the chain is missing.
    bool IsValid() const { return m_TwoStep ? (m_First && m_Second) : static_cast<bool>(m_First); }
    bool IsTwoStep() const { return m_TwoStep; }

    void ConvertRow(const uint8_t* source, uint8_t* destination, uint64_t pixelCount);

  private:
    void ReleaseTemporaryRow();

    bool m_TwoStep = false;
    PixelKernelRef m_First;
    PixelKernelRef m_Second;
    uint8_t* m_TemporaryRow = nullptr;
    uint64_t m_TemporaryCapacity = 0; // pixels of the intermediate format
    uint8_t m_SourceBytesPerPixel = 0;
    uint8_t m_IntermediateBytesPerPixel = 0;
    uint8_t m_DestinationBytesPerPixel = 0;
};
