#pragma once
// One pass over one main list. The cursor takes the list's nodes and hands them back one by one,
// appending each to the source list before it is called, so the called behaviours may unlink or
// re-register any node, their own included, without breaking the walk. Lives on the stack.
#include "Runtime/BaseClasses/BehaviourListNode.h"

class BehaviourPassCursor
{
  public:
    BehaviourPassCursor() { m_Head.LinkToSelf(); }
    // A pass left early gives the nodes it has not reached back to the source list.
    ~BehaviourPassCursor();
    BehaviourPassCursor(const BehaviourPassCursor&) = delete;
    BehaviourPassCursor& operator=(const BehaviourPassCursor&) = delete;

    void Begin(BehaviourListLink& source);
    // Null once every node has been handed back.
    BehaviourListNode* Next()
    {
        if (m_Head.IsEmptyList())
            return nullptr;
        BehaviourListNode* node = static_cast<BehaviourListNode*>(m_Head.next);
        node->RemoveFromList();
        node->InsertBefore(*m_Source);
        return node;
    }

  private:
    BehaviourListLink m_Head;
    BehaviourListLink* m_Source = nullptr;
};

// Moves every node of `from`, in order, to the end of `to`; `from` is left empty.
void SpliceBehaviourList(BehaviourListLink& from, BehaviourListLink& to);
