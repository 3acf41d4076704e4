#pragma once
// Albedo and emission inputs. The engine sizes and allocates each buffer (16-byte aligned) from
// the sizes these give, lets the kit build it in place, fills it from its rendered albedo and
// emission textures and hands it to the system through the update manager. Main thread; each
// operation returns success.
#include "Platform/Enlighten/EnlightenRecords.h"

#include <cstddef>
#include <cstdint>

namespace Enlighten
{
// Per input point one RGBA float colour.
struct AlbedoBuffer
{
    uint32_t m_PointCount;
    uint32_t m_Reserved[3];
    float* Colours() { return reinterpret_cast<float*>(this + 1); }
    const float* Colours() const { return reinterpret_cast<const float*>(this + 1); }
};
struct EmissiveBuffer
{
    uint32_t m_PointCount;
    uint32_t m_Reserved[3];
    float* Colours() { return reinterpret_cast<float*>(this + 1); }
    const float* Colours() const { return reinterpret_cast<const float*>(this + 1); }
};

// Per material of the system: whether its emission is set by colour, and that colour.
struct DynamicMaterial
{
    Geo::GeoGuid m_Id;
    uint32_t m_IsDynamic;
    float m_Colour[3];
};
struct DynamicMaterialWorkspace
{
    uint32_t m_MaterialCount;
    uint32_t m_Reserved[3];
    DynamicMaterial* Materials() { return reinterpret_cast<DynamicMaterial*>(this + 1); }
    const DynamicMaterial* Materials() const { return reinterpret_cast<const DynamicMaterial*>(this + 1); }
};

enum TextureKind : int32_t
{
    kTextureOutput = 0,
    kTextureAlbedo = 1,
};

// 0 when the record is missing or its payload is bad.
size_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
size_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);

// Build in memory of the calculated size: albedo from the input points, emission black, every
// material not dynamic. Null on failure.
AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);
DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData,
                                                         void* memory);

bool GetTextureSize(const RadSystemCore* core, int32_t kind, int32_t& width, int32_t& height);

// Each point takes its texel of the albedo texture (RGBA8, width x height) or of the emissive
// texture (four 16-bit floats per texel).
bool InitialiseAlbedoBufferFromTexture(const InputWorkspace* workspace, const uint8_t* texels, int32_t width,
                                       int32_t height, AlbedoBuffer* buffer);
bool InitialiseEmissiveBufferFromTexture(const InputWorkspace* workspace, const uint16_t* texels, int32_t width,
                                         int32_t height, EmissiveBuffer* buffer);

// Applies the workspace's dynamic materials: the points of a dynamic material take its
// emission colour. Albedo is not changed by materials; its update checks the buffers agree.
bool UpdateAlbedoBuffer(const InputWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                        const DynamicMaterialWorkspace* materials, AlbedoBuffer* buffer);
bool UpdateEmissiveBuffer(const InputWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                          const DynamicMaterialWorkspace* materials, EmissiveBuffer* buffer);

// False when the system has no such material.
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* materials, const Geo::GeoGuid& material);
// False unless the material was made dynamic first.
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* materials, const Geo::GeoGuid& material,
                               const float colour[3]);
} // namespace Enlighten
