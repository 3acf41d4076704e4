#pragma once
// The base of the playables that produce animation: every one evaluates into a pose buffer in
// two passes (root motion, then pose), holds bindings between Bind and Unbind, and keeps its
// per-playable buffers in its own allocator. The traversals here visit the animation playable
// behind each input; missing inputs are skipped. Built and wired on the main thread; evaluated
// by the owner of the graph's output.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Director/AnimationClipState.h"
#include "Runtime/Animation/Director/AnimationEvalRecords.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"
#include "Runtime/Director/Core/Playable.h"

#include <cstdint>

class Object;
class UserLinkNode;

// The playable kind of animation playables and outputs.
inline constexpr int32_t kAnimationPlayableKind = 0;

class AnimationPlayable : public Playable
{
  public:
    AnimationPlayable();

    void Destroy() override;
    bool ConnectInput(Playable* source, int32_t inputPort, int32_t sourceOutputPort) override;

    virtual void PrepareBindings(const AnimationEvalConstants& constants);
    virtual void EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                                    vintral::AnimationPoseBuffer& buffer);
    virtual void EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                                  AnimationPoseBufferRef& bufferRef);
    virtual void CollectClips(dynamic_array<Object*>& list);
    virtual void AfterEvaluate(const AnimationEvalConstants& constants, vintral::AnimationPoseBuffer& buffer);
    // `weight` is the product of the input weights on the path down to this playable.
    virtual void GatherClipStates(dynamic_array<ClipState>& list, float weight);
    virtual void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list);
    virtual void CollectClipPlayables(dynamic_array<AnimationPlayable*>& list);
    // Links what the playables below depend on (their controllers) with `list` both ways.
    virtual void LinkDependencies(UserLinkNode& list);
    virtual void Bind(const AnimationEvalConstants& constants);
    virtual void Unbind();
    // This playable's or any input's topology changed since the last evaluation.
    virtual bool InputsChanged() const;
    virtual bool InputsRequest() const;
    virtual Object* GetAnimatedObject() const;
    virtual void SetPreviousWeight(float weight);

    vintral::memory::VintralAllocator allocator{kMemAnimation};
    uint8_t inputsChanged = 0;
    uint8_t needsStateMachineUpdate = 0;
    uint8_t bindingsDirty = 0;
    uint8_t childBindingsDirty = 0;
    uint8_t bound = 0;
    // Set by the state machine update on the default-pose and interrupted-pose inputs it uses.
    uint8_t used = 0;
    int32_t interruptSource = 0;
};

// The animation playable feeding input `index`, passing through playables of other kinds at the
// port their edge names; null when there is none.
AnimationPlayable* FindAnimationInput(const Playable* playable, int32_t index);
// The topmost playable of the kind above `playable`; null when a playable on the way feeds more
// than one output.
Playable* FindAnimationRoot(Playable* playable, int32_t kind);
void MarkBindingsDirty(AnimationPlayable& playable);
// Wiring that does not count as a change of topology: connects (-1 appends) and clears
// inputsChanged on both ends.
bool ConnectInternal(AnimationPlayable& child, AnimationPlayable& parent, int32_t outputPort, int32_t inputIndex);
void DisconnectInternal(AnimationPlayable& parent, int32_t inputIndex);
