#pragma once
// A node of an intrusive circular doubly linked list. A list's head is a ListElement linked to
// itself when empty; an element outside any list has null links.
class ListElement
{
  public:
    ListElement() = default;
    ListElement(const ListElement&) = delete;
    ListElement& operator=(const ListElement&) = delete;
    ~ListElement() { RemoveFromList(); }

    bool IsInList() const { return m_Next != nullptr; }
    ListElement* GetNext() const { return m_Next; }
    ListElement* GetPrev() const { return m_Prev; }

    // Makes this element an empty list head.
    void MakeEmptyHead()
    {
        m_Next = this;
        m_Prev = this;
    }
    // Unlinks from any list; the links become null.
    void RemoveFromList()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Next = nullptr;
        m_Prev = nullptr;
    }
    // Links `element` (unlinked first) just before this one: at the end when this is the head.
    void InsertBefore(ListElement& element)
    {
        element.RemoveFromList();
        element.m_Next = this;
        element.m_Prev = m_Prev;
        m_Prev->m_Next = &element;
        m_Prev = &element;
    }

  private:
    ListElement* m_Prev = nullptr;
    ListElement* m_Next = nullptr;
};
