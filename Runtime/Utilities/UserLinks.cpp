/*
 * Maintains two-way links whose two halves name each other by position. Connect and AttachSlot
 * write both halves, while RemoveEntry drops one and repairs the match of the record it moves.
 * Detach and Clear build on RemoveEntry and deal with the other half themselves.
 */
#include "Runtime/Utilities/UserLinks.h"

namespace
{
UserLinkNode::MessageSender g_MessageSender = nullptr;
} // namespace

void UserLinkNode::SendMessageToUsers(const MessageIdentifier& message)
{
    if (g_MessageSender != nullptr)
        g_MessageSender(*this, message);
}

void UserLinkNode::SetMessageSender(MessageSender sender) { g_MessageSender = sender; }

void UserLinkNode::Connect(UserLinkNode& other)
{
    if (&other == this)
        return;
    // Both counts are read before either append, because each is the position the new record will
    // take. With 2 links here and 5 there, this node stores peer index 5 and the other stores 2.
    const int32_t countHere = static_cast<int32_t>(m_Links.size());
    const int32_t countThere = static_cast<int32_t>(other.m_Links.size());
    Append(other, countThere);
    other.Append(*this, countHere);
}

void UserLinkNode::AttachSlot(UserLinkSlot& slot)
{
    // Detaching may shrink this very node's links, so the index below is read only afterwards.
    slot.Detach();
    slot.m_Node = this;
    slot.m_Index = static_cast<int32_t>(m_Links.size());
    Append(slot, -1);
}

void UserLinkNode::RemoveEntry(int32_t index)
{
    const size_t count = m_Links.size();
    if (index < 0 || static_cast<size_t>(index) >= count)
        return;
    const size_t last = count - 1;
    if (static_cast<size_t>(index) != last)
    {
        const UserLinkEntry moved = m_Links[last];
        m_Links[static_cast<size_t>(index)] = moved;
        if (moved.peerIndex == -1)
            static_cast<UserLinkSlot*>(moved.peer)->m_Index = index;
        else
            static_cast<UserLinkNode*>(moved.peer)->m_Links[static_cast<size_t>(moved.peerIndex)].peerIndex = index;
    }
    m_Links.pop_back();
}

void UserLinkNode::Clear()
{
    // This node's own records never move during the walk: removing from a peer only rewrites the
    // peer index of one of them.
    for (size_t k = 0; k < m_Links.size(); ++k)
    {
        const UserLinkEntry& entry = m_Links[k];
        if (entry.peerIndex == -1)
        {
            // The slot is reset directly; calling its Detach would remove records from the list
            // being walked.
            UserLinkSlot* slot = static_cast<UserLinkSlot*>(entry.peer);
            slot->m_Node = nullptr;
            slot->m_Index = -1;
        }
        else
            static_cast<UserLinkNode*>(entry.peer)->RemoveEntry(entry.peerIndex);
    }
    m_Links.clear_dealloc();
}

void UserLinkSlot::Detach()
{
    if (m_Node == nullptr)
        return;
    m_Node->RemoveEntry(m_Index);
    m_Node = nullptr;
    m_Index = -1;
}
