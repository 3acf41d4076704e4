#pragma once
// The component that animates its game object and the hierarchy below it from a runtime
// animator controller and an optional avatar: its stored form and defaults, the life cycle of the
// playable graph it owns, and its culling by the visibility of the renderers below it. Main
// thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Animator/AnimatorOutputBinding.h"
#include "Runtime/Animation/Animator/AnimatorOutputEvaluation.h"
#include "Runtime/Animation/Animator/AvatarPlayback.h"
#include "Runtime/Animation/Director/AnimationClipState.h"
#include "Runtime/Animation/Director/AnimationEvalRecords.h"
#include "Runtime/Animation/Director/AnimationPlayableOutput.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Director/Core/HPlayable.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/UserLinks.h"

#include <cstdint>

class Avatar;
struct MessageData;
class PlayableGraph;
class Transform;
class TypeRegistry;
struct TransformHierarchy;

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

    Animator(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), avatarUser(this), controllerUser(this), clipsLink(this), users(this)
    {
    }
    ~Animator() override;
    DECLARE_TRANSFER_FIELDS();

    // The class's process-wide tables: the humanoid trait names.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Queues the graph's destruction; its handle is invalid from here on. The outputs that drive
    // the Animator forget it.
    void CleanupOnMainThread() override;
    // Enabled and active: the graph exists and plays. Otherwise it stops.
    void AddToManager() override;
    void RemoveFromManager() override;
    // Also clears the animated renderers' property blocks, tears down and stops following the
    // renderers.
    void Deactivate(int32_t deactivationMode) override;

    // Set while the pass that reads them runs: scripts called from it cannot re-initialise or
    // tear down the Animator, and event firing does not nest.
    enum GuardFlags : int32_t
    {
        kGuardRootMotion = 0x2,
        kGuardIKCallbacks = 0x4,
        kGuardEvents = 0x8,
        kGuardWriteBack = 0x10,
        kGuardReinitializeAll = 0x40,
    };
    int32_t GetGuardFlags() const { return guardFlags; }

    // A full set-up for an active game object: Teardown, the avatar data, the graph and its
    // output (only with avatar data: an avatar or its own transform hierarchy), the bindings of
    // its clips and its playables, and the animated renderers.
    void Initialize();
    // Raises object event 3, frees the bindings and the avatar data after the job fence; outside
    // active and enabled also stops the graph and, unless the state is kept, destroys the
    // controller playable.
    void Teardown();
    // The controller playable destroyed, the output without source, the controller unlinked.
    void DestroyControllerPlayable();
    // "OnDidModifyAnimatorController": torn down without controller playable, and the other
    // controller playables whose controller lost its constant destroyed.
    void OnControllerModified();
    // The graph's controller playable, the source of the Animator's own output, made for the
    // resolved controller; null without one.
    AnimatorControllerPlayable* GetControllerPlayable() const;

    // Results of the parameter writes by id, OR-ed over the controller playables of the bound
    // outputs: AnimatorControllerPlayable's results, 0 without a controller playable and
    // kParameterNotBound without a bound output.
    static constexpr int32_t kParameterNotBound = 64;
    // The CRC-32 of the name's bytes, the id of parameters, states and layers; 0 for null. Any
    // thread.
    static int32_t StringToHash(const char* name);
    // Every controller playable is asked, in the order of the bound outputs.
    int32_t SetFloatByHash(uint32_t id, float value);
    // Trigger or bool parameters; true and false.
    int32_t SetTriggerByHash(uint32_t id);
    int32_t ResetTriggerByHash(uint32_t id);
    // Logs the warning of a single outcome (wrong type, not found, driven by a curve) with the
    // name the script passed; other results log nothing.
    void ReportParameterResult(int32_t result, const char* name) const;
    // The first controller playable's state of `which` (0 current, 1 next, 2 exit, 3
    // interrupted) on the layer; false, `out` untouched, when there is none.
    bool GetAnimatorStateInfo(int32_t layer, int32_t which, AnimatorControllerPlayable::StateInfo& out) const;
    // A jump request for every controller playable, taken up at its next state machine step.
    void Play(int32_t layer, int32_t stateHash, float normalizedTime);
    // Stores max(value, 0), NaN as 0; the controller playable plays at that speed.
    void SetSpeed(float value);
    float GetSpeed() const { return speed; }
    bool HasBoundPlayables() const { return !boundOutputs.empty(); }
    // The controller playables below the bound outputs, in output order.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& list) const;
    // The same into `controllerPlayables`, and the largest layer count among them.
    void CollectControllerPlayables();
    const dynamic_array<AnimatorControllerPlayable*>& GetControllerPlayables() const { return controllerPlayables; }
    int32_t GetMaxLayerCount() const { return maxLayerCount; }

    // The director's two half-frame callbacks over every animation output of a phase: the first
    // steps root motion (motion pass, root values), the second evaluates the pose pass and
    // writes transforms and properties. Main thread.
    static void UpdateFirstHalf(const dynamic_array<PlayableOutput*>& outputs, int32_t phase);
    static void UpdateSecondHalf(const dynamic_array<PlayableOutput*>& outputs, int32_t phase);
    static void UpdateOutputs(const dynamic_array<PlayableOutput*>& outputs, bool first, bool second, bool forced);

    // The avatar constant in use and its evaluation records; nothing without an avatar unless the
    // Animator has its own transform hierarchy, for which it makes a default constant (root at
    // the origin, identity rotation, unit scale).
    void SetupAvatarData();
    // The clip set of the bound outputs: the controller's own for a single output, else one built
    // from the outputs' clips; then the bind output and the evaluation constants.
    void Rebind();
    void BuildBindings(AnimationSetBindings* set, bool ownsSet);
    void ClearBindings();
    void FreeBindings();
    void UpdateEvalConstants();
    // Unbinds and binds every animation playable below the bound outputs, depth first.
    void BindPlayables();
    void CollectClips();
    // The renderers whose material properties the bindings animate.
    void CollectAnimatedRenderers();
    // The bound properties and transforms take the default values; with root motion the
    // Animator's own transform keeps its values.
    void WriteDefaultValues();
    // An animation output with a source that drives this Animator: the own controller
    // playable's first, others after. The bindings are cleared and rebuilt at the next set-up.
    void AddOutput(PlayableOutput& output);
    // Before the output's source or target changes.
    void RemoveOutput(PlayableOutput& output);
    // The output's source at the port changed its inputs: the default values written back and
    // the bindings built anew.
    void OnOutputTopologyChanged(Playable* source, int32_t port);

    // The resolved avatar, or null.
    Avatar* GetAvatar() const;
    // Sets up the avatar data when they are not ready; the constant in use.
    const vintral::AvatarConstant* GetAvatarDataForSkinning();
    // The transform the avatar's skeleton root is bound to: the Animator's own, or the one the
    // skeleton's root path names below it.
    Transform* GetAvatarRoot();

    // For the skinning job, on a job thread after the Animator's fence: the global skeleton pose,
    // with the world rotation and position of skeleton node `boneIndex` in it. The workspace's
    // pose once a pose was written, else a temporary one from the avatar's default pose with its
    // root at the Animator transform (`hierarchy`, `index`). Null without a skeleton pose.
    const vintral::SkeletonPose* GetSkinningPose(int32_t boneIndex, const TransformHierarchy& hierarchy, uint32_t index,
                                                 vintral::float4& outRotation, vintral::float4& outPosition) const;
    // Frees a temporary pose; the workspace's own stays.
    void FreeSkinningPose(const vintral::SkeletonPose* pose) const;

    const AnimatorAvatarData& GetAvatarData() const { return avatarData; }
    const AnimatorBindings& GetBindings() const { return bindings; }
    const AnimationEvalConstants& GetEvalConstants() const { return evalConstants; }
    const dynamic_array<AnimatorOutputBinding>& GetBoundOutputs() const { return boundOutputs; }
    const dynamic_array<InstanceID>& GetClips() const { return clips; }
    const dynamic_array<InstanceID>& GetAnimatedRenderers() const { return animatedRenderers; }
    const UserLinkNode& GetClipsLink() const { return clipsLink; }
    // The objects that follow the Animator: "OnDidDeleteMotion" reaches them when a motion of
    // the Animator changes or goes.
    UserLinkNode& GetUsers() { return users; }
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

    void CreateControllerPlayable();
    // The graph's last frame delta; 0 without a graph.
    float GraphDeltaTime() const;
    // The reactions to the messages of the controller (and its override clips), the motions and
    // the avatar; the next evaluation sets the Animator up again.
    static void OnControllerMessage(Object* receiver, int32_t messageIndex, MessageData& data);
    static void OnMotionMessage(Object* receiver, int32_t messageIndex, MessageData& data);
    static void OnAvatarMessage(Object* receiver, int32_t messageIndex, MessageData& data);
    // A renderer added to the game object is followed for culling.
    static void OnComponentAdded(Object* receiver, int32_t messageIndex, MessageData& data);
    // Sets the Animator up when its avatar data are not ready; whether they are now.
    bool EnsureInitialized();
    // The controller playable plays at `speed`.
    void ApplySpeedToControllerPlayable();
    // The records of one half into the empty list: one per Animator that evaluates, with the
    // {weight, animation playable} entries of its outputs; the humanoids' records also in
    // `humans`, in the list's order (second half).
    static void CollectJobs(const dynamic_array<PlayableOutput*>& outputs, dynamic_array<AnimatorJobRecord>& list,
                            dynamic_array<AnimatorJobRecord*>* humans, bool first, bool forced);
    // One evaluation pass of the record's outputs into the pose buffer; the motion pass takes the
    // root values and the gravity weight only, the pose pass everything else.
    void EvaluatePass(const AnimatorJobRecord& record, bool motion);
    bool CanEvaluatePass() const;
    // Main thread, before the pass's jobs: the blend buffers of a record whose outputs blend.
    void PrepareBlendBuffers(const AnimatorJobRecord& record);
    void BindDirtyPlayables();
    // Job i: the writes of group i of an AnimatorWriteGroups. Job threads.
    static void WritePoseJob(void* groups, uint32_t index);
    // "OnAnimatorMove" when a component handles it, else the builtin root motion when asked
    // for; then the root transform's animated values.
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    // The clip states of the record's outputs evaluated this frame into its list, for the events
    // (job).
    void GatherClipStates(AnimatorJobRecord& record);
    // The events of the record's gathered clip states, delivered to the scripts of the game
    // object; the list is emptied.
    void FireAnimationEvents(AnimatorJobRecord& record);
    // The state messages of `mask` that the last step left, to the behaviours of the states of
    // every controller playable; whether a delivery completed. Runs script code.
    bool SendStateMachineMessages(uint32_t mask, int32_t onlyLayer = -1);
    // The clips hand on the step's root motion deltas; unless velocities were blended, they
    // become velocities again over the frame's delta (0 for a zero delta). A humanoid's pivot
    // between the feet then corrects them. Job, after the motion pass.
    void ConvertMotionDeltas();
    // Without root motion a humanoid's body moves in its pose by the frame's motion.
    void CarryBodyMotion();
    // The pose pass's humanoid pose onto the human skeleton (job).
    void RetargetHumanPose();
    // The inverse kinematics toward the goals of the IK request's pass; marks a pose to write (job).
    void SolveIK();
    // "OnAnimatorIK" with the layer to the game object's components, then "OnStateIK" to the
    // behaviours of the layer's states. Runs script code.
    void SendIKCallbacks(int32_t layer);
    // A humanoid avatar with its human skeleton bound and its poses made.
    bool IsHumanoid() const;
    // The layers that may have an IK pass: the most of the controller playables, else one when
    // the pose pass asked for an IK pass.
    int32_t GetIKLayerCount() const;
    bool LayerHasIKPass(int32_t layer) const;
    // Takes the pose to the transforms when a pass or a solve left one.
    void WritePose();
    // Without its own transform hierarchy: the global skeleton pose from the avatar's default
    // pose and the values (or the human skeleton's pose) into the workspace, and the exposed
    // transforms relative to the Animator's transform. Job of the Animator's hierarchy.
    void WriteExposedPose(const vintral::ValueArray& values, bool human);
    void PostUpdate();

    int32_t isVisible = 1;
    vintral::memory::VintralAllocator allocator{kMemAnimation};
    AnimatorAvatarData avatarData;
    AnimatorBindings bindings;
    AnimationEvalConstants evalConstants;
    dynamic_array<AnimatorOutputBinding> boundOutputs{kMemAnimation};
    dynamic_array<InstanceID> clips{kMemAnimation};
    dynamic_array<InstanceID> animatedRenderers{kMemAnimation};
    // In the avatar's users, so that "OnDidModifyAvatar" reaches the Animator.
    UserLinkSlot avatarUser;
    // In the controller's users, so that "OnDidModifyAnimatorController" reaches the Animator.
    UserLinkSlot controllerUser;
    // Linked both ways with the dependents of the clips the Animator's own set was built from.
    UserLinkNode clipsLink;
    dynamic_array<InstanceID> culledRenderers{kMemAnimation};
    HPlayableGraph graphHandle = kNullPlayableGraphHandle;
    HPlayableOutput outputHandle = kNullPlayableOutputHandle;
    HPlayable controllerPlayable = kNullPlayableHandle;
    JobFence jobFence;
    // Where CollectJobs put the Animator's record in the list it collects into.
    uint32_t jobRecordIndex = 0;
    float speed = 1.0f;
    bool fireEvents = true;
    // Whether a controller playable has state machine behaviours, as of the last binding.
    bool hasStateMachineBehaviours = false;
    int32_t guardFlags = 0;
    dynamic_array<AnimatorControllerPlayable*> controllerPlayables{kMemAnimation};
    int32_t maxLayerCount = 0;
    // The objects that follow the Animator's changes.
    UserLinkNode users;
    // Never set up: this player neither records nor plays back.
    AvatarPlayback recorder{kMemAnimation};
};

// The transform's global position, rotation and lossy scale.
vintral::xform GlobalXformOf(Transform& transform);
// The same read straight from the hierarchy, for the job that owns it.
vintral::xform GlobalXformOf(const TransformHierarchy& hierarchy, uint32_t index);

// A new animation output of the graph, named by the CRC-32 of the name.
AnimationPlayableOutput* CreateAnimatorOutput(PlayableGraph& graph, const char* name);

void RegisterAnimatorClass(TypeRegistry& registry);
