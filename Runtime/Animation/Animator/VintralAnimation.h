#pragma once
// The animation module's face to the rest of the engine: bindings go to the animation binding
// cache, skinned meshes map their bones onto an Animator's avatar skeleton and chain their jobs
// on its fence. One instance exists between the module's start-up and shut-down. Main thread.
#include "Runtime/Animation/AnimationBinding.h"

class VintralAnimation : public IAnimation
{
  public:
    void RegisterBindingInterface(const RuntimeType* type, int32_t bindingKind, IAnimationBinding* binding) override;
    void UnregisterBinding(const RuntimeType* type, int32_t bindingKind) override;
    // False without writing for an Animator with its own transform hierarchy or without an
    // avatar skeleton; false with an error at the first hash the skeleton lacks (written as -1).
    bool MapBoneHashesToSkeletonIndices(Vorun::Component* animator, const uint32_t* hashes, int32_t count,
                                        int16_t* outSkeletonIndices) override;
    JobFence* GetAnimatorJobFence(Vorun::Component* animator) override;
    IAnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(const FloatCurve* curves, size_t count,
                                                                ScriptingObjectPtr object) override;
    void DestroyAnimatedPropertyEvaluator(IAnimatedPropertyEvaluator** evaluator) override;
};

// Publishes a VintralAnimation as the engine's IAnimation, and withdraws and frees it again.
void InitializeAnimationModule();
void CleanupAnimationModule();
