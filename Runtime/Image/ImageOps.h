#pragma once
// Copying, scaling, converting, clearing and flipping images in caller-owned memory. Only
// temporary rows are allocated, once per operation. Failures are logged as errors and leave the
// destination unchanged. Every row of an image reference must be readable (and, for a
// destination, writable) for width x bytes-per-pixel bytes.
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelRowConverter.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>

enum ImageBlitMode : int32_t
{
    kImageBlitCopy = 0,
    kImageBlitPoint = 1,
    kImageBlitBilinear = 2,
};

enum ImageClearFlags : int32_t
{
    kImageClearColor = 1,
    kImageClearAlpha = 2,
};

namespace ImageOps
{
void Blit(const ImageReference& source, const ImageReference& destination, int32_t mode);
// Without scaling, clipped to the destination.
void BlitAt(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);
// The same, reading the source from its last row upward.
void BlitFlipped(const ImageReference& source, const ImageReference& destination, int32_t mode);
void BlitAtFlipped(const ImageReference& source, const ImageReference& destination, int32_t x, int32_t y);

// flags: ImageClearFlags. Bits outside the cleared channels keep their values.
void Clear(const ImageReference& image, ColorRGBA32 color, int32_t flags);
void FlipVertically(const ImageReference& image);

// rect becomes its overlap with other; width and height never go below 0.
void IntersectRect(RectInt& rect, const RectInt& other);

// The direct integer kernel, or two steps through ARGB32. Invalid when no chain exists.
PixelRowConverter GetRowConverter(TextureFormat source, TextureFormat destination);
// min(heights) rows of min(widths) pixels.
void ConvertRows(const ImageReference& source, const ImageReference& destination, PixelRowConverter& converter);

// The floating-point paths of Blit; at least one side has a floating-point format.
void BlitFloat(const ImageReference& source, const ImageReference& destination, int32_t mode);
// Equal floating-point formats only.
void BilinearBlitFloat(const ImageReference& source, const ImageReference& destination);
void ConvertFloatToByte(const ImageReference& source, const ImageReference& destination);
void ConvertByteToFloat(const ImageReference& source, const ImageReference& destination);
} // namespace ImageOps
