#pragma once
// The controller asset an animator runs: its layers, state machines and blend trees compiled
// into one controller constant in the controller's own chained allocator, the names of the
// constant's ids, the clips its states play with the bindings of that clip set (built once after
// loading, in the same allocator), and the state machine behaviours with their states.
// Transfers run on the loading thread; everything else on the main thread. No locks.
#include "Runtime/Animation/Assets/RuntimeAnimatorController.h"
#include "Runtime/Animation/Assets/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/ControllerConstant.h"
#include "Runtime/Animation/Vintral/TableOfStrings.h"

#include <utility>

class AnimatorController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorController)
  public:
    static constexpr PersistentTypeID kClassID = 91;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override = default;
    // Motion changes and removals reach the controller's users.
    static void InitializeClass();

    // Releases the constant, the bindings and the lists, then tells the users and unlinks.
    void CleanupOnMainThread() override;
    // Links the clips and builds their bindings, once, when there is a constant.
    void OnCreatedOrLoaded(int32_t mode) override;
    DECLARE_TRANSFER_FIELDS();

    const vintral::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    // Null before OnCreatedOrLoaded built them.
    AnimationSetBindings* GetAnimationSetBindings() override { return m_ClipBindings; }
    const dynamic_array<InstanceID>& GetAnimationClips() const override { return m_AnimationClips; }
    const char* GetStringForHash(uint32_t id) const override;
    bool IsMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    // Appends a copy of m_AnimationClips; an entry listed twice comes twice.
    void CollectAnimationClips(dynamic_array<InstanceID>& clips) override;

    const dynamic_array<InstanceID>& GetBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    // A constant made in GetControllerAllocator (the data writer's), size its block's stored size.
    vintral::memory::ChainedAllocator& GetControllerAllocator() { return m_Allocator; }
    void SetControllerConstant(vintral::ControllerConstant* constant, uint32_t size, vintral::TableOfStrings names);
    // The data writer's: which entries of m_StateMachineBehaviours each state holds.
    void SetBehaviourVectorDescription(StateMachineBehaviourVectorDescription description)
    {
        m_StateMachineBehaviourVectorDescription = std::move(description);
    }

  private:
    template <typename Kind>
    friend void TransferAnimatorControllerLayout(AnimatorController& controller, Kind& transfer);
    // The constant to read into or write, made empty in a reserved block when absent (no larger
    // than the stored bytes left).
    vintral::ControllerConstant& ConstantForTransfer(uint64_t storedBytesLeft);
    // Run by the reads: a constant whose indices leave its arrays is not used, with an error.
    void CheckLoadedConstant();

    dynamic_array<InstanceID> m_AnimationClips;
    vintral::memory::ChainedAllocator m_Allocator;
    vintral::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_ClipBindings = nullptr;
    vintral::TableOfStrings m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<InstanceID> m_StateMachineBehaviours;
};
