#pragma once
// Plays a runtime animator controller inside a playable graph. It owns the controller's runtime
// data (constant, per-layer jump requests, state machine memory and workspaces), builds the
// internal subgraph the state machines drive (a layer mixer over one state-machine mixer per
// layer, each over two side mixers of clip playables and a pose playable), steps the state
// machines in PrepareFrame, and answers parameter, layer and state queries and go-to-state
// requests. Main thread; the evaluation passes run where the graph is evaluated.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Director/IStateMachineBehaviourSender.h"
#include "Runtime/Animation/Vintral/ControllerWorkspace.h"
#include "Runtime/Animation/Vintral/RuntimeStateRecords.h"
#include "Runtime/Animation/Vintral/StateMachineInput.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class AnimationClip;
class AnimationLayerMixerPlayable;
class AnimationStateMachineMixerPlayable;
class RuntimeAnimatorController;
struct StateMachineBehaviourVectorDescription;

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
  public:
    // Results of the parameter operations.
    enum ParameterResult : int32_t
    {
        kParameterDone = 1,
        kParameterWrongType = 2,
        kParameterNotFound = 4,
        kControllerNotValid = 8,
        kParameterDrivenByCurve = 16,
    };

    struct StateInfo
    {
        int32_t nameID = 0;
        int32_t pathID = 0;
        int32_t fullPathID = 0;
        float normalizedTime = 0.0f;
        float length = 0.0f;
        float speed = 0.0f;
        float speedMultiplier = 0.0f;
        int32_t tagID = 0;
        uint8_t loop = 0;
    };

    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    // For another controller: frees the data of the previous one, then creates the controller's
    // data and subgraph, and the playable binds again; a controller without a constant gets a
    // warning and leaves the playable invalid. A change of whether the controller's state machine
    // runs on job threads has the graph check its playables again.
    void SetController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetController() const { return m_Controller; }
    // The data, subgraph and behaviours of the same controller made again.
    void Rebuild();
    // The controller's constant and runtime data exist.
    bool IsValid() const override { return m_ControllerMemory != nullptr; }

    bool CanEvaluateInJob() const override { return m_MultiThreaded != 0; }
    void PrepareFrame(PlayableVisitContext& context) override;
    void Destroy() override;
    void CollectClips(dynamic_array<Object*>& list) override;
    void CollectControllerPlayables(dynamic_array<AnimationPlayable*>& list) override;
    // The controller's changes reach the owner of `list`.
    void LinkDependencies(UserLinkNode& list) override;
    void AfterEvaluate(const AnimationEvalConstants& constants, vintral::AnimationPoseBuffer& buffer) override;
    // Per layer of non-zero weight, the clips of the current and next side of its state-machine
    // mixer; a clip input of weight 0 only carries the weight over to the next frame, and the
    // clips of a state the step left report at weight 0, as leaving.
    void GatherClipStates(dynamic_array<ClipState>& list, float weight) override;
    // Finds the parameters that clip curves drive among the Animator's float values and makes
    // the default values with the controller's parameter values in those entries.
    void Bind(const AnimationEvalConstants& constants) override;
    void Unbind() override;
    // Driven parameters are evaluated with the motion pass and copied back into the parameters;
    // the pose pass leaves them out.
    void EvaluateMotionPass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                            vintral::AnimationPoseBuffer& buffer) override;
    void EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                          AnimationPoseBufferRef& bufferRef) override;

    // With `toBuffer` the float parameters' values go into the entries of `values` that clip
    // curves drive, else the reverse; nothing before binding.
    void CopyDrivenParameters(vintral::ValueArray& values, bool toBuffer);

    // Moves every state machine by the step and applies the layer weights.
    void StepStateMachines(float deltaTime);

    // Setters answer kParameterDrivenByCurve for a parameter that a clip curve drives.
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    // Bools and triggers.
    int32_t SetBool(uint32_t id, bool value);
    // Trigger parameters (bools too): set, and reset before a transition consumes them.
    int32_t SetTrigger(uint32_t id);
    int32_t ResetTrigger(uint32_t id);
    int32_t GetBool(uint32_t id, bool& value) const;

    // False with "Invalid Layer Index '%d'" for a layer outside a valid controller.
    bool ValidateLayerIndex(int32_t layer) const;
    int32_t GetLayerCount() const;
    // Whether the layer runs the inverse kinematics pass; false outside a valid controller.
    bool HasIKPass(int32_t layer) const;
    bool IsInTransition(int32_t layer) const;
    // `which`: 0 current, 1 next (only in a transition), 2 exit, 3 interrupted.
    bool GetStateInfo(int32_t layer, int32_t which, StateInfo& out) const;
    // Requests the state for the next step; layer -1 finds the first layer of motion set 0 that
    // has the state. A time of minus infinity keeps a current state playing as it is. `value3`
    // and `value4` are the request's transition duration and transition time.
    bool GotoState(int32_t layer, uint32_t stateId, bool fixedTime, float time, float value3, float value4);
    bool Play(int32_t layer, uint32_t stateId, float time, float value3, float value4)
    {
        return GotoState(layer, stateId, false, time, value3, value4);
    }
    // After the controller's clip list changed: the clips by clip id anew, and the clip playables
    // of each state machine's current and next states take them.
    void RefreshClips();
    // First frame: the state machines' start state moves from 1 to 2.
    void MarkStarted();
    // Moves the state machine memory into one block that can be copied as it is (a memory
    // image); nothing when it is one already.
    void PackMemory();
    // The packed memory and its size; null and 0 before PackMemory.
    const void* GetPackedMemory() const { return m_PackedMemorySize != 0 ? m_ControllerMemory : nullptr; }
    uint64_t GetPackedMemorySize() const { return m_PackedMemorySize; }
    // Takes a copy of packed memory as the state machine memory (in place when it fits) and
    // brings the mixers' wiring to its interruptions.
    void RestoreMemory(const void* blob, uint64_t size);

    const vintral::StateMachineConstant* GetStateMachineConstant(int32_t layer) const;
    const vintral::StateMachineRuntimeState* GetStateMachineMemory(int32_t layer) const;
    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    // The state-machine mixer of a state machine's motion set; null outside the controller.
    AnimationStateMachineMixerPlayable* GetStateMachineMixer(uint32_t stateMachine, uint32_t motionSet) const;

    // The record the state machines send their behaviour messages through.
    StateMachineBehaviourContext& GetBehaviourContext() { return m_BehaviourContext; }
    // The Animator the behaviours' messages name; set by the Animator before SetController.
    void SetBehaviourAnimator(InstanceID animator) { m_BehaviourContext.animator = animator; }
    // One instance per behaviour of the controller, parallel to its list: a clone with hide
    // flags 61, or the asset itself for a class marked "SharedBetweenAnimatorsAttribute". An id
    // that is no script behaviour stays as it is. Whether there are behaviours.
    bool InstantiateBehaviours();
    // Destroys the clones and empties the list.
    void DestroyBehaviours();
    bool HasBehaviours() const override { return !m_BehaviourIds.empty(); }
    // Whether bound clips drive parameters, which the motion pass then evaluates.
    bool DrivesParameters() const { return !m_ParameterValueIndex.empty(); }
    const dynamic_array<InstanceID>& GetBehaviourIds() const override { return m_BehaviourIds; }
    // The controller's ranges of behaviours by state; null without controller.
    const StateMachineBehaviourVectorDescription* GetBehaviourVectorDescription() const override;

    // The state messages of a layer's states left by the last step, by state slot (0 current,
    // 1 next, 2 exit, 3 interrupted; the slots of GetStateInfo): enter 1, exit 2, update 4,
    // move 8, IK 16. 0 outside the layers.
    uint8_t GetStateMessages(int32_t layer, int32_t slot) const;
    static constexpr int32_t kStateMessageSlots = 4;

  private:
    struct StateMachineMixers
    {
        void** mixers = nullptr;
        uint32_t count = 0;
    };

    void CreateControllerData();
    void CollectControllerClips();
    void FreeControllerData();
    void FreeControllerMemory();
    // The clip playables' state timing follows the state machine memory when it moves.
    void AimClipsAtStateMachineMemory();
    void RebuildGraph();
    void DestroyInternalGraph();
    void ApplyLayerSettings();
    // The state machine input of machine `index` for the step.
    void FillStateMachineInput(uint32_t index, float deltaTime, vintral::StateMachineInput& input);
    // The parameter of the id in the constant's values, or null.
    const vintral::ValueConstant* FindParameter(uint32_t id) const;
    // The parameter when the playable is valid and it exists with the type; else null, with the
    // operation's result.
    const vintral::ValueConstant* CheckParameter(uint32_t id, uint32_t type, int32_t& result) const;
    template <typename T> int32_t ReadParameter(uint32_t id, uint32_t type, T& value) const;
    template <typename T> int32_t WriteParameter(uint32_t id, uint32_t type, T value);
    void MarkDrivenParameters(const AnimationEvalInput& input, uint8_t flag) const;
    // The first state machine's current state has no motion for motion set 0.
    bool CurrentStateHasNoMotion() const;
    // Where each state machine's states were before a step, and the messages the step leaves.
    struct MachineStates
    {
        uint32_t current = 0;
        uint32_t next = 0;
        bool inTransition = false;
        bool started = false;
    };
    struct LayerStateMessages
    {
        uint8_t masks[kStateMessageSlots] = {};
    };
    void RecordMachineStates();
    void LeaveStateMessages();

    RuntimeAnimatorController* m_Controller = nullptr;
    const vintral::ControllerConstant* m_ControllerConstant = nullptr;
    vintral::LayerScratch* m_ControllerInput = nullptr;
    vintral::ControllerRuntimeState* m_ControllerMemory = nullptr;
    vintral::ControllerWorkspace* m_ControllerWorkspace = nullptr;
    // 0 unless the memory is one packed block.
    uint64_t m_PackedMemorySize = 0;
    dynamic_array<InstanceID> m_BehaviourIds{kMemDynamicArray};
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    HPlayable m_LayerMixerHandle = kNullPlayableHandle;
    dynamic_array<StateMachineMixers> m_StateMachineMixers{kMemAnimation};
    // The controller's clips by clip id, for the clip playables.
    dynamic_array<AnimationClip*> m_Clips{kMemAnimation};
    dynamic_array<float> m_MotionSetTimingWeights{kMemAnimation};
    // Per controller parameter, the float value of the Animator that a clip curve drives it
    // through, -1 for none; empty while unbound.
    dynamic_array<int32_t> m_ParameterValueIndex{kMemAnimation};
    vintral::ValueArray* m_ParameterValues = nullptr;
    uint8_t m_MultiThreaded = 1;
    StateMachineBehaviourContext m_BehaviourContext{*this, *this};
    dynamic_array<MachineStates> m_MachineStates{kMemAnimation};
    dynamic_array<LayerStateMessages> m_StateMessages{kMemAnimation};
};
