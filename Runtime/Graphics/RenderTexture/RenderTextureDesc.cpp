/*
 * Answers size and graphics-format queries for render-texture colour and depth formats by using
 * the format number as an index into constant tables. Each lookup checks the number first and
 * gives 0 outside its table. The capability query goes through the same lookup, so for an unknown
 * format it asks the caps about graphics format 0.
 */
#include "Runtime/Graphics/RenderTexture/RenderTextureDesc.h"

#include "Runtime/Shaders/GraphicsCaps.h"

#include <iterator>

namespace
{
struct RenderTextureFormatInfo
{
    int32_t bytesPerPixel;
    uint32_t linearFormat;
    uint32_t sRGBFormat;
};

// The position is the format number, so entries can't be reordered. An sRGB value of 0 means the
// format has no such form. Entry 11, for example, is 16 bytes a pixel with linear format 52.
constexpr RenderTextureFormatInfo kFormats[] = {
    {4, 8, 4},   {4, 142, 0}, {8, 48, 0},  {4, 143, 0}, {2, 81, 0},  {2, 79, 0},  {2, 83, 0},
    {4, 140, 0}, {4, 53, 0},  {8, 141, 0}, {8, 24, 0},  {16, 52, 0}, {8, 50, 0},  {4, 46, 0},
    {4, 49, 0},  {2, 45, 0},  {1, 5, 0},   {16, 44, 0}, {8, 42, 0},  {4, 41, 0},  {4, 63, 61},
    {4, 144, 0}, {4, 57, 0},  {4, 22, 0},  {8, 32, 0},  {2, 6, 0},   {8, 77, 76}, {4, 75, 74},
};
static_assert(std::size(kFormats) == kRenderTextureFormatCount);

constexpr int32_t kDepthBytes[] = {0, 2, 4};
constexpr uint32_t kDepthGraphicsFormats[] = {0, 88, 90};
static_assert(std::size(kDepthBytes) == kDepthFormatCount && std::size(kDepthGraphicsFormats) == kDepthFormatCount);

bool InTable(int32_t format) { return format >= 0 && format < kRenderTextureFormatCount; }
bool InDepthTable(int32_t format) { return format >= 0 && format < kDepthFormatCount; }
} // namespace

int32_t GetRenderTextureFormatBytesPerPixel(int32_t format)
{
    return InTable(format) ? kFormats[format].bytesPerPixel : 0;
}

uint32_t GetRenderTextureGraphicsFormat(int32_t format, bool sRGB)
{
    if (!InTable(format))
        return 0;
    const RenderTextureFormatInfo& info = kFormats[format];
    // Format 0 with sRGB gives 4; format 2 has no sRGB form and gives its linear 48.
    return sRGB && info.sRGBFormat != 0 ? info.sRGBFormat : info.linearFormat;
}

bool CanRenderRenderTextureFormat(const GraphicsCaps& caps, int32_t format)
{
    return caps.IsFormatSupported(GetRenderTextureGraphicsFormat(format, false), 0, 0);
}

int32_t GetDepthFormatBytesPerPixel(int32_t depthFormat)
{
    return InDepthTable(depthFormat) ? kDepthBytes[depthFormat] : 0;
}

uint32_t GetDepthGraphicsFormat(int32_t depthFormat)
{
    return InDepthTable(depthFormat) ? kDepthGraphicsFormats[depthFormat] : 0;
}
