/*
 * Drives the material functions over a tiny system in the order they depend on: size, allocate,
 * create, fill from textures, mark a material dynamic, colour it, update. Each test builds its own
 * records and a Buffers object, which holds the raw memory and the typed pointers into it. Failing
 * calls are mixed in between to show that each step refuses bad input or a wrong order.
 */
#include "Platform/Enlighten/EnlightenMaterials.h"

#include "Platform/Enlighten/EnlightenTestSupport.h"
#include "Runtime/Math/FloatConversion.h"
#include "Tools/DataWriter/GIData/GIPrecomputedRecords.h"

#include <gtest/gtest.h>

namespace Enlighten
{
namespace
{
using namespace Testing;
using namespace GIDataFileWriter;

// Red, green and blue points tell a mixed-up point or channel apart. Point 0 uses the first
// material and points 1 and 2 share the second, so a change to one material must leave the other's
// points alone.
SystemDescription ThreePointsTwoMaterials()
{
    SystemDescription d;
    d.points = {{{0, 0, 0}, {0, 1, 0}, {255, 0, 0, 255}},
                {{1, 0, 0}, {0, 1, 0}, {0, 255, 0, 255}},
                {{2, 0, 0}, {0, 1, 0}, {0, 0, 255, 255}}};
    d.materials = {{10, 1}, {10, 2}};
    d.pointMaterials = {0, 1, 1};
    return d;
}

// The buffers of a system built as the engine builds them, freed on destruction.
struct Buffers
{
    // Creation results are not checked here; a test that cares asserts that the pointers are not
    // null.
    explicit Buffers(const SystemRecords& r)
    {
        albedoMemory = Geo::AlignedMalloc(CalcAlbedoBufferSize(&r.m_Workspace), 16, "albedo");
        emissiveMemory = Geo::AlignedMalloc(CalcEmissiveBufferSize(&r.m_Workspace), 16, "emissive");
        materialMemory = Geo::AlignedMalloc(CalcDynamicMaterialWorkspaceSize(&r.m_Materials), 16, "materials");
        albedo = CreateAlbedoBuffer(&r.m_Workspace, albedoMemory);
        emissive = CreateEmissiveBuffer(&r.m_Workspace, emissiveMemory);
        materials = CreateDynamicMaterialWorkspace(&r.m_Materials, materialMemory);
    }
    // Only the memory is released, as the objects built in it own nothing. The tests declare the
    // allocator before the Buffers, so it is still in place when this runs.
    ~Buffers()
    {
        Geo::AlignedFree(albedoMemory, "albedo");
        Geo::AlignedFree(emissiveMemory, "emissive");
        Geo::AlignedFree(materialMemory, "materials");
    }
    void* albedoMemory;
    void* emissiveMemory;
    void* materialMemory;
    AlbedoBuffer* albedo;
    EmissiveBuffer* emissive;
    DynamicMaterialWorkspace* materials;
};

TEST(EnlightenMaterials, BuffersAreSizedAndBuiltFromTheRecords)
{
    ScopedKitAllocator allocator;
    SystemRecords records(ThreePointsTwoMaterials());
    EXPECT_EQ(CalcAlbedoBufferSize(&records.m_Workspace), 16u + 3 * 16);
    EXPECT_EQ(CalcDynamicMaterialWorkspaceSize(&records.m_Materials), 16u + 2 * sizeof(DynamicMaterial));
    EXPECT_EQ(CalcAlbedoBufferSize(nullptr), 0u);
    Buffers b(records);
    ASSERT_NE(b.albedo, nullptr);
    ASSERT_NE(b.emissive, nullptr);
    ASSERT_NE(b.materials, nullptr);
    // Four floats per point: index 4 + 1 is the green channel of point 1.
    EXPECT_FLOAT_EQ(b.albedo->Colours()[4 + 1], 1.0f) << "point 1 is green";
    EXPECT_FLOAT_EQ(b.emissive->Colours()[0], 0.0f);
    EXPECT_EQ(CreateAlbedoBuffer(&records.m_Workspace, nullptr), nullptr);

    // Starting at -1 shows that the call really wrote both values.
    int32_t w = -1, h = -1;
    ASSERT_TRUE(GetTextureSize(&records.m_Core, kTextureAlbedo, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_FALSE(GetTextureSize(nullptr, kTextureAlbedo, w, h));
}

TEST(EnlightenMaterials, TexturesAndDynamicMaterialsFillTheBuffers)
{
    ScopedKitAllocator allocator;
    SystemRecords records(ThreePointsTwoMaterials());
    Buffers b(records);
    // One RGBA texel per point; the second starts at byte 4, so point 1's red is 40.
    const uint8_t albedo[3 * 4] = {10, 20, 30, 255, 40, 50, 60, 255, 255, 255, 255, 255};
    ASSERT_TRUE(InitialiseAlbedoBufferFromTexture(&records.m_Workspace, albedo, 3, 1, b.albedo));
    EXPECT_NEAR(b.albedo->Colours()[4], 40 / 255.0f, 1e-6f);
    EXPECT_FALSE(InitialiseAlbedoBufferFromTexture(&records.m_Workspace, albedo, 2, 1, b.albedo))
        << "point 2's texel lies outside a 2 x 1 texture";

    uint16_t emissive[3 * 4] = {};
    // Element 8 is texel 2, channel 0: the red of point 2, which the dynamic colour later has to
    // replace.
    emissive[8] = FloatToHalf(2.0f);
    ASSERT_TRUE(InitialiseEmissiveBufferFromTexture(&records.m_Workspace, emissive, 3, 1, b.emissive));
    EXPECT_FLOAT_EQ(b.emissive->Colours()[8], 2.0f);

    // Green of 3 lies above 1 to show that emission is stored without clamping.
    const float colour[3] = {0.0f, 3.0f, 0.0f};
    EXPECT_FALSE(SetMaterialEmissiveColour(b.materials, {10, 2}, colour)) << "not dynamic yet";
    EXPECT_FALSE(InitialiseMaterialEmissiveAsDynamic(b.materials, {10, 3})) << "no such material";
    ASSERT_TRUE(InitialiseMaterialEmissiveAsDynamic(b.materials, {10, 2}));
    ASSERT_TRUE(SetMaterialEmissiveColour(b.materials, {10, 2}, colour));
    // Points 1 and 2 take 0, 3, 0, which also wipes the red of 2 that the texture gave point 2.
    ASSERT_TRUE(UpdateEmissiveBuffer(&records.m_Workspace, &records.m_Materials, b.materials, b.emissive));
    EXPECT_FLOAT_EQ(b.emissive->Colours()[0 * 4 + 1], 0.0f) << "material 0 keeps its texture emission";
    EXPECT_FLOAT_EQ(b.emissive->Colours()[1 * 4 + 1], 3.0f);
    EXPECT_FLOAT_EQ(b.emissive->Colours()[2 * 4 + 0], 0.0f) << "the dynamic colour replaces the texture's";
    EXPECT_TRUE(UpdateAlbedoBuffer(&records.m_Workspace, &records.m_Materials, b.materials, b.albedo));
    EXPECT_FALSE(UpdateEmissiveBuffer(&records.m_Workspace, &records.m_Materials, nullptr, b.emissive));
}
} // namespace
} // namespace Enlighten
