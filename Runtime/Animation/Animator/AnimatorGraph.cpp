// The Animator's playable graph: created when the Animator initialises or is enabled, played
// while it is enabled and active, and handed to the director for destruction with the Animator.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/FormatString.h"

#include <cstring>

namespace
{
// Raised before the Animator frees what its bindings made; listeners drop what they derived.
constexpr int32_t kObjectEventBindingsFreed = 3;

// Frees the controller data at once, before the graph purges the playable.
void DestroyControllerPlayableNow(AnimatorControllerPlayable& playable)
{
    playable.SetController(nullptr);
    if (playable.graph != nullptr)
        playable.graph->DestroyPlayable(playable.GetHandle());
}
} // namespace

// The graph gets the output under the CRC32 of its name, not the text. It comes back without a
// target or a source; the caller sets both.
AnimationPlayableOutput* CreateAnimatorOutput(PlayableGraph& graph, const char* name)
{
    const auto nameHash = static_cast<int32_t>(CRC32(name, std::strlen(name)));
    AnimationPlayableOutput* output = VORUN_NEW(AnimationPlayableOutput, kMemDirector)(nameHash, &graph);
    graph.AddOutput(output);
    return output;
}

void Animator::OnCreatedOrLoaded(int32_t mode)
{
    // The base runs first in every case; with the write-back guard set, neither the bindings nor
    // the culling are touched.
    Behaviour::OnCreatedOrLoaded(mode);
    if ((guardFlags & kGuardWriteBack) != 0)
        return;
    Initialize();
    // Runs even when Initialize gave up early, for example on an inactive GameObject.
    SetupCulling();
}

// The renderers are kept by instance id, so one that no longer resolves, or resolves to another
// type, is skipped. Their property blocks are cleared before the list that names them.
void Animator::Deactivate(int32_t deactivationMode)
{
    Behaviour::Deactivate(deactivationMode);
    for (const InstanceID id : animatedRenderers)
        if (Object* object = ResolvePPtr(id); object != nullptr && object->Is(Renderer::GetClassType()))
            static_cast<Renderer*>(object)->ClearPropertyBlock();
    animatedRenderers.clear();
    Teardown();
    StopFollowingRenderers();
}

// Sets the Animator up from scratch, so it can be called again at any time outside a write-back.
// Teardown comes first so that nothing of an earlier set-up stays beside the new avatar data.
void Animator::Initialize()
{
    if ((guardFlags & kGuardWriteBack) != 0)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    Teardown();
    SetupAvatarData();
    // With neither an avatar nor a transform hierarchy the set-up ends here, and this call makes
    // no graph, controller playable or bindings.
    if (m_Avatar == kInstanceIDNone && !m_HasTransformHierarchy)
        return;
    // The graph has to come before the controller playable, which CreateControllerPlayable adds to
    // it; that method returns at once when the graph handle does not resolve.
    CreateGraph();
    CreateControllerPlayable();
    Rebind();
    BindPlayables();
    CollectAnimatedRenderers();
}

// Can be called repeatedly: the graph and its output are made only when the handle is no longer
// valid, while the check of the controller playables below runs on each call.
void Animator::CreateGraph()
{
    if (!graphHandle.IsValid())
    {
        const EngineString name =
            FormatString("%s.Animator", GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "");
        PlayableGraph* graph = PlayableGraph::Create(name.c_str());
        // Handles are kept instead of pointers, so a graph or output that was destroyed resolves
        // to null.
        graphHandle = graph->GetHandle();
        AnimationPlayableOutput* output = CreateAnimatorOutput(*graph, "AnimatorOuput");
        outputHandle = output->GetHandle();
        output->SetTarget(this);
        // On a first creation there is no controller playable yet, and CreateControllerPlayable
        // connects it later.
        if (AnimatorControllerPlayable* playable = GetControllerPlayable())
            output->SetSourcePlayable(playable);
        // Only the unscaled mode changes the clock. Animating with physics keeps game time and
        // differs by its update phase. Both are read here once, when the graph is made.
        graph->SetTimeUpdateMode(m_UpdateMode == kAnimatorUpdateUnscaledTime ? kTimeUpdateUnscaledGameTime
                                                                             : kTimeUpdateGameTime);
        graph->SetUpdatePhase(GetGraphUpdatePhase());
    }
    // Controller playables of other outputs that lost their data make it again. Only a loaded
    // controller can be one of theirs: nothing is loaded for the comparison.
    CollectControllerPlayables();
    const Object* controller = LookUpRegistered(m_Controller);
    for (AnimatorControllerPlayable* playable : controllerPlayables)
        if (playable->GetController() != controller && !playable->IsValid())
            playable->Rebuild();
}

// Zero when the graph is gone, so callers need no check of their own.
float Animator::GraphDeltaTime() const
{
    const PlayableGraph* graph = graphHandle.Resolve();
    return graph != nullptr ? float(graph->lastDeltaTime) : 0.0f;
}

// Resolved afresh on each call: null when the playable was destroyed or the handle was cleared.
AnimatorControllerPlayable* Animator::GetControllerPlayable() const
{
    return dynamic_cast<AnimatorControllerPlayable*>(controllerPlayable.Resolve());
}

// Brings the playable in line with m_Controller: one made for another controller is destroyed, a
// matching one is kept with its state, and a missing one is made.
void Animator::CreateControllerPlayable()
{
    PlayableGraph* graph = graphHandle.Resolve();
    auto* controller = static_cast<RuntimeAnimatorController*>(ResolvePPtr(m_Controller));
    // An object of another type counts as no controller, so a playable left from an earlier
    // controller goes as well.
    if (controller != nullptr && !controller->Is(RuntimeAnimatorController::GetClassType()))
        controller = nullptr;
    if (graph == nullptr)
        return;
    // One made for another controller, or for one no longer set, goes.
    if (AnimatorControllerPlayable* playable = GetControllerPlayable();
        playable != nullptr && playable->GetController() != controller)
        DestroyControllerPlayable();
    if (controller == nullptr)
        return;
    if (GetControllerPlayable() == nullptr)
    {
        auto* playable = VORUN_NEW(AnimatorControllerPlayable, kMemDirector)();
        graph->AddPlayable(playable);
        playable->SetBehaviourAnimator(GetInstanceID());
        playable->SetController(controller);
        // One playable that cannot evaluate in a job takes the whole graph off the jobs; nothing
        // here allows them again.
        if (!playable->CanEvaluateInJob())
            graph->DisallowJobEvaluation();
        // Paired with the handle set next: wherever controllerPlayable is cleared, this link is
        // detached too.
        controller->AddUser(controllerUser);
        // Set before the output gets its source. The output is bound again through AddOutput,
        // which puts it in front only if its source resolves to this handle.
        controllerPlayable = playable->GetHandle();
        ApplySpeedToControllerPlayable();
        if (PlayableOutput* output = outputHandle.Resolve(); output != nullptr)
            output->SetSourcePlayable(playable);
    }
    // A disabled Animator can own a graph and a playable, but its graph is not started here.
    if (IsManagerRegistered())
        graph->Play();
}

void Animator::DestroyControllerPlayable()
{
    AnimatorControllerPlayable* playable = GetControllerPlayable();
    if (playable != nullptr && graphHandle.IsValid())
    {
        // The controller data is freed and the playable destroyed first; then the output lets go
        // of its source, which also takes it out of boundOutputs.
        DestroyControllerPlayableNow(*playable);
        if (PlayableOutput* output = outputHandle.Resolve(); output != nullptr)
            output->SetSourcePlayable(nullptr);
    }
    // Done even when nothing was destroyed, so a stale handle or controller link never outlives
    // this call.
    controllerPlayable = kNullPlayableHandle;
    controllerUser.Detach();
}

// Unlike a plain Teardown, this also destroys the Animator's own controller playable while the
// Animator is enabled. CreateControllerPlayable makes a new one at the next set-up.
void Animator::OnControllerModified()
{
    Teardown();
    DestroyControllerPlayable();
    // The other outputs' controller playables of a controller whose data went. The message may
    // come from the controller's destruction: it is not loaded again for the comparison.
    CollectControllerPlayables();
    const Object* controller = LookUpRegistered(m_Controller);
    // Gathered first and destroyed afterwards: AddOutput and RemoveOutput collect
    // controllerPlayables again, so destroying inside a loop over it could change the list
    // underneath.
    dynamic_array<AnimatorControllerPlayable*> gone(kMemTempAlloc);
    // A playable of another controller stays as long as that controller still has its constant.
    for (AnimatorControllerPlayable* playable : controllerPlayables)
        if (playable->GetController() != controller &&
            (playable->GetController() == nullptr || playable->GetController()->GetControllerConstant() == nullptr))
            gone.push_back(playable);
    for (AnimatorControllerPlayable* playable : gone)
        DestroyControllerPlayableNow(*playable);
}

void Animator::OnControllerMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->OnControllerModified();
}

// The users get the deletion message whether the motion was modified or deleted, so an Animator
// linked as a user is torn down in both cases. The controller playable of an enabled Animator
// stays.
void Animator::OnMotionMessage(Object* receiver, int32_t, MessageData&)
{
    auto& animator = *static_cast<Animator*>(receiver);
    animator.Teardown();
    animator.users.SendMessageToUsers(kOnDidDeleteMotion);
}

// Only the avatar data and what was bound to it go; an enabled Animator keeps its controller
// playable and sets itself up again at the next frame.
void Animator::OnAvatarMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->Teardown();
}

void Animator::OnComponentAdded(Object* receiver, int32_t, MessageData& data)
{
    // The message carries the added component. Only a renderer matters to culling.
    const Object* added = data.GetData<Object*>();
    if (added != nullptr && added->Is(Renderer::GetClassType()))
        static_cast<Animator*>(receiver)->SetupCulling();
}

// Runs after the registration has changed, and does nothing if the Animator did not end up
// registered.
void Animator::AddToManager()
{
    if (!IsManagerRegistered())
        return;
    CreateGraph();
    if (GetControllerPlayable() == nullptr)
        CreateControllerPlayable();
    // CreateControllerPlayable returns before its own Play when there is no controller, and is not
    // called when the playable was kept, so the graph is started here in any case.
    graphHandle.Resolve()->Play();
}

// The mirror of AddToManager: it acts only once the Animator is no longer registered. The graph is
// stopped but kept, so enabling plays the same one again.
void Animator::RemoveFromManager()
{
    if (IsManagerRegistered() || !graphHandle.IsValid())
        return;
    graphHandle.Resolve()->Stop();
    // Without keeping its state the controller playable goes with the teardown; the first update
    // after enabling sets the Animator up again, its state machines at their default states.
    if (!m_KeepAnimatorControllerStateOnDisable)
        Teardown();
}

// Frees the avatar data and the bindings. While the Animator is registered, its graph keeps
// playing and its controller playable stays; otherwise the graph stops and the playable goes too,
// unless its state is to be kept.
void Animator::Teardown()
{
    if ((guardFlags & kGuardWriteBack) != 0)
        return;
    // Sent before anything is freed, while listeners can still reach what they derived from the
    // bindings.
    Object::InvokeEvent(this, kObjectEventBindingsFreed);
    // Jobs of this and other systems read the avatar data.
    CompleteFence(jobFence);
    ClearBindings();
    DestroyAnimatorEvaluationData(&avatarData, allocator);
    avatarUser.Detach();
    if (!IsManagerRegistered() && graphHandle.IsValid())
    {
        graphHandle.Resolve()->Stop();
        if (!m_KeepAnimatorControllerStateOnDisable)
            DestroyControllerPlayable();
    }
    avatarUser.Detach();
}

// Binds an output that targets this Animator; one already bound is left where it is. The order of
// boundOutputs matters: the output fed by the Animator's own controller playable stands first, the
// others follow in the order they came.
void Animator::AddOutput(PlayableOutput& output)
{
    const HPlayableOutput handle = output.GetHandle();
    for (const AnimatorOutputBinding& binding : boundOutputs)
        if (binding.output.Resolve() == handle.Resolve())
            return;
    const AnimatorOutputBinding binding = MakeAnimatorOutputBinding(output);
    if (controllerPlayable.IsValid() && binding.sourcePlayable.Resolve() == controllerPlayable.Resolve())
        boundOutputs.insert(boundOutputs.begin(), binding);
    else
        boundOutputs.push_back(binding);
    // The bindings were made for the previous set of outputs; the next frame makes them again.
    ClearBindings();
    ApplyCullingToPlayables();
    CollectControllerPlayables();
}

void Animator::RemoveOutput(PlayableOutput& output)
{
    for (size_t i = 0; i < boundOutputs.size(); ++i)
    {
        if (boundOutputs[i].output.Resolve() != &output)
            continue;
        // When the controller's output goes, the Animator forgets the playable and its link to the
        // controller. The playable itself is not destroyed here.
        if (controllerPlayable.IsValid() && output.sourcePlayable.Resolve() == controllerPlayable.Resolve())
        {
            controllerPlayable = kNullPlayableHandle;
            controllerUser.Detach();
        }
        boundOutputs.erase(boundOutputs.begin() + i);
        CollectControllerPlayables();
        // AddOutput refuses duplicates, so there is no second entry to look for, and the loop must
        // not go on over the erased list.
        return;
    }
}

void Animator::OnOutputTopologyChanged(Playable* source, int32_t port)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || source == nullptr)
        return;
    // A temporary binding that is never stored; it only lets FindAnimationInputOfOutput start from
    // this source and port. A negative port counts as 0.
    AnimatorOutputBinding at;
    at.sourcePlayable = source->GetHandle();
    at.sourcePort = port > 0 ? port : 0;
    AnimationPlayable* playable = FindAnimationInputOfOutput(at);
    if (playable == nullptr)
        return;
    // InputsChanged is the left operand, so it is called even when the avatar data is not ready
    // and nothing can be bound again.
    if (playable->InputsChanged() && avatarData.ready != 0)
    {
        // The default values are written while the old bindings still stand; after ClearBindings
        // there would be nothing to write them through.
        WriteDefaultValues();
        ClearBindings();
        BindPlayables();
    }
    // Needed even when the inputs were not rebound, since the topology has changed either way.
    if (avatarData.ready != 0)
        UpdateEvalConstants();
    CollectControllerPlayables();
}

void Animator::CleanupOnMainThread()
{
    // The renderers' callbacks point at this Animator.
    StopFollowingRenderers();
    Teardown();
    if (graphHandle.IsValid())
    {
        DestroyControllerPlayable();
        if (PlayableOutput* output = outputHandle.Resolve(); output != nullptr)
        {
            output->SetSourcePlayable(nullptr);
            // DestroyGraph makes the graph handle invalid at once, but the output lives until the
            // director processes its commands. It must not point at this Animator in between.
            output->OnTargetDestroyed(this);
        }
        GetDirectorManager().DestroyGraph(graphHandle);
        graphHandle = kNullPlayableGraphHandle;
        outputHandle = kNullPlayableOutputHandle;
    }
    controllerPlayable = kNullPlayableHandle;
    controllerUser.Detach();
    users.Clear();
    // The outputs of other graphs that drive the Animator let it go.
    const dynamic_array<AnimatorOutputBinding> bound = boundOutputs;
    // Walks a copy, because an output that lets its target go comes back through RemoveOutput and
    // erases its entry from boundOutputs.
    for (const AnimatorOutputBinding& binding : bound)
        if (PlayableOutput* output = binding.output.Resolve(); output != nullptr)
            output->OnTargetDestroyed(this);
    boundOutputs.clear();
    controllerPlayables.clear();
    Behaviour::CleanupOnMainThread();
}
