/*
 * Makes the hidden blit texture through the object system, records the size of the surface it
 * stands for, and takes its id out of the texture-id map at cleanup.
 */
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

IMPLEMENT_OBJECT_CLASS(LowerResBlitTexture, Texture, "Core", LowerResBlitTexture::kClassID, kClassFlagsNone)

namespace
{
constexpr int32_t kLowerResBlitHideFlags = 61;
}

LowerResBlitTexture* LowerResBlitTexture::Create()
{
    Object* object = Object::Produce(nullptr, GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->OnCreatedOrLoaded(4);
    object->SetHideFlags(kLowerResBlitHideFlags);
    return static_cast<LowerResBlitTexture*>(object);
}

void LowerResBlitTexture::CleanupOnMainThread()
{
    // This comes before the base cleanup, which frees the texture's id and sets it to zero.
    TextureIdMap::RemoveTexture(GetTextureIdMap(), GetDeviceTextureID());
    Texture::CleanupOnMainThread();
}

void LowerResBlitTexture::SetSize(int32_t width, int32_t height, bool flipVertically)
{
    m_Width = width;
    m_Height = height;
    // An empty size keeps the earlier texel size and avoids dividing by zero. A flipped 640 x 360
    // surface gets (1/640, -1/360).
    if (width > 0 && height > 0)
        SetTexelSize(1.0f / static_cast<float>(width), (flipVertically ? -1.0f : 1.0f) / static_cast<float>(height));
}
