/*
 * Copies one element of a texture, mip by mip, into an element of another once the device and the
 * destination format have been found to allow it. ConvertTexture runs its checks in a fixed order,
 * and the first that fails logs one error and returns false before the device is touched. The
 * destination's class gives its texture format, GetConvertTextureRenderFormat turns that into a
 * render-texture format, and the graphics caps decide on the result.
 */
#include "Runtime/Graphics/ConvertTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/CopyTexture.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureDesc.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// The device copies render textures into textures.
constexpr uint32_t kCopyRenderTextureToTexture = 16;

// A class not tested here yields -1, which the format table maps to -1 as well, so such a
// destination ends in the unsupported-format error with (-1) in its text.
int32_t GetTextureFormatOf(const Texture& texture)
{
    if (texture.Is(Texture2D::GetClassType()))
        return static_cast<const Texture2D&>(texture).GetTextureFormat();
    if (texture.Is(Texture2DArray::GetClassType()))
        return static_cast<const Texture2DArray&>(texture).GetTextureFormat();
    if (texture.Is(Texture3D::GetClassType()))
        return static_cast<const Texture3D&>(texture).GetTextureFormat();
    if (texture.Is(CubemapArray::GetClassType()))
        return static_cast<const CubemapArray&>(texture).GetTextureFormat();
    return -1;
}
} // namespace

int32_t GetConvertTextureRenderFormat(int32_t textureFormat)
{
    // Several texture formats can share one render format: 3, 4 and 5 all give 0. The tests repeat
    // this mapping row by row, so the two change together.
    switch (textureFormat)
    {
    case 2:
    case 13: return 5;
    case 3:
    case 4:
    case 5: return 0;
    case 6:
    case 17: return 2;
    case 7: return 4;
    case 15: return 15;
    case 16: return 13;
    case 18: return 14;
    case 19: return 12;
    case 20: return 11;
    case 62: return 25;
    case 63: return 16;
    default: return -1;
    }
}

bool ConvertTexture(Texture* source, int32_t sourceElement, Texture* destination, int32_t destinationElement)
{
    // Read before source has been checked for null, hence the guard.
    const int32_t sourceContext = source != nullptr ? source->GetInstanceID() : kInstanceIDNone;
    if ((GetGraphicsCaps().copyTextureSupport & kCopyRenderTextureToTexture) == 0)
    {
        ErrorStringObject("Graphics.ConvertTexture is not supported on the target device.", sourceContext);
        return false;
    }
    // A null destination skips this test so that ValidateCopyTextureElement can report it; past
    // that call both pointers are non-null.
    if (destination != nullptr && destination->Is(RenderTexture::GetClassType()))
    {
        ErrorStringObject("Graphics.ConvertTexture called with a RenderTexture destination.  Please use Graphics.Blit "
                          "instead.",
                          sourceContext);
        return false;
    }
    if (!ValidateCopyTextureElement(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    const int32_t format = GetTextureFormatOf(*destination);
    const int32_t renderFormat = GetConvertTextureRenderFormat(format);
    // The sign test comes first so that -1 never reaches GetRenderTextureGraphicsFormat.
    if (renderFormat < 0 ||
        !GetGraphicsCaps().IsFormatSupported(GetRenderTextureGraphicsFormat(renderFormat, false), 0, 0))
    {
        ErrorStringObject(FormatString("Unsupported destination format in Graphics.ConvertTexture (%i). This is likely "
                                       "because the device does not support this format as a rendertarget format.",
                                       format)
                              .c_str(),
                          sourceContext);
        return false;
    }
    // The element's mips move through the device's element copy.
    const int32_t mips = std::min(source->GetMipCount(), destination->GetMipCount());
    // Only levels that both chains have are copied: with 4 source mips and 1 destination mip, mip
    // 0 alone.
    for (int32_t mip = 0; mip < mips; ++mip)
        GetGfxDevice().CopyTextureElement(source->GetDeviceTextureID(), sourceElement, mip,
                                          destination->GetDeviceTextureID(), destinationElement, mip);
    return true;
}
