#pragma once
// One pass over one list. The cursor walks the nodes where they lie and writes none of them: the
// list operations keep it in step (BehaviourListWalk), so the called behaviours may unlink or
// re-register any node, their own included, without breaking the walk. A node appended during the
// pass lands after those already handed out and before those still waiting, and is not reached.
// Lives on the stack; passes nest.
#include "Runtime/BaseClasses/BehaviourListNode.h"

class BehaviourPassCursor
{
  public:
    BehaviourPassCursor() = default;
    ~BehaviourPassCursor() { End(); }
    BehaviourPassCursor(const BehaviourPassCursor&) = delete;
    BehaviourPassCursor& operator=(const BehaviourPassCursor&) = delete;

    void Begin(BehaviourListLink& source);
    // Null once every node has been handed out.
    BehaviourListNode* Next()
    {
        if (m_Walk.boundary == m_Walk.end)
            return nullptr;
        BehaviourListLink* node = m_Walk.boundary;
        BehaviourListLink* next = node->next;
        m_Walk.boundary = next;
        // The nodes are spread over the behaviours: the one after next and the next behaviour are
        // fetched while this one runs. `next` arrived during the previous call.
        if (next != m_Walk.end)
        {
            __builtin_prefetch(next->next);
            __builtin_prefetch(static_cast<BehaviourListNode*>(next)->GetBehaviour());
        }
        return static_cast<BehaviourListNode*>(node);
    }

  private:
    void End();

    BehaviourListWalk m_Walk;
};

// Moves every node of `from`, in order, to the end of `to` as a pass over `to` sees it; `from` is
// left empty.
void SpliceBehaviourList(BehaviourListLink& from, BehaviourListLink& to);
