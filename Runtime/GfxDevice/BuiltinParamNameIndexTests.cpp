/*
 * Checks lookups of built-in shader parameters by name, the reverse lookups by index, array
 * element counts and the starting parameter block. The name index is process-wide state, so each
 * test that builds or releases it first records whether it was already built and leaves it that
 * way. Expected indices are literals, so moving a name within its range makes these tests fail.
 */
#include "Runtime/GfxDevice/BuiltinParamValues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class BuiltinParamNameIndexTest : public testing::Test
{
  protected:
    // Start-up may have built the index already; later tests of the process rely on it.
    void SetUp() override
    {
        // Read before building; afterwards the answer would always be true and TearDown would
        // never release the index.
        m_WasBuilt = IsBuiltinParamNameIndexBuilt();
        BuildBuiltinParamNameIndex();
    }
    void TearDown() override
    {
        if (!m_WasBuilt)
            ReleaseBuiltinParamNameIndex();
    }

    bool m_WasBuilt = false;
};

using Finder = bool (*)(const char*, int32_t&);

TEST_F(BuiltinParamNameIndexTest, NamesAliasesAndArraysResolveInTheirOwnTables)
{
    // The same name can have a different index, or none, in another table:
    // glstate_matrix_projection is 0 among the shared matrices and 4 among the per-draw ones, and
    // vorun_ObjectToWorld exists only per draw. The name "whit" shows that a prefix is no match.
    const struct
    {
        Finder find;
        const char* name;
        bool found;
        int32_t index;
    } cases[] = {
        {&FindBuiltinVector, "vorun_LightColor", true, 0},
        {&FindBuiltinVector, "vorun_LightColor3", true, 3},
        {&FindBuiltinVector, "glstate_light2_position", true, 10},
        {&FindBuiltinVector, "_ProjectionParams", true, 38},
        {&FindBuiltinVector, "vorun_CameraWorldClipPlanes", true, 89},
        {&FindBuiltinVector, "vorun_HalfStereoSeparation", true, 119},
        {&FindBuiltinMatrix, "_World2Shadow2", true, 8},
        {&FindBuiltinMatrix, "vorun_WorldToShadow", true, 6},
        {&FindBuiltinMatrix, "glstate_matrix_projection", true, 0},
        {&FindBuiltinMatrix, "vorun_ObjectToWorld", false, -7},
        {&FindPerDrawBuiltinMatrix, "vorun_ObjectToWorld", true, 0},
        {&FindPerDrawBuiltinMatrix, "_Object2World", true, 0},
        {&FindPerDrawBuiltinMatrix, "glstate_matrix_projection", true, 4},
        {&FindBuiltinTexture, "vorun_ProbeVolumeSH", true, 22},
        {&FindBuiltinTexture, "white", true, 0},
        {&FindBuiltinTexture, "whit", false, -7},
        {&FindBuiltinVector, nullptr, false, -7},
    };
    for (const auto& c : cases)
    {
        // A value no lookup yields, so that a failed one can be seen to leave the output
        // untouched.
        int32_t index = -7;
        EXPECT_EQ(c.find(c.name, index), c.found) << (c.name ? c.name : "null");
        EXPECT_EQ(index, c.index) << (c.name ? c.name : "null");
    }
}

TEST_F(BuiltinParamNameIndexTest, ArrayNamesCarryTheirElementCounts)
{
    // An array's length is kept at its first element: index 0 reports 8, while index 3, inside the
    // same array, reports 1.
    EXPECT_EQ(GetBuiltinVectorElementCount(0), 8);
    EXPECT_EQ(GetBuiltinVectorElementCount(3), 1);
    EXPECT_EQ(GetBuiltinVectorElementCount(48), 4);
    EXPECT_EQ(GetBuiltinVectorElementCount(89), 6);
    EXPECT_EQ(GetBuiltinMatrixElementCount(6), 4);
    EXPECT_EQ(GetBuiltinMatrixElementCount(7), 1);
}

TEST_F(BuiltinParamNameIndexTest, NamesOfIndicesArePrimaryNamesOrNoninit)
{
    // Vector 0 can be found under several names, but the reverse lookup gives the one from the
    // main list.
    EXPECT_STREQ(GetBuiltinVectorName(0), "vorun_LightColor0");
    EXPECT_STREQ(GetBuiltinMatrixName(6), "vorun_WorldToShadow0");
    EXPECT_STREQ(GetBuiltinTextureName(22), "vorun_ProbeVolumeSH");
    // 23 is one past the last texture, as 21 is one past the last matrix below.
    EXPECT_STREQ(GetBuiltinTextureName(23), "<noninit>");
    EXPECT_STREQ(GetBuiltinVectorName(-1), "<noninit>");
    EXPECT_STREQ(GetBuiltinMatrixName(21), "<noninit>");
}

TEST(BuiltinParamValues, InitialBlockHasLightPositionsAndTextureDefaults)
{
    BuiltinParamValues block;
    InitBuiltinParamValues(block);
    EXPECT_EQ(block.changed, 0);
    for (int v = 0; v < kBuiltinVectorCount; ++v)
        EXPECT_EQ(block.vectors[v].x, v >= 8 && v < 16 ? 1.0f : 0.0f) << v;
    EXPECT_EQ(block.matrices[3][0], 0.0f);
    // The texture entries are compared as raw words, so all six have to match.
    const int32_t expected[6] = {0, 0, 1, 0, 0, -1};
    for (const BuiltinTextureEntry& entry : block.textures)
        EXPECT_EQ(std::memcmp(entry.words, expected, sizeof(expected)), 0);
}

// Stands outside the fixture because it controls building and releasing itself.
TEST(BuiltinParamNameIndex, LookupsWithoutTheIndexFail)
{
    // Start-up may have built it already; it is built again at the end for the tests after this.
    const bool wasBuilt = IsBuiltinParamNameIndexBuilt();
    ReleaseBuiltinParamNameIndex();
    EXPECT_FALSE(IsBuiltinParamNameIndexBuilt());
    int32_t index = 5;
    EXPECT_FALSE(FindBuiltinVector("vorun_LightColor", index));
    EXPECT_EQ(index, 5);
    BuildBuiltinParamNameIndex();
    // The second call must keep the existing index instead of building another.
    BuildBuiltinParamNameIndex();
    EXPECT_TRUE(FindBuiltinVector("vorun_LightColor", index));
    if (!wasBuilt)
        ReleaseBuiltinParamNameIndex();
}
} // namespace
