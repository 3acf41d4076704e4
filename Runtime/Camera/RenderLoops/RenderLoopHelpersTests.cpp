/*
 * Checks the helpers that decide whether neighbouring draws may share a batch, and those that
 * carry light-probe vectors between property sheets, the device block and the batcher's pending
 * sheet. The batching tests run tables of cases: each starts from a known state, alters it and
 * names the break reason it expects. The probe and colour tests that build a batcher need a
 * recording device first, because the batcher takes its parameter block from the current device.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"

#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
TEST(RenderLoopHelpers, CompareDrawKeysGivesTheFirstDifferenceAndIgnoresTheShader)
{
    // These arrays only lend distinct, non-null addresses; the test never reads through the cast
    // pointers.
    int materials[2];
    int passes[2];
    int shaders[2];
    DrawKey base;
    base.material = reinterpret_cast<const SharedMaterialData*>(&materials[0]);
    base.pass = reinterpret_cast<const Qarn::Pass*>(&passes[0]);
    base.shader = reinterpret_cast<const Shader*>(&shaders[0]);
    // Both low bits are set, so the sub-shader case, which flips bit 0, turns 3 into 2.
    base.flags = 3;

    struct Case
    {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and get the second key as an
        // argument.
        void (*change)(DrawKey& key, const DrawKey& other);
        int32_t reason;
    };
    // Source of the differing pointers. A case copies single fields from it, so the rest of the
    // changed key stays equal to base.
    static DrawKey s_Other;
    s_Other.material = reinterpret_cast<const SharedMaterialData*>(&materials[1]);
    s_Other.pass = reinterpret_cast<const Qarn::Pass*>(&passes[1]);
    s_Other.shader = reinterpret_cast<const Shader*>(&shaders[1]);
    // Where a case changes two things, the expected reason shows which is tested first: material
    // before winding, pass before values, mirrored winding before kDrawKeyOther, and that one
    // before the LOD fade bit.
    const Case cases[] = {
        {"equal", [](DrawKey&, const DrawKey&) {}, kBatchBreakNone},
        {"shader only", [](DrawKey& k, const DrawKey& o) { k.shader = o.shader; }, kBatchBreakNone},
        {"material", [](DrawKey& k, const DrawKey& o) { k.material = o.material, k.flags ^= kDrawKeyMirroredWinding; },
         kBatchBreakMaterial},
        {"pass", [](DrawKey& k, const DrawKey& o) { k.pass = o.pass, k.values[0] = 1; }, kBatchBreakPass},
        {"mirrored winding", [](DrawKey& k, const DrawKey&) { k.flags ^= kDrawKeyMirroredWinding | kDrawKeyOther; },
         kBatchBreakMirroredWinding},
        {"bit 18", [](DrawKey& k, const DrawKey&) { k.flags ^= kDrawKeyOther | kDrawKeyLODFade; },
         kBatchBreakOtherFlag},
        {"sub-shader", [](DrawKey& k, const DrawKey&) { k.flags ^= 1; }, kBatchBreakFlags},
        {"LOD fade sign", [](DrawKey& k, const DrawKey&) { k.flags ^= kDrawKeyLODFadeNegative; }, kBatchBreakFlags},
        {"values", [](DrawKey& k, const DrawKey&) { k.values[1] = 7; }, kBatchBreakValues},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so that changes do not pile up.
        DrawKey changed = base;
        c.change(changed, s_Other);
        // Compared both ways round: the reason must not depend on which key came first.
        EXPECT_EQ(CompareDrawKeys(base, changed), c.reason) << c.what;
        EXPECT_EQ(CompareDrawKeys(changed, base), c.reason) << c.what;
    }
    // Both values of a default key start at 0xFFFF, so the 1 and 7 written by the cases above do
    // count as differences from base.
    EXPECT_EQ(DrawKey().values[0], 0xFFFF);
    EXPECT_EQ(DrawKey().values[1], 0xFFFF);
}

// The state stands for the batch so far, with mode 1 and hash 10, and the block and node mode for
// the node that wants to join. A mode mismatch counts only when modeCheck is not zero, an equal
// hash is accepted without looking at the block, and only a different hash brings in the
// instancing layout.
TEST(RenderLoopHelpers, CheckPropertyBlockCompatibleTestsModeHashAndLayout)
{
    ShaderPropertySheet fits;
    fits.SetFloat(FastPropertyName("_PerInstanceFloat"), 1.0f);
    ShaderPropertySheet withTexture;
    withTexture.SetTextureWithID(FastPropertyName("_BlockTexture"), 5, 2);
    // Not filled from any program, yet it is expected to accept a sheet with a lone float and to
    // refuse one with a texture.
    InstancingProps layout;

    struct Case
    {
        const char* what;
        uint8_t modeCheck;
        const InstancingProps* instancing;
        RenderNodeCustomProps block;
        int32_t nodeMode;
        int32_t reason;
    };
    // The node's mode sits one bit up in nodeMode: 1 << 1 matches the state's mode 1, while 2 << 1
    // does not. The third case passes with a texture and no layout because both hashes are 10.
    const Case cases[] = {
        {"mode differs", 1, &layout, {nullptr, 10}, 2 << 1, kBatchBreakNodeMode},
        {"mode differs, unchecked", 0, &layout, {nullptr, 10}, 2 << 1, kBatchBreakNone},
        {"mode equal, same hash", 2, nullptr, {&withTexture, 10}, 1 << 1, kBatchBreakNone},
        {"other hash, no layout", 0, nullptr, {&fits, 11}, 0, kBatchBreakNoInstancingLayout},
        {"no block", 0, &layout, {nullptr, 0}, 0, kBatchBreakNone},
        {"fits the layout", 0, &layout, {&fits, 11}, 0, kBatchBreakNone},
        {"texture does not fit", 0, &layout, {&withTexture, 12}, 0, kBatchBreakBlockNotInstanceable},
    };
    for (const Case& c : cases)
    {
        // Built anew for each case, since the state remembers the last block tested and could
        // carry an answer over.
        PropertyBlockBatchState state;
        state.modeCheck = c.modeCheck;
        state.mode = 1;
        state.hash = 10;
        state.instancing = c.instancing;
        EXPECT_EQ(CheckPropertyBlockCompatible(state, c.block, c.nodeMode), c.reason) << c.what;
    }

    // The layout test is remembered for the block last tested.
    PropertyBlockBatchState state;
    state.instancing = &layout;
    EXPECT_EQ(CheckPropertyBlockCompatible(state, RenderNodeCustomProps{&withTexture, 3}, 0),
              kBatchBreakBlockNotInstanceable);
    EXPECT_EQ(state.testedBlock, &withTexture);
    EXPECT_FALSE(state.testedBlockFits);
    // A different block must be tested afresh: reusing the remembered false would give
    // kBatchBreakBlockNotInstanceable here.
    EXPECT_EQ(CheckPropertyBlockCompatible(state, RenderNodeCustomProps{&fits, 4}, 0), kBatchBreakNone);
    EXPECT_EQ(state.testedBlock, &fits);
}

// Follows the seven probe vectors through Init, which writes defaults, then through the setter
// that fills both block and pending sheet, and last through the one that writes to the device
// block alone. The keyword has to follow the flag passed in each time.
TEST(RenderLoopHelpers, ProbeVectorsGoToTheDeviceTheSheetAndTheKeyword)
{
    ScopedMainRecordingDevice device;
    RenderNodeQueue queue{MemLabelId(kMemTempAlloc)};
    RenderNodeBatcher batcher(nullptr, queue, true, false);
    ShaderPassContext context;
    BuiltinParamValues& block = batcher.GetDeviceBlock();

    ProbeVectorState state;
    // The keyword and the first vector start out wrong, so the checks below pass only if Init
    // really resets both.
    context.keywords.Enable(kShaderKeywordLightprobeSH);
    block.vectors[GetProbeVectorBuiltin(0)] = Vector4f(9, 9, 9, 9);
    state.Init(&batcher, &block, &context, nullptr);
    EXPECT_TRUE(state.holdsDefaults);
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordLightprobeSH));
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
    {
        // Only the last vector has a default that is not zero: its w is 1.
        const Vector4f expected = i == kProbeVectorCount - 1 ? Vector4f(0, 0, 0, 1) : Vector4f(0, 0, 0, 0);
        EXPECT_EQ(block.vectors[GetProbeVectorBuiltin(i)], expected) << i;
        EXPECT_EQ(state.vectors[i], expected) << i;
    }
    // The seven vectors lie next to each other in the block, at 67 to 73, which the lookups by 67
    // + i below depend on.
    EXPECT_EQ(GetProbeVectorBuiltin(0), 67);
    EXPECT_EQ(GetProbeVectorBuiltin(6), 73);

    Vector4f vectors[kProbeVectorCount];
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
        vectors[i] = Vector4f(float(i), 0.5f, 1.0f, 2.0f);
    // Cleared so that the mark checked below can only come from the next call.
    block.changed = 0;
    SetProbeVectorsToSheet(batcher, context, vectors, true);
    EXPECT_TRUE(context.keywords.IsEnabled(kShaderKeywordLightprobeSH));
    EXPECT_EQ(block.changed, 1);
    DynamicPropertySheet& sheet = batcher.GetPendingProperties();
    // Committed by hand here, as the batcher does before it passes the sheet to the device.
    sheet.CommitPending();
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
    {
        EXPECT_EQ(block.vectors[67 + i], vectors[i]);
        FastPropertyName name;
        // A built-in's name is the vector tag combined with its block position, so no name string
        // is looked up.
        name.index = FastPropertyName::kBuiltinVectorTag | (67 + i);
        const int32_t index = sheet.FindVector(name);
        ASSERT_GE(index, 0) << i;
        EXPECT_EQ(sheet.GetVector(index), vectors[i]);
    }

    // With room made first, a second set replaces the values in place.
    vectors[0] = Vector4f(7, 7, 7, 7);
    SetProbeVectorsToSheet(batcher, context, vectors, true, true);
    // Seven names were set twice, so a count of 7 and not 14 shows that nothing was appended.
    EXPECT_EQ(sheet.GetPropertyCount(), kProbeVectorCount);
    FastPropertyName first;
    first.index = FastPropertyName::kBuiltinVectorTag | 67;
    EXPECT_EQ(sheet.GetVector(sheet.FindVector(first)), Vector4f(7, 7, 7, 7));

    SetProbeVectorsToDevice(block, context, vectors, false);
    EXPECT_FALSE(context.keywords.IsEnabled(kShaderKeywordLightprobeSH));
}
TEST(RenderLoopHelpers, TheSheetsProbeVectorsReplaceTheDefaultsOneByOne)
{
    auto builtin = [](int32_t index)
    {
        FastPropertyName name;
        name.index = FastPropertyName::kBuiltinVectorTag | index;
        return name;
    };
    ShaderPropertySheet sheet;
    // SHAg and SHC as built-ins; the vectors beside the range and a plain name of the same low
    // bits change nothing.
    sheet.SetVector(builtin(68), Vector4f(1, 2, 3, 4));
    // Position 73 is the last of the range and lands in out[6], as 68 lands in out[1]; 66 and 74
    // lie just outside it.
    sheet.SetVector(builtin(73), Vector4f(5, 6, 7, 8));
    sheet.SetVector(builtin(66), Vector4f(9, 9, 9, 9));
    sheet.SetVector(builtin(74), Vector4f(9, 9, 9, 9));
    FastPropertyName plain;
    plain.index = 69;
    sheet.SetVector(plain, Vector4f(9, 9, 9, 9));
    // Position 67 is in the range, but the value is a float, so out[0] has to keep its default.
    sheet.SetFloat(builtin(67), 9.0f);

    struct Case
    {
        const char* what;
        const ShaderPropertySheet* sheet;
        Vector4f expected[kProbeVectorCount];
    };
    const ShaderPropertySheet empty;
    const Vector4f zero(0, 0, 0, 0);
    const Case cases[] = {
        {"no sheet", nullptr, {zero, zero, zero, zero, zero, zero, Vector4f(0, 0, 0, 1)}},
        {"no vectors of the range", &empty, {zero, zero, zero, zero, zero, zero, Vector4f(0, 0, 0, 1)}},
        {"two of them", &sheet, {zero, Vector4f(1, 2, 3, 4), zero, zero, zero, zero, Vector4f(5, 6, 7, 8)}},
    };
    for (const Case& c : cases)
    {
        Vector4f out[kProbeVectorCount];
        // Filled with -1, which is no expected value, so a slot left unwritten fails the
        // comparison.
        std::fill(std::begin(out), std::end(out), Vector4f(-1, -1, -1, -1));
        GetSHShaderConstantsFromSheet(out, c.sheet);
        for (int32_t i = 0; i < kProbeVectorCount; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << c.what << " " << i;
    }
}

TEST(RenderLoopHelpers, ColourVectorsOfThePerDrawSheetAreStoredLinearInALinearProject)
{
    ScopedMainRecordingDevice device;
    RenderNodeQueue queue{MemLabelId(kMemTempAlloc)};
    RenderNodeBatcher batcher(nullptr, queue, true, false);
    DynamicPropertySheet& sheet = batcher.GetPendingProperties();
    // The colour space is global and is read while the vector is being set, so it is linear for
    // that one call and put back before any check can leave the test.
    SetActiveColorSpace(kLinearColorSpace);
    const int32_t index =
        sheet.SetVector(FastPropertyName("_PerDrawTint"), Vector4f(0.5f, 0.5f, 0.5f, 0.5f), kShaderPropertyColor);
    SetActiveColorSpace(kUninitializedColorSpace);
    ASSERT_GE(index, 0);
    Vector4f raw;
    // Reads the stored bytes directly, so the check sees the value as it would be uploaded.
    std::memcpy(&raw, sheet.GetValueBytes(index), sizeof(raw));
    // sRGB 0.5 in linear is ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214. Alpha is not a colour
    // channel and stays exactly 0.5.
    EXPECT_NEAR(raw.x, 0.214f, 5e-4f);
    EXPECT_NEAR(raw.y, 0.214f, 5e-4f);
    EXPECT_NEAR(raw.z, 0.214f, 5e-4f);
    EXPECT_EQ(raw.w, 0.5f);
}
} // namespace
