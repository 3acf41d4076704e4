#pragma once
// One realtime-GI system's loaded data: its chunks and, created on first use, the albedo and
// emission buffers albedo updates need. Main thread.
#include "Platform/Enlighten/EnlightenMaterials.h"
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/GeoRgbxTexture.h"
#include "Runtime/GI/Enlighten/GIFloatImage.h"

#include <cstdint>

struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;                   // "iws"
    Enlighten::VisibilityData* visibilityData = nullptr;                   // "vis"
    Enlighten::RadSystemCore* systemCore = nullptr;                        // "rsc"
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr; // "caw"
    Geo::RgbxTexture* rgbxTexture = nullptr;                               // "rgb"
    GIFloatImage* floatImage = nullptr;                                    // "ecm"
    uint8_t* albedoTextureData = nullptr;    // width x height texels of four 8-bit channels
    uint16_t* emissiveTextureData = nullptr; // width x height texels of four 16-bit floats
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;

    // These create the buffers first when the field is null; null when a chunk they need is
    // missing.
    uint8_t* GetAlbedoTextureData();
    uint16_t* GetEmissiveTextureData();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    uint8_t* PeekAlbedoTextureData() const { return albedoTextureData; }
    uint16_t* PeekEmissiveTextureData() const { return emissiveTextureData; }

    // The system core's albedo texture size; false without a system core.
    bool GetTextureSize(int32_t& width, int32_t& height) const;
    // Frees everything it holds; each pointer becomes null.
    void Destroy();

  private:
    // Needs the system core, the material data and the input workspace; any buffers present are
    // released first.
    bool CreateBuffers();
    void ReleaseBuffers();
};
