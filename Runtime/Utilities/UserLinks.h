#pragma once
// Two-way links between an object and the objects that use it: a node holds any number of links,
// a slot at most one (always to a node). Every link record knows where its match lies on the
// other side, so either side drops a link in constant time; removal moves the last record into
// the gap, so records keep no order. An endpoint lives inside its owner, which clears its node
// and detaches its slot before it goes away. No locks: linked endpoints change on one thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

class Object;
class MessageIdentifier;

// What both endpoints begin with: the object that messages over a link to it reach.
class UserLinkEndpoint : NonCopyable
{
  public:
    explicit UserLinkEndpoint(Object* owner) : m_Owner(owner) {}
    Object* GetOwner() const { return m_Owner; }

  private:
    Object* m_Owner;
};

struct UserLinkEntry
{
    UserLinkEndpoint* peer = nullptr;
    // The matching record's position in the peer node's links; -1 when the peer is a slot.
    int32_t peerIndex = -1;
};

class UserLinkSlot;

class UserLinkNode : public UserLinkEndpoint
{
  public:
    explicit UserLinkNode(Object* owner, MemLabelId label = MemLabelId(kMemDynamicArray))
        : UserLinkEndpoint(owner), m_Links(label)
    {
    }
    // Drops what is left, so no peer keeps a record of a node that is gone.
    ~UserLinkNode() { Clear(); }

    // One more link between the two nodes (connecting twice makes two); a node is never linked
    // to itself.
    void Connect(UserLinkNode& other);
    // Detaches the slot (also from this node), then links it as this node's last record.
    void AttachSlot(UserLinkSlot& slot);
    // The record at the position, replaced by the last one; positions past the count are ignored.
    void RemoveEntry(int32_t index);
    // Drops every link on both sides and frees the link storage.
    void Clear();
    void Reserve(size_t count) { m_Links.reserve(count); }

    // visit(owner) for every linked endpoint's owner, last record first. A visit may add or
    // remove links of this node: records added meanwhile are not visited, and a position at or
    // past the current count is never read.
    template <typename Visit> void VisitUsers(Visit&& visit)
    {
        size_t k = m_Links.size();
        while (k > 0)
        {
            visit(m_Links[k - 1].peer->GetOwner());
            k = std::min(k - 1, m_Links.size());
        }
    }
    // The message, without data, to every user's owner that handles it, through the installed
    // sender; without one nothing is sent.
    void SendMessageToUsers(const MessageIdentifier& message);
    using MessageSender = void (*)(UserLinkNode& users, const MessageIdentifier& message);
    static void SetMessageSender(MessageSender sender);

    size_t GetLinkCount() const { return m_Links.size(); }
    size_t GetLinkCapacity() const { return m_Links.capacity(); }
    const UserLinkEntry& GetLink(size_t index) const { return m_Links[index]; }

  private:
    void Append(UserLinkEndpoint& peer, int32_t peerIndex) { m_Links.push_back(UserLinkEntry{&peer, peerIndex}); }

    dynamic_array<UserLinkEntry> m_Links;
};

class UserLinkSlot : public UserLinkEndpoint
{
  public:
    explicit UserLinkSlot(Object* owner) : UserLinkEndpoint(owner) {}
    ~UserLinkSlot() { Detach(); }

    // A detached slot is left as it is.
    void Detach();

    UserLinkNode* GetNode() const { return m_Node; }
    int32_t GetIndex() const { return m_Index; }

  private:
    friend class UserLinkNode;
    UserLinkNode* m_Node = nullptr;
    int32_t m_Index = -1;
};
