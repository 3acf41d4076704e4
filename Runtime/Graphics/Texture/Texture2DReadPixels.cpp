// Texture2D::ReadPixels: the active render target's pixels into level 0 of one image, clipped to
// the texture.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

// Every check that can refuse the call runs before the device is asked for pixels, so a refused
// call leaves the image as it was. Clipping works on a copy of the rectangle, and the optional
// mirroring and mip rebuild run last because they need the pixels just read.
void Texture2D::ReadPixels(int32_t image, const RectInt& source, int32_t destX, int32_t destY, uint32_t flags)
{
    const int32_t id = GetInstanceID();
    if (destX < 0 || destY < 0 || destX >= GetDataWidth() || destY >= GetDataHeight())
    {
        ErrorStringObject("Trying to read pixels out of bounds", id);
        return;
    }
    if (source.width < 0 || source.height < 0)
    {
        ErrorStringObject("Negative read pixels rectangle width|height", id);
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // This case is only reported: the read still goes ahead, unlike the other errors here.
    if (!device.IsInsideFrame() && device.IsRenderingToBackBuffer())
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame.",
                          id);
    if (!IsValidImage(image))
    {
        ErrorStringObject(
            FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", image, GetImageCount() - 1)
                .c_str(),
            id);
        return;
    }
    if (!CanReadPixelsIntoFormat(m_TextureFormat, int32_t(device.GetRenderer())))
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be RGBA32, ARGB32, RGB24, RGBAFloat or "
                          "RGBAHalf",
                          id);
        return;
    }
    ImageReference level;
    if (!GetWriteImageReference(level, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", id);
        return;
    }
    RectInt rect = source;
    if (rect.x < 0)
    {
        // Adding the negative x shortens the width: x -10 with width 100 becomes x 0 with width
        // 90. The destination corner does not move.
        rect.width += rect.x;
        rect.x = 0;
    }
    if (rect.y < 0)
    {
        rect.height += rect.y;
        rect.y = 0;
    }
    // A destination at 200 in a texture 256 wide leaves room for 56 columns.
    rect.width = std::min(rect.width, GetDataWidth() - destX);
    rect.height = std::min(rect.height, GetDataHeight() - destY);
    // A rectangle with nothing left after clipping is no error and ends quietly.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    device.ReadbackImage(level, rect, destX, destY);
    // The low byte of the flags asks for mirroring, which touches only the rows just written.
    if ((flags & 0xFFu) != 0)
        level.ClipRect(destX, destY, rect.width, rect.height).MirrorRows();
    // The second byte asks for new mips, which are built only for a texture that has them or was
    // set up for them.
    if ((flags & 0xFF00u) != 0 && ((m_InitFlags & kTexture2DInitMipMaps) != 0 || HasMipMap()))
        RebuildMipMap();
}
