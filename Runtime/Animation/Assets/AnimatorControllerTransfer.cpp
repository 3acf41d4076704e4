// The serialized form of AnimatorController (version 5): the blob's size and the controller
// constant, the names of its ids, the clips, the behaviours with their states, and the
// multithreading flag.
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Serialize/Transfer/PPtrArrayTransfer.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

using namespace vintral;

namespace
{
constexpr const char* kClipReference = "PPtr<AnimationClip>";
constexpr const char* kBehaviourReference = "PPtr<MonoBehaviour>";
} // namespace

// The second branch lists the fields in stored order, and reads, writes and type tree building
// share it, so moving or adding a call there changes the format for all of them.
template <typename Kind> void TransferAnimatorControllerLayout(AnimatorController& controller, Kind& transfer)
{
    // A remapping pass visits the two id lists and nothing else. Each id is passed by reference,
    // so the transfer can replace it in place.
    if constexpr (Kind::IsRemapping())
    {
        for (InstanceID& clip : controller.m_AnimationClips)
            transfer.TransferObjectReference("data", kClipReference, clip);
        for (InstanceID& behaviour : controller.m_StateMachineBehaviours)
            transfer.TransferObjectReference("data", kBehaviourReference, behaviour);
    }
    else
    {
        transfer.SetVersion(5);
        transfer.Align();
        // The user data slot is borrowed to hand an allocator to the nested blob transfer; the
        // earlier value is put back afterwards so the caller finds it unchanged.
        void* const previous = transfer.GetUserData();
        transfer.Transfer("m_ControllerSize", controller.m_ControllerSize);
        if constexpr (Kind::IsBuildingTypeTree())
        {
            // Describing the layout needs a record to walk but no real data, so a blank one is
            // made in temporary memory and the controller's own constant stays untouched.
            memory::ChainedAllocator scratch(kMemTempAlloc);
            ControllerConstant* described = NewBlobRecord<ControllerConstant>(scratch);
            transfer.SetUserData(static_cast<memory::Allocator*>(&scratch));
            transfer.Transfer("m_Controller", *described);
        }
        else
        {
            // The cast to Allocator has to happen before the pointer becomes void*, because the
            // reader of the slot can only turn it back into the exact type that was stored.
            transfer.SetUserData(static_cast<memory::Allocator*>(&controller.m_Allocator));
            transfer.Transfer("m_Controller", controller.ConstantForTransfer(StoredBytesLeft(transfer)));
        }
        transfer.SetUserData(previous);
        TransferTableOfStrings(transfer, controller.m_TOS);
        PPtrArrayTransfer(transfer, "m_AnimationClips", controller.m_AnimationClips, 0, kClipReference);
        transfer.Transfer("m_StateMachineBehaviourVectorDescription",
                          controller.m_StateMachineBehaviourVectorDescription);
        PPtrArrayTransfer(transfer, "m_StateMachineBehaviours", controller.m_StateMachineBehaviours, 0,
                          kBehaviourReference);
        transfer.Transfer("m_MultiThreadedStateMachine", controller.m_MultiThreadedStateMachine, 1);
        transfer.Align();
        // Runs after the last field, when the size, constant, names, clips and behaviours have all
        // been read.
        if constexpr (Kind::IsReading())
            controller.CheckLoadedConstant();
    }
}

IMPLEMENT_TRANSFER_FIELDS(AnimatorController, RuntimeAnimatorController, TransferAnimatorControllerLayout)
