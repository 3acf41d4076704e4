#pragma once
// The animation system's view of one class's animatable values, and the animation module's
// interface that bindings are handed to. The module registers itself when it exists; until
// then GetIAnimation is null and classes keep their bindings to themselves.
#include <cstdint>

struct RuntimeType;

// Properties are identified by the CRC-32 of their name ("m_LocalPosition.z").
class IAnimationBinding
{
  public:
    virtual ~IAnimationBinding() = default;
    // -1 when the class has no property of that hash.
    virtual int32_t FindProperty(uint32_t nameHash) const = 0;
    virtual float GetFloatValue(void* object, int32_t property) const = 0;
    virtual void SetFloatValue(void* object, int32_t property, float value) const = 0;
    virtual uint32_t GetPropertyCount() const = 0;
};

class IAnimation
{
  public:
    virtual ~IAnimation() = default;
    // The binding stays owned by the caller, who unregisters it before freeing it.
    virtual void RegisterBinding(const RuntimeType* type, int32_t bindingKind, IAnimationBinding* binding) = 0;
    virtual void UnregisterBinding(const RuntimeType* type, int32_t bindingKind) = 0;
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
