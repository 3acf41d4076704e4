#pragma once
// The lists of one kind of per-frame behaviour call, keyed by execution order. Registration goes
// to a pending list that the next pass merges first, so a behaviour registered during a pass is
// first called in the next one. Main thread only; no locks.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourPassCursor.h"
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
    // Merges, then calls `Call` on every behaviour of every main list in ascending order.
    template <void (Behaviour::*Call)()> void RunPassCalling()
    {
        MergePending();
        for (auto& entry : m_Lists)
        {
            BehaviourPassCursor cursor;
            cursor.Begin(*entry.second.mainList);
            while (BehaviourListNode* node = cursor.Next())
            {
                PrefetchAhead(cursor);
                (node->GetBehaviour()->*Call)();
            }
        }
    }

  private:
    // A call reads its node, its behaviour's header and its game object's active state, each on a
    // line of its own, and the list gives the next address only once a node is loaded. The loads
    // are started in a pipeline while the current call runs, far enough ahead to cover a miss to
    // memory: the node kPrefetchDistance ahead, the behaviour before it, the game object before
    // that. The nodes in between were prefetched by earlier steps. Reads only what the cursor
    // still holds.
    static constexpr int kPrefetchDistance = 3;
    static void PrefetchAhead(const BehaviourPassCursor& cursor)
    {
        const BehaviourListNode* ahead[kPrefetchDistance] = {};
        const BehaviourListNode* node = cursor.Peek();
        for (int step = 0; step < kPrefetchDistance && node != nullptr; ++step)
        {
            ahead[step] = node;
            node = cursor.After(*node);
        }
        if (const BehaviourListNode* last = ahead[kPrefetchDistance - 1])
            __builtin_prefetch(last);
        if (const BehaviourListNode* behind = ahead[kPrefetchDistance - 2])
            __builtin_prefetch(behind->GetBehaviour());
        if (const BehaviourListNode* owner = ahead[kPrefetchDistance - 3])
            if (const GameObject* gameObject = owner->GetBehaviour()->GetGameObjectPtr())
                GameObject::PrefetchActiveState(*gameObject);
    }

    std::map<int32_t, BehaviourListPair> m_Lists;
};
