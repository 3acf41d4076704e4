/*
 * Scales an integer image one destination row at a time with a kernel that reads and writes a
 * single working format. BlitScaledInteger chooses that format, finds converters for the sides
 * that differ from it, and takes all temporary rows from one allocation. For each destination row
 * it steps a 16.16 position down the source, gets one or two source rows, runs the kernel and
 * converts the result if needed. Converted source rows come from ConvertedRowCache, which relies
 * on being asked for the top row before the bottom one.
 */
#include "Runtime/Image/ScaledIntegerBlit.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Image/ImageOpsErrors.h"
#include "Runtime/Image/ImageScaleKernels.h"

#include <algorithm>
#include <utility>

namespace
{
// Earlier entries win when both sides are listed: between RGBA32 and RGB24 the work is done in
// RGBA32, so alpha is still there while filtering.
constexpr TextureFormat kBilinearWorkingPreference[] = {
    kTexFormatARGB32, kTexFormatABGR32,   kTexFormatBGRA32,   kTexFormatRGBA32, kTexFormatRGB24, kTexFormatBGR24,
    kTexFormatRGB565, kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8, kTexFormatRG16,  kTexFormatInternal8,
};

// Blending depends on how channels are packed, so bilinear kernels are looked up by format. Point
// kernels are looked up by pixel size alone. An empty result makes the caller fall back to ARGB32.
PixelKernelRef GetScaleKernel(TextureFormat workingFormat, int32_t mode)
{
    if (mode == kImageBlitBilinear)
        return GetBilinearScaleKernel(workingFormat);
    return GetPointScaleKernel(GetBytesFromTextureFormat(workingFormat));
}

// Source rows converted to the working format, the two rows of the previous destination row
// kept so that a row is converted once.
class ConvertedRowCache
{
  public:
    // The slots belong to the caller and must outlast the cache. In point mode both are the same
    // buffer: GetBottom is not called then, so the second row number stays -1 and the slots are
    // not swapped.
    ConvertedRowCache(const ImageReference& source, PixelRowConverter& converter, uint8_t* top, uint8_t* bottom)
        : m_Source(source), m_Converter(converter), m_Slots{top, bottom}
    {
    }

    const uint8_t* GetTop(int32_t y)
    {
        if (m_Rows[0] != y)
        {
            // Moving down one row makes the old bottom the new top. With rows 3 and 4 held, asking
            // for 4 swaps the slots without converting, and GetBottom(5) then overwrites row 3.
            if (m_Rows[1] == y)
            {
                std::swap(m_Slots[0], m_Slots[1]);
                std::swap(m_Rows[0], m_Rows[1]);
            }
            else
            {
                Fill(0, y);
            }
        }
        return m_Slots[0];
    }

    // After GetTop of the same destination row.
    const uint8_t* GetBottom(int32_t y)
    {
        // On the last source row top and bottom are the same, so one buffer serves as both. Called
        // before GetTop, this function could overwrite the very row that GetTop was about to
        // reuse.
        if (m_Rows[0] == y)
            return m_Slots[0];
        if (m_Rows[1] != y)
            Fill(1, y);
        return m_Slots[1];
    }

  private:
    void Fill(int slot, int32_t y)
    {
        m_Converter.ConvertRow(m_Source.GetRowPtr(y), m_Slots[slot], static_cast<uint64_t>(m_Source.width));
        m_Rows[slot] = y;
    }

    const ImageReference& m_Source;
    PixelRowConverter& m_Converter;
    uint8_t* m_Slots[2];
    // Source row held by each slot; -1 matches no request, because rows are clamped to 0 or above.
    int32_t m_Rows[2] = {-1, -1};
};
} // namespace

TextureFormat ChooseWorkingFormat(const ImageReference& source, const ImageReference& destination, int32_t mode)
{
    if (source.format == destination.format)
        return source.format;
    // Puts the conversion on the narrower side: reducing 100 pixels to 40 works in the source
    // format and converts 40 per row, while enlarging converts the source rows instead.
    if (mode == kImageBlitPoint)
        return destination.width < source.width ? source.format : destination.format;
    for (TextureFormat format : kBilinearWorkingPreference)
        if (format == source.format || format == destination.format)
            return format;
    return TextureFormat(-1);
}

void BlitScaledInteger(const ImageReference& source, const ImageReference& destination, int32_t mode)
{
    // Only the source is tested, since positions count source pixels. They are 16.16 in a signed
    // 32-bit integer, so the whole part cannot go beyond 32767.
    if (source.width > kMaxScaledImageSize || source.height > kMaxScaledImageSize)
    {
        ReportScaledImageTooLarge(source.width, source.height);
        return;
    }

    TextureFormat working = ChooseWorkingFormat(source, destination, mode);
    PixelKernelRef scale = GetScaleKernel(working, mode);
    if (!scale)
    {
        // ARGB32 may match neither side, in which case both the source and the destination are
        // converted.
        working = kTexFormatARGB32;
        scale = GetScaleKernel(working, mode);
    }

    const bool convertSource = source.format != working;
    const bool convertDestination = working != destination.format;
    PixelRowConverter sourceConverter;
    PixelRowConverter destinationConverter;
    if (convertSource)
        sourceConverter = ImageOps::GetRowConverter(source.format, working);
    if (convertDestination)
        destinationConverter = ImageOps::GetRowConverter(working, destination.format);
    // Checked before the allocation and the first write, so this exit has nothing to free and
    // leaves the destination as it was.
    if ((convertSource && !sourceConverter.IsValid()) || (convertDestination && !destinationConverter.IsValid()))
    {
        ReportRemappingNotSupported(source.format, destination.format);
        return;
    }

    const uint32_t workingBytes = GetBytesFromTextureFormat(working);
    // One row length serves both sides: the widest row that needs converting, plus one pixel.
    // Bilinear from 100 to 40 pixels with both sides converted at 4 bytes gives 404 bytes a row,
    // with the destination row at offset 808 after two source rows.
    const size_t rowPixels =
        static_cast<size_t>(std::max(convertSource ? source.width : 0, convertDestination ? destination.width : 0)) + 1;
    const size_t rowBytes = rowPixels * workingBytes;
    const int32_t sourceRowCount = convertSource ? (mode == kImageBlitBilinear ? 2 : 1) : 0;
    const int32_t rowCount = sourceRowCount + (convertDestination ? 1 : 0);
    uint8_t* temporary =
        rowCount > 0 ? static_cast<uint8_t*>(VORUN_MALLOC(kMemTempAlloc, rowBytes * rowCount)) : nullptr;
    uint8_t* destinationRow = convertDestination ? temporary + rowBytes * sourceRowCount : nullptr;
    ConvertedRowCache cache(source, sourceConverter, temporary, sourceRowCount == 2 ? temporary + rowBytes : temporary);

    const ScaleAxis xAxis = ComputeScaleAxis(source.width, destination.width, mode);
    const ScaleAxis yAxis = ComputeScaleAxis(source.height, destination.height, mode);
    PixelRowJob job;
    job.sourceBytesPerPixel = static_cast<uint8_t>(workingBytes);
    job.destinationBytesPerPixel = static_cast<uint8_t>(workingBytes);
    job.pixelCount = static_cast<uint64_t>(destination.width);
    job.xStart = xAxis.start;
    job.xStep = xAxis.step;
    job.sourceWidth = source.width;

    const int32_t lastRow = source.height - 1;
    int32_t position = yAxis.start;
    for (int32_t i = 0; i < destination.height; ++i, position += yAxis.step)
    {
        // The high half is the row and the low half the blend weight: 0x24000 means row 2 with
        // fraction 0x4000, a quarter of the way to row 3. Clamping keeps positions beyond either
        // end on a real row.
        const int32_t y = std::clamp(position >> 16, 0, lastRow);
        // The last row has no successor and is blended with itself.
        const int32_t lower = y < lastRow ? y + 1 : y;
        if (convertSource)
        {
            job.source = cache.GetTop(y);
            job.secondSource = mode == kImageBlitBilinear ? cache.GetBottom(lower) : job.source;
        }
        else
        {
            job.source = source.GetRowPtr(y);
            job.secondSource = mode == kImageBlitBilinear ? source.GetRowPtr(lower) : job.source;
        }
        job.yFraction = static_cast<uint32_t>(position) & 0xFFFFu;
        job.destination = convertDestination ? destinationRow : destination.GetRowPtr(i);
        scale.Run(job);
        if (convertDestination)
            destinationConverter.ConvertRow(destinationRow, destination.GetRowPtr(i), job.pixelCount);
    }

    if (temporary != nullptr)
        VORUN_FREE(kMemTempAlloc, temporary);
}
