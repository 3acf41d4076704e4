/*
 * Checks the circular linked list through its string instance, by walking it both ways after
 * additions and removals. Comparing the backward walk with the forward one catches a broken link
 * in either direction. The tests also cover refused removals, the state of a removed node, and
 * reuse of a list that has been emptied.
 */
#include "Platform/Torvic/ClassLibrary/CorlibLinkedList.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CorlibLinkedListTests
{
using namespace Managed::System;
using namespace Managed::System::Collections::Generic;
using Strings = LinkedList<TorvicString*>;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Narrows each character to one byte, which is right for the ASCII values used here.
std::string Utf8(TorvicString* text)
{
    std::string utf8;
    for (int32_t i = 0; i < text->length; ++i)
        utf8 += static_cast<char>(text->chars[i]);
    return utf8;
}

// The values walking forward, then walking back, as "a b c | c b a".
std::string Walk(Strings* list)
{
    std::string forward, back;
    // The nodes form a ring, so the loop ends because get_Next gives null where the next node is
    // the head.
    for (auto* node = list->get_First(); node != nullptr; node = node->get_Next())
        forward += Utf8(node->get_Value()) + " ";
    for (auto* node = list->get_Last(); node != nullptr; node = node->get_Previous())
        back += " " + Utf8(node->get_Value());
    return forward + "|" + back;
}

TEST(CorlibLinkedList, KeepsOrderBothWaysThroughRemovalsAtEitherEndAndInTheMiddle)
{
    torvic_init("TORVIC Root Domain", nullptr);
    const struct
    {
        // For {0, 3, 1} the head a goes first, then the tail d, then b, which leaves "c | c".
        std::vector<int> removed; // indices of the nodes added for a b c d, in removal order
        const char* walk;
    } cases[] = {
        {{}, "a b c d | d c b a"}, {{0}, "b c d | d c b"}, {{3}, "a b c | c b a"},
        {{1, 2}, "a d | d a"},     {{0, 3, 1}, "c | c"},   {{2, 0, 3, 1}, "|"},
    };
    for (const auto& c : cases)
    {
        Strings* list = Strings::New();
        // The list's own class is an inflated one, so the link to the shared definition is what is
        // compared.
        EXPECT_EQ(list->klass->genericDefinition, TorvicClassOf<LinkedList<TorvicGenericParameter<0>*>>());
        std::vector<Strings::Node*> nodes;
        for (const char* value : {"a", "b", "c", "d"})
            nodes.push_back(list->AddLast(Text(value)));
        for (int i : c.removed)
        {
            list->Remove(nodes[i]);
            EXPECT_EQ(nodes[i]->get_List(), nullptr);
            EXPECT_EQ(nodes[i]->get_Next(), nullptr) << "a removed node has no successor";
            EXPECT_EQ(nodes[i]->get_Previous(), nullptr);
        }
        // An emptied list walks to a bare "|", as neither loop adds a value.
        EXPECT_EQ(Walk(list), c.walk);
        EXPECT_EQ(list->get_Count(), 4 - static_cast<int32_t>(c.removed.size()));
    }
}

TEST(CorlibLinkedList, RefusesNullForeignAndRemovedNodesAndClearsEverything)
{
    torvic_init("TORVIC Root Domain", nullptr);
    Strings* list = Strings::New();
    Strings* other = Strings::New();
    Strings::Node* a = list->AddLast(Text("a"));
    Strings::Node* foreign = other->AddLast(Text("x"));
    EXPECT_EQ(a->get_List(), list);
    EXPECT_EQ(list->get_First(), a);
    EXPECT_EQ(list->get_Last(), a);
    // A lone node links to itself in both directions; the getters must hide that and answer null.
    EXPECT_EQ(a->get_Next(), nullptr);
    EXPECT_EQ(a->get_Previous(), nullptr);
    EXPECT_EQ(a->klass->genericDefinition, TorvicClassOf<LinkedListNode<TorvicGenericParameter<0>*>>());

    EXPECT_EQ(CorlibRaisedClassName([&] { list->Remove(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(CorlibRaisedClassName([&] { list->Remove(foreign); }), "InvalidOperationException");
    // The refused calls must leave both lists as they were, including the one that owns the
    // foreign node.
    EXPECT_EQ(Walk(list), "a | a");
    EXPECT_EQ(Walk(other), "x | x");
    list->Remove(a);
    // The first removal cleared the node's list, so the ownership check stops the second before it
    // follows null links.
    EXPECT_EQ(CorlibRaisedClassName([&] { list->Remove(a); }), "InvalidOperationException");
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(list->get_First(), nullptr);
    EXPECT_EQ(list->get_Last(), nullptr);

    // The head is null again after the last removal, so this addition takes the first-node path
    // once more.
    list->AddLast(Text("b"));
    list->AddLast(Text("c"));
    list->Clear();
    EXPECT_EQ(list->get_Count(), 0);
    EXPECT_EQ(Walk(list), "|");
}
} // namespace CorlibLinkedListTests
