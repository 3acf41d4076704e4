#pragma once
// The lists of one kind of per-frame behaviour call, keyed by execution order. Registration goes
// to a pending list that the next pass merges first, so a behaviour registered during a pass is
// first called in the next one. Main thread only; no locks.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"
#include "Runtime/BaseClasses/BehaviourPassLookahead.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <cstdint>
#include <map>

class BaseBehaviourManager
{
  public:
    struct BehaviourListPair
    {
        BehaviourListLink* mainList;
        BehaviourListLink* pendingList;
    };

    BaseBehaviourManager() = default;
    // Nodes still registered are detached, so a behaviour destroyed later does not write into
    // freed list heads.
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    virtual void RunPass() = 0;

    // Unlinks the node from whatever list holds it first.
    void AddToPending(BehaviourListNode& node, int32_t order);
    void MergePending();

  protected:
    // Merges, then hands every behaviour of every main list to `visit` in ascending order.
    template <typename Visit> void VisitMembers(Visit&& visit)
    {
        MergePending();
        for (auto& entry : m_Lists)
        {
            BehaviourPassCursor cursor;
            cursor.Begin(*entry.second.lists.mainList);
            cursor.ForEach([&visit](BehaviourListNode& node) { visit(*node.GetBehaviour()); }, &entry.second.lookahead);
        }
    }
    // Merges, then calls `Call` on every behaviour of every main list in ascending order.
    template <void (Behaviour::*Call)()> void RunPassCalling()
    {
        VisitMembers([](Behaviour& behaviour) { (behaviour.*Call)(); });
    }

  private:
    struct OrderEntry
    {
        BehaviourListPair lists;
        BehaviourPassLookahead lookahead;
    };

    std::map<int32_t, OrderEntry> m_Lists;
};
