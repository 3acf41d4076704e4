/*
 * Checks which source answers a shader value lookup and what the result then carries. The sheet
 * tests fill a material and a global sheet, look a name up by its index and compare source, value
 * and count. The built-in tests pass hand-made tagged names instead and need a recording device
 * alive first, because the built-in values belong to the device. The last test hands texture
 * results straight to the binding step and reads both the binding and the captured log.
 */
#include "Runtime/GfxDevice/ShaderValueLookup.h"

#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The top bits of a name pick a built-in block and the low bits are the entry in it: kVectorTag |
// 8 is 0x40000008, entry 8 of the vectors.
constexpr int32_t kVectorTag = 1 << 30;
// Shifted as unsigned because 3 << 30 does not fit a signed 32-bit int; the resulting name is
// negative.
constexpr int32_t kTextureTag = static_cast<int32_t>(3u << 30);

// Copies the first four bytes, so it also serves vector results, where it yields x.
float FirstFloat(const ShaderValueLookupResult& result)
{
    float value;
    std::memcpy(&value, result.value, sizeof(value));
    return value;
}

TEST(ShaderValueLookup, MaterialThenGlobalThenDefault)
{
    ShaderPropertySheet material, global;
    // The two sheets hold different values under one name, so the value as well as the source
    // shows which sheet answered.
    material.SetFloat(FastPropertyName("lk_both"), 1);
    global.SetFloat(FastPropertyName("lk_both"), 2);
    global.SetFloat(FastPropertyName("lk_global"), 3);
    const Vector4f three[3] = {};
    global.SetVectorArray(FastPropertyName("lk_array"), three, 3);
    struct Row
    {
        const char* name;
        int32_t source;
        float value;
    };
    for (const Row& row : {Row{"lk_both", kShaderValueFromMaterial, 1}, Row{"lk_global", kShaderValueFromGlobal, 3},
                           Row{"lk_none", kShaderValueDefault, 0}})
    {
        const ShaderValueLookupResult found = GetFloatValue(&material, &global, FastPropertyName(row.name).index);
        EXPECT_EQ(found.source, row.source) << row.name;
        EXPECT_EQ(FirstFloat(found), row.value) << row.name;
        EXPECT_EQ(found.count, 1);
    }
    EXPECT_EQ(GetFloatValue(&material, &global, FastPropertyName("lk_none").index).index, -1);
    // A null material is passed over, and the count is the length of the global array.
    EXPECT_EQ(GetVectorValue(nullptr, &global, FastPropertyName("lk_array").index).count, 3);
    // A float of that name is not a vector; the vector default is zeros, the matrix one identity.
    const ShaderValueLookupResult vector = GetVectorValue(&material, &global, FastPropertyName("lk_both").index);
    EXPECT_EQ(vector.source, kShaderValueDefault);
    // The zero-initialised array doubles as the expected default here.
    EXPECT_EQ(std::memcmp(vector.value, &three[0], sizeof(Vector4f)), 0);
    const ShaderValueLookupResult matrix = GetMatrixValue(nullptr, nullptr, -1);
    EXPECT_EQ(std::memcmp(matrix.value, Matrix4x4f::identity.GetPtr(), sizeof(Matrix4x4f)), 0);
}

TEST(ShaderValueLookup, TaggedNamesReadTheDevicesBuiltins)
{
    ScopedMainRecordingDevice device;
    // The light positions start with x = 1.
    const ShaderValueLookupResult light = GetVectorValue(nullptr, nullptr, kVectorTag | 8);
    EXPECT_EQ(light.source, kShaderValueBuiltin);
    // The reported index is the entry with the tag bits removed.
    EXPECT_EQ(light.index, 8);
    EXPECT_EQ(FirstFloat(light), 1.0f);
    EXPECT_EQ(light.elementBytes, sizeof(Vector4f));
    // The tag, not the kind asked for, picks the block; entries past it read the default.
    EXPECT_EQ(GetMatrixValue(nullptr, nullptr, kVectorTag | 8).source, kShaderValueBuiltin);
    // Entry 120 lies beyond the vector block, so the tag alone does not make a lookup succeed.
    EXPECT_EQ(GetVectorValue(nullptr, nullptr, kVectorTag | 120).source, kShaderValueDefault);
}

TEST(ShaderValueLookup, BuffersMustHoldAHandle)
{
    ShaderPropertySheet material, global;
    // Handle 0 counts as no buffer: the material has the name, yet the search goes on to the
    // global sheet and finds 12.
    material.SetBuffer(FastPropertyName("lk_buffer"), 0);
    global.SetBuffer(FastPropertyName("lk_buffer"), 12);
    const ShaderValueLookupResult found = GetBufferValue(&material, &global, FastPropertyName("lk_buffer").index);
    EXPECT_EQ(found.source, kShaderValueFromGlobal);
    int32_t handle;
    std::memcpy(&handle, found.value, sizeof(handle));
    EXPECT_EQ(handle, 12);
    // With no global sheet to go on to, the same zero handle ends at the default.
    EXPECT_EQ(GetBufferValue(&material, nullptr, FastPropertyName("lk_buffer").index).source, kShaderValueDefault);
}

TEST(ShaderValueLookup, TexturesOfAnotherDimensionFallThrough)
{
    ShaderPropertySheet material, global;
    const FastPropertyName name("lk_tex");
    // Texture 4 has dimension 3, so a request for dimension 2 must not return it.
    material.SetTextureWithID(name, 4, 3);
    EXPECT_EQ(GetTextureValue(&material, &global, name.index, 2, false).source, kShaderValueDefault);
    // The default takes the dimension that was asked for, not that of the rejected texture.
    EXPECT_EQ(GetTextureValue(&material, &global, name.index, 2, false).dimension, 2);
    EXPECT_EQ(GetTextureValue(&material, &global, name.index, 1, false).textureID, 4);
    // Now the global sheet has a texture of dimension 2, and it wins although the material holds
    // the same name.
    global.SetTextureWithID(name, 8, 2);
    const ShaderTextureValue fromGlobal = GetTextureValue(&material, &global, name.index, 2, false);
    EXPECT_EQ(fromGlobal.source, kShaderValueFromGlobal);
    EXPECT_EQ(fromGlobal.textureID, 8);
    // The device's built-in texture entries start empty: a tagged name reads the default.
    ScopedMainRecordingDevice device;
    EXPECT_EQ(GetTextureValue(nullptr, nullptr, kTextureTag | 2, 2, false).source, kShaderValueDefault);
}

TEST(ResolveTextureBinding, MultisamplingMismatchesBindTheDefaultTexture)
{
    struct Row
    {
        bool textureMultisampled;
        bool samplerMultisampled;
        int32_t texture;
        int32_t flag;
        const char* error;
    };
    // In the mismatch rows the texture becomes 0 while the flag still follows the texture, not the
    // sampler: a multisampled texture on a plain sampler gives 0 with flag 1.
    const Row rows[] = {
        {false, false, 7, 0, nullptr},
        {true, true, 7, 1, nullptr},
        {true, false, 0, 1,
         "A multisampled texture being bound to a non-multisampled sampler. Disabling in order to avoid undefined "
         "behavior. Please use Texture2DMS in the shader."},
        {false, true, 0, 0,
         "A non-multisampled texture being bound to a multisampled sampler. Disabling in order to avoid undefined "
         "behavior. Please enable the bindMS flag on the texture."},
    };
    for (const Row& row : rows)
    {
        // A new capture for each row keeps one row's error out of the next row's count.
        LogCapture log;
        GfxTextureBinding binding{};
        ResolveTextureBinding(ShaderTextureValue{7, 2, row.textureMultisampled, 0, kShaderValueFromMaterial}, 3, 5,
                              row.samplerMultisampled, binding);
        // Both slots must come through unchanged even when the texture is replaced.
        EXPECT_EQ(binding.textureSlot, 3);
        EXPECT_EQ(binding.samplerSlot, 5);
        EXPECT_EQ(binding.texture.m_ID, row.texture);
        EXPECT_EQ(binding.writerFlag, row.flag);
        EXPECT_EQ(log.GetCount(), row.error != nullptr ? 1u : 0u);
        if (row.error != nullptr)
        {
            EXPECT_EQ(log.GetEntries()[0].message, row.error);
        }
    }
}
} // namespace
