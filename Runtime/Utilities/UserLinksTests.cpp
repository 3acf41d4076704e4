#include "Runtime/Utilities/UserLinks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Owners are only compared, never used: distinct fake addresses.
Object* Owner(int n) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(0x1000 * n)); }

// Every record of the node is matched on the other side as the links require.
void ExpectMatched(const UserLinkNode& node)
{
    for (size_t i = 0; i < node.GetLinkCount(); ++i)
    {
        const UserLinkEntry& entry = node.GetLink(i);
        if (entry.peerIndex == -1)
        {
            const auto* slot = static_cast<const UserLinkSlot*>(entry.peer);
            EXPECT_EQ(slot->GetNode(), &node) << i;
            EXPECT_EQ(slot->GetIndex(), int32_t(i)) << i;
        }
        else
        {
            const auto* peer = static_cast<const UserLinkNode*>(entry.peer);
            ASSERT_LT(size_t(entry.peerIndex), peer->GetLinkCount()) << i;
            EXPECT_EQ(peer->GetLink(size_t(entry.peerIndex)).peer, &node) << i;
            EXPECT_EQ(peer->GetLink(size_t(entry.peerIndex)).peerIndex, int32_t(i)) << i;
        }
    }
}

std::vector<Object*> Visited(UserLinkNode& node)
{
    std::vector<Object*> owners;
    node.VisitUsers([&](Object* owner) { owners.push_back(owner); });
    return owners;
}
} // namespace

TEST(UserLinks, ConnectingRemovingAndClearingKeepEveryRecordMatched)
{
    UserLinkNode a(Owner(1)), b(Owner(2)), c(Owner(3));
    a.Connect(b);
    a.Connect(b);
    a.Connect(c);
    c.Connect(b);
    for (const UserLinkNode* node : {&a, &b, &c})
        ExpectMatched(*node);
    EXPECT_EQ(b.GetLinkCount(), 3u);

    // Removing the first record moves the last into its place and rewrites its match.
    b.RemoveEntry(0);
    // The node on the other side of the removed record still holds its half; drop it too, as
    // a caller removing one link does.
    a.RemoveEntry(0);
    for (const UserLinkNode* node : {&a, &b, &c})
        ExpectMatched(*node);

    // Connected twice, then cleared: nothing of a is left in b or c.
    a.Connect(b);
    a.Clear();
    EXPECT_EQ(a.GetLinkCount(), 0u);
    EXPECT_EQ(a.GetLinkCapacity(), 0u);
    ASSERT_EQ(b.GetLinkCount(), 1u);
    EXPECT_EQ(b.GetLink(0).peer, &c);
    ExpectMatched(b);
    ExpectMatched(c);

    // A node is never linked to itself.
    c.Connect(c);
    EXPECT_EQ(c.GetLinkCount(), 1u);
}

TEST(UserLinks, RemovingTheLastRecordWritesNoBackReference)
{
    UserLinkNode a(Owner(1)), b(Owner(2));
    UserLinkSlot slot(Owner(3));
    a.Connect(b);
    a.AttachSlot(slot);
    // The slot's record is last: only the count drops, so the slot still believes it is attached.
    a.RemoveEntry(1);
    EXPECT_EQ(a.GetLinkCount(), 1u);
    EXPECT_EQ(slot.GetIndex(), 1);
    EXPECT_EQ(slot.GetNode(), &a);
    a.RemoveEntry(5); // past the count: nothing
    EXPECT_EQ(a.GetLinkCount(), 1u);
}

TEST(UserLinks, SlotsAttachDetachAndAreDetachedByAClear)
{
    UserLinkNode node(Owner(1)), other(Owner(2));
    UserLinkSlot first(Owner(3)), second(Owner(4));
    node.AttachSlot(first);
    node.AttachSlot(second);
    node.Connect(other);
    ExpectMatched(node);

    // Attaching an attached slot again moves its record to the end.
    node.AttachSlot(first);
    EXPECT_EQ(first.GetIndex(), 2);
    EXPECT_EQ(node.GetLinkCount(), 3u);
    ExpectMatched(node);
    ExpectMatched(other);

    // Moving to another node leaves the first.
    other.AttachSlot(second);
    EXPECT_EQ(second.GetNode(), &other);
    EXPECT_EQ(node.GetLinkCount(), 2u);
    ExpectMatched(node);
    ExpectMatched(other);

    second.Detach();
    second.Detach(); // a detached slot is not changed
    EXPECT_EQ(second.GetNode(), nullptr);
    EXPECT_EQ(second.GetIndex(), -1);

    node.Clear();
    EXPECT_EQ(first.GetNode(), nullptr);
    EXPECT_EQ(first.GetIndex(), -1);
    EXPECT_EQ(node.GetLinkCapacity(), 0u);
    EXPECT_EQ(other.GetLinkCount(), 0u);
}

TEST(UserLinks, EndpointsGoingAwayLeaveNoRecordBehind)
{
    UserLinkNode node(Owner(1));
    {
        UserLinkNode user(Owner(2));
        UserLinkSlot slot(Owner(3));
        node.Connect(user);
        node.AttachSlot(slot);
        EXPECT_EQ(node.GetLinkCount(), 2u);
    }
    EXPECT_EQ(node.GetLinkCount(), 0u);
    UserLinkSlot slot(Owner(4));
    {
        UserLinkNode shortLived(Owner(5));
        shortLived.AttachSlot(slot);
    }
    EXPECT_EQ(slot.GetNode(), nullptr);
}

TEST(UserLinks, VisitsGoLastFirstAndSurviveChangesDuringTheWalk)
{
    UserLinkNode source(Owner(1)), a(Owner(2)), b(Owner(3)), c(Owner(4));
    EXPECT_TRUE(Visited(source).empty());
    source.Connect(a);
    source.Connect(b);
    source.Connect(c);
    EXPECT_EQ(Visited(source), (std::vector<Object*>{Owner(4), Owner(3), Owner(2)}));

    // A visit that clears the node ends the walk after the current record.
    std::vector<Object*> seen;
    source.VisitUsers(
        [&](Object* owner)
        {
            seen.push_back(owner);
            source.Clear();
        });
    EXPECT_EQ(seen, (std::vector<Object*>{Owner(4)}));

    // A visit that unlinks itself and links a newcomer: the newcomer is not visited this time.
    source.Connect(a);
    source.Connect(b);
    UserLinkNode late(Owner(9));
    seen.clear();
    source.VisitUsers(
        [&](Object* owner)
        {
            seen.push_back(owner);
            if (owner == Owner(3))
            {
                b.Clear();
                source.Connect(late);
            }
        });
    EXPECT_EQ(seen, (std::vector<Object*>{Owner(3), Owner(2)}));
    EXPECT_EQ(Visited(source), (std::vector<Object*>{Owner(9), Owner(2)}));
}
