#pragma once
// The links of the behaviour managers' intrusive lists. A behaviour subclass embeds one node per
// manager it can join, so registration allocates nothing. Main thread only.
class Behaviour;

// A bare link; a list head is one of these with no behaviour, linked to itself while empty.
struct BehaviourListLink
{
    BehaviourListLink* previous = nullptr;
    BehaviourListLink* next = nullptr;

    void LinkToSelf()
    {
        previous = this;
        next = this;
    }
    // For a head.
    bool IsEmptyList() const { return next == this; }
};

// A pass over one list in progress (BehaviourPassCursor). The nodes stay where they are: the pass
// has handed out every node before `boundary` and stops at `end`, the list's head or the boundary
// of an outer pass over the same list. Nodes appended meanwhile go before the innermost boundary,
// so the pass does not reach them. The passes in progress form a stack, innermost first, that the
// list operations keep in step.
struct BehaviourListWalk
{
    BehaviourListLink* source = nullptr;
    BehaviourListLink* boundary = nullptr;
    BehaviourListLink* end = nullptr;
    BehaviourListWalk* outer = nullptr;

    static inline BehaviourListWalk* s_Innermost = nullptr;

    // Where a node appended to the list of `head` goes: before the innermost pass's boundary on
    // that list, else at its end.
    static BehaviourListLink& AppendPosition(BehaviourListLink& head)
    {
        for (BehaviourListWalk* walk = s_Innermost; walk != nullptr; walk = walk->outer)
        {
            if (walk->source == &head)
                return *walk->boundary;
        }
        return head;
    }
    // A pass standing on or ending at a leaving link moves on to the link after it.
    static void StepOver(const BehaviourListLink& leaving)
    {
        for (BehaviourListWalk* walk = s_Innermost; walk != nullptr; walk = walk->outer)
        {
            if (walk->boundary == &leaving)
                walk->boundary = leaving.next;
            if (walk->end == &leaving)
                walk->end = leaving.next;
        }
    }
};

class BehaviourListNode : public BehaviourListLink
{
  public:
    explicit BehaviourListNode(Behaviour* behaviour) : m_Behaviour(behaviour) {}
    // A behaviour released while registered must not leave a dangling node in a list.
    ~BehaviourListNode() { RemoveFromList(); }
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    Behaviour* GetBehaviour() const { return m_Behaviour; }
    bool IsInList() const { return next != nullptr; }

    // Works in a main list, a pending list or a running pass alike.
    void RemoveFromList()
    {
        if (next == nullptr)
            return;
        BehaviourListWalk::StepOver(*this);
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }

    // At the end of the list of `head`, as a pass over it sees the end.
    void AppendTo(BehaviourListLink& head) { InsertBefore(BehaviourListWalk::AppendPosition(head)); }

    void InsertBefore(BehaviourListLink& position)
    {
        previous = position.previous;
        next = &position;
        position.previous->next = this;
        position.previous = this;
    }

  private:
    Behaviour* m_Behaviour;
};
