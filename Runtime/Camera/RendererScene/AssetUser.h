#pragma once
// An intrusive list of the objects that use an asset's data, so that the asset can tell them when
// the data goes away. A user is in at most one list. Main thread.
class AssetUser;

class AssetUserList
{
  public:
    AssetUserList() = default;
    // Unlinks the users still listed (without telling them).
    ~AssetUserList();
    AssetUserList(const AssetUserList&) = delete;
    AssetUserList& operator=(const AssetUserList&) = delete;

    // Tells every user, in list order, that the asset's data goes away; the users stay listed.
    void NotifyAssetGoesAway();
    // Unlinks every user (without telling them).
    void Clear();
    AssetUser* GetFirst() const { return m_First; }

  private:
    friend class AssetUser;
    AssetUser* m_First = nullptr;
};

class AssetUser
{
  public:
    AssetUser() = default;
    // Leaves its list.
    virtual ~AssetUser() { LeaveList(); }
    AssetUser(const AssetUser&) = delete;
    AssetUser& operator=(const AssetUser&) = delete;

    // The asset's data goes away.
    virtual void AssetGoesAway() = 0;

    // Leaves the current list first; joins at the front.
    void JoinList(AssetUserList& list);
    void LeaveList();
    AssetUser* GetNext() const { return m_Next; }
    AssetUserList* GetOwner() const { return m_Owner; }

  private:
    AssetUser* m_Next = nullptr;
    // The previous user's next pointer, or the list's first pointer.
    AssetUser** m_PreviousNext = nullptr;
    AssetUserList* m_Owner = nullptr;
};
