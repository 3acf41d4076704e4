/*
 * Lays the controller out as plain records linked by offset pointers, each with a templated
 * Transfer that passes its fields to whatever transfer object it is given. An array is a count
 * beside a pointer to pointers, and TransferBlobArray handles the two together under the array's
 * name. Ownership runs down from ControllerConstant through layers and state machines to states,
 * transitions and conditions, while links across that tree are plain indices, which
 * ControllerValidation checks. The assertions pin the record sizes, so adding or reordering a
 * field touches both the memory layout and the transferred order. Of the records here, only
 * StateConstant converts older stored data.
 */
#pragma once
// The compiled animator controller, one relocatable blob: layers, state machines, states,
// transitions, conditions, entry and exit selectors, the parameter table and its defaults.
#include "Runtime/Animation/Vintral/BlendTreeConstant.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Animation/Vintral/SkeletonMask.h"
#include "Runtime/Animation/Vintral/ValueArray.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <type_traits>

namespace vintral
{
// Four 4-byte fields leave no padding, so the size and alignment asserted below are exact; a fifth
// field would fail the assertion.
struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_ConditionMode", m_ConditionMode);
        transfer.Transfer("m_EventID", m_EventID);
        transfer.Transfer("m_EventThreshold", m_EventThreshold);
        transfer.Transfer("m_ExitTime", m_ExitTime);
    }
};
static_assert(sizeof(ConditionConstant) == 16 && alignof(ConditionConstant) == 4);

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Indexes the states of the machine that holds the transition, or its selector states from
    // kSelectorStateEncoding on: 2 means state 2, 30001 means selector state 1.
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionConstantCount, m_ConditionConstantArray);
        transfer.Transfer("m_DestinationState", m_DestinationState);
        transfer.Transfer("m_FullPathID", m_FullPathID);
        transfer.Transfer("m_ID", m_ID);
        transfer.Transfer("m_UserID", m_UserID);
        transfer.Transfer("m_TransitionDuration", m_TransitionDuration);
        transfer.Transfer("m_TransitionOffset", m_TransitionOffset);
        transfer.Transfer("m_ExitTime", m_ExitTime);
        transfer.Transfer("m_HasExitTime", m_HasExitTime);
        transfer.Transfer("m_HasFixedDuration", m_HasFixedDuration);
        // Aligning between the two bools and the integer is part of the transferred layout. Moving
        // a bool across this call, or dropping the call, shifts everything transferred after it.
        transfer.Align();
        transfer.Transfer("m_InterruptionSource", m_InterruptionSource);
        transfer.Transfer("m_OrderedInterruption", m_OrderedInterruption);
        transfer.Transfer("m_CanTransitionToSelf", m_CanTransitionToSelf);
        transfer.Align();
    }
};
// The count sits at 0 and the 8-byte pointer at 8; four ids and three floats then reach 44, two
// bools 46, the integer ends at 52 and the last two bools at 54, which rounds up to 56.
static_assert(sizeof(TransitionConstant) == 56);

struct SelectorTransitionConstant
{
    // Uses the same numbering as TransitionConstant::m_DestinationState, so a selector can lead to
    // a state or on to another selector of the same machine.
    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Destination", m_Destination);
        TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionConstantCount, m_ConditionConstantArray);
    }
};
static_assert(sizeof(SelectorTransitionConstant) == 16);

// A branching point that transitions reach through a destination of 30000 or more. Its own
// transitions carry just a destination and conditions, with no duration, offset or exit time.
struct SelectorStateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionConstantCount, m_TransitionConstantArray);
        transfer.Transfer("m_FullPathID", m_FullPathID);
        transfer.Transfer("m_IsEntry", m_IsEntry);
        transfer.Align();
    }
};
static_assert(sizeof(SelectorStateConstant) == 24);

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    // One entry per motion set of the machine, each an index into m_BlendTreeConstantArray, or -1
    // for no tree. With two motion sets and one tree, the entries 0 and -1 give the tree to the
    // first set only.
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    uint32_t m_TimeParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    // The body stands at the end of this header, because a template's definition has to be visible
    // wherever it is instantiated.
    template <typename T> void Transfer(T& transfer);
};
// Three count and pointer pairs take 48 bytes, eight ids bring that to 80, two floats to 88 and
// four bools to 92; the pointers' 8-byte alignment rounds it up to 96.
static_assert(sizeof(StateConstant) == 96);

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    // Must be below m_StateConstantCount when the machine has states; with none, whatever value is
    // stored is accepted.
    uint32_t m_DefaultState = 0;
    // Every state needs at least this many blend-tree indices, and validation refuses a count
    // above the controller's number of layers.
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_StateConstantArray", m_StateConstantCount, m_StateConstantArray);
        TransferBlobArray(transfer, "m_AnyStateTransitionConstantArray", m_AnyStateTransitionConstantCount,
                          m_AnyStateTransitionConstantArray);
        TransferBlobArray(transfer, "m_SelectorStateConstantArray", m_SelectorStateConstantCount,
                          m_SelectorStateConstantArray);
        transfer.Transfer("m_DefaultState", m_DefaultState);
        transfer.Transfer("m_MotionSetCount", m_MotionSetCount);
    }
};
static_assert(sizeof(StateMachineConstant) == 56);

struct LayerConstant
{
    // An index into ControllerConstant::m_StateMachineArray. Nothing here requires it to be
    // unique, so several layers can name one machine.
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    // 1 adds the layer to those below it; any other value overrides them.
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_StateMachineIndex", m_StateMachineIndex);
        transfer.Transfer("m_StateMachineMotionSetIndex", m_StateMachineMotionSetIndex);
        transfer.Transfer("m_BodyMask", m_BodyMask);
        transfer.Transfer("m_SkeletonMask", m_SkeletonMask);
        transfer.Transfer("m_Binding", m_Binding);
        // The cast is part of the name handed to the transfer. Tidying the text to match the
        // member would present the field under a different name.
        transfer.Transfer("(int&)m_LayerBlendingMode", m_LayerBlendingMode);
        transfer.Transfer("m_DefaultWeight", m_DefaultWeight);
        transfer.Transfer("m_IKPass", m_IKPass);
        transfer.Transfer("m_SyncedLayerAffectsTiming", m_SyncedLayerAffectsTiming);
        transfer.Align();
    }
};
static_assert(sizeof(LayerConstant) == 48);

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    // Can be null: TriggerResetCount then takes the controller to have no parameters.
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <typename T> void Transfer(T& transfer)
    {
        TransferBlobArray(transfer, "m_LayerArray", m_LayerCount, m_LayerArray);
        TransferBlobArray(transfer, "m_StateMachineArray", m_StateMachineCount, m_StateMachineArray);
        transfer.Transfer("m_Values", m_Values);
        transfer.Transfer("m_DefaultValues", m_DefaultValues);
    }
};
static_assert(sizeof(ControllerConstant) == 48);

template <typename T> void StateConstant::Transfer(T& transfer)
{
    // Version 3 is what this code writes; the conversions further down bring versions 1 and 2 up
    // to it. A change to the stored meaning of a field needs a higher number here and another step
    // below.
    transfer.SetVersion(3);
    TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionConstantCount, m_TransitionConstantArray);
    TransferBlobArray(transfer, "m_BlendTreeConstantIndexArray", m_BlendTreeConstantIndexCount,
                      m_BlendTreeConstantIndexArray);
    TransferBlobArray(transfer, "m_BlendTreeConstantArray", m_BlendTreeConstantCount, m_BlendTreeConstantArray);
    transfer.Transfer("m_NameID", m_NameID);
    transfer.Transfer("m_PathID", m_PathID);
    transfer.Transfer("m_FullPathID", m_FullPathID);
    transfer.Transfer("m_TagID", m_TagID);
    transfer.Transfer("m_SpeedParamID", m_SpeedParamID);
    transfer.Transfer("m_MirrorParamID", m_MirrorParamID);
    transfer.Transfer("m_CycleOffsetParamID", m_CycleOffsetParamID);
    transfer.Transfer("m_TimeParamID", m_TimeParamID);
    transfer.Transfer("m_Speed", m_Speed);
    transfer.Transfer("m_CycleOffset", m_CycleOffset);
    transfer.Transfer("m_IKOnFeet", m_IKOnFeet);
    transfer.Transfer("m_WriteDefaultValues", m_WriteDefaultValues);
    transfer.Transfer("m_Loop", m_Loop);
    transfer.Transfer("m_Mirror", m_Mirror);
    transfer.Align();
    // The branch is discarded at compile time for other transfer types, so they need not offer
    // StoredVersionAtMost. It comes after the normal fields because it corrects values that have
    // just been read.
    if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
    {
        // The tests are cumulative: version 1 data has its cycle offset cleared and its clips
        // renumbered, version 2 data is only renumbered, and version 3 is left as read.
        if (transfer.StoredVersionAtMost(1))
            m_CycleOffset = 0.0f;
        if (transfer.StoredVersionAtMost(2))
        {
            // Older data numbered the leaves' clips through per-motion-set leaf tables.
            uint32_t leafInfoCount = 0;
            OffsetPtr<LeafInfoConstant> leafInfos;
            // Renumbering works on the blend trees already read into this state, so it cannot move
            // above their transfer. When the leaf table is not read, the clip ids stay as they
            // are.
            if (TransferBlobArray(transfer, "m_LeafInfoArray", leafInfoCount, leafInfos))
                RenumberLeafClipIds(m_BlendTreeConstantArray.Get(), m_BlendTreeConstantCount, leafInfos.Get(),
                                    leafInfoCount);
        }
    }
}
// The last step of releasing a controller built piece by piece with the allocator, once its
// layers and state machines are gone: the two arrays, then the constant. Null is ignored.
void DestroyControllerConstantShell(ControllerConstant* constant, memory::Allocator& allocator);
} // namespace vintral
