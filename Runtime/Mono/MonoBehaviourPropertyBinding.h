#pragma once
// The one animatable property of script behaviours: "m_Enabled", read as 1 or 0 and written as
// enabled when the value is off zero by more than 0.001. Handed to the animation module (binding
// kind 24) when it exists; a script's own fields are not animated through it.
#include "Runtime/Animation/AnimationBinding.h"

constexpr int32_t kMonoBehaviourBindingKind = 24;

// The object-value setter does nothing, the object-value getter answers no object and the two
// string queries an empty string.
class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
  public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Only "m_Enabled" of a number curve.
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The flag is a bool.
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override;
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }
};

// Main thread, at class initialisation and clean-up; nothing without the animation module.
void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
