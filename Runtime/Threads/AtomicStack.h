#pragma once
// A lock-free stack of nodes. The head {top, tag} changes only by 128-bit compare-exchange and
// every change increments the tag, so a node that is popped and pushed back can never be taken
// for the old state. Any number of threads may push and pop at once.
#include "Runtime/Primitives/AtomicDoubleWord.h"
#include "Runtime/Threads/AtomicNode.h"

class alignas(16) AtomicStack
{
  public:
    AtomicStack() : m_Top{nullptr, 0} {}
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(AtomicNode* node) { PushAll(node, node); }

    // Pushes a chain already linked from `first` to `last`.
    void PushAll(AtomicNode* first, AtomicNode* last)
    {
        AtomicDoubleWord expected = AtomicLoadDoubleWordHalves(m_Top);
        AtomicBackoff backoff;
        for (;;)
        {
            last->next.store(static_cast<AtomicNode*>(expected.pointer), std::memory_order_release);
            if (AtomicCompareExchangeDoubleWord(m_Top, expected, {first, expected.tag + 1}))
                return;
            backoff.Pause();
        }
    }

    // Null when empty.
    AtomicNode* Pop()
    {
        AtomicDoubleWord expected = AtomicLoadDoubleWordConsistent(m_Top);
        AtomicBackoff backoff;
        for (;;)
        {
            AtomicNode* top = static_cast<AtomicNode*>(expected.pointer);
            if (!top)
                return nullptr;
            AtomicNode* next = top->next.load(std::memory_order_acquire);
            if (AtomicCompareExchangeDoubleWord(m_Top, expected, {next, expected.tag + 1}))
                return top;
            backoff.Pause();
        }
    }

    // Takes every node at once: the old top with its whole chain, or null.
    AtomicNode* PopAll()
    {
        AtomicDoubleWord expected = AtomicLoadDoubleWordHalves(m_Top);
        for (;;)
        {
            if (!expected.pointer)
                return nullptr;
            if (AtomicCompareExchangeDoubleWord(m_Top, expected, {nullptr, expected.tag + 1}))
                return static_cast<AtomicNode*>(expected.pointer);
        }
    }

    bool IsEmpty() const { return AtomicLoadDoubleWordPointer(m_Top) == nullptr; }
    uint64_t GetTag() const { return AtomicLoadDoubleWordTag(m_Top); }

  private:
    AtomicDoubleWord m_Top;
};

// Under label Thread, aligned to 16.
AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);
