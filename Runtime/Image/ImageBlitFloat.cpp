// The floating-point paths of the blit: conversions through the floating-point table and the
// bridges to and from ARGB32, and bilinear scaling in the source format (point scaling is not
// offered for these formats).
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageConversion.h"
#include "Runtime/Image/ImageLayoutCheck.h"
#include "Runtime/Image/ImageOps.h"
#include "Runtime/Image/ImageOpsErrors.h"
#include "Runtime/Image/ImageScaleKernels.h"
#include "Runtime/Image/PixelFormatLists.h"

#include <algorithm>

namespace
{
// Pixel sizes of ARGB32 and RGBAFloat, the two formats that the two-step converters pass through.
constexpr uint32_t kArgbBytes = 4;
constexpr uint32_t kRgbaFloatBytes = 16;

// Uses the direct kernel of the floating-point table, or else two steps through RGBAFloat. The
// result can be invalid, so ConvertWith tests it before converting.
PixelRowConverter MakeFloatConverter(TextureFormat source, TextureFormat destination)
{
    const ConversionTable& table = GetFloatConversionTable();
    const uint32_t sourceBytes = GetBytesFromTextureFormat(source);
    const uint32_t destinationBytes = GetBytesFromTextureFormat(destination);
    if (PixelKernelRef direct = FindConversionKernel(source, destination, table))
        return PixelRowConverter(direct, sourceBytes, destinationBytes);
    return PixelRowConverter(FindConversionKernel(source, kTexFormatRGBAFloat, table),
                             FindConversionKernel(kTexFormatRGBAFloat, destination, table), sourceBytes,
                             kRgbaFloatBytes, destinationBytes);
}

// The floating-point source is first brought to ARGB32; other byte formats add a step from the
// integer table. RGBAFloat {1, 0.5, 0, 0.2} becomes ARGB32 {51, 255, 128, 0} and then RGBA32 {255,
// 128, 0, 51}.
PixelRowConverter MakeFloatToByteConverter(TextureFormat source, TextureFormat destination)
{
    const uint32_t sourceBytes = GetBytesFromTextureFormat(source);
    if (destination == kTexFormatARGB32)
        return PixelRowConverter(FindFloatToByteKernel(source), sourceBytes, kArgbBytes);
    return PixelRowConverter(FindFloatToByteKernel(source),
                             FindConversionKernel(kTexFormatARGB32, destination, GetIntegerConversionTable()),
                             sourceBytes, kArgbBytes, GetBytesFromTextureFormat(destination));
}

// The mirror of MakeFloatToByteConverter: the integer table brings the source to ARGB32, then one
// kernel goes straight from there to the destination's floating-point format.
PixelRowConverter MakeByteToFloatConverter(TextureFormat source, TextureFormat destination)
{
    const uint32_t destinationBytes = GetBytesFromTextureFormat(destination);
    if (source == kTexFormatARGB32)
        return PixelRowConverter(FindByteToFloatKernel(source, destination), kArgbBytes, destinationBytes);
    return PixelRowConverter(FindConversionKernel(source, kTexFormatARGB32, GetIntegerConversionTable()),
                             FindByteToFloatKernel(kTexFormatARGB32, destination), GetBytesFromTextureFormat(source),
                             kArgbBytes, destinationBytes);
}

// Logs the remapping error when the chain is incomplete.
bool ConvertWith(const ImageReference& source, const ImageReference& destination, PixelRowConverter converter)
{
    if (!converter.IsValid())
    {
        ReportRemappingNotSupported(source.format, destination.format);
        return false;
    }
    ImageOps::ConvertRows(source, destination, converter);
    return true;
}

// Source positions are 16.16 fixed-point numbers in 32 signed bits: 32767 x 65536 fits, 32768 x
// 65536 = 2^31 does not. Only the source is limited, since positions run over its pixels, not the
// destination's.
bool FitsFixedPoint(const ImageReference& source)
{
    if (source.width <= kMaxScaledImageSize && source.height <= kMaxScaledImageSize)
        return true;
    ReportScaledImageTooLarge(source.width, source.height);
    return false;
}
} // namespace

namespace ImageOps
{
// Sorts by which side is floating-point, then by whether the sizes call for scaling. At least one
// format is expected to be on the floating-point list, as Blit ensures.
void BlitFloat(const ImageReference& source, const ImageReference& destination, int32_t mode)
{
    if (!IsUsableImage(source) || !IsUsableImage(destination))
        return;
    const bool sizesDiffer = source.width != destination.width || source.height != destination.height;
    const bool scale = sizesDiffer && (mode == kImageBlitPoint || mode == kImageBlitBilinear);
    // Blit finishes this case as a row copy before it would call BlitFloat, so the two do not call
    // each other endlessly.
    if (!scale && source.format == destination.format)
    {
        Blit(source, destination, kImageBlitCopy);
        return;
    }
    const bool sourceIsFloat = IsFloatListFormat(source.format);
    const bool destinationIsFloat = IsFloatListFormat(destination.format);

    if (sourceIsFloat && destinationIsFloat)
    {
        // Point mode ends up here too and is scaled bilinearly. The formats must then be equal;
        // otherwise BilinearBlitFloat reports an error and writes nothing.
        if (scale)
            BilinearBlitFloat(source, destination);
        else
            ConvertWith(source, destination, MakeFloatConverter(source.format, destination.format));
        return;
    }
    if (!scale)
    {
        if (sourceIsFloat)
            ConvertFloatToByte(source, destination);
        else
            ConvertByteToFloat(source, destination);
        return;
    }

    // Scaling stays in a floating-point format: first the scale, then the conversion, or the
    // other way round. The chain is checked first so that a failure writes nothing.
    if (!FitsFixedPoint(source))
        return;
    if (sourceIsFloat)
    {
        PixelRowConverter converter = MakeFloatToByteConverter(source.format, destination.format);
        if (!converter.IsValid())
        {
            ReportRemappingNotSupported(source.format, destination.format);
            return;
        }
        // The temporary has the destination's size and the source's format, so the scale
        // interpolates floating-point values and the conversion afterwards handles just the
        // destination's pixels.
        Image scaled(destination.width, destination.height, source.format);
        BilinearBlitFloat(source, scaled);
        ConvertRows(scaled, destination, converter);
    }
    else
    {
        PixelRowConverter converter = MakeByteToFloatConverter(source.format, destination.format);
        if (!converter.IsValid())
        {
            ReportRemappingNotSupported(source.format, destination.format);
            return;
        }
        // Here the temporary has the source's size, because the conversion must come first for the
        // scale to run in the destination's floating-point format.
        Image converted(source.width, source.height, destination.format);
        ConvertRows(source, converted, converter);
        BilinearBlitFloat(converted, destination);
    }
}

// Steps down the destination rows; for each, it picks two neighbouring source rows and their blend
// fraction, and the kernel interpolates along the row and between the two.
void BilinearBlitFloat(const ImageReference& source, const ImageReference& destination)
{
    if (!IsUsableImage(source) || !IsUsableImage(destination))
        return;
    if (source.format != destination.format)
    {
        ReportFloatBilinearFormatsDiffer();
        return;
    }
    PixelKernelRef kernel = GetFloatBilinearScaleKernel(source.format);
    if (!kernel)
    {
        ReportRemappingNotSupported(source.format, destination.format);
        return;
    }
    if (!FitsFixedPoint(source))
        return;

    const ScaleAxis xAxis = ComputeScaleAxis(source.width, destination.width, kImageBlitBilinear);
    const ScaleAxis yAxis = ComputeScaleAxis(source.height, destination.height, kImageBlitBilinear);
    const uint32_t bytes = GetBytesFromTextureFormat(source.format);
    // One job serves all rows: the horizontal values are set once here, the row pointers and
    // vertical fractions anew in the loop.
    PixelRowJob job;
    job.sourceBytesPerPixel = static_cast<uint8_t>(bytes);
    job.destinationBytesPerPixel = static_cast<uint8_t>(bytes);
    job.pixelCount = static_cast<uint64_t>(destination.width);
    job.xStart = xAxis.start;
    job.xStep = xAxis.step;
    job.sourceWidth = source.width;

    // Turns the low 16 bits into a fraction from 0 to just below 1; 0x8000 becomes 0.5.
    constexpr float kFractionScale = 1.0f / 65536.0f;
    const int32_t lastRow = source.height - 1;
    int32_t position = yAxis.start;
    for (int32_t i = 0; i < destination.height; ++i, position += yAxis.step)
    {
        // The whole part of the position is the row: 0x18000 gives row 1 and fraction 0x8000,
        // halfway to row 2. The clamp keeps the row inside the image.
        const int32_t y = std::clamp(position >> 16, 0, lastRow);
        job.source = source.GetRowPtr(y);
        // On the last row both pointers name the same row, so nothing below the image is read.
        job.secondSource = source.GetRowPtr(std::min(y + 1, lastRow));
        job.yFraction = static_cast<uint32_t>(position) & 0xFFFFu;
        job.yFractionFloat = static_cast<float>(job.yFraction) * kFractionScale;
        job.destination = destination.GetRowPtr(i);
        kernel.Run(job);
    }
}

// Never scales: for different sizes it converts the top-left overlap, as ConvertRows does.
void ConvertFloatToByte(const ImageReference& source, const ImageReference& destination)
{
    if (!IsUsableImage(source) || !IsUsableImage(destination))
        return;
    ConvertWith(source, destination, MakeFloatToByteConverter(source.format, destination.format));
}

void ConvertByteToFloat(const ImageReference& source, const ImageReference& destination)
{
    if (!IsUsableImage(source) || !IsUsableImage(destination))
        return;
    ConvertWith(source, destination, MakeByteToFloatConverter(source.format, destination.format));
}
} // namespace ImageOps
