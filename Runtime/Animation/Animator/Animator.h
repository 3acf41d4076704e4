#pragma once
// The component that animates its game object and the hierarchy below it from a runtime
// animator controller and an optional avatar: its stored form and defaults, the life cycle of the
// playable graph it owns, and its culling by the visibility of the renderers below it. Main
// thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Director/AnimationPlayableOutput.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class PlayableGraph;
class TypeRegistry;

class Animator : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animator)
  public:
    static constexpr PersistentTypeID kClassID = 95;

    enum CullingMode : int32_t
    {
        kAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };

    explicit Animator(MemLabelId label) : Behaviour(label) {}
    DECLARE_TRANSFER_FIELDS();

    // The class's process-wide tables: the humanoid trait names.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Queues the graph's destruction; its handle is invalid from here on.
    void CleanupOnMainThread() override;
    // Enabled and active: the graph exists and plays. Otherwise it stops.
    void AddToManager() override;
    void RemoveFromManager() override;
    // Also stops following the renderers.
    void Deactivate(int32_t deactivationMode) override;

    // Builds the graph and its output for an active game object that has avatar data (an avatar
    // or its own transform hierarchy).
    void Initialize();
    // "<game object name>.Animator" with the output "AnimatorOuput"; nothing when it exists.
    void CreateGraph();
    // Follows the visibility of the renderers at and below the Animator (all of them visible for
    // culling mode 0) and applies it to the graph's source playable.
    void SetupCulling();
    // 1 when animated, 0 when culled.
    int32_t IsVisible() const { return isVisible; }
    const dynamic_array<InstanceID>& GetCulledRenderers() const { return culledRenderers; }
    HPlayableGraph GetGraphHandle() const { return graphHandle; }
    HPlayableOutput GetOutputHandle() const { return outputHandle; }
    // The Animator's last scheduled work; jobs that read its pose chain on it and put theirs here.
    JobFence& GetJobFence() { return jobFence; }

    // The director's update phase for the animator's graph: 0 (fixed update) when animating
    // physics, else 3.
    int32_t GetGraphUpdatePhase() const { return m_UpdateMode == kAnimatorUpdateAnimatePhysics ? 0 : 3; }

    InstanceID m_Avatar = kInstanceIDNone;
    InstanceID m_Controller = kInstanceIDNone;
    int32_t m_CullingMode = kAlwaysAnimate;
    int32_t m_UpdateMode = kAnimatorUpdateNormal;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_KeepAnimatorControllerStateOnDisable = false;

  private:
    static void OnRendererVisibility(void* userData, Object* renderer, int32_t event);
    void StopFollowingRenderers();
    bool AnyRendererVisible() const;
    void SetVisible(int32_t visible);
    // Culling mode 2 pauses the source playable while nothing is visible; otherwise it plays.
    void ApplyCullingToPlayables();

    int32_t isVisible = 1;
    dynamic_array<InstanceID> culledRenderers{kMemAnimation};
    HPlayableGraph graphHandle = kNullPlayableGraphHandle;
    HPlayableOutput outputHandle = kNullPlayableOutputHandle;
    JobFence jobFence;
};

// A new animation output of the graph, named by the CRC-32 of the name.
AnimationPlayableOutput* CreateAnimatorOutput(PlayableGraph& graph, const char* name);

void RegisterAnimatorClass(TypeRegistry& registry);
