#pragma once
// Which of a controller's state machine behaviours belong to which state: per state (id and
// layer) a range of the index list, whose entries index the controller's behaviour list. The
// ranges stay in the order read.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <vector>

struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_StateID", m_StateID);
        transfer.Transfer("m_LayerIndex", m_LayerIndex);
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_StartIndex", m_StartIndex);
        transfer.Transfer("m_Count", m_Count);
    }
};

// One entry of the ranges, stored as a "map" element.
struct StateBehaviourRange
{
    StateKey first;
    StateRange second;

    static const char* GetTypeString() { return "pair"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("first", first);
        transfer.Transfer("second", second);
    }
};

template <> constexpr size_t MinStoredSize<StateBehaviourRange>() { return 16; }

struct StateMachineBehaviourVectorDescription
{
    std::vector<StateBehaviourRange> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{MemLabelId(kMemDynamicArray)};

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.TransferContainer("m_StateMachineBehaviourRanges", "map", m_StateMachineBehaviourRanges);
        transfer.Transfer("m_StateMachineBehaviourIndices", m_StateMachineBehaviourIndices);
        transfer.Align();
    }
};
