// Scale ratios, padding and masking over real materials of shaders with the distance-field
// properties, and the width comparison the layout uses.
#include "Managed/Quillo/QLR_Math.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace QLR_ShaderPropertiesTests
{
namespace Api = Managed::VorunEngine;
using Managed::Quillo::QLR_Math;
using Managed::Quillo::QLR_ShaderProperties;
using Ids = QLR_ShaderProperties;

// Runs the scale ratio, padding, masking and near-equality functions on small hand-worked inputs
// and compares the results with numbers that can be followed on paper. The shader tests build
// materials from lists of float properties and keywords. UpdateRatios leaves its results in the
// material, so they are read back through the ratio ids, while ComputePadding returns a number.
// The cases sit in local tables, and a new rule is covered by adding a row with its arithmetic.
// Padding has two overloads, one for a single material and one for an array, and the tests pin
// down where their answers differ.
class QLR_ShaderPropertiesTest : public QuilloTest
{
  protected:
    // G 10 with a face, outline and the three ratio slots: the face ratio of such a material is 0.9.
    Api::Material* Plain(float outlineWidth, std::initializer_list<TorvicString*> keywords = {})
    {
        // With all weights, dilation and softness at 0 the face ratio is (10 - 1) / (10 x max(1,
        // outline)), so every outline width up to 1 gives the same 0.9. There is no glow or
        // underlay offset among the properties, only the slots for their ratios.
        return MaterialOf("Plain",
                          {{"_GradientScale", 10.0f},
                           {"_FaceDilate", 0.0f},
                           {"_OutlineWidth", outlineWidth},
                           {"_OutlineSoftness", 0.0f},
                           {"_WeightNormal", 0.0f},
                           {"_WeightBold", 0.0f},
                           {"_FaceRatio", 0.0f},
                           {"_GlowRatio", 0.0f},
                           {"_UnderlayRatio", 0.0f}},
                          keywords);
    }
};

TEST_F(QLR_ShaderPropertiesTest, RatiosKeepEffectsInsideTheGradientRange)
{
    // An outline of 0 shows the floor of 1 in the divisor: (10 - 1) / (10 x 1) = 0.9, not a
    // division by 0. The glow slot starts at 0 and must still hold 0, because a material without a
    // glow offset gets no glow ratio written.
    Api::Material* plain = Plain(0.0f);
    QLR_ShaderProperties::UpdateRatios(plain);
    EXPECT_FLOAT_EQ(Read(plain, Ids::FaceRatioId), 0.9f);
    EXPECT_EQ(Read(plain, Ids::GlowRatioId), 0.0f) << "no glow offset: the glow ratio is left";

    // In the second row G is 4 and the dilation is 2, so the face ratio is (4 - 1) / (4 x 2) =
    // 3/8. The room left for effects is 3 - 2 x 3 = -3, which is negative and becomes 0 for both
    // glow and underlay.
    const struct
    {
        const char* what;
        QuilloTest::Values values;
        float face, glow, underlay;
    } cases[] = {
        // E = 0.5 + 1 x 0.25 = 0.75; face (10 - 1) / (10 x max(1, 0.25 + 1 + 0.75)) = 0.45.
        {"dilated, bold-weighted, outlined, with glow and underlay",
         {{"_GradientScale", 10.0f},
          {"_FaceDilate", 0.5f},
          {"_OutlineWidth", 1.0f},
          {"_OutlineSoftness", 0.25f},
          {"_WeightNormal", 0.5f},
          {"_WeightBold", 1.0f},
          {"_GlowOffset", 1.0f},
          {"_GlowOuter", 1.0f},
          {"_UnderlayOffsetX", -1.5f},
          {"_UnderlayOffsetY", 0.5f},
          {"_UnderlayDilate", 0.5f},
          {"_UnderlaySoftness", 1.0f}},
         // (9 - 0.75 x 9) / (10 x 2) and / (10 x (1 + 0.5 + 1.5)).
         0.45f,
         2.25f / 20.0f,
         2.25f / 30.0f},
        {"a dilation past the range clamps the effects to 0",
         {{"_GradientScale", 4.0f}, {"_FaceDilate", 2.0f}, {"_GlowOffset", 0.0f}, {"_UnderlayOffsetX", 0.0f}},
         3.0f / 8.0f,
         0.0f,
         0.0f},
    };
    for (const auto& c : cases)
    {
        // The table is const, so the row is copied before the ratio slots are added. They start at
        // -1, a value no row expects, so a ratio that UpdateRatios failed to write would show up
        // even where the expected result is 0.
        QuilloTest::Values values = c.values;
        for (const char* ratio : {"_FaceRatio", "_GlowRatio", "_UnderlayRatio"})
            values.emplace_back(ratio, -1.0f);
        Api::Material* material = MaterialOf("Effects", values);
        QLR_ShaderProperties::UpdateRatios(material);
        EXPECT_FLOAT_EQ(Read(material, Ids::FaceRatioId), c.face) << c.what;
        EXPECT_FLOAT_EQ(Read(material, Ids::GlowRatioId), c.glow) << c.what;
        EXPECT_FLOAT_EQ(Read(material, Ids::UnderlayRatioId), c.underlay) << c.what;

        // The same material is updated a second time, now with the ratios switched off. All three
        // slots must change from the values just checked to 1, which shows that the keyword
        // overwrites earlier results and does not merely skip the work.
        material->EnableKeyword(Ids::RatiosOffKeyword);
        QLR_ShaderProperties::UpdateRatios(material);
        for (int32_t id : {Ids::FaceRatioId, Ids::GlowRatioId, Ids::UnderlayRatioId})
            EXPECT_EQ(Read(material, id), 1.0f) << c.what << ": ratios off";
    }
    // A null material raises here, unlike in ComputePadding and UsesMasking below, which answer
    // null with 0 and false.
    EXPECT_EQ(CorlibRaisedClassName([] { QLR_ShaderProperties::UpdateRatios(nullptr); }), "NullReferenceException");
}

TEST_F(QLR_ShaderPropertiesTest, PaddingOfOneMaterial)
{
    // A row with an empty value list stands for the plain outlined material; the other rows list
    // only the effect under test. The expected padding is the gradient scale times the widest
    // side, plus 0.5. For the underlay to the left and down the sides reach 0.2 + 0.3 = 0.5 and
    // 0.4 + 0.3 = 0.7, so 0.7 decides and the result is 7.5.
    const struct
    {
        const char* what;
        QuilloTest::Values values;
        std::initializer_list<TorvicString*> keywords;
        bool extra;
        float padding;
    } cases[] = {
        // Uniform 0.9 x 0.5 = 0.45 on each side: 10 x 0.45 + 0.5.
        {"an outline", {}, {}, false, 5.0f},
        {"an outline with extra padding, each side clamped to 1", {}, {}, true, 10.5f},
        // Ratios off: U = 0 + 0.3 + 0, ox 0.2, oy 0; sides (0.1, 0.3, 0.5, 0.3) over a uniform 0.
        {"an underlay to the right",
         {{"_UnderlayOffsetX", 0.2f}, {"_UnderlayOffsetY", 0.0f}, {"_UnderlayDilate", 0.3f}, {"_UnderlaySoftness", 0}},
         {Ids::UnderlayKeyword, Ids::RatiosOffKeyword},
         false,
         5.5f},
        {"an underlay to the left and down",
         {{"_UnderlayOffsetX", -0.2f},
          {"_UnderlayOffsetY", -0.4f},
          {"_UnderlayDilate", 0.3f},
          {"_UnderlaySoftness", 0}},
         {Ids::UnderlayKeyword, Ids::RatiosOffKeyword},
         false,
         10.0f * 0.7f + 0.5f},
        {"an underlay without its keyword", {{"_UnderlaySoftness", 0.9f}}, {Ids::RatiosOffKeyword}, false, 0.5f},
        // Glow: ratio 1, uniform max(0, 0.25 + 0.5).
        {"a glow",
         {{"_GlowOffset", 0.25f}, {"_GlowOuter", 0.5f}},
         {Ids::GlowKeyword, Ids::RatiosOffKeyword},
         false,
         8.0f},
        {"a glow without its keyword",
         {{"_GlowOffset", 0.25f}, {"_GlowOuter", 0.5f}},
         {Ids::RatiosOffKeyword},
         false,
         0.5f},
    };
    for (const auto& c : cases)
    {
        Api::Material* material;
        if (c.values.empty())
            material = Plain(0.5f, c.keywords);
        else
        {
            // The ratio slots are added at 0 although these rows expect a ratio of 1. The padding
            // therefore cannot rest on what was stored in the slots before the call: with the
            // stored 0 the glow row would give 0.5 and not 10 x 0.75 + 0.5 = 8.
            QuilloTest::Values values = c.values;
            values.emplace_back("_GradientScale", 10.0f);
            values.emplace_back("_FaceRatio", 0.0f);
            values.emplace_back("_GlowRatio", 0.0f);
            values.emplace_back("_UnderlayRatio", 0.0f);
            material = MaterialOf("Effects", values, c.keywords);
        }
        EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(material, c.extra, false), c.padding) << c.what;
        EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(material, c.extra, true), c.padding)
            << c.what << ": bold changes nothing";
    }
    // The cast picks the single-material overload, since a bare nullptr would fit both pointer
    // types and not compile. Null gives 0 even with extra padding asked for.
    EXPECT_EQ(QLR_ShaderProperties::ComputePadding(static_cast<Api::Material*>(nullptr), true, false), 0.0f);
}

TEST_F(QLR_ShaderPropertiesTest, BitmapPaddingIsTruncatedByOneMaterialAndKeptByTheArray)
{
    // This material has a stored bitmap padding and no gradient scale. The fraction of 2.7 is what
    // tells the overloads apart: one material gives 2, or 2 + 4 = 6 with extra padding, while the
    // array gives 2.7 or 6.7.
    Api::Material* bitmap = MaterialOf("Bitmap", {{"_BitmapPadding", 2.7f}});
    Api::Material* bare = MaterialOf("Bare", {{"_Color", 1.0f}});
    // The second entry is left null on purpose, to show how far the array form walks.
    auto* both = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Material*>(2);
    TorvicArrayAt(both, 0) = bitmap;
    TorvicArrayAt(both, 1) = nullptr;
    const struct
    {
        Api::Material* material;
        bool extra;
        float single, array;
    } cases[] = {
        {bitmap, true, 6.0f, 6.7f},
        {bitmap, false, 2.0f, 2.7f},
        // The array form does not take a material without a gradient scale for a bitmap one: G 0.
        {bare, true, 4.0f, 0.25f},
    };
    // Each row goes through both overloads with the same material, the array holding just that one
    // entry. The bare material has neither property: alone it counts as a bitmap one with padding
    // 0 and gets only the extra 4, while the array form ends with 0 x side + 0.25.
    for (const auto& c : cases)
    {
        auto* one = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Material*>(1);
        TorvicArrayAt(one, 0) = c.material;
        EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(c.material, c.extra, false), c.single);
        EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(one, c.extra, false), c.array);
    }
    EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(both, true, false), 6.7f)
        << "a bitmap first material answers before the null entry is reached";
    // A stored padding that no int32 holds is cut as compiled code cuts it: the smallest int32.
    for (const float stored : {std::numeric_limits<float>::quiet_NaN(), 3.0e9f, -3.0e9f})
    {
        // NaN and both 3e9 magnitudes lie outside int32, and all three must give the same negative
        // number, even the positive one. The smallest int32 is a power of two, so a float holds it
        // exactly and EXPECT_EQ is enough.
        Api::Material* odd = MaterialOf("Odd", {{"_BitmapPadding", stored}});
        EXPECT_EQ(QLR_ShaderProperties::ComputePadding(odd, false, false), static_cast<float>(INT32_MIN)) << stored;
    }
}

TEST_F(QLR_ShaderPropertiesTest, TheArrayFormCarriesValuesFromMaterialToMaterial)
{
    // Ratios off. The first: an outline of 0.25 (uniform 0.25); the second has no outline
    // properties and keeps the first's, and adds an underlay to the right: U 0.5, ox 0.3.
    Api::Material* outlined = MaterialOf("Outlined",
                                         {{"_GradientScale", 10.0f},
                                          {"_FaceRatio", 0.0f},
                                          {"_OutlineWidth", 0.25f},
                                          {"_OutlineSoftness", 0.0f},
                                          {"_FaceDilate", 0.0f}},
                                         {Ids::RatiosOffKeyword});
    // The gradient scale of 20 differs from the first material's 10 so that the result tells which
    // one was used. The array gives 10 x 0.8 + 0.25 = 8.25, and this material alone gives 20 x 0.8
    // + 0.5 = 16.5. The added margin differs too: 0.25 for the array, 0.5 for one material.
    Api::Material* underlaid = MaterialOf("Underlaid",
                                          {{"_GradientScale", 20.0f},
                                           {"_UnderlayRatio", 0.0f},
                                           {"_UnderlayOffsetX", 0.3f},
                                           {"_UnderlayOffsetY", 0.0f},
                                           {"_UnderlayDilate", 0.5f},
                                           {"_UnderlaySoftness", 0.0f}},
                                          {Ids::RatiosOffKeyword, Ids::UnderlayKeyword});
    auto* both = Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Material*>(2);
    TorvicArrayAt(both, 0) = outlined;
    TorvicArrayAt(both, 1) = underlaid;
    // Sides after the second: max(carried 0.25, underlay side, uniform 0.25 + 0) = 0.8 at most;
    // G of the first material.
    EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(both, false, false), 10.0f * 0.8f + 0.25f);
    // One material alone reads what it has: the underlay's own face is 0.
    EXPECT_FLOAT_EQ(QLR_ShaderProperties::ComputePadding(underlaid, false, false), 20.0f * 0.8f + 0.5f);

    // A null array gives 0, but an empty one is an error, because the first material is needed
    // before anything can be computed.
    EXPECT_EQ(QLR_ShaderProperties::ComputePadding(static_cast<TorvicArrayOf<Api::Material*>*>(nullptr), true, false),
              0.0f);
    EXPECT_EQ(CorlibRaisedClassName(
                  []
                  {
                      QLR_ShaderProperties::ComputePadding(
                          Managed::System::Collections::Generic::TorvicNewArrayOf<Api::Material*>(0), false, false);
                  }),
              "IndexOutOfRangeException");
    // Here the first material has a gradient scale, so the walk goes on to the second entry and
    // raises on the null. With a bitmap material first, the same layout of the array returned a
    // padding.
    TorvicArrayAt(both, 1) = nullptr;
    EXPECT_EQ(CorlibRaisedClassName([&] { QLR_ShaderProperties::ComputePadding(both, false, false); }),
              "NullReferenceException");
}

TEST_F(QLR_ShaderPropertiesTest, MaskingNeedsTheClipRectangleAndOneOfTheMaskKeywords)
{
    // The property is always given the value 0, so its presence counts and not what it holds. The
    // last two rows each take away one condition: a keyword that is not a mask keyword, then a
    // material without the clip rectangle.
    const struct
    {
        const char* property;
        TorvicString* keyword;
        bool masking;
    } cases[] = {
        {"_ClipRect", Ids::MaskKeywordA, true},       {"_ClipRect", Ids::MaskKeywordB, true},
        {"_ClipRect", Ids::MaskKeywordC, true},       {"_ClipRect", Ids::GlowKeyword, false},
        {"_GradientScale", Ids::MaskKeywordA, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLR_ShaderProperties::UsesMasking(MaterialOf("Masked", {{c.property, 0.0f}}, {c.keyword})), c.masking)
            << c.property;
    EXPECT_FALSE(QLR_ShaderProperties::UsesMasking(nullptr));
}

// Pairs that sit right on the tolerance of 0.0001 are not equal, such as 0 and 0.0001, while 0 and
// -0.00009 are. The results depend on rounding to 32 bits, so doing the sums in double could
// change the rows at the edge.
TEST(QLR_MathTest, NearlyEqualHasOpenBoundsIn32BitFloats)
{
    const struct
    {
        float a, b;
        bool equal;
    } cases[] = {
        {1.0f, 1.0001f, false}, // 1.0001 - 0.0001 rounds to exactly 1
        {1.0f, 1.00009f, true}, {1.0f, 1.0f, true},      {100.0f, 100.00005f, true},
        {0.0f, 0.0001f, false}, {0.0f, -0.00009f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QLR_Math::NearlyEqual(c.a, c.b), c.equal) << c.a << " against " << c.b;
    EXPECT_EQ(QLR_Math::MaxExtent.x, 32767.0f);
    EXPECT_EQ(QLR_Math::MinExtent.y, -32767.0f);
}
} // namespace QLR_ShaderPropertiesTests
