#include "Platform/Torvic/ClassLibrary/CorlibStack.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Managed::System;
using namespace Managed::System::Collections::Generic;

TEST(CorlibStack, PopsInReverseOrderThroughGrowthAndRefusesAnEmptyStack)
{
    torvic_init("TORVIC Root Domain", nullptr);
    Stack<int32_t>* stack = Stack<int32_t>::New();
    EXPECT_EQ(stack->klass->genericDefinition, TorvicClassOf<Stack_1>());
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
} // namespace
