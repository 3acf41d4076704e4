/*
 * Sizes, builds and fills the per-point albedo and emission buffers and the per-material table of
 * emission colours. The caller asks for a size, supplies the memory, and a Create function lays a
 * 16-byte head and its array into it. Textures then overwrite the points' colours, and
 * UpdateEmissiveBuffer lays the dynamic materials' colours on top, so it has to run after the
 * texture fill. The functions hold no state of their own: everything lives in the caller's records
 * and buffers.
 */
#include "Platform/Enlighten/EnlightenMaterials.h"

#include "Platform/Enlighten/EnlightenPayloads.h"
#include "Runtime/Image/HalfToFloat.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Enlighten
{
namespace
{
bool Points(const InputWorkspace* workspace, InputPointsView& view)
{
    return workspace != nullptr && ViewInputPoints(workspace->m_Points, view);
}

// The material table alone, whatever the point count.
bool MaterialCount(const ClusterAlbedoWorkspaceMaterialData* data, uint32_t& count)
{
    // The length must cover the header before the header is read, and the subtraction below relies
    // on it not to wrap.
    if (data == nullptr || data->m_Materials.m_Type != kBlockMaterialTable || data->m_Materials.m_Data == nullptr ||
        data->m_Materials.m_Length < int32_t(sizeof(PayloadHeader)))
        return false;
    PayloadHeader header;
    std::memcpy(&header, data->m_Materials.m_Data, sizeof(header));
    // Divides the room left instead of multiplying the count, so a corrupt, huge count cannot
    // overflow the check.
    if (header.m_Count > (uint64_t(data->m_Materials.m_Length) - sizeof(header)) / sizeof(Geo::GeoGuid))
        return false;
    count = header.m_Count;
    return true;
}

// Sixteen bytes of head and sixteen per point: three points take 64. An empty but valid workspace
// still gives 16, so 0 always means failure.
size_t ColourBufferSize(const InputWorkspace* workspace)
{
    InputPointsView view;
    if (!Points(workspace, view))
        return 0;
    return sizeof(AlbedoBuffer) + size_t(view.m_Count) * 4 * sizeof(float);
}

// Linear search in table order; with duplicate ids the first entry wins. A null workspace counts
// as no match, which spares the callers their own test.
DynamicMaterial* FindMaterial(DynamicMaterialWorkspace* materials, const Geo::GeoGuid& id)
{
    if (materials == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < materials->m_MaterialCount; ++i)
    {
        if (materials->Materials()[i].m_Id == id)
            return &materials->Materials()[i];
    }
    return nullptr;
}

bool TexelOf(const InputPoint& p, int32_t width, int32_t height, size_t& texel)
{
    // The signs are tested before the casts, since -1 would turn into a huge size and let every
    // texel pass. A 2 x 1 texture holds texels 0 and 1, so texel 2 fails, and a zero width or
    // height fails them all.
    if (width < 0 || height < 0 || uint64_t(p.m_AlbedoTexel) >= uint64_t(width) * uint64_t(height))
        return false;
    texel = p.m_AlbedoTexel;
    return true;
}

// Each point's RGB from its texel (four channels of Texel), alpha 1.
template <class Buffer, class Texel, class Convert>
bool InitialiseFromTexture(const InputWorkspace* workspace, const Texel* texels, int32_t width, int32_t height,
                           Buffer* buffer, Convert convert)
{
    InputPointsView view;
    if (buffer == nullptr || !Points(workspace, view) || buffer->m_PointCount != view.m_Count)
        return false;
    // Null texels are accepted only when there are no points, because the loop then never reads
    // them.
    if (texels == nullptr && view.m_Count != 0)
        return false;
    float* colours = buffer->Colours();
    for (uint32_t i = 0; i < view.m_Count; ++i)
    {
        size_t texel;
        // Points before the failing one have already been written, so false can leave the buffer
        // partly filled.
        if (!TexelOf(view.m_Points[i], width, height, texel))
            return false;
        for (int c = 0; c < 3; ++c)
            colours[i * 4 + c] = convert(texels[texel * 4 + size_t(c)]);
        colours[i * 4 + 3] = 1.0f;
    }
    return true;
}
} // namespace

size_t CalcAlbedoBufferSize(const InputWorkspace* workspace) { return ColourBufferSize(workspace); }

// Shares the albedo size, which is right only while both buffer types keep the same head and four
// floats per point.
size_t CalcEmissiveBufferSize(const InputWorkspace* workspace) { return ColourBufferSize(workspace); }

size_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    uint32_t count;
    if (!MaterialCount(materialData, count))
        return 0;
    return sizeof(DynamicMaterialWorkspace) + size_t(count) * sizeof(DynamicMaterial);
}

// Room for one id and one 32-bit value per material. With no head to add, 0 can also mean a valid
// table without materials.
size_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    uint32_t count;
    if (!MaterialCount(materialData, count))
        return 0;
    return size_t(count) * (sizeof(Geo::GeoGuid) + sizeof(uint32_t));
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    InputPointsView view;
    if (memory == nullptr || !Points(workspace, view))
        return nullptr;
    // Built in place, so the memory stays the caller's to free and must be at least
    // CalcAlbedoBufferSize bytes.
    auto* buffer = new (memory) AlbedoBuffer{view.m_Count, {}};
    float* colours = buffer->Colours();
    for (uint32_t i = 0; i < view.m_Count; ++i)
    {
        // Byte channels become 0 to 1: 255 gives 1 and 51 gives 0.2.
        for (int c = 0; c < 3; ++c)
            colours[i * 4 + c] = view.m_Points[i].m_Albedo[c] / 255.0f;
        colours[i * 4 + 3] = 1.0f;
    }
    return buffer;
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    InputPointsView view;
    if (memory == nullptr || !Points(workspace, view))
        return nullptr;
    auto* buffer = new (memory) EmissiveBuffer{view.m_Count, {}};
    // Alpha starts at 0 too; a later texture fill sets it to 1.
    std::fill(buffer->Colours(), buffer->Colours() + size_t(view.m_Count) * 4, 0.0f);
    return buffer;
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData,
                                                         void* memory)
{
    uint32_t count;
    if (memory == nullptr || !MaterialCount(materialData, count))
        return nullptr;
    auto* workspace = new (memory) DynamicMaterialWorkspace{count, {}};
    const auto* ids = reinterpret_cast<const Geo::GeoGuid*>(
        static_cast<const uint8_t*>(materialData->m_Materials.m_Data) + sizeof(PayloadHeader));
    // Keeps the table's order, so a point's material index also finds its entry in the workspace.
    // UpdateEmissiveBuffer depends on this.
    for (uint32_t i = 0; i < count; ++i)
        new (&workspace->Materials()[i]) DynamicMaterial{ids[i], 0, {0, 0, 0}};
    return workspace;
}

bool GetTextureSize(const RadSystemCore* core, int32_t kind, int32_t& width, int32_t& height)
{
    if (core == nullptr)
        return false;
    const RadSystemCoreHeader& h = core->m_Header;
    // Any kind other than kTextureAlbedo gets the output size. Both values are written even when a
    // negative size makes the result false.
    width = kind == kTextureAlbedo ? h.m_AlbedoWidth : h.m_OutputWidth;
    height = kind == kTextureAlbedo ? h.m_AlbedoHeight : h.m_OutputHeight;
    return width >= 0 && height >= 0;
}

bool InitialiseAlbedoBufferFromTexture(const InputWorkspace* workspace, const uint8_t* texels, int32_t width,
                                       int32_t height, AlbedoBuffer* buffer)
{
    return InitialiseFromTexture(workspace, texels, width, height, buffer, [](uint8_t v) { return v / 255.0f; });
}

bool InitialiseEmissiveBufferFromTexture(const InputWorkspace* workspace, const uint16_t* texels, int32_t width,
                                         int32_t height, EmissiveBuffer* buffer)
{
    return InitialiseFromTexture(workspace, texels, width, height, buffer, HalfToFloat);
}

// Writes nothing: the result tells whether the point and material counts of records, workspace and
// buffer agree.
bool UpdateAlbedoBuffer(const InputWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                        const DynamicMaterialWorkspace* materials, AlbedoBuffer* buffer)
{
    InputPointsView view;
    MaterialsView table;
    return buffer != nullptr && materials != nullptr && Points(workspace, view) &&
           buffer->m_PointCount == view.m_Count && materialData != nullptr &&
           ViewMaterials(*materialData, view.m_Count, table) && table.m_MaterialCount == materials->m_MaterialCount;
}

bool UpdateEmissiveBuffer(const InputWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                          const DynamicMaterialWorkspace* materials, EmissiveBuffer* buffer)
{
    InputPointsView view;
    MaterialsView table;
    if (buffer == nullptr || materials == nullptr || !Points(workspace, view) || buffer->m_PointCount != view.m_Count ||
        materialData == nullptr || !ViewMaterials(*materialData, view.m_Count, table) ||
        table.m_MaterialCount != materials->m_MaterialCount)
        return false;
    float* colours = buffer->Colours();
    for (uint32_t i = 0; i < view.m_Count; ++i)
    {
        // The table index is used directly on the workspace, which is why the material counts had
        // to match above.
        const DynamicMaterial& m = materials->Materials()[table.m_PointMaterials[i]];
        // Points of other materials keep what the buffer holds, usually their texture emission.
        // With point materials 0, 1, 1 and only material 1 dynamic, points 1 and 2 change and
        // point 0 does not.
        if (m.m_IsDynamic == 0)
            continue;
        for (int c = 0; c < 3; ++c)
            colours[i * 4 + c] = m.m_Colour[c];
    }
    return true;
}

// Sets the flag alone. The colour stays black from creation until SetMaterialEmissiveColour, so an
// update in between turns the material's points black.
bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* materials, const Geo::GeoGuid& material)
{
    DynamicMaterial* m = FindMaterial(materials, material);
    if (m == nullptr)
        return false;
    m->m_IsDynamic = 1;
    return true;
}

// Changes the workspace only; the points show the new colour after the next UpdateEmissiveBuffer.
bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* materials, const Geo::GeoGuid& material, const float colour[3])
{
    DynamicMaterial* m = FindMaterial(materials, material);
    if (m == nullptr || m->m_IsDynamic == 0)
        return false;
    for (int c = 0; c < 3; ++c)
        m->m_Colour[c] = colour[c];
    return true;
}
} // namespace Enlighten
