/*
 * Gathers a texture's binding values through its getters, with one flag choosing the source of
 * both the id and the size.
 */
#include "Runtime/Lighting/TextureBindingInfo.h"

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"
#include "Runtime/Math/ColorSpaceConversion.h"

void FillTextureBindingInfo(TextureBindingInfo& info, const Texture* texture, bool useCachedValues)
{
    if (texture == nullptr)
    {
        // The other fields keep what an earlier fill left, so they describe a texture only while
        // the id is not 0.
        info.textureID = 0;
        return;
    }
    info.textureID = uint32_t(useCachedValues ? texture->GetInstanceTextureID() : texture->GetTextureID());
    info.dimension = texture->GetDimension();
    info.bindMultisampled = texture->GetBindMultisampled();
    info.textureWord = texture->GetTextureWord();
    info.texelSizeX = texture->GetTexelSizeX();
    info.texelSizeY = texture->GetTexelSizeY();
    info.width = useCachedValues ? texture->GetGPUWidth() : texture->GetDataWidth();
    info.height = useCachedValues ? texture->GetGPUHeight() : texture->GetDataHeight();
    // Both conditions must hold: outside linear colour space even a linear texture passes false.
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && texture->IsLinear();
    info.hdrDecodeValues = GetTextureDecodeValues(texture->GetUsageMode(), linear);
}
