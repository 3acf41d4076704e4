/*
 * Allocates and frees the aligned pixel blocks, picks their device format and finishes an upload
 * by registering, configuring and naming the device texture.
 */
#include "Runtime/Graphics/Texture/TextureDataBlock.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/ColorSpaceConversion.h"

#include <limits>

uint8_t* AllocateTextureDataBlock(int64_t bytes)
{
    // The limit matters where size_t has 32 bits: 2147483647 bytes pass and one more is refused.
    if (bytes <= 0 || uint64_t(bytes) > std::numeric_limits<size_t>::max() / 2)
        return nullptr;
    return static_cast<uint8_t*>(
        AllocateWithLabel(size_t(bytes), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
}

// The caller's pointer is cleared through the reference, so a second call does nothing.
void FreeTextureDataBlock(uint8_t*& block)
{
    if (block != nullptr)
        VORUN_FREE(kMemTexture, block);
    block = nullptr;
}

int32_t GetBlockTextureDeviceFormat(TextureFormat format, int32_t storedColorSpace)
{
    // The stored colour space only counts while the active one is 1; otherwise the linear entry is
    // looked up directly.
    const int32_t colorSpace = GetActiveColorSpace() == 1 ? storedColorSpace : 0;
    GfxPixelFormat graphicsFormat = GetGfxPixelFormatForTextureFormat(format, colorSpace);
    if (graphicsFormat == GfxPixelFormat(0))
        graphicsFormat = GetGfxPixelFormatForTextureFormat(format, 0);
    return int32_t(graphicsFormat);
}

void RegisterUploadedBlockTexture(Texture& texture)
{
    texture.RegisterTextureID(texture.GetDeviceTextureID());
    texture.ApplySamplerSettings();
    GetGfxDevice().SetTextureName(texture.GetDeviceTextureID(), texture.GetName());
}
