/*
 * Builds a system's five albedo and emission buffers on demand and frees them together with its
 * loaded chunks. Each buffer getter returns its field and, when that is null, first runs
 * CreateBuffers, which makes all five at once. The memory comes from the kit's aligned allocator,
 * through Build for kit objects and directly for texel data, and goes back through ReleaseBuffers.
 */
#include "Runtime/GI/Enlighten/RadiosityData.h"

#include "Platform/Enlighten/GeoMemory.h"
#include "Runtime/GI/Enlighten/GIDataReaders.h"

#include <cstring>

namespace
{
template <class T> void Free(T*& pointer, const char* description)
{
    Geo::AlignedFree(pointer, description);
    pointer = nullptr;
}

// The callback constructs the object inside the block. Free later hands the returned pointer to
// AlignedFree, so the callback must return the block's own address.
template <class T, class Create, class Size> T* Build(Size size, Create create, const char* description)
{
    void* memory = Geo::AlignedMalloc(size, 16, description);
    if (memory == nullptr)
        return nullptr;
    T* built = create(memory);
    // When construction gives null, nothing else refers to the block, so it is returned here.
    if (built == nullptr)
        Geo::AlignedFree(memory, description);
    return built;
}
} // namespace

bool RadiosityData::GetTextureSize(int32_t& width, int32_t& height) const
{
    return systemCore != nullptr && Enlighten::GetTextureSize(systemCore, Enlighten::kTextureAlbedo, width, height);
}

void RadiosityData::ReleaseBuffers()
{
    Free(dynamicMaterialWorkspace, "dynamicMaterialWorkspace");
    Free(albedoBuffer, "albedoBuffer");
    Free(emissiveBuffer, "emissiveBuffer");
    Free(albedoTextureData, "albedoTextureData");
    Free(emissiveTextureData, "emissiveTextureData");
}

bool RadiosityData::CreateBuffers()
{
    // Tested before the release below, so a call without these chunks leaves any present buffers
    // as they were.
    if (systemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    ReleaseBuffers();
    const auto* material = materialData;
    const auto* workspace = inputWorkspace;
    dynamicMaterialWorkspace = Build<Enlighten::DynamicMaterialWorkspace>(
        Enlighten::CalcDynamicMaterialWorkspaceSize(material),
        [&](void* m) { return Enlighten::CreateDynamicMaterialWorkspace(material, m); },
        "dynamicMaterialWorkspaceSize 16");
    albedoBuffer = Build<Enlighten::AlbedoBuffer>(
        Enlighten::CalcAlbedoBufferSize(workspace),
        [&](void* m) { return Enlighten::CreateAlbedoBuffer(workspace, m); }, "albedoBuffersSize 16");
    emissiveBuffer = Build<Enlighten::EmissiveBuffer>(
        Enlighten::CalcEmissiveBufferSize(workspace),
        [&](void* m) { return Enlighten::CreateEmissiveBuffer(workspace, m); }, "emissiveBuffersSize 16");
    int32_t width = 0, height = 0;
    if (GetTextureSize(width, height))
    {
        // Widened before multiplying, so the product is not formed in 32 bits. Emission uses the
        // albedo size too: 64 x 32 gives 2048 texels, 8192 bytes of albedo and 16384 of emission.
        const size_t texels = size_t(width) * size_t(height);
        albedoTextureData = static_cast<uint8_t*>(Geo::AlignedMalloc(texels * 4, 16, "width * height * sizeA 16"));
        emissiveTextureData = static_cast<uint16_t*>(Geo::AlignedMalloc(texels * 8, 16, "width * height * sizeE 16"));
        if (albedoTextureData != nullptr)
            std::memset(albedoTextureData, 0, texels * 4);
        if (emissiveTextureData != nullptr)
            std::memset(emissiveTextureData, 0, texels * 8);
    }
    // Buffers that were made stay in place even when another one failed. The next getter that
    // finds its own field null rebuilds all five, which ends the pointers handed out before.
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr &&
           albedoTextureData != nullptr && emissiveTextureData != nullptr;
}

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    // The result of CreateBuffers is not needed: the field itself tells whether this buffer
    // exists, whatever happened to the other four.
    if (albedoTextureData == nullptr)
        CreateBuffers();
    return albedoTextureData;
}

uint16_t* RadiosityData::GetEmissiveTextureData()
{
    if (emissiveTextureData == nullptr)
        CreateBuffers();
    return emissiveTextureData;
}

Enlighten::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    if (dynamicMaterialWorkspace == nullptr)
        CreateBuffers();
    return dynamicMaterialWorkspace;
}

Enlighten::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    if (albedoBuffer == nullptr)
        CreateBuffers();
    return albedoBuffer;
}

Enlighten::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    if (emissiveBuffer == nullptr)
        CreateBuffers();
    return emissiveBuffer;
}

void RadiosityData::Destroy()
{
    // The chunks are nulled as well as freed, so a getter called afterwards stops at the check in
    // CreateBuffers and returns null.
    DestroyInputWorkspace(inputWorkspace);
    inputWorkspace = nullptr;
    DestroyVisibilityData(visibilityData);
    visibilityData = nullptr;
    DestroyRadSystemCore(systemCore);
    systemCore = nullptr;
    DestroyClusterAlbedoWorkspaceMaterialData(materialData);
    materialData = nullptr;
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    rgbxTexture = nullptr;
    DestroyGIFloatImage(floatImage);
    floatImage = nullptr;
    ReleaseBuffers();
}
