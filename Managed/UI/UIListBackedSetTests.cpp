/*
 * Exercises the set with script objects of a small registered class on a live scripting runtime.
 * Each test builds its sets from the fixture's four items, whose ids equal their array slots, so
 * an expected order is written as a plain list of ids. Reading a set back as ids also checks that
 * its list and position table agree, so an order check covers both structures. Raised exceptions
 * are compared by class name, mostly followed by a check that the set kept its contents.
 */
#include "Managed/UI/UIListBackedSet.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenericInterfaces.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Managed::ListBackedSetTests
{
struct Named : System::Object
{
    int32_t id;
    static bool IsEven(Named* item) { return item->id % 2 == 0; }
    // Subtraction gives the right order because ids here run only from 0 to 3 and cannot overflow.
    static int32_t ById(Named* a, Named* b) { return a->id - b->id; }
};

// The two callbacks are registered as methods because Delegate refers to them through
// TorvicMethodOf.
TORVIC_CLASS("ListBackedSetTests.dll", Named, System::Object, "ListBackedSetTests", "Named", kTorvicTypePublic)
{
    Field("id", &Named::id);
    Method<&Named::IsEven>("IsEven");
    Method<&Named::ById>("ById");
}
} // namespace Managed::ListBackedSetTests

namespace
{
using namespace Managed;
using ListBackedSetTests::Named;
using Set = VorunEngine::UI::ListBackedSet<Named*>;

class ListBackedSetTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Must come before the allocations below, which need the runtime and the Named class.
        EnsureTestScriptingRuntime();
        for (int32_t id = 0; id < 4; ++id)
        {
            m_Items[id] = reinterpret_cast<Named*>(torvic_object_new(TorvicClassOf<Named>()));
            m_Items[id]->id = id;
        }
    }
    // Items go in by Add in the order given, so SetOf({3, 0}) puts item 3 at position 0. A
    // repeated id would raise.
    Set* SetOf(std::initializer_list<int32_t> ids)
    {
        Set* set = Set::New();
        for (int32_t id : ids)
            set->Add(m_Items[id]);
        return set;
    }
    // The items by id, and a check that every position maps back.
    static std::vector<int32_t> Ids(Set* set)
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < set->get_Count(); ++i)
        {
            ids.push_back(set->get_Item(i)->id);
            EXPECT_EQ(set->IndexOf(set->get_Item(i)), i) << "position of item " << i;
        }
        // The loop proves that each listed item has the right table entry; comparing counts also
        // catches a stale entry left behind for an item no longer listed.
        EXPECT_EQ(set->PositionTable()->get_Count(), set->get_Count()) << "the table holds exactly the items";
        return ids;
    }
    // Builds a delegate by hand around the static function F; only the method is filled in, as a
    // static function needs no target.
    template <auto F, class Definition> static Definition* Delegate()
    {
        auto* callback =
            reinterpret_cast<Definition*>(torvic_object_new(System::TorvicDelegateClassOver<Definition, Named*>()));
        callback->method = TorvicMethodOf<F>();
        return callback;
    }

    Named* m_Items[4] = {};
};

TEST_F(ListBackedSetTest, RemovalMovesTheLastItemIntoTheGap)
{
    // w, x, y, z are 0, 1, 2, 3.
    const struct
    {
        // Removing 1 from 0, 1, 2, 3 puts the last item, 3, at position 1 and shortens the list to
        // 0, 3, 2. Removing 3 takes the last item itself, so nothing moves.
        int32_t removed;
        std::vector<int32_t> left;
    } cases[] = {
        {1, {0, 3, 2}},
        {3, {0, 1, 2}},
        {0, {3, 1, 2}},
    };
    for (const auto& c : cases)
    {
        Set* set = SetOf({0, 1, 2, 3});
        EXPECT_TRUE(set->Remove(m_Items[c.removed]));
        EXPECT_EQ(Ids(set), c.left) << "removing " << c.removed;
        EXPECT_FALSE(set->Contains(m_Items[c.removed]));
        EXPECT_EQ(set->IndexOf(m_Items[c.removed]), -1);
        EXPECT_FALSE(set->Remove(m_Items[c.removed])) << "a second removal finds nothing";
    }
    Set* set = SetOf({0, 1, 2, 3});
    set->RemoveAt(1);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 3, 2}));
    // Three items are left, so 3 is one past the end. RemoveAt reads the list before it touches
    // the table, which is why the failed call changes neither.
    EXPECT_EQ(CorlibRaisedClassName([&] { set->RemoveAt(3); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 3, 2}));
}

TEST_F(ListBackedSetTest, AddingAPresentOrNullItemRaisesBeforeChangingTheSet)
{
    Set* set = SetOf({0, 1});
    // Add writes to the position table first, and the table refuses duplicates and nulls, so the
    // list is never reached.
    EXPECT_EQ(CorlibRaisedClassName([&] { set->Add(m_Items[0]); }), "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([&] { set->Add(nullptr); }), "ArgumentNullException");
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1})) << "nothing appended";
    EXPECT_FALSE(set->AddIfAbsent(m_Items[1]));
    EXPECT_TRUE(set->AddIfAbsent(m_Items[2]));
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ListBackedSetTest, ReplacingAnItemWithOneHeldElsewhereRaisesBeforeChangingTheSet)
{
    Set* set = SetOf({0, 1, 2});
    EXPECT_EQ(CorlibRaisedClassName([&] { set->set_Item(0, m_Items[2]); }), "ArgumentException");
    EXPECT_EQ(CorlibRaisedClassName([&] { set->set_Item(0, nullptr); }), "ArgumentNullException");
    // Item 3 is not in the set, so only the index can be at fault; it is caught by the list read
    // that precedes any table change.
    EXPECT_EQ(CorlibRaisedClassName([&] { set->set_Item(3, m_Items[3]); }), "ArgumentOutOfRangeException");
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1, 2})) << "nothing replaced";

    // The old entry has to leave the table before the same key is added again, or this call would
    // raise as a duplicate.
    set->set_Item(1, m_Items[1]);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1, 2})) << "an item replaced by itself stays";
    set->set_Item(1, m_Items[3]);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 3, 2}));
    EXPECT_FALSE(set->Contains(m_Items[1]));
}

TEST_F(ListBackedSetTest, RemoveAllSortAndCopyKeepPositionsInStep)
{
    Set* set = SetOf({0, 1, 2});
    // Removing 0 moves 2 into position 0, and the index must stay there for 2 to be tested as
    // well; advancing after a removal would leave 2 in the set.
    set->RemoveAll(Delegate<&Named::IsEven, System::Predicate_1>());
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{1}));
    EXPECT_EQ(CorlibRaisedClassName([&] { set->RemoveAll(nullptr); }), "NullReferenceException");
    Set* empty = Set::New();
    // The predicate is checked inside the loop, so an empty set never looks at it.
    empty->RemoveAll(nullptr);

    Set* shuffled = SetOf({3, 0, 2, 1});
    shuffled->Sort(Delegate<&Named::ById, System::Comparison_1>());
    EXPECT_EQ(Ids(shuffled), (std::vector<int32_t>{0, 1, 2, 3}));

    auto* array = System::Collections::Generic::TorvicNewArrayOf<Named*>(5);
    // Four items from index 1 fill slots 1 to 4 of five and leave slot 0 null. From index 2 only
    // three slots remain, so the later copy raises.
    shuffled->CopyTo(array, 1);
    EXPECT_EQ(TorvicArrayAt(array, 0), nullptr);
    EXPECT_EQ(TorvicArrayAt(array, 4), m_Items[3]);
    EXPECT_EQ(CorlibRaisedClassName([&] { shuffled->CopyTo(array, 2); }), "ArgumentException");

    shuffled->Clear();
    EXPECT_EQ(Ids(shuffled), std::vector<int32_t>{});
    EXPECT_FALSE(shuffled->Contains(m_Items[0]));
}

TEST_F(ListBackedSetTest, TheSetIsReadByPositionOnly)
{
    Set* set = SetOf({0});
    EXPECT_FALSE(set->get_IsReadOnly());
    EXPECT_EQ(CorlibRaisedClassName([&] { set->Insert(0, m_Items[1]); }), "NotSupportedException");
    EXPECT_EQ(CorlibRaisedClassName([&] { set->GetEnumerator(); }), "NotImplementedException");
    // The class still declares the list interface, even though Insert and GetEnumerator raise.
    EXPECT_TRUE(torvic_class_implements(set->klass, TorvicClassOf<System::Collections::Generic::IList_1>()));
    EXPECT_EQ(set->klass->genericDefinition, TorvicClassOf<VorunEngine::UI::ListBackedSet_1>());
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0}));
}
} // namespace
