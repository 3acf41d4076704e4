// The native side of the managed VorunEngine.ImageConversion: LoadImage into a Texture2D from a
// PNG or JPEG file held in a managed byte array. A null texture raises
// System.NullReferenceException. Main thread.
#include "Modules/ImageConversion/LoadImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
bool LoadImage(ScriptingObjectPtr texture, ScriptingArrayPtr bytes, bool markNonReadable)
{
    Texture2D& native = *GetNativeObjectOrRaise<Texture2D>(texture);
    const uint32_t size = bytes != nullptr ? ScriptingArrayLength(bytes) : 0;
    const uint8_t* data = size > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementPtr(bytes, 0, 1)) : nullptr;
    const TextureFormat current = GetLoadImageCurrentFormat(native);
    const bool compress = current == kTexFormatDXT1 || current == kTexFormatDXT3 || current == kTexFormatDXT5;
    return LoadImageIntoTexture(native, data, size, compress ? uint32_t(kLoadImageCompress) : 0u, markNonReadable);
}

const InternalCallDefinition kImageConversionCalls[] = {
    {"VorunEngine.ImageConversion::LoadImage", reinterpret_cast<const void*>(&LoadImage)},
};
const InternalCallTable g_ImageConversionCalls(0, kImageConversionCalls, std::size(kImageConversionCalls));
} // namespace
