/*
 * Adapts a GenericPropertyBinding to the IAnimationBinding interface. Each override forwards to
 * the same member, so the property index, the float access and the count all come from one
 * property table.
 */
#pragma once
// The animatable float properties of rect transforms, handed to the animation module (binding
// kind 28) when it exists.
#include "Runtime/Animation/GenericPropertyBinding.h"

constexpr int32_t kRectTransformBindingKind = 28;

class RectTransformPropertyBinding : public IAnimationBinding
{
  public:
    RectTransformPropertyBinding();

    int32_t FindProperty(uint32_t nameHash) const override { return m_Properties.FindProperty(nameHash); }
    float GetFloatValue(void* object, int32_t property) const override
    {
        return m_Properties.GetFloatValue(object, property);
    }
    // Can be const because the value goes into the object passed in, not into the binding.
    void SetFloatValue(void* object, int32_t property, float value) const override
    {
        m_Properties.SetFloatValue(object, property, value);
    }
    uint32_t GetPropertyCount() const override { return m_Properties.GetPropertyCount(); }

  private:
    GenericPropertyBinding m_Properties;
};

void RegisterRectTransformAnimationBinding();
void UnregisterRectTransformAnimationBinding();
