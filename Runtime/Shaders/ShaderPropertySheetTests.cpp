#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(ShaderPropertySheet, GroupsNamesByKindAndKeepsValuesInAddingOrder)
{
    ShaderPropertySheet sheet;
    const FastPropertyName color("_Color"), gloss("_Glossiness"), tex("_MainTex"), mat("_Mat");
    sheet.SetVector(color, Vector4f(1, 2, 3, 4));
    sheet.SetTextureWithID(tex, 7, 2);
    sheet.SetFloat(gloss, 0.5f);
    sheet.SetMatrix(mat, Matrix4x4f());
    EXPECT_EQ(sheet.GetPropertyCount(), 4);
    EXPECT_EQ(sheet.GetTypeBound(kShaderPropVector), 1);
    EXPECT_EQ(sheet.GetTypeBound(kShaderPropMatrix), 2);
    EXPECT_EQ(sheet.GetTypeBound(kShaderPropTexture), 3);
    EXPECT_EQ(sheet.FindProperty(kShaderPropFloat, gloss), 0);
    EXPECT_EQ(sheet.FindProperty(kShaderPropVector, color), 1);
    EXPECT_EQ(sheet.FindProperty(kShaderPropTexture, tex), 3);
    EXPECT_EQ(sheet.FindProperty(kShaderPropFloat, color), -1);
    // Values keep the order of adding: the vector first, then the texture, then the float.
    EXPECT_EQ(sheet.GetValueOffset(1), 0u);
    EXPECT_EQ(sheet.GetValueOffset(3), 16u);
    EXPECT_EQ(sheet.GetValueOffset(0), 16u + 36u);
    float value = 0;
    std::memcpy(&value, sheet.GetValueBytes(0), 4);
    EXPECT_EQ(value, 0.5f);
    TexEnv texture;
    std::memcpy(&texture, sheet.GetValueBytes(3), sizeof(texture));
    EXPECT_EQ(texture.textureID, 7);
    EXPECT_EQ(texture.dimension, 2);
}

TEST(ShaderPropertySheet, ArraysKeepTheirSizeAndResizeByAppending)
{
    ShaderPropertySheet sheet;
    const FastPropertyName values("_Values");
    const float three[3] = {1, 2, 3};
    ASSERT_TRUE(sheet.SetFloatArray(values, three, 3));
    const int32_t index = sheet.FindProperty(kShaderPropFloat, values);
    EXPECT_EQ(sheet.GetArraySize(index), 3);
    sheet.SetFloat(values, 9.0f);
    EXPECT_EQ(sheet.GetPropertyCount(), 1);
    EXPECT_EQ(sheet.GetArraySize(index), 1);
    float stored = 0;
    std::memcpy(&stored, sheet.GetValueBytes(index), 4);
    EXPECT_EQ(stored, 9.0f);
    EXPECT_FALSE(sheet.SetFloatArray(values, three, 0));
    std::vector<float> tooMany(1024, 0.0f);
    EXPECT_FALSE(sheet.SetFloatArray(values, tooMany.data(), 1024));
    EXPECT_EQ(sheet.GetArraySize(index), 1);
}

TEST(ShaderPropertySheet, RefusesValuesPastTheOffsetReach)
{
    DynamicPropertySheet sheet;
    std::vector<Matrix4x4f> block(1023);
    int32_t stored = 0;
    for (int32_t i = 0; i < 40; ++i)
        stored +=
            sheet.SetMatrixArray(FastPropertyName(("_Block" + std::to_string(i)).c_str()), block.data(), 1023) ? 1 : 0;
    // 65472 bytes each: sixteen fit below 1 MB, the rest are refused whole.
    EXPECT_EQ(stored, 16);
    EXPECT_EQ(sheet.GetPropertyCount(), 16);
    EXPECT_LE(sheet.GetAllValueBytes().size(), size_t(1) << 20);
}
} // namespace
