/*
 * Supplies the default behaviour of a playable in the animation tree: passes, queries and
 * collecting calls are handed on to the animation inputs in index order. The inputs are found by
 * FindAnimationInput, which looks through playables of other kinds. Two kinds of marks travel with
 * the tree: inputsChanged, raised by connecting and cleared after evaluation, and the dirty marks,
 * which are set on a playable and on its root and tell that bindings need to be rebuilt.
 */
#include "Runtime/Animation/Director/AnimationPlayable.h"

#include "Runtime/Director/Core/PlayableGraph.h"

AnimationPlayable::AnimationPlayable() : Playable(kAnimationPlayableKind) {}

void AnimationPlayable::Destroy()
{
    // Comes first, while the inputs and the base state are still in place for an override of
    // Unbind.
    Unbind();
    Playable::Destroy();
}

bool AnimationPlayable::ConnectInput(Playable* source, int32_t inputPort, int32_t sourceOutputPort)
{
    const bool connected = Playable::ConnectInput(source, inputPort, sourceOutputPort);
    // Raised whatever the outcome, so a failed attempt also counts as a change until the next
    // evaluation.
    inputsChanged = 1;
    return connected;
}

void AnimationPlayable::PrepareBindings(const AnimationEvalConstants& constants) { Bind(constants); }

void AnimationPlayable::EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                                           vintral::AnimationPoseBuffer& buffer)
{
    // All inputs write into the same buffer and no weight is applied, so where two of them write
    // the same value the later one stands.
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->EvaluateMotionPass(constants, input, buffer);
}

void AnimationPlayable::EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                                         AnimationPoseBufferRef& bufferRef)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->EvaluatePosePass(constants, input, bufferRef);
}

void AnimationPlayable::CollectClips(dynamic_array<Object*>& list)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->CollectClips(list);
}

void AnimationPlayable::AfterEvaluate(const AnimationEvalConstants& constants, vintral::AnimationPoseBuffer& buffer)
{
    // Cleared all the way down the tree, because InputsChanged looks at every level and would go
    // on reporting a change left below.
    inputsChanged = 0;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->AfterEvaluate(constants, buffer);
}

void AnimationPlayable::GatherClipStates(dynamic_array<ClipState>& list, float weight)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->GatherClipStates(list, GetInputWeight(i) * weight);
}

void AnimationPlayable::CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->CollectControllerPlayables(list);
}

void AnimationPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->CollectClipPlayables(list);
}

void AnimationPlayable::LinkDependencies(UserLinkNode& list)
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(this, i))
            child->LinkDependencies(list);
}

// Covers this playable alone: the inputs are not visited, and childBindingsDirty is left as it is.
void AnimationPlayable::Bind(const AnimationEvalConstants&)
{
    bound = 1;
    bindingsDirty = 0;
}

void AnimationPlayable::Unbind() { bound = 0; }

// Stops at the first change found, here or anywhere below.
bool AnimationPlayable::InputsChanged() const
{
    if (inputsChanged != 0)
        return true;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* child = FindAnimationInput(this, i); child != nullptr && child->InputsChanged())
            return true;
    return false;
}

// Has no request of its own to report; the answer can only come from an override further down.
bool AnimationPlayable::InputsRequest() const
{
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (const AnimationPlayable* child = FindAnimationInput(this, i); child != nullptr && child->InputsRequest())
            return true;
    return false;
}

Object* AnimationPlayable::GetAnimatedObject() const { return nullptr; }

void AnimationPlayable::SetPreviousWeight(float) {}

// Returns null for an index out of range, an unconnected input or a chain that ends without an
// animation playable.
AnimationPlayable* FindAnimationInput(const Playable* playable, int32_t index)
{
    // Each step moves to a playable further from the root, so the walk ends on a tree.
    while (playable != nullptr && index >= 0 && index < playable->GetInputCount())
    {
        const PlayableInput& input = playable->GetInput(index);
        if (input.source == nullptr)
            return nullptr;
        // The nearest animation playable ends the search. The cast gives null if the kind matches
        // but the type does not.
        if (input.source->kind == kAnimationPlayableKind)
            return dynamic_cast<AnimationPlayable*>(input.source);
        // The output port of the edge serves as the input index one level down: an edge from port
        // 1 leads on to input 1.
        index = input.sourceOutputPort;
        playable = input.source;
    }
    return nullptr;
}

// Climbs while the parent has the wanted kind and returns the topmost one reached.
Playable* FindAnimationRoot(Playable* playable, int32_t kind)
{
    while (playable != nullptr)
    {
        // Tested at every level, since with several outputs there is no single way up and so no
        // single root.
        if (playable->GetOutputCount() > 1)
            return nullptr;
        Playable* parent = playable->GetOutputCount() == 1 ? playable->GetOutput(0) : nullptr;
        // At a parent of another kind the playable is returned as it is; with no parent at all it
        // must be of the wanted kind itself.
        if (parent == nullptr || parent->kind != kind)
            return parent != nullptr || playable->kind == kind ? playable : nullptr;
        playable = parent;
    }
    return nullptr;
}

void MarkBindingsDirty(AnimationPlayable& playable)
{
    playable.bindingsDirty = 1;
    Playable* root = FindAnimationRoot(&playable, kAnimationPlayableKind);
    // A playable that is its own root needs only its own mark, and where no root is found only
    // that mark is set.
    if (root != nullptr && root != &playable)
        if (AnimationPlayable* animationRoot = dynamic_cast<AnimationPlayable*>(root))
            animationRoot->childBindingsDirty = 1;
}

bool ConnectInternal(AnimationPlayable& child, AnimationPlayable& parent, int32_t outputPort, int32_t inputIndex)
{
    const bool connected = parent.graph->Connect(&child, &parent, outputPort, inputIndex);
    // ConnectInput raises the change flag, so it is lowered after connecting; otherwise
    // InputsChanged would report an edge made through this function.
    child.inputsChanged = 0;
    parent.inputsChanged = 0;
    return connected;
}

void DisconnectInternal(AnimationPlayable& parent, int32_t inputIndex)
{
    parent.graph->Disconnect(&parent, inputIndex);
    // Only the parent's flag is lowered; the playable that was connected there is not touched.
    parent.inputsChanged = 0;
}
