#pragma once
// Renderer state that animation clips drive: object-reference curves on material slots
// ("m_Materials.Array.data[N]") and the generic float properties "m_ReceiveShadows" and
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

// The sorting order a curve value sets: rounded half up, and towards minus infinity below zero.
int32_t RoundSortingOrder(float value);
