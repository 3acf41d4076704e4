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
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }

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
