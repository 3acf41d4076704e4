/*
 * Each execution order owns a main and a pending list whose heads live on the heap until the
 * manager dies. AddToPending creates the pair on first use, and MergePending empties the pending
 * lists into the main ones.
 */
#include "Runtime/BaseClasses/BaseBehaviourManager.h"

#include "Runtime/Primitives/VorunAssert.h"

namespace
{
void DetachAllNodes(BehaviourListLink& head)
{
    // Each removal relinks the head to the following node, so the loop ends when the head points
    // to itself.
    while (!head.IsEmptyList())
        static_cast<BehaviourListNode*>(head.next)->RemoveFromList();
}
} // namespace

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        DetachAllNodes(*entry.second.lists.mainList);
        DetachAllNodes(*entry.second.lists.pendingList);
        delete entry.second.lists.mainList;
        delete entry.second.lists.pendingList;
    }
    m_Lists.clear();
}

void BaseBehaviourManager::AddToPending(BehaviourListNode& node, int32_t order)
{
    VORUN_ASSERT_MAIN_THREAD();
    auto found = m_Lists.find(order);
    if (found == m_Lists.end())
    {
        BehaviourListPair pair{new BehaviourListLink, new BehaviourListLink};
        pair.mainList->LinkToSelf();
        pair.pendingList->LinkToSelf();
        found = m_Lists.try_emplace(order, OrderEntry{pair, {}}).first;
    }
    // Linking overwrites the node's pointers, so it must leave its old list first.
    node.RemoveFromList();
    node.AppendTo(*found->second.lists.pendingList);
}

void BaseBehaviourManager::MergePending()
{
    VORUN_ASSERT_MAIN_THREAD();
    for (auto& entry : m_Lists)
        SpliceBehaviourList(*entry.second.lists.pendingList, *entry.second.lists.mainList);
}
