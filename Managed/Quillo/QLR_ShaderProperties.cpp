/*
 * Resolves shader property ids and computes, from a material's current values, how far its effects
 * reach beyond a glyph. ComputePadding first has UpdateRatios write fresh scale ratios into the
 * material, then multiplies dilation, outline, glow and underlay by them, takes the largest side
 * and scales it by the gradient scale. Computing a padding therefore changes the material. Ids and
 * keyword texts are static state that must be filled first, which is why the public entry points
 * begin with an initialisation call.
 */
#include "Managed/Quillo/QLR_ShaderProperties.h"

#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloText.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <algorithm>
#include <cmath>

namespace Managed::Quillo
{
using VorunEngine::Material;
using Ids = QLR_ShaderProperties;

namespace
{
// The values a padding computation reads; the array form carries them from material to material.
struct PaddingReads
{
    // These start at zero and are overwritten only by properties a material has, so a value
    // missing from one material keeps what an earlier one left.
    float faceRatio, glowRatio, underlayRatio;
    float faceDilate, outlineSoftness, outlineWidth;
    float glowOffset, glowOuter;
    // glow ratio x offset and x outer, kept from an earlier material while glow is off
    float glowOffsetExtent, glowOuterExtent;
    float underlayDilate, underlaySoftness, underlayOffsetX, underlayOffsetY;
    // Ordered as in the underlay array below: minus x, minus y, plus x, plus y. They only grow
    // from one material to the next, up to the cap of 1.
    float sides[4];
};

// An absent property leaves the value untouched rather than setting it to zero; the carrying
// between materials depends on this.
void ReadIfPresent(Material* material, int32_t id, float& value)
{
    if (material->HasProperty(id))
        value = material->GetFloat(id);
}

// Steps 4 to 10 of the padding for one material, into the carried side values.
void AddMaterialPadding(Material* material, float extra, PaddingReads& reads)
{
    if (material == nullptr)
        TorvicRaiseNullReference();
    // Must precede the reads below, since it writes the ratio properties they fetch.
    QLR_ShaderProperties::UpdateRatios(material);
    TorvicArrayOf<TorvicString*>* keywords = material->get_shaderKeywords();
    ReadIfPresent(material, Ids::FaceRatioId, reads.faceRatio);
    ReadIfPresent(material, Ids::FaceDilateId, reads.faceDilate);
    ReadIfPresent(material, Ids::OutlineSoftnessId, reads.outlineSoftness);
    ReadIfPresent(material, Ids::OutlineWidthId, reads.outlineWidth);
    const float face = reads.faceRatio * reads.faceDilate;
    const float outline = reads.faceRatio * reads.outlineSoftness + reads.faceRatio * reads.outlineWidth;

    if (material->HasProperty(Ids::GlowOffsetId) && Ids::HasKeyword(keywords, Ids::GlowKeyword))
    {
        ReadIfPresent(material, Ids::GlowRatioId, reads.glowRatio);
        ReadIfPresent(material, Ids::GlowOffsetId, reads.glowOffset);
        ReadIfPresent(material, Ids::GlowOuterId, reads.glowOuter);
        reads.glowOffsetExtent = reads.glowRatio * reads.glowOffset;
        reads.glowOuterExtent = reads.glowRatio * reads.glowOuter;
    }
    // Outline and glow start from the same dilated face edge, so the wider of the two counts and
    // not their sum.
    const float uniform = std::max(face + outline, face + reads.glowOffsetExtent + reads.glowOuterExtent);

    if (material->HasProperty(Ids::UnderlaySoftnessId) && Ids::HasKeyword(keywords, Ids::UnderlayKeyword))
    {
        ReadIfPresent(material, Ids::UnderlayRatioId, reads.underlayRatio);
        ReadIfPresent(material, Ids::UnderlayDilateId, reads.underlayDilate);
        ReadIfPresent(material, Ids::UnderlaySoftnessId, reads.underlaySoftness);
        ReadIfPresent(material, Ids::UnderlayOffsetXId, reads.underlayOffsetX);
        ReadIfPresent(material, Ids::UnderlayOffsetYId, reads.underlayOffsetY);
        const float u =
            face + reads.underlayRatio * reads.underlayDilate + reads.underlayRatio * reads.underlaySoftness;
        const float ox = reads.underlayRatio * reads.underlayOffsetX;
        const float oy = reads.underlayRatio * reads.underlayOffsetY;
        // The offset moves the underlay, adding reach on one side and removing it on the opposite
        // one. With u 0.3, ox 0.1 and oy -0.2 the sides are 0.2, 0.5, 0.4 and 0.1.
        const float underlay[4] = {u - ox, u - oy, u + ox, u + oy};
        for (int32_t side = 0; side < 4; ++side)
            reads.sides[side] = std::max(reads.sides[side], std::max(0.0f, underlay[side]));
    }
    // The cap comes after the extra, so a side cannot pass 1, the full gradient scale. An extra of
    // 4 takes every side to that cap.
    for (float& side : reads.sides)
        side = std::min(std::max(side, uniform) + extra, 1.0f);
}

float LargestSide(const PaddingReads& reads) { return *std::max_element(reads.sides, reads.sides + 4); }
} // namespace

void QLR_ShaderProperties::StaticConstruct()
{
// The texts and the reserve are stored before the ids are resolved, so everything UpdateRatios
// reads is in place once this returns.
#define VORUN_QLR_STORE_TEXT(index, field, value) field = QuilloText(value);
    VORUN_QLR_SHADER_TEXTS(VORUN_QLR_STORE_TEXT)
#undef VORUN_QLR_STORE_TEXT
    GradientScaleReserve = 1.0f;
    InitPropertyIds();
}

void QLR_ShaderProperties::EnsureInitialized() { torvic_class_init(TorvicClassOf<QLR_ShaderProperties>()); }

void QLR_ShaderProperties::InitPropertyIds()
{
    // Comes before the flag test because it may run StaticConstruct, which calls this method
    // itself; the test then sees the flag set and the lookups are not repeated.
    EnsureInitialized();
    if (s_IdsReady)
        return;
    // Raised before the lookups, so a call arriving during them returns at once.
    s_IdsReady = true;
#define VORUN_QLR_RESOLVE_ID(slot, field, name) field = VorunEngine::Shader::PropertyToID(QuilloText(name));
    VORUN_QLR_PROPERTY_SLOTS(VORUN_QLR_RESOLVE_ID)
#undef VORUN_QLR_RESOLVE_ID
}

bool QLR_ShaderProperties::HasKeyword(TorvicArrayOf<TorvicString*>* keywords, TorvicString* keyword)
{
    // Compares through TorvicEquals, since a pointer comparison would miss equal text held in
    // another string object. A null array counts as having no keywords.
    if (keywords != nullptr)
        for (int32_t i = 0; i < TorvicArrayLength(keywords); ++i)
            if (System::Collections::Generic::TorvicEquals(TorvicArrayAt(keywords, i), keyword))
                return true;
    return false;
}

void QLR_ShaderProperties::UpdateRatios(Material* material)
{
    EnsureInitialized();
    if (material == nullptr)
        TorvicRaiseNullReference();
    const float g = material->GetFloat(GradientScaleId);
    const float r = GradientScaleReserve;
    const float dilate = material->GetFloat(FaceDilateId);
    const float width = material->GetFloat(OutlineWidthId);
    const float softness = material->GetFloat(OutlineSoftnessId);
    // The heavier of the two weights is used, so the ratios hold for regular and bold glyphs
    // alike.
    const float weight = std::max(material->GetFloat(WeightNormalId), material->GetFloat(WeightBoldId));
    const float e = dilate + weight * 0.25f;
    const bool off = HasKeyword(material->get_shaderKeywords(), RatiosOffKeyword);
    // The range left to effects once the dilation took its share.
    const float effectRange = std::max(0.0f, (g - r) - e * (g - r));

    // With g 10, r 1, dilate 0.2, weight 0.4, width 0.5 and softness 0.4, e is 0.3, the divisor 10
    // x 1.2 and the ratio 9 / 12 = 0.75. The effect range is 9 - 2.7 = 6.3, so a glow extent of 1
    // or less gives 0.63. The lower bound of 1 in the divisor keeps small effects from enlarging
    // the ratio.
    material->SetFloat(FaceRatioId, off ? 1.0f : (g - r) / (g * std::max(1.0f, softness + (width + e))));
    if (material->HasProperty(GlowOffsetId))
    {
        const float extent = material->GetFloat(GlowOffsetId) + material->GetFloat(GlowOuterId);
        material->SetFloat(GlowRatioId, off ? 1.0f : effectRange / (g * std::max(1.0f, extent)));
    }
    if (material->HasProperty(UnderlayOffsetXId))
    {
        // The larger offset by magnitude is used, so the underlay fits whichever direction it is
        // moved in.
        const float offset = std::max(std::fabs(material->GetFloat(UnderlayOffsetXId)),
                                      std::fabs(material->GetFloat(UnderlayOffsetYId)));
        const float extent = material->GetFloat(UnderlaySoftnessId) + (material->GetFloat(UnderlayDilateId) + offset);
        material->SetFloat(UnderlayRatioId, off ? 1.0f : effectRange / (g * std::max(1.0f, extent)));
    }
}

float QLR_ShaderProperties::ComputePadding(Material* material, bool enableExtraPadding, bool)
{
    InitPropertyIds();
    if (material == nullptr)
        return 0.0f;
    const int32_t extra = enableExtraPadding ? 4 : 0;
    if (!material->HasProperty(GradientScaleId))
    {
        // Reached only without a gradient scale. The stored padding loses its fraction here, so
        // 3.7 gives 3, or 7 with extra padding.
        if (material->HasProperty(BitmapPaddingId))
            return static_cast<float>(extra + System::TruncateToInt32(material->GetFloat(BitmapPaddingId)));
        return static_cast<float>(extra);
    }
    PaddingReads reads{};
    AddMaterialPadding(material, static_cast<float>(extra), reads);
    // With a gradient scale of 10, a face ratio of 0.9, an outline width of 0.2 and no other
    // effect, the largest side is 0.18 and the result 10 x 0.18 + 0.5 = 2.3.
    return material->GetFloat(GradientScaleId) * LargestSide(reads) + 0.5f;
}

float QLR_ShaderProperties::ComputePadding(TorvicArrayOf<Material*>* materials, bool enableExtraPadding, bool)
{
    InitPropertyIds();
    if (materials == nullptr)
        return 0.0f;
    const float extra = enableExtraPadding ? 4.0f : 0.0f;
    Material* first = TorvicArrayAt(materials, 0);
    if (first == nullptr)
        TorvicRaiseNullReference();
    // The first material alone decides for the whole array. Unlike the overload above, the bitmap
    // padding is tested before the gradient scale and keeps its fraction: 3.7 stays 3.7.
    if (first->HasProperty(BitmapPaddingId))
        return extra + first->GetFloat(BitmapPaddingId);
    PaddingReads reads{};
    // One set of reads serves the whole array, so the result covers the widest material. A null
    // element raises, while a null array has already returned 0.
    for (int32_t i = 0; i < TorvicArrayLength(materials); ++i)
        AddMaterialPadding(TorvicArrayAt(materials, i), extra, reads);
    return first->GetFloat(GradientScaleId) * LargestSide(reads) + 0.25f;
}

bool QLR_ShaderProperties::UsesMasking(Material* material)
{
    InitPropertyIds();
    // A material without the clip rectangle property cannot clip, whatever keywords it has, so
    // they are not fetched.
    if (material == nullptr || !material->HasProperty(ClipRectId))
        return false;
    TorvicArrayOf<TorvicString*>* keywords = material->get_shaderKeywords();
    return HasKeyword(keywords, MaskKeywordA) || HasKeyword(keywords, MaskKeywordB) ||
           HasKeyword(keywords, MaskKeywordC);
}

TORVIC_CLASS(kQuilloAssembly, QLR_ShaderProperties, System::Object, "Quillo", "QLR_ShaderProperties",
             kQuilloStaticClass)
{
#define VORUN_QLR_DESCRIBE_ID(slot, field, name) StaticField(#field, &QLR_ShaderProperties::field);
    // The same row list that declares and resolves the ids registers them, so the three cannot
    // drift apart.
    VORUN_QLR_PROPERTY_SLOTS(VORUN_QLR_DESCRIBE_ID)
#undef VORUN_QLR_DESCRIBE_ID
#define VORUN_QLR_DESCRIBE_TEXT(index, field, value) StaticField(#field, &QLR_ShaderProperties::field);
    VORUN_QLR_SHADER_TEXTS(VORUN_QLR_DESCRIBE_TEXT)
#undef VORUN_QLR_DESCRIBE_TEXT
    StaticField("GradientScaleReserve", &QLR_ShaderProperties::GradientScaleReserve);
    StaticField("s_IdsReady", &QLR_ShaderProperties::s_IdsReady, kTorvicFieldPrivate);
    StaticConstructor<&QLR_ShaderProperties::StaticConstruct>();
    Method<&QLR_ShaderProperties::InitPropertyIds>("InitPropertyIds");
    Method<&QLR_ShaderProperties::UpdateRatios>("UpdateRatios");
    // The cast picks one of the two overloads, whose address would otherwise be ambiguous; both
    // are registered under the same managed name.
    Method<static_cast<float (*)(Material*, bool, bool)>(&QLR_ShaderProperties::ComputePadding)>("ComputePadding");
    Method<static_cast<float (*)(TorvicArrayOf<Material*>*, bool, bool)>(&QLR_ShaderProperties::ComputePadding)>(
        "ComputePadding");
    Method<&QLR_ShaderProperties::UsesMasking>("UsesMasking");
    Method<&QLR_ShaderProperties::GetExtentsVector>("GetExtentsVector");
    Method<&QLR_ShaderProperties::HasKeyword>("HasKeyword", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
