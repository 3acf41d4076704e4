#pragma once
// The one animatable property of script behaviours: "m_Enabled", read as 1 or 0 and written as
// enabled when the value is off zero by more than 0.001. Handed to the animation module (binding
// kind 24) when it exists; a script's own fields are not animated through it.
#include "Runtime/Animation/AnimationBinding.h"

constexpr int32_t kMonoBehaviourBindingKind = 24;

class MonoBehaviourPropertyBinding : public IAnimationBinding
{
  public:
    int32_t FindProperty(uint32_t nameHash) const override;
    float GetFloatValue(void* object, int32_t property) const override;
    void SetFloatValue(void* object, int32_t property, float value) const override;
    uint32_t GetPropertyCount() const override { return 1; }
};

// Main thread, at class initialisation and clean-up; nothing without the animation module.
void RegisterMonoBehaviourPropertyBinding();
void UnregisterMonoBehaviourPropertyBinding();
