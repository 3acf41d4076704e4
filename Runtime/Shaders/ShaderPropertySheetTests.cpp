/*
 * Exercises ShaderPropertySheet and its DynamicPropertySheet extension: names grouped by kind,
 * values packed in one byte block, look-ups with and without hints, colour conversion, texture
 * companion vectors, hashes, flattened images and change stamps. Tests build a sheet through its
 * setters, then read it back through indices, value offsets or raw bytes, so both the layout and
 * the values are pinned down. TestTexture plays the bound texture, and LogCapture holds the
 * messages that refused or adjusted calls produce. The active colour space is process-wide state
 * that decides how colour-marked values are stored, so the fixture resets it after each test.
 * Pending entries of a dynamic sheet must be committed before they count in the kind ranges.
 */
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include "Runtime/Graphics/Formats/TextureBindingSource.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A texture whose answers differ on purpose, so a test can tell which of them the sheet used.
// Public fields may be changed between binds; size and dimension are fixed at construction.
class TestTexture : public TextureBindingSource
{
  public:
    // The texel size is derived once from the GPU size, so 64 by 32 gives 1/64 and 1/32. It stays
    // that way even when the sheet takes the data size for the other two components.
    TestTexture(int32_t id, int32_t dimension, int32_t width, int32_t height)
        : m_Dimension(dimension), m_Width(width), m_Height(height)
    {
        SetInstanceTextureID(id);
        SetTexelSize(1.0f / float(width), 1.0f / float(height));
    }
    // A nonzero substituteID replaces the id given at construction. Zero means no substitute, so
    // zero itself cannot be used as a substitute id.
    int32_t GetTextureID() const override { return substituteID != 0 ? substituteID : GetInstanceTextureID(); }
    int32_t GetGPUWidth() const override { return m_Width; }
    int32_t GetGPUHeight() const override { return m_Height; }
    // Half the GPU size, so a 64 by 32 texture reports 32 by 16 here and a mix-up of the two sizes
    // shows in the texel size vector.
    int32_t GetDataWidth() const override { return m_Width / 2; }
    int32_t GetDataHeight() const override { return m_Height / 2; }
    int32_t GetDimension() const override { return m_Dimension; }
    int32_t GetUsageMode() const override { return usageMode; }
    bool IsLinear() const override { return linear; }
    bool IsSampledSurfaceMemoryless() const override { return memoryless; }

    int32_t substituteID = 0;
    int32_t usageMode = 0;
    bool linear = false;
    bool memoryless = false;

  private:
    int32_t m_Dimension;
    int32_t m_Width;
    int32_t m_Height;
};

class ShaderPropertySheetTest : public testing::Test
{
  protected:
    // The colour space outlives a test. Without this reset, a test that chose linear space would
    // make later colour-marked values be stored converted.
    void TearDown() override { SetActiveColorSpace(kUninitializedColorSpace); }
};

// Looks the vector up by name each time, because an index goes stale once a property of an earlier
// kind is added. A missing name records a failure and returns -9 in every component, so the test
// goes on without reading at index -1.
Vector4f VectorNamed(const ShaderPropertySheet& sheet, const char* name)
{
    const int32_t index = sheet.FindVector(FastPropertyName(name));
    EXPECT_GE(index, 0) << name;
    return index >= 0 ? sheet.GetVector(index) : Vector4f(-9, -9, -9, -9);
}

// Compares exactly, without a tolerance, so expected values must be representable results of the
// same arithmetic, such as 1.0f / 64.
void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
    EXPECT_EQ(actual.w, expected.w);
}

// With no properties and no value bytes, the flattened size is down to its fixed part of 32 bytes.
// The hashes are zero even after ComputeHash has run, so an empty sheet does not produce the hash
// of empty input.
TEST_F(ShaderPropertySheetTest, AnEmptySheetFindsNothingAndHashesToZero)
{
    ShaderPropertySheet sheet;
    for (int32_t kind = 0; kind < kShaderPropKindCount; ++kind)
        EXPECT_EQ(sheet.FindProperty(kind, FastPropertyName("_Color")), -1);
    EXPECT_FALSE(sheet.HasProperty(FastPropertyName("_Color")));
    EXPECT_EQ(sheet.GetTextureValueOffset(FastPropertyName("_MainTex")), -1);
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetContentHash(), 0u);
    EXPECT_EQ(sheet.GetLayoutHash(), 0u);
    EXPECT_EQ(sheet.GetFlattenedSize(), 32u);
}

TEST_F(ShaderPropertySheetTest, GroupsNamesByKindAndKeepsValuesInAddingOrder)
{
    ShaderPropertySheet sheet;
    const FastPropertyName color("_Color"), gloss("_Glossiness"), tex("_MainTex"), mat("_Mat");
    // The kinds are added out of order, and _Color is used as both a vector and a float. Names
    // must end up grouped as floats 0-1, vector 2, matrix 3 and texture 4, and the two _Color
    // entries must stay separate.
    sheet.SetVector(color, Vector4f(1, 2, 3, 4));
    sheet.SetTextureWithID(tex, 7, 2);
    sheet.SetFloat(gloss, 0.5f);
    sheet.SetMatrix(mat, Matrix4x4f());
    sheet.SetFloat(color, 3.0f);
    EXPECT_EQ(sheet.GetPropertyCount(), 5);
    // GetTypeBound gives the index where a kind starts: two floats put the vectors at 2, one
    // vector puts the matrix at 3, and one matrix puts the texture at 4.
    EXPECT_EQ(sheet.GetTypeBound(kShaderPropVector), 2);
    EXPECT_EQ(sheet.GetTypeBound(kShaderPropMatrix), 3);
    EXPECT_EQ(sheet.GetTypeBound(kShaderPropTexture), 4);
    EXPECT_EQ(sheet.FindProperty(kShaderPropFloat, gloss), 0);
    EXPECT_EQ(sheet.FindProperty(kShaderPropFloat, color), 1);
    EXPECT_EQ(sheet.FindProperty(kShaderPropVector, color), 2);
    EXPECT_EQ(sheet.FindProperty(kShaderPropTexture, tex), 4);
    EXPECT_TRUE(sheet.HasProperty(mat));
    // Values keep the order of adding: the vector first, then the texture, then the floats.
    EXPECT_EQ(sheet.GetValueOffset(2), 0u);
    EXPECT_EQ(sheet.GetValueOffset(4), 16u);
    // The vector takes 16 bytes and the texture value 36, so the first float starts at 52 although
    // its name comes first. Index order and offset order are independent.
    EXPECT_EQ(sheet.GetValueOffset(0), 16u + 36u);
    EXPECT_EQ(sheet.GetFloat(0), 0.5f);
    EXPECT_EQ(sheet.GetFloat(1), 3.0f);
    const TexEnv& texture = sheet.GetTexEnv(sheet.GetTextureValueOffset(tex));
    EXPECT_EQ(texture.textureID, 7);
    EXPECT_EQ(texture.dimension, 2);
    EXPECT_EQ(texture.declaredDimension, 1);
    // SetTextureWithID creates no companion vectors, which the count of five above also shows, so
    // there is no scale and offset vector to refer to.
    EXPECT_EQ(texture.scaleOffsetIndex, -1);
}

TEST_F(ShaderPropertySheetTest, AHintedLookUpFindsWhatTheSearchFindsWhateverTheHint)
{
    // Floats at 0-1, vectors at 2-4, a texture at 5: hints inside, beside and outside each range.
    ShaderPropertySheet sheet;
    const FastPropertyName a("_HintA"), b("_HintB"), c("_HintC"), absent("_HintAbsent"), tex("_HintTex");
    sheet.SetFloat(a, 1.0f);
    sheet.SetFloat(b, 2.0f);
    sheet.SetVector(a, Vector4f(1, 1, 1, 1));
    sheet.SetVector(b, Vector4f(2, 2, 2, 2));
    sheet.SetVector(c, Vector4f(3, 3, 3, 3));
    sheet.SetTextureWithID(tex, 7, 2);
    struct Case
    {
        int32_t kind;
        FastPropertyName name;
        int32_t hint;
        int32_t expected;
    };
    // A hint may speed a look-up but must never change its answer. Vector _HintA with hint 0 is
    // the trap: index 0 does hold that name, but as a float, so the answer has to be 2. Likewise
    // hint 3 holds _HintB as a vector while the float is at 1. Hints -1 and 99 must not be used as
    // indices, and the matrix range is empty.
    const Case cases[] = {
        {kShaderPropVector, b, 3, 3},  {kShaderPropVector, b, 2, 3},    {kShaderPropVector, c, 5, 4},
        {kShaderPropVector, a, 0, 2},  {kShaderPropVector, a, 1, 2},    {kShaderPropFloat, b, 3, 1},
        {kShaderPropFloat, a, -1, 0},  {kShaderPropFloat, a, 99, 0},    {kShaderPropVector, absent, 2, -1},
        {kShaderPropMatrix, a, 2, -1}, {kShaderPropTexture, tex, 5, 5}, {kShaderPropTexture, a, 2, -1},
    };
    const ShaderPropertySheet::ReadView view(&sheet);
    // A view made over no sheet is valid to query and finds nothing, whatever the kind, name or
    // hint.
    const ShaderPropertySheet::ReadView none(nullptr);
    for (const Case& test : cases)
    {
        EXPECT_EQ(sheet.FindProperty(test.kind, test.name, test.hint), test.expected)
            << "kind " << test.kind << ", name " << test.name.index << ", hint " << test.hint;
        EXPECT_EQ(sheet.FindProperty(test.kind, test.name), test.expected);
        EXPECT_EQ(view.FindProperty(test.kind, test.name, test.hint), test.expected)
            << "kind " << test.kind << ", name " << test.name.index << ", hint " << test.hint;
        EXPECT_EQ(none.FindProperty(test.kind, test.name, test.hint), -1);
        if (test.expected >= 0)
        {
            // This compares addresses, not contents: the view must point at the sheet's own value
            // bytes rather than at a copy.
            EXPECT_EQ(view.GetValueBytes(test.expected), sheet.GetValueBytes(test.expected));
            EXPECT_EQ(view.GetArraySize(test.expected), sheet.GetArraySize(test.expected));
        }
    }
}

// The first index of the name in the kind's range, by walking the names.
int32_t SearchedIndex(const ShaderPropertySheet& sheet, int32_t kind, FastPropertyName name)
{
    // The bound after the last kind is the total count, so kind + 1 works for every kind. The
    // first match wins, which fixes the expected answer when a name occurs twice in one kind.
    for (int32_t i = sheet.GetTypeBound(kind); i < sheet.GetTypeBound(kind + 1); ++i)
    {
        if (sheet.GetNameId(i) == name.index)
            return i;
    }
    return -1;
}

// Compares both look-up paths with a plain walk, for every kind and every given name, so names
// that are absent or present only in another kind are covered too. The step text tells which stage
// of the test failed.
void ExpectLookUpsMatchTheWalk(const ShaderPropertySheet& sheet, const std::vector<FastPropertyName>& names,
                               const std::string& step)
{
    const ShaderPropertySheet::ReadView view(&sheet);
    for (int32_t kind = 0; kind < kShaderPropKindCount; ++kind)
    {
        for (const FastPropertyName name : names)
        {
            const int32_t expected = SearchedIndex(sheet, kind, name);
            EXPECT_EQ(sheet.FindProperty(kind, name), expected) << step << ", kind " << kind << ", " << name.GetName();
            // The hint is deliberately one past the right index, so the view has to notice the
            // mismatch and search. For an absent name the hint is 0.
            EXPECT_EQ(view.FindProperty(kind, name, expected >= 0 ? expected + 1 : 0), expected)
                << step << ", kind " << kind << ", " << name.GetName();
        }
    }
}

TEST_F(ShaderPropertySheetTest, LookUpsOfLargeSheetsFindWhatAWalkFinds)
{
    // Properties of every kind added in turns, so that each kind's range keeps moving while it
    // grows; one name in several kinds, a second copy of a name, copies, a flattened image, merged
    // pending entries and a cleared sheet refilled.
    std::vector<FastPropertyName> names;
    // Only the first 40 of the 48 names are added in the main loop. The last eight stay absent
    // there and test look-ups that must fail.
    for (int32_t i = 0; i < 48; ++i)
        names.push_back(FastPropertyName(("_Many" + std::to_string(i)).c_str()));
    ShaderPropertySheet sheet;
    for (int32_t i = 0; i < 40; ++i)
    {
        const FastPropertyName name = names[size_t(i)];
        switch (i % 5)
        {
        case 0: sheet.SetFloat(name, float(i)); break;
        case 1: sheet.SetVector(name, Vector4f(float(i), 0, 0, 0)); break;
        case 2: sheet.SetMatrix(name, Matrix4x4f()); break;
        case 3: sheet.SetTextureWithID(name, i, 2); break;
        default: sheet.SetBuffer(name, i); break;
        }
        // Set in every round, these two add a property at most once and otherwise overwrite. Name
        // 3 becomes a vector here and a texture in round 3, so one name lives in two kinds.
        sheet.SetFloat(names[0], float(i));
        sheet.SetVector(names[3], Vector4f(1, 1, 1, 1));
        // Each round adds one property and name 3 is held twice, so the sheet has 9, 10, 11, 22
        // and 41 properties at these steps.
        if (i == 7 || i == 8 || i == 9 || i == 20 || i == 39)
            ExpectLookUpsMatchTheWalk(sheet, names, "after adding " + std::to_string(i));
    }
    // kShaderPropertyNew adds another entry even though the name is already a float. Look-ups must
    // keep finding the first one, which round 5 set to 5, and not the 1 or the 2.
    sheet.SetFloat(names[5], 1.0f, kShaderPropertyNew);
    sheet.SetFloat(names[5], 2.0f, kShaderPropertyNew);
    EXPECT_EQ(sheet.GetFloat(sheet.FindFloat(names[5])), 5.0f);
    ExpectLookUpsMatchTheWalk(sheet, names, "with a second copy");

    ShaderPropertySheet copy(MemLabelId(kMemTempAlloc), sheet);
    ExpectLookUpsMatchTheWalk(copy, names, "copied");
    ShaderPropertySheet assigned;
    // Name 47 is not in the source sheet. Giving it to the target first shows that assignment
    // drops the old entry and whatever the look-up relied on for it.
    assigned.SetVector(names[47], Vector4f(1, 1, 1, 1));
    assigned = sheet;
    ExpectLookUpsMatchTheWalk(assigned, names, "assigned");

    std::vector<uint8_t> block(sheet.GetFlattenedSize());
    sheet.Flatten(block.data());
    ShaderPropertySheet image;
    // The image reads its values from the block, so the block has to outlive it.
    image.SetFromFlattened(block.data(), block.size());
    ExpectLookUpsMatchTheWalk(image, names, "flattened");

    DynamicPropertySheet dynamic;
    for (int32_t i = 0; i < 12; ++i)
    {
        dynamic.SetVector(names[size_t(i)], Vector4f(1, 1, 1, 1));
        // Pending entries of kinds 0, 1 and 2 are mixed with directly set vectors, so the commit
        // has to merge them into three ranges while the vector range has grown in between.
        dynamic.AddOrFind(names[size_t(20 + i)], i % 3, ShaderPropertySheet::ElementBytes(i % 3), 0);
    }
    dynamic.CommitPending();
    ExpectLookUpsMatchTheWalk(dynamic, names, "merged");

    sheet.Clear(true);
    ExpectLookUpsMatchTheWalk(sheet, names, "cleared");
    // Refills in reverse with names 47 down to 36. Some were in the sheet before the clear and
    // some never were, so anything left over from the old contents would give a wrong index.
    for (int32_t i = 0; i < 12; ++i)
        sheet.SetVector(names[size_t(47 - i)], Vector4f(1, 1, 1, 1));
    ExpectLookUpsMatchTheWalk(sheet, names, "refilled");
}

TEST_F(ShaderPropertySheetTest, ColorMarkedValuesAreStoredLinearInLinearSpaceAndTheMarkSticks)
{
    SetActiveColorSpace(kLinearColorSpace);
    ShaderPropertySheet sheet;
    const FastPropertyName name("_Tint");
    const int32_t index = sheet.SetFloat(name, 0.5f, kShaderPropertyColor);
    float stored = 0;
    // The raw bytes are read because GetFloat converts back: 0.5 is stored as 0.21404114, and
    // GetFloat answers 0.5 again.
    std::memcpy(&stored, sheet.GetValueBytes(index), sizeof(stored));
    EXPECT_FLOAT_EQ(stored, 0.21404114f);
    EXPECT_FLOAT_EQ(sheet.GetFloat(index), 0.5f);
    EXPECT_NE(sheet.GetDescriptor(index) & ShaderPropertySheet::kColorBit, 0u);
    // No colour flag is passed this time, yet the value is still converted on storing. The mark
    // belongs to the property once set, so callers cannot take it off by leaving the flag out.
    sheet.SetFloat(name, 0.5f, 0);
    std::memcpy(&stored, sheet.GetValueBytes(index), sizeof(stored));
    EXPECT_FLOAT_EQ(stored, 0.21404114f);

    // The components cover the separate cases of the conversion: 0.5 follows the sRGB curve to
    // 0.214, 1 stays 1, 2 lies above the curve's range and becomes 2 to the power 2.2, about 4.59,
    // and alpha is kept as given.
    const int32_t vector =
        sheet.SetVector(FastPropertyName("_Color"), Vector4f(0.5f, 1.0f, 2.0f, 0.5f), kShaderPropertyColor);
    Vector4f raw;
    std::memcpy(&raw, sheet.GetValueBytes(vector), sizeof(raw));
    EXPECT_FLOAT_EQ(raw.x, 0.21404114f);
    EXPECT_EQ(raw.y, 1.0f);
    EXPECT_FLOAT_EQ(raw.z, std::pow(2.0f, 2.2f));
    EXPECT_EQ(raw.w, 0.5f);
    const Vector4f back = sheet.GetVector(vector);
    EXPECT_FLOAT_EQ(back.x, 0.5f);
    EXPECT_FLOAT_EQ(back.z, 2.0f);

    // One component of a colour: the default's colour components are converted, alpha never.
    const int32_t component = sheet.SetVectorComponent(FastPropertyName("_Fade"), 3, Vector4f(0.5f, 0.5f, 0.5f, 0.5f),
                                                       0.25f, kShaderPropertyColor);
    std::memcpy(&raw, sheet.GetValueBytes(component), sizeof(raw));
    EXPECT_FLOAT_EQ(raw.x, 0.5f);
    EXPECT_EQ(raw.w, 0.25f);
    // Component 0 is written without the colour flag, but _Fade was marked by the earlier call, so
    // 0.5 is stored as 0.21404114.
    sheet.SetVectorComponent(FastPropertyName("_Fade"), 0, Vector4f(), 0.5f, 0);
    std::memcpy(&raw, sheet.GetValueBytes(component), sizeof(raw));
    EXPECT_FLOAT_EQ(raw.x, 0.21404114f);
}

TEST_F(ShaderPropertySheetTest, ColorMarkedValuesAreUnchangedInGammaSpace)
{
    // The uninitialized colour space behaves like gamma: nothing is converted. Tests that never
    // choose a space can therefore use colour marks and still read back what they wrote.
    for (int32_t space : {kGammaColorSpace, kUninitializedColorSpace})
    {
        SetActiveColorSpace(space);
        ShaderPropertySheet sheet;
        const int32_t index = sheet.SetFloat(FastPropertyName("_Tint"), 0.5f, kShaderPropertyColor);
        float stored = 0;
        std::memcpy(&stored, sheet.GetValueBytes(index), sizeof(stored));
        EXPECT_EQ(stored, 0.5f);
        EXPECT_EQ(sheet.GetFloat(index), 0.5f);
    }
}

TEST_F(ShaderPropertySheetTest, ArraysAreCappedWithWarnings)
{
    ShaderPropertySheet sheet;
    LogCapture log;
    std::vector<float> many(2000, 2.0f);
    // An array holds at most 1023 elements. A longer one is not refused: it is cut to that size
    // and the message names both the requested and the kept count.
    const int32_t capped = sheet.SetArray(FastPropertyName("_Many"), kShaderPropFloat, many.data(), 2000);
    EXPECT_EQ(sheet.GetArraySize(capped), 1023);
    EXPECT_EQ(log.CountMessage("Property (_Many) exceeds maximum allowed array size (2000). Cap to (1023)."), 1u);

    const int32_t single = sheet.SetFloat(FastPropertyName("_Single"), 1.0f);
    const float four[4] = {5, 6, 7, 8};
    // An existing property never grows, because its bytes are packed between other values. Four
    // elements offered to a single float keep the same index and size 1, and only the 5 is
    // written.
    EXPECT_EQ(sheet.SetArray(FastPropertyName("_Single"), kShaderPropFloat, four, 4), single);
    EXPECT_EQ(log.CountMessage("Property (_Single) exceeds previous array size (4 vs 1). Cap to previous size."), 1u);
    EXPECT_EQ(sheet.GetArraySize(single), 1);
    EXPECT_EQ(sheet.GetFloat(single), 5.0f);

    // A single-value setter writes the first element of an existing array and keeps its size.
    const float three[3] = {1, 2, 3};
    const int32_t array = sheet.SetArray(FastPropertyName("_Three"), kShaderPropFloat, three, 3);
    sheet.SetFloat(FastPropertyName("_Three"), 9.0f);
    EXPECT_EQ(sheet.GetArraySize(array), 3);
    float stored[3];
    std::memcpy(stored, sheet.GetValueBytes(array), sizeof(stored));
    EXPECT_EQ(stored[0], 9.0f);
    EXPECT_EQ(stored[2], 3.0f);
    // A count of zero is refused with -1, even for a name that already exists.
    EXPECT_EQ(sheet.SetArray(FastPropertyName("_Three"), kShaderPropFloat, three, 0), -1);
    // A null source with a positive count adds zeroed elements. Offset 16 reads the second vector,
    // so the whole array is covered and not just its first element.
    const int32_t zeroed = sheet.SetArray(FastPropertyName("_Zeroed"), kShaderPropVector, nullptr, 2);
    Vector4f zero;
    std::memcpy(&zero, sheet.GetValueBytes(zeroed) + 16, sizeof(zero));
    ExpectVector(zero, Vector4f(0, 0, 0, 0));
    // The stand-alone array setters report success as before.
    EXPECT_TRUE(sheet.SetVectorArray(FastPropertyName("_Vectors"), nullptr, 3));
    EXPECT_FALSE(sheet.SetVectorArray(FastPropertyName("_Vectors"), nullptr, 0));
}

TEST_F(ShaderPropertySheetTest, TexturesGetCompanionVectorsThatSurviveIndexShifts)
{
    ShaderPropertySheet sheet;
    sheet.SetVector(FastPropertyName("_Before"), Vector4f(1, 2, 3, 4));
    // One TexturePropertyName stands for the texture and its _ST, _TexelSize and _HDR vectors,
    // which SetTexture adds to the vector range next to ordinary ones. The companion bit tells
    // them apart.
    const TexturePropertyName mainTex(FastPropertyName("_MainTex"));
    TestTexture texture(41, 2, 64, 32);
    texture.usageMode = 9;
    sheet.SetTexture(mainTex, &texture);
    for (const char* companion : {"_MainTex_ST", "_MainTex_TexelSize", "_MainTex_HDR"})
    {
        const int32_t index = sheet.FindVector(FastPropertyName(companion));
        ASSERT_GE(index, 0) << companion;
        EXPECT_NE(sheet.GetDescriptor(index) & ShaderPropertySheet::kCompanionBit, 0u) << companion;
    }
    EXPECT_EQ(sheet.GetDescriptor(sheet.FindVector(FastPropertyName("_Before"))) & ShaderPropertySheet::kCompanionBit,
              0u);
    ExpectVector(VectorNamed(sheet, "_MainTex_ST"), Vector4f(1, 1, 0, 0));
    ExpectVector(VectorNamed(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    ExpectVector(VectorNamed(sheet, "_MainTex_HDR"), Vector4f(5, 1, 0, 1));
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(mainTex.name)).textureID, 41);

    // Floats added later move every vector up; the texture's references are relative.
    for (int32_t i = 0; i < 5; ++i)
        sheet.SetFloat(FastPropertyName(("_Later" + std::to_string(i)).c_str()), float(i));
    sheet.SetTextureScaleOffset(mainTex, 2, 3, 0.5f, 0.25f);
    ExpectVector(VectorNamed(sheet, "_MainTex_ST"), Vector4f(2, 3, 0.5f, 0.25f));
    ExpectVector(VectorNamed(sheet, "_Before"), Vector4f(1, 2, 3, 4));
    // One ordinary vector, three companions, one texture and five floats. Setting the texture data
    // again must reuse the companions instead of adding more.
    EXPECT_EQ(sheet.GetPropertyCount(), 1 + 3 + 1 + 5);

    // Query mode binds the substitute id and the data size; linear colour space decodes linearly.
    SetActiveColorSpace(kLinearColorSpace);
    texture.substituteID = 99;
    texture.linear = true;
    // Unlike the first bind, this one takes the substitute id 99 and the halved data size 32 by
    // 16, while the first two texel size components keep 1/64 and 1/32. The first decode component
    // turns from 5 into 5 to the power 2.2, which is 34.493244.
    sheet.SetTextureFromDevice(mainTex, &texture);
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(mainTex.name)).textureID, 99);
    ExpectVector(VectorNamed(sheet, "_MainTex_TexelSize"), Vector4f(1.0f / 64, 1.0f / 32, 32, 16));
    ExpectVector(VectorNamed(sheet, "_MainTex_HDR"), Vector4f(34.493244f, 2.2f, 0, 1));

    // Removing the texture, or a memoryless one, clears the value and resets the companions.
    texture.memoryless = true;
    sheet.SetTexture(mainTex, &texture);
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(mainTex.name)).textureID, 0);
    ExpectVector(VectorNamed(sheet, "_MainTex_TexelSize"), Vector4f(1, 1, 1, 1));
    ExpectVector(VectorNamed(sheet, "_MainTex_HDR"), Vector4f(1, 1, 0, 0));
}

TEST_F(ShaderPropertySheetTest, ADimensionConflictIsReportedAndTheTextureKept)
{
    ShaderPropertySheet sheet;
    const TexturePropertyName mainTex(FastPropertyName("_MainTex"));
    // The declaration fixes dimension 2 and the default texture name before any texture is bound.
    // The cube below has dimension 4, which sets up the mismatch.
    const TexturePropertyDeclaration declaration{2, FastPropertyName("white")};
    sheet.AddTextureProperty(mainTex, &declaration);
    TestTexture cube(5, 4, 16, 16);
    LogCapture log;
    sheet.SetTexture(mainTex, &cube);
    EXPECT_EQ(
        log.CountMessage("Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"),
        1u);
    // The mismatch is reported but the bind still happens, so id and dimension are the cube's. The
    // default texture name from the declaration survives the bind.
    const TexEnv& value = sheet.GetTexEnv(sheet.GetTextureValueOffset(mainTex.name));
    EXPECT_EQ(value.textureID, 5);
    EXPECT_EQ(value.dimension, 4);
    EXPECT_EQ(value.defaultTextureName, FastPropertyName("white").index);
    // Neither clearing the texture nor binding one of the declared dimension logs anything, so the
    // count stays at the single earlier error.
    sheet.SetTexture(mainTex, nullptr);
    TestTexture flat(6, 2, 16, 16);
    sheet.SetTexture(mainTex, &flat);
    EXPECT_EQ(log.GetCount(), 1u);
}

TEST_F(ShaderPropertySheetTest, ScaleAndOffsetSnapOnlyAsWholePairs)
{
    struct Case
    {
        Vector4f given;
        Vector4f stored;
    };
    // Scale snaps to 1 and offset to 0, each pair judged by itself. In the second case x is nearly
    // 1 but y is 2, so x keeps 1.0000005. The third snaps the offset although the scale is 2, and
    // the fourth keeps a tiny x offset because y is 0.5.
    const Case cases[] = {
        {Vector4f(1.0000005f, 1.0f, 0, 0), Vector4f(1, 1, 0, 0)},
        {Vector4f(1.0000005f, 2.0f, 0, 0), Vector4f(1.0000005f, 2.0f, 0, 0)},
        {Vector4f(2, 2, 0.0000005f, -0.0000005f), Vector4f(2, 2, 0, 0)},
        {Vector4f(2, 2, 0.0000005f, 0.5f), Vector4f(2, 2, 0.0000005f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        ShaderPropertySheet sheet;
        TestTexture texture(1, 2, 8, 8);
        sheet.SetTextureWithScaleOffset(TexturePropertyName(FastPropertyName("_MainTex")), &texture, c.given);
        ExpectVector(VectorNamed(sheet, "_MainTex_ST"), c.stored);
    }
}

TEST_F(ShaderPropertySheetTest, TextureReferencesCopiesAndRawValues)
{
    ShaderPropertySheet source;
    const TexturePropertyName mainTex(FastPropertyName("_MainTex"));
    TestTexture texture(12, 2, 8, 4);
    source.SetTextureWithScaleOffset(mainTex, &texture, Vector4f(2, 2, 0, 0));

    ShaderPropertySheet copy;
    // The extra float shifts the texture and its companions to other indices than in the source,
    // so copying indices over blindly would show up in the vectors read below.
    copy.SetFloat(FastPropertyName("_First"), 1.0f);
    copy.CopyTextureFrom(mainTex, source);
    EXPECT_EQ(copy.GetTexEnv(copy.GetTextureValueOffset(mainTex.name)).textureID, 12);
    ExpectVector(VectorNamed(copy, "_MainTex_ST"), Vector4f(2, 2, 0, 0));
    ExpectVector(VectorNamed(copy, "_MainTex_TexelSize"), Vector4f(1.0f / 8, 1.0f / 4, 8, 4));
    EXPECT_NE(
        copy.GetDescriptor(copy.FindVector(FastPropertyName("_MainTex_HDR"))) & ShaderPropertySheet::kCompanionBit, 0u);

    // A property the source lacks changes nothing.
    const int32_t before = copy.GetPropertyCount();
    copy.CopyTextureFrom(TexturePropertyName(FastPropertyName("_Absent")), source);
    EXPECT_EQ(copy.GetPropertyCount(), before);

    // Removal goes by texture id, not by name: 77 matches nothing and changes nothing, while 12
    // clears the id and leaves the property in place.
    copy.RemoveTextureReferences(77);
    EXPECT_EQ(copy.GetTexEnv(copy.GetTextureValueOffset(mainTex.name)).textureID, 12);
    copy.RemoveTextureReferences(12);
    EXPECT_EQ(copy.GetTexEnv(copy.GetTextureValueOffset(mainTex.name)).textureID, 0);

    TexEnv saved = source.GetTexEnv(source.GetTextureValueOffset(mainTex.name));
    saved.textureID = 3;
    // SetTexEnv stores the structure as given. The byte comparison covers all its fields,
    // including ones that the other setters would work out themselves.
    copy.SetTexEnv(mainTex, saved);
    EXPECT_EQ(std::memcmp(&copy.GetTexEnv(copy.GetTextureValueOffset(mainTex.name)), &saved, sizeof(saved)), 0);
}

TEST_F(ShaderPropertySheetTest, TexturesGivenBySizeOrBindingFillTheirCompanions)
{
    ShaderPropertySheet sheet;
    const TexturePropertyName sized(FastPropertyName("_Sized"));
    // Given by id and size alone, the texture gets dimension 2, and the texel size vector is
    // filled from the arguments.
    sheet.SetTextureWithSize(sized, 8, 128, 64, 1.0f / 128, 1.0f / 64);
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(sized.name)).dimension, 2);
    ExpectVector(VectorNamed(sheet, "_Sized_TexelSize"), Vector4f(1.0f / 128, 1.0f / 64, 128, 64));
    // Id 0 means no texture, so the size arguments are ignored and the texel size vector goes back
    // to ones.
    sheet.SetTextureWithSize(sized, 0, 128, 64, 0.5f, 0.5f);
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(sized.name)).textureID, 0);
    ExpectVector(VectorNamed(sheet, "_Sized_TexelSize"), Vector4f(1, 1, 1, 1));

    const TexturePropertyName bound(FastPropertyName("_Bound"));
    // The four integers arrive as texture id, dimension, texture word and multisampled flag, and
    // the last vector becomes the _HDR companion unchanged.
    const TextureBinding binding{9, 5, 3, 1, Vector4f(0.5f, 0.25f, 2, 4), Vector4f(2, 1, 0, 0)};
    sheet.SetTextureFromBinding(bound, &binding);
    const TexEnv& value = sheet.GetTexEnv(sheet.GetTextureValueOffset(bound.name));
    EXPECT_EQ(value.textureID, 9);
    EXPECT_EQ(value.dimension, 5);
    EXPECT_EQ(value.textureWord, 3);
    EXPECT_EQ(value.multisampled, 1);
    ExpectVector(VectorNamed(sheet, "_Bound_HDR"), Vector4f(2, 1, 0, 0));
    // A null binding acts like removing the texture: the id becomes 0 and the _HDR companion
    // returns to its neutral (1, 1, 0, 0).
    sheet.SetTextureFromBinding(bound, nullptr);
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(bound.name)).textureID, 0);
    ExpectVector(VectorNamed(sheet, "_Bound_HDR"), Vector4f(1, 1, 0, 0));
}

TEST_F(ShaderPropertySheetTest, PropertiesPastTheOffsetReachAreRefused)
{
    DynamicPropertySheet sheet;
    std::vector<Matrix4x4f> block(1023);
    LogCapture log;
    int32_t stored = 0;
    // SetArray returns -1 when it refuses, so the comparison adds 1 for each array that was
    // stored. A matrix is 64 bytes, hence 1023 of them make 65472.
    for (int32_t i = 0; i < 20; ++i)
        stored += sheet.SetArray(FastPropertyName(("_Block" + std::to_string(i)).c_str()), kShaderPropMatrix,
                                 block.data(), 1023) >= 0;
    // 65472 bytes each: the seventeenth still starts below 1 MiB, the rest would not.
    EXPECT_EQ(stored, 17);
    EXPECT_EQ(sheet.GetPropertyCount(), 17);
    EXPECT_EQ(log.GetCount(), 3u);
    EXPECT_NE(log.GetEntries()[0].message.find("_Block17"), std::string::npos);
    // Even a 4 byte float is refused now, since it would start past the limit too. Setters answer
    // -1, and SetTexture, which returns nothing here, must leave neither a texture nor companions
    // behind.
    EXPECT_EQ(sheet.SetFloat(FastPropertyName("_Late"), 1.0f), -1);
    EXPECT_EQ(sheet.SetVector(FastPropertyName("_LateVector"), Vector4f()), -1);
    EXPECT_EQ(sheet.GetTextureValueOffset(FastPropertyName("_LateTexture")), -1);
    sheet.SetTexture(TexturePropertyName(FastPropertyName("_LateTexture")), nullptr);
    EXPECT_EQ(sheet.GetPropertyCount(), 17);
    for (int32_t i = 0; i < sheet.GetPropertyCount(); ++i)
        EXPECT_LT(sheet.GetValueOffset(i), 1u << 20);
    // Pending entries share the same value block and limit. The refusal shows in valueOffset,
    // which callers must test before writing, because index is -1 for an accepted pending entry as
    // well.
    EXPECT_EQ(sheet.AddOrFind(FastPropertyName("_Pending"), kShaderPropFloat, 4, 0).valueOffset, -1);
}

TEST_F(ShaderPropertySheetTest, ComputeHashIsTheChainedXXH32)
{
    ShaderPropertySheet sheet;
    for (int32_t i = 0; i < 8; ++i)
        sheet.SetVector(FastPropertyName(("_Hashed" + std::to_string(i)).c_str()), Vector4f(float(i), 1, 2, 3));
    sheet.SetFloat(FastPropertyName("_HashedFloat"), 4.0f);
    sheet.ComputeHash();
    const int32_t n = sheet.GetPropertyCount();
    // The expected hash is rebuilt from contiguous arrays of 4 byte name ids and descriptors in
    // index order, the input that ComputeHash has to match.
    std::vector<int32_t> names(static_cast<size_t>(n));
    std::vector<uint32_t> descriptors(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        names[size_t(i)] = sheet.GetNameId(i);
        descriptors[size_t(i)] = sheet.GetDescriptor(i);
    }
    // Each result seeds the next step: names, then descriptors give the layout hash, and the value
    // bytes seeded with it give the content hash. Equal content hashes therefore speak for the
    // layout as well.
    uint32_t h = XXH32(names.data(), names.size() * 4, 0x8F37154B);
    h = XXH32(descriptors.data(), descriptors.size() * 4, h);
    EXPECT_EQ(sheet.GetLayoutHash(), h);
    EXPECT_EQ(sheet.GetContentHash(), XXH32(sheet.GetAllValueBytes().data(), sheet.GetAllValueBytes().size(), h));
    const uint32_t layout = sheet.GetLayoutHash();
    const uint32_t content = sheet.GetContentHash();
    // Overwriting a value of the same kind and size leaves names and descriptors alone, so the
    // layout hash stays while the content hash moves.
    sheet.SetFloat(FastPropertyName("_HashedFloat"), 5.0f);
    sheet.ComputeHash();
    EXPECT_EQ(sheet.GetLayoutHash(), layout);
    EXPECT_NE(sheet.GetContentHash(), content);
}

TEST_F(ShaderPropertySheetTest, AFlattenedSheetIsReadOnAnotherThreadWithoutCopying)
{
    ShaderPropertySheet sheet;
    for (int32_t i = 0; i < 6; ++i)
        sheet.SetVector(FastPropertyName(("_Flat" + std::to_string(i)).c_str()), Vector4f(float(i), 0, 0, 1));
    sheet.SetFloat(FastPropertyName("_FlatFloat"), 2.5f);
    sheet.SetTexture(TexturePropertyName(FastPropertyName("_FlatTex")), nullptr);
    sheet.ComputeHash();
    const size_t n = size_t(sheet.GetPropertyCount());
    const size_t size = sheet.GetFlattenedSize();
    // Besides the value bytes, each property costs 8 bytes for its name id and descriptor, and 32
    // bytes are fixed.
    EXPECT_EQ(size, 32 + 8 * n + sheet.GetAllValueBytes().size());
    std::vector<uint8_t> block(size);
    // The writer is joined before the reader starts, so the block is complete and never touched by
    // two threads at once.
    std::thread writer([&] { sheet.Flatten(block.data()); });
    writer.join();

    // The starting values are ones no correct reader leaves behind. -2 in particular differs from
    // the -1 of a failed look-up, so the two can be told apart.
    struct Answers
    {
        int32_t vectorIndex = -2;
        float floatValue = 0;
        int32_t textureOffset = -2;
        uint32_t contentHash = 0;
        uint32_t layoutHash = 0;
        bool refersIntoBlock = false;
    } answers;
    std::thread reader(
        [&]
        {
            ShaderPropertySheet image{MemLabelId(kMemTempAlloc)};
            image.SetFromFlattened(block.data(), block.size());
            answers.vectorIndex = image.FindVector(FastPropertyName("_Flat3"));
            answers.floatValue = image.GetFloat(image.FindFloat(FastPropertyName("_FlatFloat")));
            answers.textureOffset = image.GetTextureValueOffset(FastPropertyName("_FlatTex"));
            answers.contentHash = image.GetContentHash();
            answers.layoutHash = image.GetLayoutHash();
            // The values begin after 24 bytes of header and 8 bytes per property. Equal addresses
            // prove that the image refers into the block instead of copying, so the block must
            // stay alive and unchanged while the image is used.
            answers.refersIntoBlock = image.GetAllValueBytes().data() == block.data() + 24 + 8 * n;
            image.ComputeHash();
            // The first hash was carried by the block and the second is computed from the image.
            // If they differ, the answer becomes 0 and the comparison on the main thread fails.
            answers.contentHash = answers.contentHash == image.GetContentHash() ? answers.contentHash : 0;
        });
    reader.join();
    EXPECT_EQ(answers.vectorIndex, sheet.FindVector(FastPropertyName("_Flat3")));
    EXPECT_EQ(answers.floatValue, 2.5f);
    EXPECT_EQ(answers.textureOffset, sheet.GetTextureValueOffset(FastPropertyName("_FlatTex")));
    EXPECT_EQ(answers.contentHash, sheet.GetContentHash());
    EXPECT_EQ(answers.layoutHash, sheet.GetLayoutHash());
    EXPECT_TRUE(answers.refersIntoBlock);
}

TEST_F(ShaderPropertySheetTest, CommitPendingMergesIntoTheKindRanges)
{
    DynamicPropertySheet sheet;
    sheet.SetFloat(FastPropertyName("_F0"), 1.0f);
    sheet.SetVector(FastPropertyName("_V0"), Vector4f(1, 1, 1, 1));
    sheet.SetMatrix(FastPropertyName("_M0"), Matrix4x4f());
    sheet.SetTextureWithID(FastPropertyName("_T0"), 3, 2);
    sheet.SetBuffer(FastPropertyName("_B0"), 8);
    // Adds a pending entry and fills it by hand, since AddOrFind only reserves the bytes. An index
    // of -1 says the property has no place in the kind ranges yet; until the commit it is reached
    // through valueOffset.
    const auto write = [&sheet](const char* name, int32_t kind, float value)
    {
        const uint32_t bytes = ShaderPropertySheet::ElementBytes(kind);
        const DynamicPropertySheet::Slot slot = sheet.AddOrFind(FastPropertyName(name), kind, bytes, 0);
        EXPECT_EQ(slot.index, -1) << name;
        std::vector<float> values(bytes / 4, value);
        // The data pointer is taken after AddOrFind, so that it covers the bytes just reserved.
        std::memcpy(const_cast<uint8_t*>(sheet.GetAllValueBytes().data()) + slot.valueOffset, values.data(), bytes);
    };
    write("_V1", kShaderPropVector, 2);
    write("_F1", kShaderPropFloat, 3);
    write("_M1", kShaderPropMatrix, 4);
    write("_V2", kShaderPropVector, 5);
    EXPECT_TRUE(sheet.HasDynamicEntries());
    // Asking again for a pending name must return the same bytes and not add a second entry, or
    // the value written earlier would be lost to the caller.
    EXPECT_EQ(sheet.AddOrFind(FastPropertyName("_V1"), kShaderPropVector, 16, 0).valueOffset,
              sheet.AddOrFind(FastPropertyName("_V1"), kShaderPropVector, 16, 0).valueOffset);
    sheet.CommitPending();
    EXPECT_FALSE(sheet.HasDynamicEntries());
    // Start of each kind after the merge, then the total: two floats, three vectors, two matrices,
    // one texture and one buffer.
    const int32_t bounds[] = {0, 2, 5, 7, 8, 9};
    for (int32_t k = 0; k <= kShaderPropKindCount; ++k)
        EXPECT_EQ(sheet.GetTypeBound(k), bounds[k]) << k;
    // Within a kind the committed entries come first, followed by the pending ones in the order
    // they were added, whatever other kinds came in between.
    const char* const order[] = {"_F0", "_F1", "_V0", "_V1", "_V2", "_M0", "_M1", "_T0", "_B0"};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(sheet.GetNameId(i), FastPropertyName(order[i]).index) << order[i];
    // Index 1 is now _F1 and index 4 is _V2. Reading their values shows that the descriptors moved
    // together with the names.
    EXPECT_EQ(sheet.GetFloat(1), 3.0f);
    ExpectVector(sheet.GetVector(4), Vector4f(5, 5, 5, 5));
    EXPECT_EQ(sheet.GetTexEnv(sheet.GetTextureValueOffset(FastPropertyName("_T0"))).textureID, 3);
    // A found property answers with its index.
    EXPECT_EQ(sheet.AddOrFind(FastPropertyName("_V1"), kShaderPropVector, 16, 0).index, 3);
}

TEST_F(ShaderPropertySheetTest, CopiesKeepValuesHashesAndTheirOwnLabel)
{
    ShaderPropertySheet source;
    // The colour mark has no effect on the stored numbers here, because no colour space has been
    // chosen and the vector is kept as given.
    source.SetVector(FastPropertyName("_Copied"), Vector4f(1, 2, 3, 4), kShaderPropertyColor);
    source.ComputeHash();
    ShaderPropertySheet copy(MemLabelId(kMemTempAlloc), source);
    // The hash comes along with the copy without another ComputeHash, while the memory label is
    // the one passed in.
    EXPECT_EQ(copy.GetContentHash(), source.GetContentHash());
    EXPECT_EQ(copy.GetMemoryLabel().identifier, kMemTempAlloc);
    ExpectVector(VectorNamed(copy, "_Copied"), Vector4f(1, 2, 3, 4));
    ShaderPassContext context;
    context.properties = source;
    context.keywords.Enable(5);
    // The pass context is copied as a whole: keywords, properties with their hash, and the stencil
    // flag, which is true without having been set.
    const ShaderPassContext job(context);
    EXPECT_TRUE(job.keywords.IsEnabled(5));
    EXPECT_TRUE(job.applyStencilState);
    EXPECT_EQ(job.properties.GetLayoutHash(), source.GetLayoutHash());
    copy.Clear(true);
    EXPECT_TRUE(copy.IsEmpty());
    // Clear resets the stored hash itself, so no stale value remains before the next ComputeHash.
    EXPECT_EQ(copy.GetContentHash(), 0u);
}
// A sheet of every kind, for the change stamp's cases.
void FillEveryKind(ShaderPropertySheet& sheet)
{
    // The exact values matter to the cases that use this: some set the same float or matrix again,
    // and RemoveTextureReferences(5) needs the id 5 given to _StampRaw.
    sheet.SetFloat(FastPropertyName("_StampFloat"), 1.0f);
    sheet.SetVector(FastPropertyName("_StampVector"), Vector4f(1, 2, 3, 4));
    sheet.SetMatrix(FastPropertyName("_StampMatrix"), Matrix4x4f::identity);
    sheet.SetBuffer(FastPropertyName("_StampBuffer"), 3);
    sheet.SetTextureWithID(FastPropertyName("_StampRaw"), 5, 2);
    sheet.SetTexture(TexturePropertyName(FastPropertyName("_StampTex")), nullptr);
}

TEST_F(ShaderPropertySheetTest, EveryChangeMovesTheStampAndReadsKeepIt)
{
    const FastPropertyName floatName("_StampFloat");
    const FastPropertyName vectorName("_StampVector");
    const TexturePropertyName texture(FastPropertyName("_StampTex"));
    TestTexture bound(9, 2, 8, 8);
    ShaderPropertySheet other;
    FillEveryKind(other);
    // One extra vector makes this sheet differ from a freshly filled one, so assigning it or
    // loading its image is a real change of contents.
    other.SetVector(FastPropertyName("_StampOther"), Vector4f(5, 5, 5, 5));
    std::vector<uint8_t> flattened(other.GetFlattenedSize());
    other.Flatten(flattened.data());
    const TextureBinding binding{7, 2, 0, 0, Vector4f(1, 1, 4, 4), Vector4f(1, 1, 1, 1)};
    const float floats[2] = {1, 2};
    struct Case
    {
        const char* what;
        std::function<void(ShaderPropertySheet&)> change;
    };
    // One case for each way to change a sheet. Writing an equal value counts as a change too: the
    // stamp says that a write took place, not that the bytes differ.
    const Case cases[] = {
        {"SetFloat", [&](ShaderPropertySheet& s) { s.SetFloat(floatName, 2.0f); }},
        {"SetFloat of the same value", [&](ShaderPropertySheet& s) { s.SetFloat(floatName, 1.0f); }},
        {"SetFloat adding", [&](ShaderPropertySheet& s) { s.SetFloat(FastPropertyName("_StampNew"), 1.0f); }},
        {"SetVector", [&](ShaderPropertySheet& s) { s.SetVector(vectorName, Vector4f(4, 3, 2, 1)); }},
        {"SetVector marking a colour",
         [&](ShaderPropertySheet& s) { s.SetVector(vectorName, Vector4f(1, 2, 3, 4), kShaderPropertyColor); }},
        {"SetVectorComponent",
         [&](ShaderPropertySheet& s) { s.SetVectorComponent(vectorName, 1, Vector4f(0, 0, 0, 0), 9.0f); }},
        {"SetMatrix",
         [&](ShaderPropertySheet& s) { s.SetMatrix(FastPropertyName("_StampMatrix"), Matrix4x4f::identity); }},
        {"SetBuffer", [&](ShaderPropertySheet& s) { s.SetBuffer(FastPropertyName("_StampBuffer"), 4); }},
        {"SetArray", [&](ShaderPropertySheet& s) { s.SetFloatArray(FastPropertyName("_StampArray"), floats, 2); }},
        {"GetOrAddProperty adding",
         [&](ShaderPropertySheet& s) { s.GetOrAddProperty(FastPropertyName("_StampAdded"), kShaderPropVector, 1, 0); }},
        {"CopyVectorFrom", [&](ShaderPropertySheet& s) { s.CopyVectorFrom(other, other.FindVector(vectorName)); }},
        {"SetTexture", [&](ShaderPropertySheet& s) { s.SetTexture(texture, &bound); }},
        {"SetTextureFromDevice", [&](ShaderPropertySheet& s) { s.SetTextureFromDevice(texture, &bound); }},
        {"SetTextureScaleOffset", [&](ShaderPropertySheet& s) { s.SetTextureScaleOffset(texture, 2, 2, 0, 0); }},
        {"SetTextureWithSize", [&](ShaderPropertySheet& s) { s.SetTextureWithSize(texture, 6, 4, 4, 0.25f, 0.25f); }},
        {"SetTextureFromBinding", [&](ShaderPropertySheet& s) { s.SetTextureFromBinding(texture, &binding); }},
        {"SetTextureWithID", [&](ShaderPropertySheet& s) { s.SetTextureWithID(FastPropertyName("_StampRaw"), 6, 2); }},
        {"SetTexEnv",
         [&](ShaderPropertySheet& s) {
             s.SetTexEnv(texture, TexEnv{8, 2, 1, 0, 0, -1, 0, 1, 2});
         }},
        {"CopyTextureFrom", [&](ShaderPropertySheet& s) { s.CopyTextureFrom(texture, other); }},
        {"RemoveTextureReferences", [&](ShaderPropertySheet& s) { s.RemoveTextureReferences(5); }},
        {"Clear", [&](ShaderPropertySheet& s) { s.Clear(true); }},
        {"assignment", [&](ShaderPropertySheet& s) { s = other; }},
        {"SetFromFlattened", [&](ShaderPropertySheet& s) { s.SetFromFlattened(flattened.data(), flattened.size()); }},
    };
    for (const Case& c : cases)
    {
        // A fresh sheet for each case, so no earlier change can hide a setter that forgets to move
        // the stamp.
        ShaderPropertySheet sheet;
        FillEveryKind(sheet);
        const ShaderPropertySheet::ChangeStamp before = sheet.GetChangeStamp();
        c.change(sheet);
        const ShaderPropertySheet::ChangeStamp after = sheet.GetChangeStamp();
        // The sheet part names the object and stays put even when assignment, Clear or
        // SetFromFlattened replaces all contents. Only the change counter moves.
        EXPECT_EQ(after.sheet, before.sheet) << c.what;
        EXPECT_NE(after.changes, before.changes) << c.what;
    }

    ShaderPropertySheet sheet;
    FillEveryKind(sheet);
    const ShaderPropertySheet::ChangeStamp before = sheet.GetChangeStamp();
    sheet.FindProperty(kShaderPropFloat, floatName);
    sheet.GetFloat(sheet.FindFloat(floatName));
    sheet.GetVector(sheet.FindVector(vectorName));
    // Reserving room, hashing and flattening leave names and values as they were, so whoever
    // cached results under the old stamp may keep them.
    sheet.ReserveProperties(64);
    sheet.ReserveValueBytes(4096);
    sheet.ComputeHash();
    std::vector<uint8_t> out(sheet.GetFlattenedSize());
    sheet.Flatten(out.data());
    EXPECT_EQ(sheet.GetChangeStamp(), before);
}

TEST_F(ShaderPropertySheetTest, NoTwoSheetsShareAStampEvenAtOneAddress)
{
    ShaderPropertySheet first;
    ShaderPropertySheet second;
    EXPECT_NE(first.GetChangeStamp(), second.GetChangeStamp());
    // A copy has equal contents but its own identity, so the two can change separately without
    // their stamps ever meeting.
    const ShaderPropertySheet copy(MemLabelId(kMemShader), first);
    EXPECT_NE(copy.GetChangeStamp().sheet, first.GetChangeStamp().sheet);
    // A sheet made where another was, changed as often, still differs.
    std::optional<ShaderPropertySheet> slot(std::in_place);
    slot->SetFloat(FastPropertyName("_Reused"), 1.0f);
    const ShaderPropertySheet::ChangeStamp old = slot->GetChangeStamp();
    const void* address = &*slot;
    slot.reset();
    slot.emplace();
    slot->SetFloat(FastPropertyName("_Reused"), 2.0f);
    // Fatal on purpose: if the address differed, the comparisons after it would not test reuse at
    // all.
    ASSERT_EQ(static_cast<const void*>(&*slot), address);
    EXPECT_EQ(slot->GetChangeStamp().changes, old.changes);
    EXPECT_NE(slot->GetChangeStamp(), old);
}

TEST_F(ShaderPropertySheetTest, PendingEntriesMoveTheStamp)
{
    DynamicPropertySheet sheet;
    ShaderPropertySheet::ChangeStamp stamp = sheet.GetChangeStamp();
    // Reserving a pending entry already counts as a change, and the commit counts as another
    // because it moves the entry into the vector range.
    sheet.AddOrFind(FastPropertyName("_PendingStamp"), kShaderPropVector, 16, 0);
    EXPECT_NE(sheet.GetChangeStamp(), stamp);
    stamp = sheet.GetChangeStamp();
    sheet.CommitPending();
    EXPECT_NE(sheet.GetChangeStamp(), stamp);
    stamp = sheet.GetChangeStamp();
    // The property is found this time and no bytes are added, but it gains the colour mark, which
    // changes its descriptor and so must move the stamp.
    sheet.AddOrFind(FastPropertyName("_PendingStamp"), kShaderPropVector, 16, kShaderPropertyColor);
    EXPECT_NE(sheet.GetChangeStamp(), stamp);
}
} // namespace
