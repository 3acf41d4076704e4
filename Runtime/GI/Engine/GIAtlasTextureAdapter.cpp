/*
 * Lets the GI runtime build, write, apply and destroy its textures through instance ids. Each call
 * after the build looks the id up again, so no texture pointer is kept here, and an id without a
 * live texture makes the call do nothing or return null.
 */
#include "Runtime/GI/Engine/GIAtlasTextureAdapter.h"

#include "Runtime/GI/Engine/GISystemTextures.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

int32_t GIAtlasTextureAdapter::BuildSystemTexture(int32_t type, int32_t size, int32_t format)
{
    // The format asked for must be the type's: for the irradiance, the irradiance format.
    const bool rgb9e5 = format == EnlightenRuntimeManager::kFormatRGB9e5;
    // A mismatch returns 0 before any texture is made.
    if (int32_t(GetGITextureTypeInfo(type, rgb9e5).format) != format)
        return 0;
    // The leading :: selects the free function; the unqualified name would find this method.
    Texture2D* texture = ::BuildSystemTexture(size, size, type, rgb9e5);
    return texture != nullptr ? texture->GetInstanceID() : 0;
}

Texture2D* GIAtlasTextureAdapter::FindTexture(int32_t instanceID)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    Object* object = LookUpRegistered(instanceID);
    // The id may belong to another kind of object, so the class is checked before the cast.
    if (object == nullptr || !object->Is(Texture2D::GetClassType()))
        return nullptr;
    return static_cast<Texture2D*>(object);
}

uint8_t* GIAtlasTextureAdapter::GetPixels(int32_t instanceID)
{
    Texture2D* texture = FindTexture(instanceID);
    if (texture == nullptr)
        return nullptr;
    SharedTextureData* pixels = texture->GetWritableTextureData();
    if (pixels == nullptr || pixels->data.empty())
        return nullptr;
    return pixels->GetImageData(0);
}

void GIAtlasTextureAdapter::DestroyTexture(int32_t instanceID)
{
    if (Texture2D* texture = FindTexture(instanceID))
        DestroySingleObject(texture);
}

void GIAtlasTextureAdapter::ApplyTexture(int32_t instanceID)
{
    if (Texture2D* texture = FindTexture(instanceID))
        texture->Apply(false, false);
}
