/*
 * Links and unlinks users in constant time: each user holds the address of the pointer that leads
 * to it, so the first one needs no special case.
 */
#include "Runtime/Camera/RendererScene/AssetUser.h"

AssetUserList::~AssetUserList() { Clear(); }

void AssetUserList::Clear()
{
    while (m_First != nullptr)
        m_First->LeaveList();
}

void AssetUserList::NotifyAssetGoesAway()
{
    for (AssetUser* user = m_First; user != nullptr;)
    {
        // Read before the call, because the callback may unlink or destroy its own user.
        AssetUser* next = user->GetNext();
        user->AssetGoesAway();
        user = next;
    }
}

void AssetUser::JoinList(AssetUserList& list)
{
    LeaveList();
    m_Next = list.m_First;
    if (m_Next != nullptr)
        m_Next->m_PreviousNext = &m_Next;
    m_PreviousNext = &list.m_First;
    list.m_First = this;
    m_Owner = &list;
}

void AssetUser::LeaveList()
{
    if (m_Owner == nullptr)
        return;
    *m_PreviousNext = m_Next;
    if (m_Next != nullptr)
        m_Next->m_PreviousNext = m_PreviousNext;
    m_Next = nullptr;
    m_PreviousNext = nullptr;
    m_Owner = nullptr;
}
