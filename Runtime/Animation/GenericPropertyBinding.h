#pragma once
// Float properties of native components, registered by name with a getter and a setter and
// looked up by the CRC-32 of the name. Built at class registration, read-only afterwards, so the
// animation system may read it from any thread.
#include "Runtime/Animation/AnimationBinding.h"

class GenericPropertyBinding final : public IAnimationBinding
{
  public:
    // Called with the bound curve's target object and the bound curve.
    using Getter = float (*)(void* target, const BoundCurve& bound);
    using Setter = void (*)(void* target, const BoundCurve& bound, float value);

    static constexpr uint32_t kMaxProperties = 16;

    // `valueType` is what BindValue answers for the property. False, with nothing stored, once
    // kMaxProperties are registered.
    bool Register(const char* name, const RuntimeType* valueType, Getter getter, Setter setter);
    uint32_t GetPropertyCount() const { return m_Count; }

    // The bound index is the property's registration index.
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    // These properties are never object references.
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // Object-reference curves are refused; a known name stores its hash as the attribute.
    bool GenerateBinding(const EngineString& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    const RuntimeType* BindValue(void* targetObject, const GenericBinding& binding,
                                 uint32_t& outBoundIndex) const override;
    EngineString SerializedPropertyPathToCurveAttribute(void*, const char*) const override { return EngineString(); }
    EngineString CurveAttributeToSerializedPropertyPath(const BoundCurve&) const override { return EngineString(); }

  private:
    // -1 when no property has the hash; the first registered wins.
    int32_t FindProperty(uint32_t nameHash) const;

    uint32_t m_NameHashes[kMaxProperties] = {};
    Getter m_Getters[kMaxProperties] = {};
    Setter m_Setters[kMaxProperties] = {};
    const RuntimeType* m_ValueTypes[kMaxProperties] = {};
    uint32_t m_Count = 0;
};
