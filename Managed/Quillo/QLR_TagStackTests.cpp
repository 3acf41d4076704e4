// The tag stacks over real managed arrays: bottom-keeping removal, bounded adds, growing pushes and
// copies that share their array.
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_TagStack.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// Allocates the managed array and hands it to the stack, which starts at index 0 with zeroed
// slots.
template <class T> QLR_TagStack<T> StackOf(int32_t length)
{
    // The runtime has to be up before a managed array can be allocated.
    EnsureTestScriptingRuntime();
    QLR_TagStack<T> stack{};
    stack.Construct(TorvicNewArrayOf<T>(length));
    return stack;
}

TEST(QLR_TagStackTest, RemoveAnswersTheValueBelowAndNeverEmptiesTheStack)
{
    QLR_TagStack<int32_t> stack = StackOf<int32_t>(16);
    EXPECT_EQ(stack.capacity, 16);
    // The index drops from 0 to -1, which counts as empty, so it is set to 1 and slot 0 is
    // returned, still zero.
    EXPECT_EQ(stack.Remove(), 0);
    EXPECT_EQ(stack.index, 1) << "a remove on an empty stack leaves the bottom in place";

    stack.SetDefault(10);
    stack.Add(20);
    stack.Add(30);
    EXPECT_EQ(stack.CurrentItem(), 30);
    EXPECT_EQ(stack.PreviousItem(), 20);
    // With three items the index goes from 3 to 2 and answers 20, then to 1 and answers 10. The
    // third call reaches 0, is put back to 1 and answers 10 again.
    const int32_t removed[] = {20, 10, 10};
    for (int32_t expected : removed)
        EXPECT_EQ(stack.Remove(), expected);
    EXPECT_EQ(stack.index, 1);
    EXPECT_EQ(stack.CurrentItem(), 10);
    EXPECT_EQ(stack.PreviousItem(), 10) << "below two items the bottom answers";
    stack.Clear();
    EXPECT_EQ(stack.index, 0);
    // At index 0 there is no item below the index, so slot 0 answers and still holds 10.
    EXPECT_EQ(stack.CurrentItem(), 10) << "clear keeps the slots";
}

TEST(QLR_TagStackTest, AddStopsAtTheArrayAndPushGrowsIt)
{
    QLR_TagStack<float> stack = StackOf<float>(16);
    stack.SetDefault(1.0f);
    // SetDefault fills slot 0 and the 15 adds fill the rest, so slot i holds i + 1 and the array
    // is exactly full.
    for (int32_t i = 1; i < 16; ++i)
        stack.Add(static_cast<float>(i + 1));
    EXPECT_EQ(stack.index, 16);
    auto* array = stack.items;
    stack.Add(99.0f);
    EXPECT_EQ(stack.index, 16);
    EXPECT_EQ(stack.CurrentItem(), 16.0f) << "a full stack drops the item";

    // Index and capacity are both 16, so the push doubles the capacity before it stores the item.
    stack.Push(17.0f);
    EXPECT_EQ(stack.capacity, 32);
    EXPECT_EQ(TorvicArrayLength(stack.items), 32);
    EXPECT_NE(stack.items, array);
    for (int32_t i = 0; i < 17; ++i)
        EXPECT_EQ(TorvicArrayAt(stack.items, i), static_cast<float>(i + 1)) << "the contents move along";

    EXPECT_EQ(stack.Pop(), 17.0f);
    // Pop overwrites the slot with defaultItem, which Construct set to zero, not with the value
    // given to SetDefault.
    EXPECT_EQ(TorvicArrayAt(stack.items, 16), 0.0f) << "the vacated slot holds the zero value";
    EXPECT_EQ(stack.index, 16);

    // With no slots at all, Pop returns the zero value without touching the array, and the first
    // push picks a capacity of 4.
    QLR_TagStack<float> empty = StackOf<float>(0);
    EXPECT_EQ(empty.Pop(), 0.0f);
    EXPECT_EQ(empty.index, 0);
    empty.Push(5.0f);
    EXPECT_EQ(empty.capacity, 4);
    EXPECT_EQ(TorvicArrayLength(empty.items), 4);
    EXPECT_EQ(empty.CurrentItem(), 5.0f);
}

TEST(QLR_TagStackTest, ACopySharesTheArrayButNotTheIndex)
{
    QLR_TagStack<Managed::VorunEngine::Color32> stack = StackOf<Managed::VorunEngine::Color32>(16);
    stack.SetDefault({255, 255, 255, 255});
    // Copies the struct, including the array pointer; only index, capacity and defaultItem become
    // separate.
    QLR_TagStack<Managed::VorunEngine::Color32> copy = stack;
    copy.Add({255, 0, 0, 128});
    EXPECT_EQ(stack.index, 1);
    EXPECT_EQ(copy.index, 2);
    const Managed::VorunEngine::Color32 slot = TorvicArrayAt(stack.items, 1);
    EXPECT_EQ(slot.r, 255);
    EXPECT_EQ(slot.g, 0);
    EXPECT_EQ(slot.a, 128) << "the copy wrote into the shared array";
}

TEST(QLR_TagStackTest, ReferenceAndRecordItemsAreCopiedWhole)
{
    QLR_TagStack<MaterialReference> materials = StackOf<MaterialReference>(16);
    MaterialReference first{};
    first.index = 3;
    first.padding = 1.5f;
    first.referenceCount = 7;
    materials.SetDefault(first);
    MaterialReference second = first;
    second.index = 4;
    // Capacity is 16, so this push stores into slot 1 without growing the array.
    materials.Push(second);
    EXPECT_EQ(materials.Pop().index, 4);
    EXPECT_EQ(materials.CurrentItem().referenceCount, 7);
    EXPECT_EQ(materials.CurrentItem().padding, 1.5f);

    QLR_TagStack<QLR_ColorGradient*> gradients = StackOf<QLR_ColorGradient*>(0);
    // Any managed object serves as a marker here, because the test only compares the pointer and
    // never reads it as a gradient.
    auto* marker = reinterpret_cast<QLR_ColorGradient*>(TorvicNewArrayOf<int32_t>(1));
    gradients.Push(marker);
    gradients.Push(nullptr);
    gradients.Push(marker);
    EXPECT_EQ(gradients.capacity, 4);
    // Three items leave the index at 3. The first remove returns slot 1, the null, and the second
    // returns slot 0, the marker.
    EXPECT_EQ(gradients.Remove(), nullptr);
    EXPECT_EQ(gradients.Remove(), marker);
}
} // namespace
