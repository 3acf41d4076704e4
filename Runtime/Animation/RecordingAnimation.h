#pragma once
// An animation module for tests: it keeps the last binding registered and forgets it when
// unregistered.
#include "Runtime/Animation/AnimationBinding.h"

class RecordingAnimation : public IAnimation
{
  public:
    void RegisterBindingInterface(const RuntimeType* type, int32_t kind, IAnimationBinding* registered) override
    {
        registeredType = type;
        bindingKind = kind;
        binding = registered;
    }
    void UnregisterBinding(const RuntimeType*, int32_t) override { binding = nullptr; }
    bool MapBoneHashesToSkeletonIndices(Vorun::Component*, const uint32_t*, int32_t, int16_t*) override
    {
        return false;
    }
    JobFence* GetAnimatorJobFence(Vorun::Component*) override { return nullptr; }

    const RuntimeType* registeredType = nullptr;
    int32_t bindingKind = -1;
    IAnimationBinding* binding = nullptr;
};
