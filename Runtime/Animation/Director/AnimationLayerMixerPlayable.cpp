/*
 * Blends the animation of several inputs, one layer per input, into the caller's pose buffer. The
 * setters keep one settings record per input; Bind turns these records and the evaluation
 * constants into per-layer buffers, value masks and root motion bytes, which Unbind gives back.
 * The motion pass and the pose pass share one evaluation loop and differ in a small pass object
 * that says how a child is evaluated and how its result is merged. Layers are merged in input
 * order, and a later layer sees the result of the earlier ones as its current values. Evaluation
 * needs a Bind made for the present input count; without it the buffer is only cleared.
 */
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <initializer_list>
#include <utility>

using namespace vintral;

namespace
{
// A path that the mask doesn't list is blocked, and so is one listed only with weight 0. With
// duplicate entries, one positive weight is enough.
bool MaskLetsThrough(const SkeletonMask& mask, uint32_t pathHash)
{
    for (uint32_t i = 0; i < mask.m_Count; ++i)
        if (mask.m_Data[i].m_PathHash == pathHash && mask.m_Data[i].m_Weight > 0.0f)
            return true;
    return false;
}

// Gives the address of the flag byte inside the mask, so the caller can write through it. Null for
// an index past the section's count or a type without a section here.
uint8_t* MaskSection(ValueFlagArray& flags, uint32_t type, uint32_t index)
{
    const auto at = [index](uint32_t count, const OffsetPtr<uint8_t>& values)
    { return index < count ? values.Get() + index : nullptr; };
    switch (type)
    {
    case kFloatType: return at(flags.m_FloatCount, flags.m_FloatValues);
    case kIntType: return at(flags.m_IntCount, flags.m_IntValues);
    case kPositionType: return at(flags.m_PositionCount, flags.m_PositionValues);
    case kQuaternionType: return at(flags.m_QuaternionCount, flags.m_QuaternionValues);
    case kScaleType: return at(flags.m_ScaleCount, flags.m_ScaleValues);
    default: return nullptr;
    }
}

// The layer's body mask, with a hand bit kept only where the avatar's human has that hand.
HumanPoseMask EffectiveHumanMask(const AnimationEvalConstants& c, const HumanPoseMask& layerMask)
{
    HumanPoseMask mask = layerMask;
    const Human* human = c.avatarConstant != nullptr ? c.avatarConstant->m_Human.Get() : nullptr;
    const auto keepIf = [&mask](bool has, int32_t bit)
    {
        // The word is chosen by bit < 64 and the place within it by bit & 31: bit 70 would clear
        // place 6 of word2.
        if (!has)
            (bit < 64 ? mask.word1 : mask.word2) &= ~(1u << (bit & 31));
    };
    // Without an avatar or a human both hand bits are cleared.
    keepIf(human != nullptr && human->m_HasLeftHand, HumanPoseMask::kLeftHandBit);
    keepIf(human != nullptr && human->m_HasRightHand, HumanPoseMask::kRightHandBit);
    return mask;
}

// The motion half of the layer evaluation. It holds references to the caller's constants and
// input, so it must not outlive the call that made it.
struct LayerMotionPass
{
    const AnimationEvalConstants& c;
    const AnimationEvalInput& input;

    // The motion pass has no caller reference to report into, so the temporary one is handed back
    // and Evaluate ignores it.
    AnimationPoseBufferRef& CallerRef(AnimationPoseBufferRef& direct) const { return direct; }
    void Evaluate(AnimationPlayable& child, const AnimationEvalInput& childInput, AnimationPoseBuffer& target,
                  AnimationPoseBufferRef&) const
    {
        child.EvaluateMotionPass(c, childInput, target);
    }
    void Clear(AnimationPoseBuffer& buffer) const
    {
        ResetPlayableMotion(buffer);
        ClearFlags(*buffer.mask);
    }
    // The child has already written into buffer. What is left is to cut its flags down to the
    // layer mask and to copy the result from buffer into layer, whose values the next single-layer
    // evaluation passes to the child as current values.
    void SingleLayer(AnimationPoseBuffer& buffer, AnimationPoseBuffer& layer, const ValueFlagArray& layerMask,
                     const LayerSettings&) const
    {
        CopyPlayableMotion(buffer, layer, true, true, FullHumanPoseMask());
        if (c.hasRootTransformValues || input.valuesRequested)
            IntersectFlags(layerMask, *buffer.mask);
        // Transform and float values are copied separately because a motion pass may carry either
        // without the other.
        if (c.hasRootTransformValues)
        {
            CopyTransformValues(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.values,
                                *layer.values);
            CopyTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.mask, *layer.mask);
        }
        if (input.valuesRequested)
        {
            CopyFloatValues(*buffer.values, *layer.values);
            CopyFloatFlags(*buffer.mask, *layer.mask);
        }
    }
    void Layer(AnimationPoseBuffer& buffer, AnimationPoseBuffer& layer, const AnimationPoseBufferRef&,
               const ValueFlagArray& layerMask, uint8_t rootMotion, const LayerSettings& settings, float weight) const
    {
        const ValueArray& defaults = *input.Defaults(c);
        // The layer's own flags are cut first, so the blends below skip what its mask blocks.
        if (c.hasRootTransformValues || input.valuesRequested)
            IntersectFlags(layerMask, *layer.mask);
        if (c.hasRootTransformValues)
            BlendLayerTransform(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, defaults, *layer.values,
                                *layer.mask, settings.additive != 0, *buffer.values, *buffer.mask, weight);
        if (input.valuesRequested)
            BlendLayerFloats(defaults, *layer.values, *layer.mask, settings.additive != 0, *buffer.values, *buffer.mask,
                             weight);
        // Additive layers add no motion here. The layer's root motion byte gates only the root
        // part; the humanoid part follows the layer's human mask.
        if (layer.hasRootMotion && !settings.additive && c.MotionOrHuman() && layer.motion != nullptr)
            buffer.motion->LerpMasked(*layer.motion, c.rootMotionRequested != 0 && rootMotion != 0,
                                      c.humanRequested != 0, settings.humanMask, weight);
        buffer.hasRootMotion = buffer.hasRootMotion || layer.hasRootMotion;
    }
};

// The pose half of the layer evaluation. Besides the inputs it keeps the caller's buffer
// reference, whose IK bytes it updates.
struct LayerPosePass
{
    const AnimationEvalConstants& c;
    const AnimationEvalInput& input;
    AnimationPoseBufferRef& ref;

    // In the single-layer case the child gets the caller's own reference, so the IK bytes it sets
    // arrive there without a merge.
    AnimationPoseBufferRef& CallerRef(AnimationPoseBufferRef&) const { return ref; }
    void Evaluate(AnimationPlayable& child, const AnimationEvalInput& childInput, AnimationPoseBuffer&,
                  AnimationPoseBufferRef& targetRef) const
    {
        child.EvaluatePosePass(c, childInput, targetRef);
    }
    void Clear(AnimationPoseBuffer& buffer) const
    {
        ClearFlags(*buffer.mask);
        ResetPlayableHumanPoses(buffer);
    }
    void SingleLayer(AnimationPoseBuffer& buffer, AnimationPoseBuffer& layer, const ValueFlagArray& layerMask,
                     const LayerSettings& settings) const
    {
        // The order matters: the flags in buffer are masked first, then they select which values
        // go to the layer's copy. Uniting the flags keeps those the layer buffer already had.
        IntersectFlags(layerMask, *buffer.mask);
        CopyMaskedValues(*buffer.values, *layer.values, *buffer.mask);
        UniteFlags(*buffer.mask, *layer.mask);
        if (!c.humanRequested)
            return;
        // Body parts outside the mask are zeroed before the copy. Either pose can be null, the
        // base pose for instance when the constants skip it.
        for (HumanPose* pose : {buffer.humanPose, buffer.baseHumanPose})
            if (pose != nullptr)
                pose->ZeroUnmasked(settings.humanMask);
        CopyPlayableHumanPoses(buffer, layer, settings.humanMask);
    }
    void Layer(AnimationPoseBuffer& buffer, AnimationPoseBuffer& layer, const AnimationPoseBufferRef& layerRef,
               const ValueFlagArray& layerMask, uint8_t, const LayerSettings& settings, float weight) const
    {
        IntersectFlags(layerMask, *layer.mask);
        BlendLayer(*input.Defaults(c), *layer.values, *layer.mask, settings.additive != 0, *buffer.values, *buffer.mask,
                   weight);
        // A layer whose child wrote no humanoid pose must not pull the blended pose towards the
        // old content of its buffer.
        if (c.humanRequested && layer.humanPoseWritten)
        {
            // One layer that applied foot IK is enough to report it for the whole mixer.
            ref.footIKApplied |= layerRef.footIKApplied;
            const HumanPoseMask mask = EffectiveHumanMask(c, settings.humanMask);
            for (auto [to, from] :
                 {std::pair{buffer.humanPose, layer.humanPose}, std::pair{buffer.baseHumanPose, layer.baseHumanPose}})
            {
                if (to == nullptr || from == nullptr)
                    continue;
                if (settings.additive)
                    to->AddLayerMasked(*from, mask, weight);
                else
                    to->LerpMasked(*from, mask, weight);
            }
        }
        buffer.humanPoseWritten = buffer.humanPoseWritten || layer.humanPoseWritten;
    }
};
} // namespace

// Unbind returns early when nothing is bound, so the layer buffers are freed once more on their
// own. After a real Unbind that list is already empty and the second call does nothing.
AnimationLayerMixerPlayable::~AnimationLayerMixerPlayable()
{
    AnimationLayerMixerPlayable::Unbind();
    FreeLayerBuffers();
    FreeSkeletonMasks();
}

// The base call comes first because SyncLayers sizes the layers by the new input count.
void AnimationLayerMixerPlayable::SetInputCount(int32_t count)
{
    AnimationPlayable::SetInputCount(count);
    SyncLayers();
}

// The weight is kept in two places: evaluation blends by the input's weight, while
// GatherClipStates uses the layer's weight to decide whether a layer counts at all. Both are
// written here to keep them equal.
void AnimationLayerMixerPlayable::SetInputWeight(int32_t index, float weight)
{
    SyncLayers();
    AnimationPlayable::SetInputWeight(index, weight);
    SyncLayers();
    if (LayerSettings* layer = GetLayer(index))
        layer->weight = weight;
}

ScriptingClassPtr AnimationLayerMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses()->AnimationLayerMixerPlayable;
}

// FreeSkeletonMasks nulls the pointers it frees, so the destructor can run it again.
void AnimationLayerMixerPlayable::Destroy()
{
    FreeSkeletonMasks();
    AnimationPlayable::Destroy();
}

bool AnimationLayerMixerPlayable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourceOutputPort)
{
    const bool connected = AnimationPlayable::ConnectInput(source, inputPort, sourceOutputPort);
    if (connected)
        SyncLayers();
    return connected;
}

// Null for a negative or too large index. The pointer goes into the layers array and holds only
// until SyncLayers resizes it.
LayerSettings* AnimationLayerMixerPlayable::GetLayer(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < layers.size() ? &layers[index] : nullptr;
}

// Brings the layer records to the input count and keeps the settings of the layers that remain.
// Going from 3 inputs to 1 frees the skeleton masks of layers 1 and 2 and leaves layer 0 as it
// was.
void AnimationLayerMixerPlayable::SyncLayers()
{
    const size_t count = static_cast<size_t>(GetInputCount());
    if (layers.size() == count)
        return;
    // The records own their skeleton masks through plain pointers, so the dropped ones must be
    // freed before the resize loses them.
    for (size_t i = count; i < layers.size(); ++i)
        FreeSkeletonMask(layers[i].skeletonMask, allocator);
    layers.resize_initialized(count, LayerSettings{});
    // The arrays made by Bind have one entry per layer and no longer fit.
    MarkBindingsDirty(*this);
}

void AnimationLayerMixerPlayable::SetLayerWeight(int32_t index, float weight)
{
    SyncLayers();
    if (LayerSettings* layer = GetLayer(index))
        layer->weight = weight;
}

// Being const it can't sync, so an input without a layer record yet reads as 0.
float AnimationLayerMixerPlayable::GetLayerWeight(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < layers.size() ? layers[index].weight : 0.0f;
}

// Needs no new binding, since the additive byte is read at evaluation.
void AnimationLayerMixerPlayable::SetLayerAdditive(int32_t index, bool additive)
{
    SyncLayers();
    if (LayerSettings* layer = GetLayer(index))
        layer->additive = additive ? 1 : 0;
}

// The layer stores its own copy of the skeleton mask, so the caller keeps ownership of the one
// passed in. Null removes the layer's mask.
void AnimationLayerMixerPlayable::SetLayerMask(int32_t index, const HumanPoseMask& humanMask,
                                               const SkeletonMask* skeletonMask)
{
    SyncLayers();
    LayerSettings* layer = GetLayer(index);
    if (layer == nullptr)
        return;
    layer->humanMask = humanMask;
    FreeSkeletonMask(layer->skeletonMask, allocator);
    layer->skeletonMask = skeletonMask != nullptr
                              ? NewSkeletonMask(skeletonMask->m_Count, skeletonMask->m_Data.Get(), allocator)
                              : nullptr;
    // Bind works the skeleton mask into the value masks and root motion bytes, so a change takes
    // effect only through a new binding. The human mask alone is read directly at evaluation.
    MarkBindingsDirty(*this);
}

// Weights multiply on the way down: an input weight of 0.5 under a weight of 0.8 passes 0.4 to the
// child.
void AnimationLayerMixerPlayable::GatherClipStates(dynamic_array<ClipState>& list, float weight)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (GetInput(i).source == nullptr || !(GetLayerWeight(i) > 0.0f))
            continue;
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->GatherClipStates(list, GetInputWeight(i) * weight);
    }
}

// Does nothing while bound, so changed layers or constants need an Unbind first.
void AnimationLayerMixerPlayable::Bind(const AnimationEvalConstants& c)
{
    if (bound)
        return;
    SyncLayers();
    const uint32_t count = static_cast<uint32_t>(GetInputCount());
    FreeLayerBuffers();
    for (uint32_t i = 0; i < count; ++i)
        layerBuffers.push_back(CreatePoseBufferFor(c, allocator));
    if (count != 0)
    {
        layerValueMasks = static_cast<ValueFlagArray**>(allocator.Allocate(sizeof(ValueFlagArray*) * count, 8));
        layerRootMotion = static_cast<uint8_t*>(allocator.Allocate(count, 1));
        // Remembers the count these arrays were made for. Unbind loops by it and evaluation
        // compares it with the input count.
        boundLayerCount = count;
        const ValueConstant* entries = c.valueConstant->m_ValueArray.Get();
        const AvatarConstant* avatar = c.avatarConstant;
        const Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
        for (uint32_t i = 0; i < count; ++i)
        {
            // Gives a layer buffer defined values before its first evaluation, which may read them
            // as current values.
            CopyValues(*c.defaultValues, *layerBuffers[i]->values);
            ValueFlagArray* mask = NewValueFlagArray(*c.valueConstant, allocator);
            // Everything starts open, so a layer with no skeleton mask or an empty one affects all
            // values and root motion.
            SetAllFlags(*mask, 1);
            layerValueMasks[i] = mask;
            layerRootMotion[i] = 1;
            const SkeletonMask* skeletonMask = layers[i].skeletonMask;
            if (skeletonMask == nullptr || skeletonMask->m_Count == 0)
                continue;
            for (uint32_t e = 0; e < c.valueConstant->m_Count; ++e)
            {
                // Skeleton masks don't restrict float values; their flags stay 1.
                if (entries[e].m_Type == kFloatType)
                    continue;
                // An entry with id 0 passes whatever the mask says.
                if (uint8_t* flag = MaskSection(*mask, entries[e].m_Type, entries[e].m_Index))
                    *flag = entries[e].m_ID == 0 || MaskLetsThrough(*skeletonMask, entries[e].m_ID) ? 1 : 0;
            }
            // The first layer keeps its root motion byte at 1 even when its mask blocks the root
            // motion bone.
            if (i == 0)
                continue;
            const int32_t bone = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
            // A later layer may blend root motion only if the avatar names a root motion bone, the
            // index lies within the skeleton and the mask lets that bone through. Without an
            // avatar the index is -1 and the byte becomes 0.
            layerRootMotion[i] = bone != -1 && skeleton != nullptr && static_cast<uint32_t>(bone) < skeleton->m_Count &&
                                         MaskLetsThrough(*skeletonMask, skeleton->m_ID[static_cast<uint32_t>(bone)])
                                     ? 1
                                     : 0;
        }
    }
    AnimationPlayable::Bind(c);
}

void AnimationLayerMixerPlayable::Unbind()
{
    if (!bound)
        return;
    // Uses the count from Bind, because the input count may have changed since.
    for (uint32_t i = 0; i < boundLayerCount; ++i)
        FreeValueFlagArray(layerValueMasks[i], allocator);
    ReleaseBlock(layerValueMasks, allocator);
    ReleaseBlock(layerRootMotion, allocator);
    layerValueMasks = nullptr;
    layerRootMotion = nullptr;
    boundLayerCount = 0;
    FreeLayerBuffers();
    AnimationPlayable::Unbind();
}

void AnimationLayerMixerPlayable::FreeLayerBuffers()
{
    for (AnimationPoseBuffer* buffer : layerBuffers)
        DestroyPlayableEvalOutput(buffer, allocator);
    layerBuffers.clear_dealloc();
}

void AnimationLayerMixerPlayable::FreeSkeletonMasks()
{
    for (LayerSettings& layer : layers)
    {
        FreeSkeletonMask(layer.skeletonMask, allocator);
        layer.skeletonMask = nullptr;
    }
}

// Runs one pass over the layers. A lone non-additive layer is evaluated straight into the caller's
// buffer; otherwise the children write into their layer buffers and are blended in input order.
template <class Pass> void AnimationLayerMixerPlayable::EvaluateLayers(const Pass& pass, AnimationPoseBuffer& buffer)
{
    const int32_t count = GetInputCount();
    // Unbound, or bound for another input count: nothing to blend into yet.
    if (boundLayerCount != static_cast<uint32_t>(count) || layers.size() != static_cast<size_t>(count))
    {
        pass.Clear(buffer);
        return;
    }
    // The input weight plays no part in this path. An additive layer can't take it, since it needs
    // the blend in the loop.
    if (count == 1 && !layers[0].additive)
    {
        AnimationPlayable* child = FindAnimationInput(this, 0);
        if (child == nullptr)
            return;
        AnimationEvalInput single = pass.input;
        single.additive = 0;
        single.humanMask = &layers[0].humanMask;
        // The child sees what SingleLayer stored from the previous evaluation, or the default
        // values right after Bind.
        single.currentValues = layerBuffers[0]->values;
        AnimationPoseBufferRef direct{&buffer};
        pass.Evaluate(*child, single, buffer, pass.CallerRef(direct));
        pass.SingleLayer(buffer, *layerBuffers[0], *layerValueMasks[0], layers[0]);
        return;
    }
    // The flags must start empty, because from here on the buffer's mask marks what the layers
    // have written so far.
    pass.Clear(buffer);
    if (count == 0)
        return;
    const AnimationEvalConstants& c = pass.c;
    // A scratch copy is needed because the current values are const and the running result is
    // written over them.
    ValueArray* baseValues = NewValueArray(*c.valueConstant, allocator);
    if (baseValues == nullptr)
        return;
    const ValueArray* current = pass.input.currentValues != nullptr ? pass.input.currentValues : c.defaultValues;
    CopyValues(*current, *baseValues);
    for (int32_t j = 0; j < count; ++j)
    {
        const float weight = GetInputWeight(j);
        // Inputs with zero, negative or NaN weight are not evaluated at all, and neither are
        // children still waiting out a delay.
        AnimationPlayable* child = weight > 0.0f ? FindAnimationInput(this, j) : nullptr;
        if (child == nullptr || child->delay > 0.0)
            continue;
        AnimationEvalInput layerInput = pass.input;
        layerInput.additive = layers[j].additive;
        layerInput.humanMask = &layers[j].humanMask;
        layerInput.currentValues = baseValues;
        // Must run before the child is evaluated. If the lower layers have written only value 3,
        // this child sees their blended value 3 and all other values as they were at the start.
        CopyMaskedValues(*buffer.values, *baseValues, *buffer.mask);
        AnimationPoseBuffer& layer = *layerBuffers[j];
        // Made anew for each layer so that its IK bytes start at 0 and don't carry over from the
        // layer before.
        AnimationPoseBufferRef layerRef{&layer};
        pass.Evaluate(*child, layerInput, layer, layerRef);
        pass.Layer(buffer, layer, layerRef, *layerValueMasks[j], layerRootMotion[j], layers[j], weight);
    }
    FreeValueArray(baseValues, allocator);
}

void AnimationLayerMixerPlayable::EvaluateMotionPass(const AnimationEvalConstants& constants,
                                                     const AnimationEvalInput& input, AnimationPoseBuffer& buffer)
{
    EvaluateLayers(LayerMotionPass{constants, input}, buffer);
}

void AnimationLayerMixerPlayable::EvaluatePosePass(const AnimationEvalConstants& constants,
                                                   const AnimationEvalInput& input, AnimationPoseBufferRef& bufferRef)
{
    // The buffer is passed on its own because the shared loop works on buffers; the pass keeps the
    // reference around it for the IK bytes.
    EvaluateLayers(LayerPosePass{constants, input, bufferRef}, *bufferRef.buffer);
}
