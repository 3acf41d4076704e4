#pragma once
// Float properties of native components, registered by name with a getter and a setter and
// looked up by the CRC-32 of the name. Built at class registration, read-only afterwards, so the
// animation system may read it from any thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/AnimationBinding.h"

class GenericPropertyBinding : public IAnimationBinding
{
  public:
    using Getter = float (*)(void* object);
    using Setter = void (*)(void* object, float value);

    GenericPropertyBinding();

    // Returns the name's length; the flag byte is kept for the animation system.
    size_t Register(const char* name, const RuntimeType* type, Getter getter, Setter setter, uint8_t flag);

    int32_t FindProperty(uint32_t nameHash) const override;
    float GetFloatValue(void* object, int32_t property) const override;
    void SetFloatValue(void* object, int32_t property, float value) const override;
    uint32_t GetPropertyCount() const override { return uint32_t(m_Properties.size()); }

  private:
    struct Property
    {
        uint32_t nameHash;
        const RuntimeType* type;
        Getter getter;
        Setter setter;
        uint8_t flag;
    };
    dynamic_array<Property> m_Properties;
};
