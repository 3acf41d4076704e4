#pragma once
// Renderer state that animation clips drive: object-reference curves on material slots
// ("m_Materials.Array.data[N]"), float curves on material properties ("material.<name>" and
// "material.<name>.<component>") and the generic float properties "m_ReceiveShadows" and
// "m_SortingOrder". Renderer::RegisterAnimationBindings hands them to the animation module when
// it exists.
#include "Runtime/Animation/AnimationBinding.h"

enum RendererBindingKind : int32_t
{
    kRendererBindingMaterialSlot = 21,
    kRendererBindingMaterialProperty = 22,
    kRendererBindingProperties = 26,
};

class RendererAnimationBinding final : public IAnimationBinding
{
  public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    // Slots at or past the material count are ignored and read as 0.
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    // Object-reference curves on "m_Materials.Array.data[N]" with N other than -1; N is the
    // attribute.
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override;
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }
};

// Material property curves. The attribute word: bits 0-27 the 28-bit hash of the property name
// (after binding, the name's id), bits 28-29 the component (x/r .. w/a), bits 30-31 the kind.
// Reads come from the renderer's property block, else from the first material that has the
// property; writes go to the property block.
class RendererMaterialAnimationBinding final : public IAnimationBinding
{
  public:
    enum Kind : uint32_t
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloat = 2,
    };
    static constexpr uint32_t kNameMask = 0x0FFFFFFF;
    static constexpr uint32_t kComponentShift = 28;
    static constexpr uint32_t kKindShift = 30;

    float GetFloatValue(const BoundCurve& bound) const override;
    // A write of the b/z component of "_EmissionColor" on a renderer with a realtime lightmap
    // hands the block's colour to the realtime GI runtime, when there is one.
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Float curves on "material.<name>" (a float) or "material.<name>.<c>" with c one of r, g, b,
    // a (colour) or x, y, z, w (vector); the name is registered as a property name.
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The id of the registered name with the hash, kind and component kept; all 28 bits set
    // when no name has the hash.
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override;
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }
};

// The sorting order a curve value sets: rounded half up, and towards minus infinity below zero.
int32_t RoundSortingOrder(float value);
