#pragma once
// The 128-bit {list, tag} word at the start of every job group, changed only by 128-bit
// compare-exchange. The tag is the group's state (scheduled, dispatched, complete), the list
// holds the group's own jobs before dispatch and the waiters chained behind it afterwards.
#include "Runtime/Primitives/AtomicDoubleWord.h"
#include "Runtime/Threads/AtomicNode.h"

class alignas(16) JobGroupHeader
{
  public:
    JobGroupHeader() : m_Word{nullptr, 0} {}
    JobGroupHeader(const JobGroupHeader&) = delete;
    JobGroupHeader& operator=(const JobGroupHeader&) = delete;

    uint64_t GetTag() const { return AtomicLoadDoubleWordTag(m_Word); }
    AtomicNode* GetList() const { return static_cast<AtomicNode*>(AtomicLoadDoubleWordPointer(m_Word)); }
    // The halves may come from different moments; every use validates them by compare-exchange.
    void Get(AtomicNode*& list, uint64_t& tag) const
    {
        const AtomicDoubleWord word = AtomicLoadDoubleWordHalves(m_Word);
        list = static_cast<AtomicNode*>(word.pointer);
        tag = word.tag;
    }

    void Set(AtomicNode* list, uint64_t tag) { AtomicStoreDoubleWord(m_Word, {list, tag}); }
    // For a group that no other thread can change yet (being created or dispatched by its
    // creator): stale readers only compare tags, so the halves may be stored one by one, list
    // first, saving the locked instruction.
    void SetUnshared(AtomicNode* list, uint64_t tag) { AtomicStoreDoubleWordUnshared(m_Word, {list, tag}); }
    // Returns the old list.
    AtomicNode* Exchange(AtomicNode* list, uint64_t tag)
    {
        return static_cast<AtomicNode*>(AtomicExchangeDoubleWord(m_Word, {list, tag}).pointer);
    }

    // Prepends the chain first..last while the tag is `expectedTag`; false as soon as it is not.
    bool SetIfTag(AtomicNode* first, AtomicNode* last, uint64_t expectedTag)
    {
        AtomicDoubleWord expected = AtomicLoadDoubleWordHalves(m_Word);
        while (expected.tag == expectedTag)
        {
            last->next.store(static_cast<AtomicNode*>(expected.pointer), std::memory_order_release);
            if (AtomicCompareExchangeDoubleWord(m_Word, expected, {first, expectedTag}))
                return true;
        }
        return false;
    }

    // {expectedList, expectedTag} -> {null, expectedTag + 1}: the old list, or null when either
    // half had changed.
    AtomicNode* TakeIfUnchanged(AtomicNode* expectedList, uint64_t expectedTag)
    {
        AtomicDoubleWord expected{expectedList, expectedTag};
        if (AtomicCompareExchangeDoubleWord(m_Word, expected, {nullptr, expectedTag + 1}))
            return expectedList;
        return nullptr;
    }

  private:
    AtomicDoubleWord m_Word;
};
