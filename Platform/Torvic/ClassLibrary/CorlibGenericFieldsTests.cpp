// Fields typed with the class library's typed generic templates or with open arrays carry their
// classes, so that the runtime's walks over field types see what they hold.
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Managed::GenericFieldsTests
{
using namespace Managed::System;

// An empty class whose only role is to be recognisable by type in the liveness walk.
struct Item : Object
{
};

// Holds the two kinds of field under test: one whose C++ type names its element class, and one
// declared as a bare array that says nothing about its elements.
struct Holder : Object
{
    Collections::Generic::List<Item*>* items;
    TorvicArray* untyped;
};

TORVIC_CLASS("CorlibGenericFieldsTests.dll", Item, Object, "GenericFieldsTests", "Item", kTorvicTypePublic) {}

TORVIC_CLASS("CorlibGenericFieldsTests.dll", Holder, Object, "GenericFieldsTests", "Holder", kTorvicTypePublic)
{
    Field("items", &Holder::items);
    Field("untyped", &Holder::untyped);
}
} // namespace Managed::GenericFieldsTests

namespace CorlibGenericFieldsTests
{
using namespace Managed::GenericFieldsTests;
using Managed::System::Collections::Generic::List;

class CorlibGenericFields : public testing::Test
{
  protected:
    void SetUp() override { torvic_init("TORVIC Root Domain", nullptr); }
};

TEST_F(CorlibGenericFields, ListAndOpenArrayFieldsHaveTheirClasses)
{
    const TorvicField* items = torvic_class_get_field_from_name(TorvicClassOf<Holder>(), "items");
    const TorvicField* untyped = torvic_class_get_field_from_name(TorvicClassOf<Holder>(), "untyped");
    // An assertion that stops the test, since the next lines dereference the type.
    ASSERT_NE(items->type, nullptr);
    EXPECT_EQ(items->type->klass, List<Item*>::Class());
    ASSERT_EQ(items->type->klass->genericArguments.size(), 1u);
    EXPECT_EQ(items->type->klass->genericArguments[0], TorvicClassOf<Item>());
    ASSERT_NE(untyped->type, nullptr);
    // An open array has no element class to report, so its field is typed as System.Array.
    EXPECT_EQ(untyped->type->klass, TorvicClassOf<Managed::System::Array>());
}

// Neither item is referenced by the holder directly, so the walk finds them only if it follows
// both fields into the list and the array.
TEST_F(CorlibGenericFields, TheLivenessWalkReachesWhatAListAndAnOpenArrayHold)
{
    auto* holder = reinterpret_cast<Holder*>(torvic_object_new(TorvicClassOf<Holder>()));
    auto* inList = reinterpret_cast<Item*>(torvic_object_new(TorvicClassOf<Item>()));
    auto* inArray = reinterpret_cast<Item*>(torvic_object_new(TorvicClassOf<Item>()));
    holder->items = List<Item*>::New();
    holder->items->Add(inList);
    holder->untyped = torvic_array_new(TorvicClassOf<Item>(), 1);
    // Stores the reference straight into the element memory, as the array is untyped in C++.
    reinterpret_cast<TorvicObject**>(holder->untyped->elements)[0] = inArray;

    std::vector<TorvicObject*> seen;
    // The walk is asked for Item objects, so the holder, the list and the arrays must not be
    // reported. The callback captures nothing and receives the vector through userData; it
    // appends, so results may arrive in several batches.
    TorvicLivenessState* state = torvic_liveness_begin(
        TorvicClassOf<Item>(), 8,
        [](TorvicObject** objects, int32_t count, void* userData)
        {
            auto* out = static_cast<std::vector<TorvicObject*>*>(userData);
            out->insert(out->end(), objects, objects + count);
        },
        &seen, nullptr, nullptr);
    torvic_liveness_from_root(holder, state);
    torvic_liveness_end(state);
    std::vector<TorvicObject*> expected = {inList, inArray};
    // Both sides are sorted because the order of the walk is not part of the test. Comparing whole
    // vectors also makes an object reported twice fail.
    std::sort(expected.begin(), expected.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);
}
} // namespace CorlibGenericFieldsTests
