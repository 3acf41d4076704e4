#pragma once
// The animatable float properties of rect transforms, handed to the animation module (binding
// kind 28) when it exists.
#include "Runtime/Animation/GenericPropertyBinding.h"

constexpr int32_t kRectTransformBindingKind = 28;

// Of the eight binding operations, the float accessors, the object-value getter, GenerateBinding
// and BindValue forward to the generic binding; the object-value setter does nothing and the two
// string queries answer an empty string.
class RectTransformPropertyBinding final : public IAnimationBinding
{
  public:
    RectTransformPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override { return m_Properties.GetFloatValue(bound); }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        m_Properties.SetFloatValue(bound, value);
    }
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve& bound) const override { return m_Properties.GetPPtrValue(bound); }
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override
    {
        return m_Properties.GenerateBinding(attribute, isPPtrCurve, outBinding);
    }
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override
    {
        return m_Properties.BindValue(targetObject, binding, outBoundIndex);
    }
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }

    uint32_t GetPropertyCount() const { return m_Properties.GetPropertyCount(); }

  private:
    GenericPropertyBinding m_Properties;
};

void RegisterRectTransformAnimationBinding();
void UnregisterRectTransformAnimationBinding();
