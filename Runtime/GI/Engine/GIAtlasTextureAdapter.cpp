#include "Runtime/GI/Engine/GIAtlasTextureAdapter.h"

#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

#include <algorithm>

int32_t GIAtlasTextureAdapter::BuildSystemTexture(int32_t, int32_t size, int32_t format)
{
    if (size <= 0)
        return 0;
    Texture2D* texture = NewTexture2DObject(kTextureCreatedFromCode, kMemGI);
    if (texture == nullptr)
        return 0;
    if (!texture->InitTexture(size, size, TextureFormat(format), 0) || texture->GetTextureData() == nullptr)
    {
        DestroySingleObject(texture);
        return 0;
    }
    // Texels no system covers are sampled beside the covered ones: they start black, not as
    // whatever the allocation held.
    SharedTextureData* pixels = texture->GetWritableTextureData();
    std::fill(pixels->data.begin(), pixels->data.end(), uint8_t(0));
    texture->Apply(false, false);
    return texture->GetInstanceID();
}

Texture2D* GIAtlasTextureAdapter::FindTexture(int32_t instanceID)
{
    if (instanceID == kInstanceIDNone)
        return nullptr;
    Object* object = LookUpRegistered(instanceID);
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
