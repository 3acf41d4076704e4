#pragma once
// One pass over one list. The cursor walks the nodes where they lie and writes none of them: the
// list operations keep it in step (BehaviourListWalk), so the called behaviours may unlink or
// re-register any node, their own included, without breaking the walk. A node appended during the
// pass lands after those already handed out and before those still waiting, and is not reached.
// Lives on the stack; passes nest.
#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/BaseClasses/BehaviourPassLookahead.h"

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
        BehaviourListNode* node = Take();
        if (node != nullptr)
            FetchAfter(m_Walk.boundary);
        return node;
    }
    // Hands every remaining node to `visit`, as calls of Next would. With `lookahead`, the list's
    // record of its last pass, the nodes are fetched several calls ahead and the record is brought
    // up to date. The record's place and bounds stay in locals across the calls.
    template <typename Visit> void ForEach(Visit&& visit, BehaviourPassLookahead* lookahead = nullptr)
    {
        constexpr size_t kDistance = BehaviourPassLookahead::kDistance;
        const bool recording = lookahead != nullptr && lookahead->TryClaim();
        BehaviourPassLookahead::Entry* entries = recording ? lookahead->GetEntries() : nullptr;
        size_t recorded = recording ? lookahead->GetCount() : 0;
        size_t position = 0;
        while (BehaviourListNode* node = Take())
        {
            if (recording)
            {
                if (position + kDistance < recorded)
                {
                    __builtin_prefetch(entries[position + kDistance].node);
                    __builtin_prefetch(entries[position + kDistance].behaviour);
                }
                const BehaviourPassLookahead::Entry entry{node, node->GetBehaviour()};
                if (position < recorded)
                    entries[position] = entry;
                else
                {
                    lookahead->Append(entry);
                    entries = lookahead->GetEntries();
                    recorded = lookahead->GetCount();
                }
                ++position;
            }
            else
                FetchAfter(m_Walk.boundary);
            visit(*node);
        }
        if (recording)
            lookahead->Release(position);
    }

  private:
    void End();
    BehaviourListNode* Take()
    {
        if (m_Walk.boundary == m_Walk.end)
            return nullptr;
        BehaviourListLink* node = m_Walk.boundary;
        m_Walk.boundary = node->next;
        return static_cast<BehaviourListNode*>(node);
    }
    // The nodes are spread over the behaviours: the one after next and the next behaviour are
    // fetched while this one runs. `next` arrived during the previous call.
    void FetchAfter(BehaviourListLink* next) const
    {
        if (next == m_Walk.end)
            return;
        __builtin_prefetch(next->next);
        __builtin_prefetch(static_cast<BehaviourListNode*>(next)->GetBehaviour());
    }

    BehaviourListWalk m_Walk;
};

// Moves every node of `from`, in order, to the end of `to` as a pass over `to` sees it; `from` is
// left empty.
void SpliceBehaviourList(BehaviourListLink& from, BehaviourListLink& to);
