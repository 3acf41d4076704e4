/*
 * Decides from the device's sampling caps whether a compressed texture format has to be
 * decompressed, and prints a console line that names the format's family. The two functions share
 * no state and neither calls the other, so asking the question prints nothing.
 */
#include "Runtime/Graphics/TextureSettings/TextureDecompressionSupport.h"

#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/ConsoleOutput.h"

bool NeedsDecompression(TextureFormat format, bool sRGB)
{
    // Uncompressed formats leave before the caps are asked, so one the device cannot sample still
    // answers false.
    if (!IsCompressedTextureFormat(format))
        return false;
    const GfxPixelFormat graphicsFormat = GetGfxPixelFormatForTextureFormat(format, sRGB ? 1 : 0);
    return !GetGraphicsCaps().IsFormatSupportedForSampling(graphicsFormat, 0);
}

void PrintDecompressionWarning(TextureFormat format)
{
    const char* family = nullptr;
    switch (format)
    {
    case 10:
    case 11:
    case 12: family = "DXT"; break;
    case 30:
    case 31:
    case 32:
    case 33: family = "PVRTC"; break;
    case 34:
    case 64: family = "ETC"; break;
    case 41:
    case 42:
    case 43:
    case 44: family = "EAC"; break;
    case 45:
    case 46:
    case 47:
    case 65: family = "ETC2"; break;
    case 24:
    case 25: family = "BC6H/BC7"; break;
    case 26:
    case 27: family = "BC4/BC5"; break;
    case 28:
    case 29: family = "Crunch"; break;
    default:
        // ASTC formats are matched by the predicate; a format it rejects keeps a null family and
        // is printed by number, as 60 is.
        if (IsASTCTextureFormat(format))
            family = "ASTC";
        break;
    }
    if (family != nullptr)
        PrintToConsole("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        PrintToConsole("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n",
                       int(format));
}
