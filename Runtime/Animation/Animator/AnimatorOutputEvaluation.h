#pragma once
// The Animator's evaluation over the playable outputs that drive it: the record of one Animator's
// work in one half of the update, and the loop both passes run over the record's outputs, each
// pass with its own four steps. The loop and the steps run on the record's job thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Director/AnimationClipState.h"
#include "Runtime/Animation/Director/AnimationEvalRecords.h"
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Director/Core/HPlayable.h"

#include <cstdint>
#include <type_traits>

class AnimationPlayable;
class Animator;
struct AnimatorBlendBuffers;
struct TransformHierarchy;

// One playable output that drives an Animator: its weight and its source playable.
struct AnimatorOutputEntry
{
    float weight = 0.0f;
    HPlayable source = kNullPlayableHandle;
};

// One Animator's work in one half of the update.
struct AnimatorJobRecord
{
    // Its arrays hold no pointer into themselves.
    using is_trivially_relocatable = std::true_type;

    AnimatorJobRecord(Animator& owner, AnimatorOutputEntry entry);
    // The entry of the Animator's own controller playable goes first, every other after.
    void AddOutput(AnimatorOutputEntry entry, bool controllerPlayable);

    const AnimationEvalConstants* constants = nullptr;
    // The hierarchy of the Animator's transform; the record's writes stay inside it.
    TransformHierarchy* hierarchy = nullptr;
    Animator* animator = nullptr;
    dynamic_array<AnimatorOutputEntry> outputs{kMemTempJobAlloc};
    // The clip states the outputs played this frame, for the events.
    dynamic_array<ClipState> clipStates{kMemTempJobAlloc};
};

// The steps a pass runs around each output's evaluation into its target buffer: before it (pre),
// on the target before it is written (buffer), after it (after), and, when the outputs are
// blended, the addition of the target to the caller's buffer with the output's weight.
struct AnimatorPassSteps
{
    void* context = nullptr;
    void (*pre)(void* context, AnimationPlayable& playable) = nullptr;
    void (*buffer)(void* context, vintral::AnimationPoseBuffer& target) = nullptr;
    void (*accumulate)(void* context, const AnimationPoseBufferRef& target, AnimationPoseBufferRef& into,
                       float weight) = nullptr;
    void (*after)(void* context, vintral::AnimationPoseBuffer& target) = nullptr;
};

enum class AnimatorPass
{
    kMotion,
    kPose,
};

// How EvaluateAnimatorOutputs evaluated: nothing (no output), one output of weight 1 straight
// into the caller's buffer, or through a scratch buffer added with the weights.
enum class AnimatorOutputsEvaluated
{
    kNothing,
    kDirect,
    kBlended,
};

// Whether the outputs are added into the caller's buffer through a scratch buffer: all but a
// single output of weight 1.
bool AnimatorOutputsBlend(const dynamic_array<AnimatorOutputEntry>& outputs);

// Each output whose source is valid is bound when its chain needs it, evaluated by `pass` with
// the steps around it, and, when the outputs blend, added to the caller's buffer (prepared by the
// buffer step first). Nothing completes the sum: the caller does. Blending evaluates into
// `scratch`, made for the constants and returned to its state as made first; without one nothing
// is evaluated.
AnimatorOutputsEvaluated EvaluateAnimatorOutputs(const dynamic_array<AnimatorOutputEntry>& outputs,
                                                 const AnimationEvalConstants& constants,
                                                 const AnimationEvalInput& input, AnimationPoseBufferRef& reference,
                                                 const AnimatorPassSteps& steps, AnimatorPass pass,
                                                 vintral::AnimationPoseBuffer* scratch);

// The blend buffers for the constants: kept when they were made for the same layout and pose
// parts, else made anew from `allocator`. The weights come back cleared. False, nothing kept,
// when the allocator fails.
bool PrepareAnimatorBlendBuffers(AnimatorBlendBuffers& buffers, const AnimationEvalConstants& constants,
                                 vintral::memory::Allocator& allocator);
void FreeAnimatorBlendBuffers(AnimatorBlendBuffers& buffers, vintral::memory::Allocator& allocator);

// The state the Animator's step functions work with.
struct AnimatorPassContext
{
    const AnimationEvalConstants* constants = nullptr;
    const AnimationEvalInput* input = nullptr;
    // The weight sums of the caller's buffer while outputs are added; their total.
    vintral::ValueWeightArray* weights = nullptr;
    float totalWeight = 0.0f;
    // The scene's values that the after step writes the evaluated values into; none for null.
    vintral::ValueArray* sceneValues = nullptr;
};

// The steps of the motion pass and the pose pass over a context.
AnimatorPassSteps MotionPassSteps(AnimatorPassContext& context);
AnimatorPassSteps PosePassSteps(AnimatorPassContext& context);
