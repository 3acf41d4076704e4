/*
 * Pins down how dynamic_array grows, who owns its memory and how often elements are built and
 * destroyed. Capacities are compared as exact numbers, so a change of growth policy fails here
 * even when the contents stay right. Two helpers carry the checks: Values turns an array into a
 * std::vector for comparison, and Counted keeps a live count that must return to zero. The
 * wrapping tests hand the array a caller's buffer through assign_external and check when it
 * switches to memory of its own.
 */
#include "Runtime/Allocator/dynamic_array.h"

#include "Runtime/TestSupport/TrackedLabel.h"
#include "Runtime/Utilities/EngineString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Counts live instances, so leaks and double destruction show.
struct Counted
{
    using is_trivially_relocatable = std::true_type;
    // Shared by the tests that use Counted, so they set it to zero before building anything.
    static int live;
    int value;
    Counted(int v = 0) : value(v) { ++live; }
    // Declaring this copy constructor suppresses the implicit move constructor, so a move also
    // lands here and counts as one more instance.
    Counted(const Counted& o) : value(o.value) { ++live; }
    ~Counted() { --live; }
};
int Counted::live = 0;

std::vector<int> Values(const dynamic_array<int>& a) { return std::vector<int>(a.begin(), a.end()); }

TEST(DynamicArray, LayoutAndDefaults)
{
    // Checked at build time: a new or widened member breaks compilation, not a run.
    static_assert(sizeof(dynamic_array<int>) == 32);
    dynamic_array<int> a;
    EXPECT_EQ(MemLabelId(kMemDynamicArray), a.get_memory_label());
    EXPECT_EQ(nullptr, a.data());
    EXPECT_EQ(0u, a.capacity());
    dynamic_array<int> labelled(kMemTransform);
    EXPECT_EQ(MemLabelId(kMemTransform), labelled.get_memory_label());
}

TEST(DynamicArray, PushBackDoublesFromOne)
{
    dynamic_array<int> a;
    std::vector<size_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        a.push_back(i);
        capacities.push_back(a.capacity());
    }
    // The array grows when a push finds size equal to capacity, at sizes 0, 1, 2, 4 and 8. The
    // fourth push fills capacity 4, the fifth moves to 8, and the ninth to 16.
    EXPECT_EQ((std::vector<size_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}), capacities);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), Values(a));
}

TEST(DynamicArray, ResizeUninitializedGrowsByDoublingUnlessExact)
{
    struct Case
    {
        size_t n;
        bool exact;
        size_t expectedCapacity;
    };
    // Capacity is 8 before each resize. For 10 elements doubling gives 16, while exact gives 10.
    // For 20, doubling is still too small, so the request itself is taken. 5 fits and leaves the
    // capacity alone.
    const Case cases[] = {{10, false, 16}, {10, true, 10}, {20, false, 20}, {5, false, 8}};
    for (const Case& c : cases)
    {
        dynamic_array<int> a;
        a.reserve(8);
        a.resize_uninitialized(c.n, c.exact);
        EXPECT_EQ(c.expectedCapacity, a.capacity()) << c.n << (c.exact ? " exact" : "");
        EXPECT_EQ(c.n, a.size());
    }
}

TEST(DynamicArray, ResizeInitializedFillsOnlyNewElements)
{
    dynamic_array<int> a;
    a.resize_initialized(3, 7);
    // Makes the first element differ from the old fill value, so a resize that refilled existing
    // elements would show.
    a[0] = 1;
    a.resize_initialized(5, 9);
    EXPECT_EQ((std::vector<int>{1, 7, 7, 9, 9}), Values(a));
    // When shrinking, the fill value 0 goes unused; the two remaining elements keep their values.
    a.resize_initialized(2, 0);
    EXPECT_EQ((std::vector<int>{1, 7}), Values(a));
    // A fill value taken from the array itself survives the reallocation.
    a.resize_initialized(40, a[1]);
    EXPECT_EQ(7, a[39]);
}

TEST(DynamicArray, ReserveIsExactAndNeverShrinks)
{
    dynamic_array<int> a;
    a.reserve(5);
    EXPECT_EQ(5u, a.capacity());
    a.reserve(3);
    EXPECT_EQ(5u, a.capacity());
    a.push_back(1);
    a.reserve(64);
    EXPECT_EQ(64u, a.capacity());
    EXPECT_EQ(1, a[0]);
    EXPECT_EQ(0, reinterpret_cast<uintptr_t>(a.data()) % alignof(int));

    // The second template argument is the alignment in bytes. 32 is stricter than double needs, so
    // the check would not follow from the element type alone.
    dynamic_array<double, 32> aligned;
    aligned.reserve(3);
    EXPECT_EQ(0, reinterpret_cast<uintptr_t>(aligned.data()) % 32);
}

TEST(DynamicArray, PushBackOfItsOwnElementSurvivesGrowth)
{
    dynamic_array<EngineString> a;
    a.push_back(EngineString("an element long enough for the heap"));
    // The argument refers into the buffer that growth replaces. Starting at size and capacity 1,
    // growth happens at sizes 1, 2, 4 and 8, so the source must stay readable until the new
    // element is built. Heap-allocated text makes a stale reference visible.
    for (int i = 0; i < 10; ++i)
        a.push_back(a[0]);
    ASSERT_EQ(11u, a.size());
    for (const EngineString& s : a)
        EXPECT_STREQ("an element long enough for the heap", s.c_str());
}

TEST(DynamicArray, WrappedBufferIsNeverWrittenFreedOrDestroyed)
{
    const int original[4] = {1, 2, 3, 4};
    // One buffer serves all the mutations, so a write by any of them is still there for the memcmp
    // after the loop.
    int buffer[4] = {1, 2, 3, 4};
    using Mutation = void (*)(dynamic_array<int>&);
    // After shrinking to 2 the wrapped capacity of 4 still has room, yet the following append or
    // fill has to move to owned memory first, or it would overwrite buffer[2].
    const Mutation mutations[] = {
        [](dynamic_array<int>& a) { a.push_back(5); },
        [](dynamic_array<int>& a) { a.resize_uninitialized(2), a.push_back(9); },
        [](dynamic_array<int>& a) { a.resize_initialized(2), a.resize_initialized(3, 9); },
        [](dynamic_array<int>& a) { a.erase(a.begin()); },
        [](dynamic_array<int>& a) { a.insert(a.begin(), 0); },
        [](dynamic_array<int>& a) { a.reserve(100); },
    };
    for (Mutation mutate : mutations)
    {
        dynamic_array<int> a;
        // The two-pointer form takes the range as both contents and capacity: 4 elements, with no
        // room lent for writing.
        a.assign_external(buffer, buffer + 4);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(4u, a.capacity());
        mutate(a);
        EXPECT_TRUE(a.owns_data());
        EXPECT_NE(buffer, a.data());
    }
    EXPECT_EQ(0, std::memcmp(original, buffer, sizeof(buffer)));

    // Shrinking writes nothing, so the buffer stays wrapped until it grows again.
    dynamic_array<int> shrunk;
    shrunk.assign_external(buffer, buffer + 4);
    shrunk.resize_uninitialized(2);
    // 3 is within the wrapped capacity of 4, so nothing needs to be allocated or copied.
    shrunk.reserve(3);
    EXPECT_FALSE(shrunk.owns_data());
    shrunk.push_back(7);
    EXPECT_TRUE(shrunk.owns_data());
    EXPECT_EQ((std::vector<int>{1, 2, 7}), Values(shrunk));
    // The 7 went into the array's own copy at index 2; the caller's third element is still 3.
    EXPECT_EQ(3, buffer[2]);

    // Elements of a wrapped buffer are the caller's.
    Counted::live = 0;
    {
        Counted counted[3] = {1, 2, 3};
        {
            dynamic_array<Counted> wrapped;
            wrapped.assign_external(counted, counted + 3);
            // On a wrapped buffer, removing elements lowers the size without running destructors.
            // Otherwise the caller's array would destroy the same objects again at the end of its
            // scope.
            wrapped.pop_back();
            wrapped.clear();
        }
        EXPECT_EQ(3, Counted::live);
    }
    EXPECT_EQ(0, Counted::live);
}

TEST(DynamicArray, ALentBufferIsWrittenInPlaceUntilItsRoomRunsOut)
{
    int buffer[4] = {9, 9, 9, 9};
    {
        dynamic_array<int> a;
        // The third argument lends room for 4 elements although the range is empty. Unlike the
        // two-pointer form, this lets the array write into the buffer.
        a.assign_external(buffer, buffer, 4);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(4u, a.capacity());
        a.push_back(1);
        // Exposes slots 1 and 2 without writing them. Slot 1 therefore still reads 9, which is why
        // 9 appears in the expected contents below.
        a.resize_uninitialized(3);
        a[2] = 3;
        a.push_back(4);
        EXPECT_EQ(buffer, a.data());
        EXPECT_FALSE(a.owns_data());
        // Past the room the array copies and leaves the buffer as it was.
        a.push_back(5);
        EXPECT_TRUE(a.owns_data());
        EXPECT_EQ((std::vector<int>{1, 9, 3, 4, 5}), Values(a));
    }
    // Checked after the array is gone: values written in place stay in the buffer, and destruction
    // leaves it alone.
    EXPECT_EQ(1, buffer[0]);
    EXPECT_EQ(4, buffer[3]);
}

TEST(DynamicArray, ElementsAreDestroyedExactlyOnce)
{
    Counted::live = 0;
    {
        dynamic_array<Counted> a;
        for (int i = 0; i < 20; ++i)
            a.emplace_back(i);
        // The live count goes from 20 to 17 here, to 16 after pop_back and to 10 after the resize.
        a.erase(a.begin() + 2, a.begin() + 5);
        a.pop_back();
        a.resize_uninitialized(10);
        EXPECT_EQ(10, Counted::live);
        // For a type with a constructor, even the uninitialized resize builds the two new
        // elements, so the destructors that run later have real objects to work on.
        a.resize_uninitialized(12);
        EXPECT_EQ(12, Counted::live);
        dynamic_array<Counted> copy(a);
        EXPECT_EQ(24, Counted::live);
        // Releases the storage as well as the elements, and leaves the 12 elements of the source
        // array alone.
        copy.clear_dealloc();
        EXPECT_EQ(12, Counted::live);
        EXPECT_EQ(0u, copy.capacity());
        EXPECT_EQ(nullptr, copy.data());
    }
    EXPECT_EQ(0, Counted::live);
}

TEST(DynamicArray, InsertAndErase)
{
    dynamic_array<int> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(i);
    a.insert(a.begin() + 2, 42);
    EXPECT_EQ((std::vector<int>{0, 1, 42, 2, 3, 4}), Values(a));
    // Two more elements bring the size to 8, which is also the capacity left by the five pushes.
    // The self-insertion below is therefore forced to grow.
    const int more[] = {7, 8};
    a.insert(a.end(), more, more + 2);
    EXPECT_EQ((std::vector<int>{0, 1, 42, 2, 3, 4, 7, 8}), Values(a));
    // A range of itself, read before the buffer grows.
    a.insert(a.begin(), a.begin() + 5, a.end());
    EXPECT_EQ((std::vector<int>{4, 7, 8, 0, 1, 42, 2, 3, 4, 7, 8}), Values(a));
    // The range is half-open: indices 3, 4 and 5 go, holding 0, 1 and 42.
    a.erase(a.begin() + 3, a.begin() + 6);
    EXPECT_EQ((std::vector<int>{4, 7, 8, 2, 3, 4, 7, 8}), Values(a));
    a.erase(a.begin());
    EXPECT_EQ((std::vector<int>{7, 8, 2, 3, 4, 7, 8}), Values(a));
}

TEST(DynamicArray, CopyMoveAndAssign)
{
    dynamic_array<EngineString> a(kMemTypeTree);
    a.emplace_back("one");
    a.emplace_back("a second string long enough for the heap");

    dynamic_array<EngineString> copy(a);
    // A copy takes over the label of its source, not the default one.
    EXPECT_EQ(MemLabelId(kMemTypeTree), copy.get_memory_label());
    ASSERT_EQ(2u, copy.size());
    EXPECT_STREQ("a second string long enough for the heap", copy[1].c_str());

    dynamic_array<EngineString> moved(std::move(copy));
    // Reading copy after the move is intended: a moved-from array is empty.
    EXPECT_EQ(0u, copy.size());
    EXPECT_EQ(2u, moved.size());

    // Across labels the elements are copied, since the buffer belongs to the other label.
    dynamic_array<EngineString> other(kMemFile);
    other = std::move(moved);
    EXPECT_EQ(MemLabelId(kMemFile), other.get_memory_label());
    EXPECT_STREQ("one", other[0].c_str());

    dynamic_array<EngineString> assigned;
    assigned.emplace_back("to be replaced");
    assigned = a;
    ASSERT_EQ(2u, assigned.size());
    EXPECT_STREQ("one", assigned[0].c_str());
}

TEST(DynamicArray, AllocatesUnderItsLabelAndReallocatesWhatItOwns)
{
    TrackedLabel label;
    {
        dynamic_array<int> a(label);
        for (int i = 0; i < 9; ++i)
            a.push_back(i);
        EXPECT_EQ(1, label.live_blocks());
        // Nine elements sit in a block for 16, since the block is sized by capacity, not by size.
        EXPECT_EQ(16u * sizeof(int), label.size_of(a.data()));
        EXPECT_EQ(4, label.reallocations()); // 1 -> 2 -> 4 -> 8 -> 16
        a.clear_dealloc();
        EXPECT_EQ(0, label.live_blocks());

        int buffer[3] = {1, 2, 3};
        dynamic_array<int> wrapped(label);
        wrapped.assign_external(buffer, buffer + 3);
        wrapped.push_back(4);
        EXPECT_EQ(1, label.live_blocks());
        // Growing out of a wrapped buffer doubles its capacity of 3, giving 6 for the 4 elements.
        EXPECT_EQ(6u * sizeof(int), label.size_of(wrapped.data()));

        // Wraps and then goes out of scope without allocating, so its destructor must not hand the
        // stack buffer to the label.
        dynamic_array<int> onlyWrapping(label);
        onlyWrapping.assign_external(buffer, buffer + 3);
    }
    EXPECT_EQ(0, label.live_blocks());
}

} // namespace
