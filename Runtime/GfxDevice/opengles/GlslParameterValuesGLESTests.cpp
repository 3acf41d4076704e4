/*
 * Follows property values from a sheet through the prepared block into their two destinations, the
 * loose-uniform cache and the shadow bytes of a constant buffer. The fixture builds one program
 * from scripted reflection data, and Apply runs the prepare and distribute steps together under a
 * stamp chosen by the test. Stamps then show whether a value was really rewritten, and the
 * driver's recorded uploads show what a draw sends because of it. The last test bypasses the sheet
 * and hands over a block built word by word.
 */
#include "Runtime/GfxDevice/opengles/GlslParameterValuesGLES.h"

#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/TestSupport/ScriptedGlslLayer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
using LooseEntry = LooseUniformCacheGLES::Entry;

// The bodies can stay empty, because the uniforms come from the driver's scripted lists and not
// from this text.
const char* const kSource = "#ifdef VERTEX\nvoid main() {}\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";

// A program whose reflection finds loose uniforms of every shape and a constant buffer.
class GlslParameterValuesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Must be filled before the program is made, since its constructor reads the reflection
        // data.
        m_Scripted.driver.blocks = {{"CB", 128}};
        // Each row gives name, type, array size, location, block index and byte offset. Loose
        // uniforms have a location and block -1; members of the buffer have location -1 and an
        // offset within its 128 bytes.
        m_Scripted.driver.uniforms = {
            {"_V", GL_FLOAT_VEC4, 1, 0, -1, -1},  {"_I", GL_INT, 1, 1, -1, -1},
            {"_Arr[0]", GL_FLOAT, 20, 2, -1, -1}, {"_M2", GL_FLOAT_MAT2, 1, 3, -1, -1},
            {"_M3", GL_FLOAT_MAT3, 1, 4, -1, -1}, {"_U2", GL_UNSIGNED_INT_VEC2, 1, 5, -1, -1},
            {"_M4", GL_FLOAT_MAT4, 1, 6, -1, -1}, {"_C3", GL_FLOAT_MAT3, 1, -1, 0, 0},
            {"_CI", GL_INT, 1, -1, 0, 48},        {"_CF[0]", GL_FLOAT, 2, -1, 0, 64},
            {"_CV", GL_INT_VEC3, 1, -1, 0, 96},
        };
        m_Program = std::make_unique<GlslGpuProgramGLES>(m_Scripted.layer, m_Scripted.state, m_Scripted.caps, kSource,
                                                         m_Record);
        ASSERT_TRUE(m_Program->IsSupported());
        m_Params = m_Record.parameters;
    }

    // The index found here is also the cache entry's index. Arrays are found without their "[0]"
    // suffix. Entry() does not check for -1, so it must be given a name that exists.
    int32_t EntryOf(const char* name) const
    {
        const dynamic_array<GpuProgramParameters::ValueParameter>& params = m_Params->GetValueParams();
        for (size_t i = 0; i < params.size(); ++i)
        {
            if (params[i].name == FastPropertyName(name))
                return static_cast<int32_t>(i);
        }
        return -1;
    }
    const LooseEntry& Entry(const char* name) { return Cache().entries[static_cast<size_t>(EntryOf(name))]; }
    // Offsets count 32-bit words, and integers and floats share the same array as raw bits.
    const uint32_t* Values(const char* name) { return Cache().values.data() + Entry(name).offset; }
    float FloatAt(const char* name, int32_t index)
    {
        float value;
        std::memcpy(&value, Values(name) + index, sizeof(value));
        return value;
    }
    LooseUniformCacheGLES& Cache() { return m_Program->GetLooseUniformCache(); }

    // Constant-buffer bindings are left alone by passing false; these tests look at values only.
    void Apply(const ShaderPropertySheet& sheet, uint32_t stamp)
    {
        dynamic_array<uint8_t> values;
        m_Params->PrepareValues(sheet, values);
        ApplyGlslParameterValues(*m_Program, stamp, *m_Params, values.data(), false, m_Scripted.state.uniformBuffers,
                                 m_Device);
    }
    // Finds the entry by the buffer's key, the same way ApplyGlslParameterValues does.
    const uint8_t* Shadow()
    {
        const UniformBufferStoreGLES& store = m_Scripted.state.uniformBuffers;
        return store.GetEntry(store.Find(m_Params->GetConstantBuffers()[0].Key())).shadow;
    }

    // Members are destroyed in reverse order, so the layer and state declared here outlive the
    // program that was built on them.
    ScriptedGlslLayer m_Scripted;
    GpuProgramCreationRecord m_Record;
    std::unique_ptr<GlslGpuProgramGLES> m_Program;
    const GpuProgramParameters* m_Params = nullptr;
    RecordingGfxDevice m_Device;
};

TEST_F(GlslParameterValuesTest, CacheStartsAsNaNsSizedByTheParameters)
{
    // 4 + 1 + 20 + 4 + 9 + 2 + 16 values.
    EXPECT_EQ(Cache().values.size(), 56u);
    // The cache holds words, so this compares bits. As floats, a NaN would not even equal itself.
    for (const uint32_t value : Cache().values)
        EXPECT_EQ(value, kLooseUniformNaN);
    // Stamp 0 marks an entry that has not been written, which is why the tests apply with stamps
    // from 1 upwards.
    for (const LooseEntry& entry : Cache().entries)
        EXPECT_EQ(entry.stamp, 0u);
}

TEST_F(GlslParameterValuesTest, EqualSmallValuesKeepTheirStampLargeArraysAreAlwaysCopied)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_V"), Vector4f(1, 2, 3, 4));
    // Twenty words lie above the comparison limit, while the vector's four lie below it.
    float array[20] = {};
    sheet.SetFloatArray(FastPropertyName("_Arr"), array, 20);
    Apply(sheet, 5);
    Apply(sheet, 6);
    // The second Apply finds the same four words and leaves stamp 5, whereas the array takes stamp
    // 6 although its contents are equal too.
    EXPECT_EQ(Entry("_V").stamp, 5u);
    EXPECT_FLOAT_EQ(FloatAt("_V", 3), 4.0f);
    EXPECT_EQ(Entry("_Arr").stamp, 6u);
    // One differing component is enough to rewrite the entry and move its stamp.
    sheet.SetVector(FastPropertyName("_V"), Vector4f(1, 2, 3, 5));
    Apply(sheet, 7);
    EXPECT_EQ(Entry("_V").stamp, 7u);
}

TEST_F(GlslParameterValuesTest, ConvertsIntegersAndPacksShapes)
{
    ShaderPropertySheet sheet;
    sheet.SetFloat(FastPropertyName("_I"), 3.7f);
    // The parameter has two columns, so 5.9 and 6.0 become 5 and 6, and the last two components
    // are dropped.
    sheet.SetVector(FastPropertyName("_U2"), Vector4f(5.9f, 6.0f, 7, 8));
    Matrix4x4f matrix;
    // Each element holds its own index, so a packed value shows directly which source element it
    // came from.
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    sheet.SetMatrix(FastPropertyName("_M2"), matrix);
    sheet.SetMatrix(FastPropertyName("_M3"), matrix);
    Apply(sheet, 3);
    EXPECT_EQ(static_cast<int32_t>(Values("_I")[0]), 3);
    EXPECT_EQ(Values("_U2")[0], 5u);
    EXPECT_EQ(Values("_U2")[1], 6u);
    // 2x2 matrices are not applied.
    EXPECT_EQ(Entry("_M2").stamp, 0u);
    EXPECT_TRUE(std::isnan(FloatAt("_M2", 0)));
    // Indices 3 and 7 are the fourth row of the first two columns and are left out, as is the
    // whole fourth column from 12 on.
    const float packed[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(FloatAt("_M3", i), packed[i]);

    // Uploads: what changed since the variant was last current, each shape by its call.
    m_Scripted.driver.uploads.clear();
    // Draw stamps run one ahead of value stamps: values at 3 and draw at 4, then values at 4 and
    // draw at 5.
    m_Program->ApplyForDraw(4, *m_Params, 0);
    std::vector<std::string> calls;
    for (const auto& upload : m_Scripted.driver.uploads)
        calls.push_back(upload.first);
    // A fresh variant sends everything once, NaNs included; 2x2 shapes send nothing.
    std::sort(calls.begin(), calls.end());
    // The calls are sorted first, so the test does not depend on upload order. Of the seven loose
    // uniforms, only _M2 has no call here.
    EXPECT_EQ(calls, (std::vector<std::string>{"glUniform1fv", "glUniform1iv", "glUniform2uiv", "glUniform4fv",
                                               "glUniformMatrix3fv", "glUniformMatrix4fv"}));
    m_Scripted.driver.uploads.clear();
    Apply(sheet, 4);
    m_Program->ApplyForDraw(5, *m_Params, 0);
    // The same sheet was applied again, so the compared entries kept their earlier stamps and the
    // draw has nothing to send.
    EXPECT_TRUE(m_Scripted.driver.uploads.empty());
    sheet.SetFloat(FastPropertyName("_I"), 9.0f);
    Apply(sheet, 5);
    m_Program->ApplyForDraw(6, *m_Params, 0);
    // Changing _I alone causes exactly one upload, to location 1, which the fixture gave to _I.
    ASSERT_EQ(m_Scripted.driver.uploads.size(), 1u);
    EXPECT_EQ(m_Scripted.driver.uploads[0], (std::pair<std::string, GLint>{"glUniform1iv", 1}));
}

TEST_F(GlslParameterValuesTest, IntegerValuesOutsideTheRangeTakeItsNearestLimitAndNaNGivesZero)
{
    // -2.9 becoming -2 shows truncation towards zero; rounding down would give -3.
    const struct
    {
        float value;
        int32_t stored;
    } kCases[] = {
        {3.0e9f, INT32_MAX},
        {-3.0e9f, INT32_MIN},
        {std::nanf(""), 0},
        {-2.9f, -2},
    };
    uint32_t stamp = 1;
    for (const auto& c : kCases)
    {
        ShaderPropertySheet sheet;
        sheet.SetFloat(FastPropertyName("_I"), c.value);
        Apply(sheet, stamp++);
        EXPECT_EQ(static_cast<int32_t>(Values("_I")[0]), c.stored) << c.value;
    }
}

TEST_F(GlslParameterValuesTest, ConstantBufferValuesGoToTheShadowBytes)
{
    ShaderPropertySheet sheet;
    Matrix4x4f matrix;
    // Values start at 1, so no expected element of the matrix is zero and a missing write cannot
    // pass as a correct one.
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i + 1);
    sheet.SetMatrix(FastPropertyName("_C3"), matrix);
    sheet.SetFloat(FastPropertyName("_CI"), -2.5f);
    const float floats[2] = {0.5f, 0.25f};
    sheet.SetFloatArray(FastPropertyName("_CF"), floats, 2);
    sheet.SetVector(FastPropertyName("_CV"), Vector4f(1.5f, 2.5f, 3.5f, 4.5f));
    Apply(sheet, 2);
    const uint8_t* shadow = Shadow();
    const float packed[9] = {1, 2, 3, 5, 6, 7, 9, 10, 11};
    EXPECT_EQ(std::memcmp(shadow, packed, sizeof(packed)), 0);
    int32_t integer = 0;
    // _CI sits at byte 48, and -2.5 is stored as the integer -2.
    std::memcpy(&integer, shadow + 48, 4);
    EXPECT_EQ(integer, -2);
    // The two floats of _CF start at byte 64 and are 16 bytes apart, which puts the second at byte
    // 80.
    const float slots[8] = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0};
    EXPECT_EQ(std::memcmp(shadow + 64, slots, sizeof(slots)), 0);
    // _CV has three columns and writes 12 bytes. The 4.5 is not written, so the fourth word stays
    // 0.
    const int32_t vector[4] = {1, 2, 3, 0};
    EXPECT_EQ(std::memcmp(shadow + 96, vector, sizeof(vector)), 0);
}

// A hand-written values block whose element counts exceed the parameters' arrays: the writes
// stop at the parameters' sizes.
TEST_F(GlslParameterValuesTest, ElementCountsBeyondTheArraysAreClipped)
{
    // Builds the header that the walk takes apart: count in the high half, position in the low
    // half.
    const auto word = [](uint32_t count, uint32_t position) { return (count << 16) | position; };
    const uint32_t arrayPosition = static_cast<uint32_t>(EntryOf("_Arr"));
    std::vector<uint32_t> block;
    block.push_back(word(40, arrayPosition));
    // 0x3F800000 is 1.0f. All 40 words have to be present, since the walk steps over the stated
    // count even though it uses 20.
    block.insert(block.end(), 40, 0x3F800000u);
    block.push_back(kValuesSectionEnd);
    // The constant buffer's float array of 2 given 30 elements.
    const dynamic_array<GpuProgramParameters::ValueParameter>& cb = m_Params->GetConstantBuffers()[0].valueParams;
    uint32_t cfPosition = 0;
    for (size_t i = 0; i < cb.size(); ++i)
    {
        if (cb[i].name == FastPropertyName("_CF"))
            cfPosition = static_cast<uint32_t>(i);
    }
    block.push_back(word(30, cfPosition));
    // 0x40000000 is 2.0f. Unclipped, 30 slots of 16 bytes from offset 64 would end at 544, far
    // beyond the 128-byte block.
    block.insert(block.end(), 30, 0x40000000u);
    block.push_back(kValuesSectionEnd);
    // The numeric sections end here, and the rest of the block is what ApplyTextureSection
    // receives.
    block.push_back(0);
    block.push_back(0xFFFFFFFFu);
    block.push_back(0);
    ApplyGlslParameterValues(*m_Program, 9, *m_Params, reinterpret_cast<const uint8_t*>(block.data()), false,
                             m_Scripted.state.uniformBuffers, m_Device);
    EXPECT_EQ(Entry("_Arr").stamp, 9u);
    // Index 19 is the last element of _Arr, so clipping has not cut the array short.
    EXPECT_FLOAT_EQ(FloatAt("_Arr", 19), 1.0f);
    // The entry behind the array keeps its NaNs.
    const int32_t next = EntryOf("_Arr") + 1;
    EXPECT_EQ(Cache().values[static_cast<size_t>(Cache().entries[static_cast<size_t>(next)].offset)], kLooseUniformNaN);
    float second = 0;
    // Byte 80 is the second slot of _CF, the last one that may be written.
    std::memcpy(&second, Shadow() + 80, 4);
    EXPECT_FLOAT_EQ(second, 2.0f);
}
} // namespace
