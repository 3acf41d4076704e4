/*
 * List splicing and the start and end of a pass, all built on the stack of passes in progress.
 * AppendPosition supplies both the splice point and the limit of a nested pass.
 */
#include "Runtime/BaseClasses/BehaviourPassCursor.h"

#include "Runtime/Primitives/VorunAssert.h"

void SpliceBehaviourList(BehaviourListLink& from, BehaviourListLink& to)
{
    if (from.IsEmptyList())
        return;
    BehaviourListLink& position = BehaviourListWalk::AppendPosition(to);
    BehaviourListLink* first = from.next;
    BehaviourListLink* last = from.previous;
    // The chain is joined at its two ends only, so the cost does not depend on its length.
    first->previous = position.previous;
    position.previous->next = first;
    last->next = &position;
    position.previous = last;
    from.LinkToSelf();
}

void BehaviourPassCursor::Begin(BehaviourListLink& source)
{
    // A cursor that is reused must leave the stack before it is pushed again.
    End();
    // Nested in a pass over the same list: only what that pass has handed out, and what was
    // appended since.
    m_Walk.source = &source;
    m_Walk.end = &BehaviourListWalk::AppendPosition(source);
    m_Walk.boundary = source.next;
    m_Walk.outer = BehaviourListWalk::s_Innermost;
    BehaviourListWalk::s_Innermost = &m_Walk;
}

void BehaviourPassCursor::End()
{
    if (m_Walk.source == nullptr)
        return;
    VORUN_ASSERT(BehaviourListWalk::s_Innermost == &m_Walk, "behaviour passes must end innermost first");
    BehaviourListWalk::s_Innermost = m_Walk.outer;
    m_Walk = BehaviourListWalk{};
}
