#pragma once
// Intrusive lists of the sound layer: the node lives inside its owner, insertion is at the back,
// and an owner leaves a list by unlinking its node (also when it is destroyed).
#include "Runtime/Utilities/ListElement.h"

#include <cstddef>

template <typename T> class SoundListNode : public ListElement
{
  public:
    explicit SoundListNode(T* owner) : m_Owner(owner) {}
    T* GetOwner() const { return m_Owner; }

  private:
    T* m_Owner;
};

template <typename T> class SoundList
{
  public:
    SoundList() { m_Head.MakeEmptyHead(); }
    SoundList(const SoundList&) = delete;
    SoundList& operator=(const SoundList&) = delete;

    void PushBack(SoundListNode<T>& node) { m_Head.InsertBefore(node); }
    bool IsEmpty() const { return m_Head.GetNext() == &m_Head; }
    T* Front() const { return IsEmpty() ? nullptr : static_cast<SoundListNode<T>*>(m_Head.GetNext())->GetOwner(); }
    size_t Size() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Head.GetNext(); e != &m_Head; e = e->GetNext())
            ++count;
        return count;
    }
    // Visits every owner; the next node is read before the visit, so the visit may unlink the
    // current one.
    template <typename F> void ForEach(F&& visit)
    {
        for (ListElement* e = m_Head.GetNext(); e != &m_Head;)
        {
            ListElement* next = e->GetNext();
            visit(static_cast<SoundListNode<T>*>(e)->GetOwner());
            e = next;
        }
    }

  private:
    ListElement m_Head;
};
