/*
 * Two row lists drive most of the class: each is expanded here to declare static fields, and again
 * in the source file to fill and register them. The fields hold zero or null until class
 * initialisation has run, after which ids stay fixed and the methods only read them. Padding and
 * ratios are linked through the material itself: UpdateRatios stores its results as material
 * properties and ComputePadding reads them back. HasKeyword connects the texts with a material's
 * enabled keywords, deciding which effects take part and whether masking applies.
 */
#pragma once
// Quillo.QLR_ShaderProperties: the package's link to its distance-field materials: the 48 shader
// property ids (resolved once by name), the keyword and property-name texts, the scale ratios that
// keep effects inside the atlas's distance range, the padding a material needs around each glyph
// quad, and whether a material clips for masking. Main thread.
#include "Managed/EngineApi/core/CoreModuleMaterials.h"
#include "Managed/UI/UIStencilMaterialCache.h"

#include <cstdint>

namespace Managed::Quillo
{
// slot, id field, property name in the distance-field shader.
#define VORUN_QLR_PROPERTY_SLOTS(X)                                                                                    \
    X(0, MainTextureId, "_MainTex")                                                                                    \
    X(1, FaceTextureId, "_FaceTex")                                                                                    \
    X(2, FaceColorId, "_FaceColor")                                                                                    \
    X(3, FaceDilateId, "_FaceDilate")                                                                                  \
    X(4, FaceShininessId, "_FaceShininess")                                                                            \
    X(5, UnderlayColorId, "_UnderlayColor")                                                                            \
    X(6, UnderlayOffsetXId, "_UnderlayOffsetX")                                                                        \
    X(7, UnderlayOffsetYId, "_UnderlayOffsetY")                                                                        \
    X(8, UnderlayDilateId, "_UnderlayDilate")                                                                          \
    X(9, UnderlaySoftnessId, "_UnderlaySoftness")                                                                      \
    X(10, WeightNormalId, "_WeightNormal")                                                                             \
    X(11, WeightBoldId, "_WeightBold")                                                                                 \
    X(12, OutlineTextureId, "_OutlineTex")                                                                             \
    X(13, OutlineWidthId, "_OutlineWidth")                                                                             \
    X(14, OutlineSoftnessId, "_OutlineSoftness")                                                                       \
    X(15, OutlineColorId, "_OutlineColor")                                                                             \
    X(16, BitmapPaddingId, "_BitmapPadding")                                                                           \
    X(17, GradientScaleId, "_GradientScale")                                                                           \
    X(18, ScaleXId, "_ScaleX")                                                                                         \
    X(19, ScaleYId, "_ScaleY")                                                                                         \
    X(20, PerspectiveFilterId, "_PerspectiveFilter")                                                                   \
    X(21, TextureWidthId, "_TextureWidth")                                                                             \
    X(22, TextureHeightId, "_TextureHeight")                                                                           \
    X(23, BevelAmountId, "_BevelAmount")                                                                               \
    X(24, GlowColorId, "_GlowColor")                                                                                   \
    X(25, GlowOffsetId, "_GlowOffset")                                                                                 \
    X(26, GlowLevelId, "_GlowLevel")                                                                                   \
    X(27, GlowOuterId, "_GlowOuter")                                                                                   \
    X(28, GlowInnerId, "_GlowInner")                                                                                   \
    X(29, EnvironmentMapId, "_EnvironmentMap")                                                                         \
    X(30, EnvironmentMatrixId, "_EnvironmentMatrix")                                                                   \
    X(31, EnvironmentRotationId, "_EnvironmentRotation")                                                               \
    X(32, MaskTextureId, "_MaskTex")                                                                                   \
    X(33, ClipRectId, "_ClipRect")                                                                                     \
    X(34, MaskSoftnessXId, "_MaskSoftnessX")                                                                           \
    X(35, MaskSoftnessYId, "_MaskSoftnessY")                                                                           \
    X(36, VertexOffsetXId, "_VertexOffsetX")                                                                           \
    X(37, VertexOffsetYId, "_VertexOffsetY")                                                                           \
    X(38, UseClipRectId, "_UseClipRect")                                                                               \
    X(39, StencilReferenceId, Managed::VorunEngine::UI::kStencilRefProperty)                                           \
    X(40, StencilOperationId, Managed::VorunEngine::UI::kStencilOpProperty)                                            \
    X(41, StencilCompareId, Managed::VorunEngine::UI::kStencilCompareProperty)                                         \
    X(42, StencilReadMaskId, Managed::VorunEngine::UI::kStencilReadMaskProperty)                                       \
    X(43, StencilWriteMaskId, Managed::VorunEngine::UI::kStencilWriteMaskProperty)                                     \
    X(44, ColorMaskId, Managed::VorunEngine::UI::kColorWriteMaskProperty)                                              \
    X(45, FaceRatioId, "_FaceRatio")                                                                                   \
    X(46, GlowRatioId, "_GlowRatio")                                                                                   \
    X(47, UnderlayRatioId, "_UnderlayRatio")

// text, field, value.
#define VORUN_QLR_SHADER_TEXTS(X)                                                                                      \
    X(0, BevelKeyword, "QUILLO_BEVEL")                                                                                 \
    X(1, GlowKeyword, "QUILLO_GLOW")                                                                                   \
    X(2, UnderlayKeyword, "QUILLO_UNDERLAY")                                                                           \
    X(3, RatiosOffKeyword, "QUILLO_RATIOS_OFF")                                                                        \
    X(4, MaskKeywordA, "QUILLO_MASK_SOFT")                                                                             \
    X(5, MaskKeywordB, "QUILLO_MASK_HARD")                                                                             \
    X(6, MaskKeywordC, "QUILLO_MASK_TEXTURE")                                                                          \
    X(7, ShaderFlagsPropertyName, "_ShaderFlags")                                                                      \
    X(8, DepthTestPropertyName, "_DepthTest")                                                                          \
    X(9, CullModePropertyName, "_CullMode")

// Values of the depth-test property: overlaid texts pass always, others test less-or-equal.
inline constexpr float kDepthTestAlways = 0.0f;
// A float like its neighbour, the form in which Material::SetFloat takes a property value.
inline constexpr float kDepthTestLessEqual = 4.0f;

// Everything is static, so no instance is needed. To add a property, add one row to the slot list;
// declaration, lookup by name and registration follow from it. To add a text, do the same in the
// text list. A value that UpdateRatios or ComputePadding should take into account also needs code
// in both, because a ratio that ignores an effect and a padding that includes it would no longer
// agree on its reach.
struct QLR_ShaderProperties : System::Object
{
// Each row becomes one static id that starts at 0. That 0 is a placeholder and not a resolved id,
// so code that reads a field directly must have run EnsureInitialized or InitPropertyIds before.
// The text fields below follow the same rule with null as their starting value.
#define VORUN_QLR_DECLARE_ID(slot, field, name) static inline int32_t field = 0;
    VORUN_QLR_PROPERTY_SLOTS(VORUN_QLR_DECLARE_ID)
#undef VORUN_QLR_DECLARE_ID
#define VORUN_QLR_DECLARE_TEXT(index, field, value) static inline TorvicString* field = nullptr;
    VORUN_QLR_SHADER_TEXTS(VORUN_QLR_DECLARE_TEXT)
#undef VORUN_QLR_DECLARE_TEXT
    static inline float GradientScaleReserve = 0.0f;
    // Guards the lookups by name, so repeated calls to InitPropertyIds cost little more than the
    // initialisation check. Nothing in this class lowers it again.
    static inline bool s_IdsReady = false;

    // Registered as the class's static constructor and run through class initialisation. Other
    // code should call EnsureInitialized rather than this, since a direct call would store all the
    // texts again.
    static void StaticConstruct();
    // May be called any number of times. ComputePadding and UsesMasking call it first, even before
    // their null tests, so the ids are ready whatever they are passed. UpdateRatios calls only
    // EnsureInitialized, because the static constructor resolves the ids as well.
    static void InitPropertyIds();
    // The face ratio always, the glow and underlay ratios when the material has those effects.
    // System.NullReferenceException for null.
    static void UpdateRatios(VorunEngine::Material* material);
    // Atlas pixels around each glyph quad; bold is accepted and not used.
    static float ComputePadding(VorunEngine::Material* material, bool enableExtraPadding, bool isBold);
    // Over several materials (values carried from one to the next); 0 for a null array.
    static float ComputePadding(TorvicArrayOf<VorunEngine::Material*>* materials, bool enableExtraPadding, bool isBold);
    // True needs both the clip rectangle property and at least one of the three mask keywords.
    // Null gives false, in contrast to UpdateRatios, which raises.
    static bool UsesMasking(VorunEngine::Material* material);
    // Gives the same value-initialised vector on each call and reads no static state, so it needs
    // no initialisation.
    static VorunEngine::Vector4 GetExtentsVector() { return {}; }

    // Class initialisation as compiled code runs it before a static member's first use.
    static void EnsureInitialized();
    // Does not initialise the class itself. The keyword fields passed to it are null before
    // initialisation, so callers have to run EnsureInitialized or InitPropertyIds first, as the
    // methods above do. The scan is linear and stops at the first match; an empty or null array
    // gives false.
    static bool HasKeyword(TorvicArrayOf<TorvicString*>* keywords, TorvicString* keyword);
};
} // namespace Managed::Quillo
