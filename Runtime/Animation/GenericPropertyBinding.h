#pragma once
// Float properties of native components, registered by name with a getter and a setter and
// looked up by the CRC-32 of the name. Built at class registration, read-only afterwards, so the
// animation system may read it from any thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/AnimationBinding.h"

class GenericPropertyBinding final : public IAnimationBinding
{
  public:
    using Getter = float (*)(void* object);
    using Setter = void (*)(void* object, float value);

    GenericPropertyBinding();

    // `valueType` is what BindValue answers for the property. Returns the name's length; the
    // flag byte is kept for the animation system.
    size_t Register(const char* name, const RuntimeType* valueType, Getter getter, Setter setter, uint8_t flag);
    uint32_t GetPropertyCount() const { return uint32_t(m_Properties.size()); }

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
    struct Property
    {
        uint32_t nameHash;
        const RuntimeType* valueType;
        Getter getter;
        Setter setter;
        uint8_t flag;
    };
    // -1 when no property has the hash; the first registered wins.
    int32_t FindProperty(uint32_t nameHash) const;

    dynamic_array<Property> m_Properties;
};
