// The Animator's culling: it follows the visibility of the renderers below it through their
// object events and pauses its playables while all of them are invisible (culling mode 2).
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectEvent.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Graphics/Renderer/Renderer.h"

namespace
{
// These codes arrive in the same event argument as kObjectEventWillDestroy, so
// OnRendererVisibility tells all three apart in one switch.
constexpr int32_t kRendererBecameVisibleEvent = 0;
constexpr int32_t kRendererBecameInvisibleEvent = 1;

// Followed renderers are kept as instance IDs and resolved at each use, so one that has gone gives
// null instead of a dangling pointer.
Renderer* RendererOf(InstanceID id)
{
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Renderer::GetClassType()) ? static_cast<Renderer*>(object) : nullptr;
}

// Depth first, a parent before its children, taking at most one renderer from each GameObject. The
// starting transform's own renderer counts too.
void CollectRenderers(const Transform& transform, dynamic_array<Renderer*>& out)
{
    if (Vorun::Component* renderer =
            GameObject::QueryComponentByType(transform.GetGameObject(), Renderer::GetClassType());
        renderer != nullptr)
        out.push_back(static_cast<Renderer*>(renderer));
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        CollectRenderers(transform.GetChild(i), out);
}
} // namespace

// Can be called again after a mode or hierarchy change. While the GameObject is missing or
// inactive it returns early and leaves the current subscriptions as they are.
void Animator::SetupCulling()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Drops the old subscriptions first, so that no renderer is listed or subscribed twice.
    StopFollowingRenderers();
    if (m_CullingMode == kAlwaysAnimate)
    {
        isVisible = 1;
        ApplyCullingToPlayables();
        return;
    }
    dynamic_array<Renderer*> renderers(kMemTempAlloc);
    if (const Transform* transform = gameObject->QueryTransform(); transform != nullptr)
        CollectRenderers(*transform, renderers);
    for (Renderer* renderer : renderers)
    {
        culledRenderers.push_back(renderer->GetInstanceID());
        Object::AddEvent(renderer, &Animator::OnRendererVisibility, this);
    }
    // With no renderer found this is 0, so an Animator that culls completely then starts paused.
    isVisible = AnyRendererVisible() ? 1 : 0;
    // A hidden Animator that culls completely starts paused, not at its first visibility change.
    ApplyCullingToPlayables();
}

void Animator::StopFollowingRenderers()
{
    // RemoveEvent gets the same callback and user data as AddEvent did, so that it matches this
    // Animator's subscription and not another's.
    for (const InstanceID id : culledRenderers)
        if (Renderer* renderer = RendererOf(id); renderer != nullptr)
            Object::RemoveEvent(renderer, &Animator::OnRendererVisibility, this);
    culledRenderers.clear();
}

bool Animator::AnyRendererVisible() const
{
    for (const InstanceID id : culledRenderers)
    {
        const Renderer* renderer = RendererOf(id);
        if (renderer != nullptr && renderer->IsRegistered() && (renderer->GetFlags() & kRendererVisible) != 0)
            return true;
    }
    return false;
}

void Animator::OnRendererVisibility(void* userData, Object* renderer, int32_t event)
{
    auto& animator = *static_cast<Animator*>(userData);
    switch (event)
    {
    case kRendererBecameVisibleEvent: animator.SetVisible(1); break;
    // One renderer going out of view does not decide the matter, so the others are asked. Becoming
    // visible needs no such search, because one visible renderer is enough.
    case kRendererBecameInvisibleEvent: animator.SetVisible(animator.AnyRendererVisible() ? 1 : 0); break;
    case kObjectEventWillDestroy:
        for (size_t i = 0; i < animator.culledRenderers.size(); ++i)
        {
            if (animator.culledRenderers[i] != renderer->GetInstanceID())
                continue;
            // Swaps with the last entry and pops, so order is not kept: removing A from A, B, C
            // leaves C, B. The entry goes before the visibility is worked out again, so the dying
            // renderer cannot count as visible.
            animator.culledRenderers[i] = animator.culledRenderers.back();
            animator.culledRenderers.pop_back();
            break;
        }
        animator.SetVisible(animator.AnyRendererVisible() ? 1 : 0);
        break;
    default: break;
    }
}

void Animator::SetVisible(int32_t visible)
{
    // True only on the change from 0 to 1, so a second renderer coming into view does not trigger
    // another evaluation.
    const bool shown = visible == 1 && isVisible == 0;
    isVisible = visible;
    if (shown && IsManagerRegistered() && GraphDeltaTime() != 0.0f && avatarData.ready != 0)
    {
        // Shown again: the pose is brought up to date at once rather than at the next frame.
        const bool first = m_CullingMode == kCullCompletely || avatarData.forceEvaluate != 0;
        // Set only after first has been worked out, because first reads the old value; setting it
        // earlier would make first true in every mode.
        avatarData.forceEvaluate = 1;
        avatarData.poseWritten = 0;
        dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
        for (const AnimatorOutputBinding& binding : boundOutputs)
            if (PlayableOutput* output = binding.output.Resolve(); output != nullptr)
                outputs.push_back(output);
        UpdateOutputs(outputs, first, true, true);
    }
    ApplyCullingToPlayables();
}

void Animator::ApplyCullingToPlayables()
{
    const bool paused = m_CullingMode == kCullCompletely && isVisible == 0;
    for (const AnimatorOutputBinding& binding : boundOutputs)
    {
        const PlayableOutput* output = binding.output.Resolve();
        Playable* source = output != nullptr ? output->GetSourcePlayable() : nullptr;
        if (source == nullptr)
            continue;
        // Written on each call, so leaving the culling mode or becoming visible resumes a paused
        // source. Clearing the delay drops any start still pending.
        source->playState = paused ? kPlayStatePaused : kPlayStatePlaying;
        source->delay = 0.0;
    }
}
