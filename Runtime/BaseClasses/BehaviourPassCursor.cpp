#include "Runtime/BaseClasses/BehaviourPassCursor.h"

void SpliceBehaviourList(BehaviourListLink& from, BehaviourListLink& to)
{
    if (from.IsEmptyList())
        return;
    BehaviourListLink* first = from.next;
    BehaviourListLink* last = from.previous;
    first->previous = to.previous;
    to.previous->next = first;
    last->next = &to;
    to.previous = last;
    from.LinkToSelf();
}

BehaviourPassCursor::~BehaviourPassCursor()
{
    if (m_Source != nullptr)
        SpliceBehaviourList(m_Head, *m_Source);
}

void BehaviourPassCursor::Begin(BehaviourListLink& source)
{
    if (m_Source != nullptr)
        SpliceBehaviourList(m_Head, *m_Source);
    m_Source = &source;
    SpliceBehaviourList(source, m_Head);
}
