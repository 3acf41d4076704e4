/*
 * Exercises two stacks, the generic Stack<T> and the object-based one, in the same way: items are
 * pushed past a growth step, popped in reverse, and the empty stack must refuse. Both tests also
 * look into the backing array after Clear, because the public methods cannot show whether a
 * removed reference is still stored there.
 */
#include "Platform/Torvic/ClassLibrary/CorlibObjectStack.h"
#include "Platform/Torvic/ClassLibrary/CorlibStack.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

namespace CorlibStackTests
{
using namespace Managed::System;
using namespace Managed::System::Collections::Generic;

TEST(CorlibStack, PopsInReverseOrderThroughGrowthAndRefusesAnEmptyStack)
{
    torvic_init("TORVIC Root Domain", nullptr);
    Stack<int32_t>* stack = Stack<int32_t>::New();
    EXPECT_EQ(stack->klass->genericDefinition, TorvicClassOf<Stack_1>());
    // A new stack has no slots, so nine pushes grow it at sizes 0, 4 and 8, to 4, 8 and 16 slots.
    // The pops below then prove that both copies kept the order.
    for (int32_t i = 0; i < 9; ++i)
        stack->Push(i);
    EXPECT_EQ(stack->get_Count(), 9);
    EXPECT_EQ(stack->Peek(), 8);
    for (int32_t i = 8; i >= 0; --i)
        EXPECT_EQ(stack->Pop(), i);
    EXPECT_EQ(stack->get_Count(), 0);
    EXPECT_EQ(CorlibRaisedClassName([&] { stack->Pop(); }), "InvalidOperationException");
    EXPECT_EQ(CorlibRaisedClassName([&] { stack->Peek(); }), "InvalidOperationException");

    Stack<Object*>* references = Stack<Object*>::New();
    Object* item = reinterpret_cast<Object*>(torvic_object_new(TorvicClassOf<Object>()));
    references->Push(item);
    references->Push(item);
    references->Clear();
    EXPECT_EQ(references->get_Count(), 0);
    EXPECT_EQ(TorvicArrayAt(reinterpret_cast<TorvicArrayOf<Object*>*>(references->_array), 0), nullptr)
        << "a cleared slot holds no reference";
}
} // namespace CorlibStackTests

namespace CorlibStackTests
{
using ObjectStack = Managed::System::Collections::Stack;

// A negative capacity selects the parameterless constructor, which lets the case table express it
// as -1. A real Construct(-1) therefore cannot be tested through this helper.
ObjectStack* NewObjectStack(int32_t capacity)
{
    auto* stack = reinterpret_cast<ObjectStack*>(torvic_object_new(TorvicClassOf<ObjectStack>()));
    if (capacity < 0)
        stack->Construct();
    else
        stack->Construct(capacity);
    return stack;
}

TEST(CorlibObjectStack, StartsWithAtLeastTenSlotsAndKeepsOrderThroughGrowth)
{
    torvic_init("TORVIC Root Domain", nullptr);
    const struct
    {
        int32_t asked; // -1: the default constructor
        int32_t capacity;
    } cases[] = {{-1, 10}, {0, 10}, {3, 10}, {16, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(NewObjectStack(c.asked)->Capacity(), c.capacity) << c.asked;
    // Built by hand because NewObjectStack would turn -1 into the default constructor.
    auto* refused = reinterpret_cast<ObjectStack*>(torvic_object_new(TorvicClassOf<ObjectStack>()));
    EXPECT_EQ(CorlibRaisedClassName([&] { refused->Construct(-1); }), "ArgumentOutOfRangeException");

    ObjectStack* stack = NewObjectStack(0);
    Managed::System::Object* items[12];
    // Taken by reference so that the array keeps the pointers for the identity checks below.
    for (auto*& item : items)
    {
        item = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Managed::System::Object>()));
        stack->Push(item);
    }
    // Twelve items do not fit the ten starting slots, so one doubling is expected.
    EXPECT_EQ(stack->Capacity(), 20);
    EXPECT_EQ(stack->Peek(), items[11]);
    for (int32_t i = 11; i >= 0; --i)
        EXPECT_EQ(stack->Pop(), items[i]);
    EXPECT_EQ(CorlibRaisedClassName([&] { stack->Pop(); }), "InvalidOperationException");
    // Fills slot 0 again after the pops, so that the null found there is the work of Clear.
    stack->Push(items[0]);
    stack->Clear();
    EXPECT_EQ(stack->get_Count(), 0);
    EXPECT_EQ(TorvicArrayAt(stack->_array, 0), nullptr) << "a cleared slot holds no reference";
}
} // namespace CorlibStackTests
