#pragma once
// Test helpers: the kit's allocator installed for a test, system and probe-set records built in
// memory from a plain description, and an output texture over a vector.
#include "Platform/Enlighten/EnlightenGpuTexture.h"
#include "Platform/Enlighten/EnlightenPayloads.h"
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/EnlightenSystem.h"
#include "Platform/Enlighten/GeoMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Enlighten::Testing
{
// Installs an allocator for the test and checks that everything was freed.
class ScopedKitAllocator
{
  public:
    ScopedKitAllocator() { Geo::SetMemoryAllocator(&m_Allocator); }
    ~ScopedKitAllocator()
    {
        EXPECT_EQ(m_Allocator.GetLiveAllocationCount(), 0);
        Geo::SetMemoryAllocator(nullptr);
    }
    long Live() const { return m_Allocator.GetLiveAllocationCount(); }

  private:
    Geo::AnsiAllocator m_Allocator;
};

inline DataBlock MakeBlock(uint16_t type, const std::vector<uint8_t>& bytes)
{
    DataBlock block;
    block.m_Type = type;
    block.m_Length = int32_t(bytes.size());
    if (!bytes.empty())
    {
        block.m_Data = Geo::AlignedMalloc(bytes.size(), 16, "test block");
        std::memcpy(block.m_Data, bytes.data(), bytes.size());
    }
    return block;
}

template <class T> void Append(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

inline void AppendHeader(std::vector<uint8_t>& bytes, uint32_t count, uint32_t owners)
{
    Append(bytes, PayloadHeader{count, owners, {0, 0}});
}

inline void PadTo16(std::vector<uint8_t>& bytes)
{
    while (bytes.size() % 16 != 0)
        bytes.push_back(0);
}

// A sparse table payload from one list of entries per owner.
template <class Entry> std::vector<uint8_t> SparsePayload(const std::vector<std::vector<Entry>>& perOwner)
{
    std::vector<uint8_t> bytes;
    uint32_t total = 0;
    for (const auto& list : perOwner)
        total += uint32_t(list.size());
    AppendHeader(bytes, total, uint32_t(perOwner.size()));
    uint32_t offset = 0;
    Append(bytes, offset);
    for (const auto& list : perOwner)
    {
        offset += uint32_t(list.size());
        Append(bytes, offset);
    }
    PadTo16(bytes);
    for (const auto& list : perOwner)
    {
        for (const Entry& e : list)
            Append(bytes, e);
    }
    return bytes;
}

inline std::vector<uint8_t> FloatsPayload(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes;
    AppendHeader(bytes, uint32_t(values.size()), 0);
    for (float v : values)
        Append(bytes, v);
    return bytes;
}

struct PointDescription
{
    float position[3];
    float normal[3];
    uint8_t albedo[4];
};

struct SystemDescription
{
    Geo::GeoGuid id{1, 2};
    std::vector<PointDescription> points;
    std::vector<std::vector<FormFactorEntry>> formFactors; // per receiving point
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    std::vector<int32_t> outputTexels;
    std::vector<float> skyVisibility;
    std::vector<Geo::GeoGuid> materials{{7, 7}};
    std::vector<uint32_t> pointMaterials; // per point; empty: all material 0
};

// The four records of one system, freed on destruction.
class TestSystemRecords
{
  public:
    explicit TestSystemRecords(const SystemDescription& d)
    {
        std::vector<uint8_t> points;
        AppendHeader(points, uint32_t(d.points.size()), 0);
        for (size_t i = 0; i < d.points.size(); ++i)
        {
            InputPoint p{};
            std::memcpy(p.m_Position, d.points[i].position, sizeof(p.m_Position));
            std::memcpy(p.m_Normal, d.points[i].normal, sizeof(p.m_Normal));
            std::memcpy(p.m_Albedo, d.points[i].albedo, sizeof(p.m_Albedo));
            p.m_AlbedoTexel = uint32_t(i);
            Append(points, p);
        }
        m_Workspace.m_SystemId = d.id;
        m_Workspace.m_Points = MakeBlock(kBlockInputPoints, points);

        std::vector<std::vector<FormFactorEntry>> formFactors = d.formFactors;
        formFactors.resize(d.points.size());
        m_Core.m_Header.m_SystemId = d.id;
        m_Core.m_Header.m_OutputWidth = d.outputWidth;
        m_Core.m_Header.m_OutputHeight = d.outputHeight;
        m_Core.m_Header.m_InputPointCount = int32_t(d.points.size());
        m_Core.m_Header.m_AlbedoWidth = int32_t(d.points.size());
        m_Core.m_Header.m_AlbedoHeight = 1;
        m_Core.m_FormFactors = MakeBlock(kBlockFormFactors, SparsePayload(formFactors));
        std::vector<uint8_t> texels;
        for (int32_t t : d.outputTexels)
            Append(texels, t);
        m_Core.m_OutputTexels = MakeBlock(kBlockOutputTexels, texels);

        std::vector<float> sky = d.skyVisibility;
        sky.resize(d.points.size(), 1.0f);
        std::vector<uint8_t> vis = FloatsPayload(sky);
        m_Visibility.m_Length = int32_t(vis.size());
        m_Visibility.m_Data = Geo::AlignedMalloc(vis.size(), 16, "test visibility");
        std::memcpy(m_Visibility.m_Data, vis.data(), vis.size());

        std::vector<uint32_t> pointMaterials = d.pointMaterials;
        pointMaterials.resize(d.points.size(), 0);
        std::vector<uint8_t> pm;
        AppendHeader(pm, uint32_t(pointMaterials.size()), 0);
        for (uint32_t m : pointMaterials)
            Append(pm, m);
        std::vector<uint8_t> table;
        AppendHeader(table, uint32_t(d.materials.size()), 0);
        for (const Geo::GeoGuid& g : d.materials)
            Append(table, g);
        m_Materials.m_SystemId = d.id;
        m_Materials.m_PointMaterials = MakeBlock(kBlockPointMaterials, pm);
        m_Materials.m_Materials = MakeBlock(kBlockMaterialTable, table);
    }
    ~TestSystemRecords()
    {
        FreeDataBlock(m_Workspace.m_Points);
        FreeDataBlock(m_Core.m_FormFactors);
        FreeDataBlock(m_Core.m_OutputTexels);
        FreeDataBlock(m_Materials.m_PointMaterials);
        FreeDataBlock(m_Materials.m_Materials);
        Geo::AlignedFree(m_Visibility.m_Data, "test visibility");
    }
    TestSystemRecords(const TestSystemRecords&) = delete;
    TestSystemRecords& operator=(const TestSystemRecords&) = delete;

    RadSystemInputs Inputs() const { return {&m_Workspace, &m_Visibility, &m_Core, &m_Materials}; }

    InputWorkspace m_Workspace;
    VisibilityData m_Visibility;
    RadSystemCore m_Core;
    ClusterAlbedoWorkspaceMaterialData m_Materials;
};

struct ProbeSetDescription
{
    Geo::GeoGuid id{9, 9};
    std::vector<Geo::GeoGuid> systems;
    std::vector<std::vector<ProbeGatherEntry>> gather; // per probe
    std::vector<float> skyVisibility;                  // per probe
};

class TestProbeSetRecords
{
  public:
    explicit TestProbeSetRecords(const ProbeSetDescription& d)
    {
        m_Core.m_Header.m_ProbeSetId = d.id;
        m_Core.m_Header.m_ProbeCount = int32_t(d.gather.size());
        m_Core.m_Header.m_SystemCount = int32_t(d.systems.size());
        for (size_t i = 0; i < d.systems.size() && i < size_t(kMaxProbeSetSystems); ++i)
            m_Core.m_Header.m_Systems[i] = d.systems[i];
        m_Core.m_Gather = MakeBlock(kBlockProbeGather, SparsePayload(d.gather));
        std::vector<float> sky = d.skyVisibility;
        sky.resize(d.gather.size(), 1.0f);
        m_Core.m_SkyVisibility = MakeBlock(kBlockProbeSkyVisibility, FloatsPayload(sky));
    }
    ~TestProbeSetRecords()
    {
        FreeDataBlock(m_Core.m_Gather);
        FreeDataBlock(m_Core.m_SkyVisibility);
    }
    TestProbeSetRecords(const TestProbeSetRecords&) = delete;
    TestProbeSetRecords& operator=(const TestProbeSetRecords&) = delete;

    RadProbeSetCore m_Core;
};

// An output texture whose texels live in a vector, 4 bytes each, rows padded to the pitch.
class VectorTexture : public IGpuTexture, public IGpuTextureUpdater
{
  public:
    VectorTexture(int32_t format, int32_t width, int32_t height, int32_t pitch)
        : m_Format(format), m_Pitch(pitch), m_Width(width), m_Texels(size_t(pitch) * size_t(height), 0xCD)
    {
    }
    void Release() override {}
    IGpuTextureUpdater* GetUpdater() override { return this; }
    void* GetData() override { return m_Texels.data(); }
    int32_t GetRowPitch() const override { return m_Pitch; }
    int32_t GetSlicePitch() const override { return 0; }
    bool IsReady() const override { return true; }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Lock() override {}
    void Unlock() override {}
    bool IsFormat(int32_t format) const override { return format == m_Format; }

    uint32_t Texel(int32_t x, int32_t y) const
    {
        uint32_t v;
        std::memcpy(&v, m_Texels.data() + size_t(y) * size_t(m_Pitch) + size_t(x) * 4, 4);
        return v;
    }
    const uint8_t* TexelBytes(int32_t x, int32_t y) const
    {
        return m_Texels.data() + size_t(y) * size_t(m_Pitch) + size_t(x) * 4;
    }

    int32_t m_Format;
    int32_t m_Pitch;
    int32_t m_Width;
    std::vector<uint8_t> m_Texels;
};
} // namespace Enlighten::Testing
