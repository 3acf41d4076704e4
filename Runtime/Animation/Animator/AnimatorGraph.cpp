// The Animator's playable graph: created when the Animator initialises or is enabled, played
// while it is enabled and active, and handed to the director for destruction with the Animator.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/FormatString.h"

#include <cstring>

AnimationPlayableOutput* CreateAnimatorOutput(PlayableGraph& graph, const char* name)
{
    const auto nameHash = static_cast<int32_t>(CRC32(name, std::strlen(name)));
    AnimationPlayableOutput* output = VORUN_NEW(AnimationPlayableOutput, kMemDirector)(nameHash, &graph);
    graph.AddOutput(output);
    return output;
}

void Animator::OnCreatedOrLoaded(int32_t mode)
{
    Behaviour::OnCreatedOrLoaded(mode);
    Initialize();
    SetupCulling();
}

void Animator::Deactivate(int32_t deactivationMode)
{
    Behaviour::Deactivate(deactivationMode);
    StopFollowingRenderers();
}

void Animator::Initialize()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    Teardown();
    SetupAvatarData();
    if (m_Avatar == kInstanceIDNone && !m_HasTransformHierarchy)
        return;
    CreateGraph();
    CreateControllerPlayable();
    Rebind();
    BindPlayables();
    CollectAnimatedRenderers();
}

void Animator::CreateGraph()
{
    if (graphHandle.IsValid())
        return;
    const EngineString name =
        FormatString("%s.Animator", GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : "");
    PlayableGraph* graph = PlayableGraph::Create(name.c_str());
    graphHandle = graph->GetHandle();
    AnimationPlayableOutput* output = CreateAnimatorOutput(*graph, "AnimatorOuput");
    output->target = GetInstanceID();
    output->targetUpdateMode = m_UpdateMode;
    outputHandle = output->GetHandle();
    boundOutputs.push_back(MakeAnimatorOutputBinding(*output));
    graph->SetTimeUpdateMode(m_UpdateMode == kAnimatorUpdateUnscaledTime ? kTimeUpdateUnscaledGameTime
                                                                         : kTimeUpdateGameTime);
    graph->SetUpdatePhase(GetGraphUpdatePhase());
}

AnimatorControllerPlayable* Animator::GetControllerPlayable() const
{
    return dynamic_cast<AnimatorControllerPlayable*>(controllerPlayable.Resolve());
}

void Animator::CreateControllerPlayable()
{
    PlayableGraph* graph = graphHandle.Resolve();
    auto* controller = static_cast<RuntimeAnimatorController*>(ResolvePPtr(m_Controller));
    if (controller != nullptr && !controller->Is(RuntimeAnimatorController::GetClassType()))
        controller = nullptr;
    AnimatorControllerPlayable* playable = GetControllerPlayable();
    if (graph == nullptr || (playable != nullptr && playable->GetController() == controller))
        return;
    if (playable != nullptr)
        graph->DestroyPlayable(controllerPlayable);
    controllerPlayable = kNullPlayableHandle;
    if (controller == nullptr)
        return;
    playable = VORUN_NEW(AnimatorControllerPlayable, kMemDirector)();
    graph->AddPlayable(playable);
    playable->SetBehaviourAnimator(GetInstanceID());
    playable->SetController(controller);
    controller->AddUser(controllerUser);
    controllerPlayable = playable->GetHandle();
    ApplySpeedToControllerPlayable();
    if (PlayableOutput* output = outputHandle.Resolve(); output != nullptr)
        output->SetSourcePlayable(playable);
    ApplyCullingToPlayables();
}

void Animator::OnDependencyChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Animator*>(receiver)->DropDependencies();
}

void Animator::DropDependencies()
{
    // The controller's data may be going away with it.
    if (AnimatorControllerPlayable* playable = GetControllerPlayable())
    {
        playable->SetController(nullptr);
        if (PlayableGraph* graph = graphHandle.Resolve())
            graph->DestroyPlayable(controllerPlayable);
    }
    controllerPlayable = kNullPlayableHandle;
    controllerUser.Detach();
    Teardown();
}

void Animator::AddToManager()
{
    if (!IsManagerRegistered())
        return;
    CreateGraph();
    graphHandle.Resolve()->Play();
}

void Animator::RemoveFromManager()
{
    if (IsManagerRegistered() || !graphHandle.IsValid())
        return;
    graphHandle.Resolve()->Stop();
    // Without keeping its state the controller playable goes; the first update after enabling
    // sets the Animator up again, its state machines at their default states.
    if (!m_KeepAnimatorControllerStateOnDisable)
        DropDependencies();
}

void Animator::CleanupOnMainThread()
{
    // The renderers' callbacks point at this Animator.
    StopFollowingRenderers();
    Teardown();
    controllerUser.Detach();
    if (graphHandle.IsValid())
    {
        if (PlayableOutput* output = outputHandle.Resolve(); output != nullptr)
            output->SetSourcePlayable(nullptr);
        GetDirectorManager().DestroyGraph(graphHandle);
        graphHandle = kNullPlayableGraphHandle;
        controllerPlayable = kNullPlayableHandle;
        outputHandle = kNullPlayableOutputHandle;
    }
    boundOutputs.clear();
    Behaviour::CleanupOnMainThread();
}
