/*
 * Sorts integer lists through managed comparison delegates and compares the result with std::sort.
 * A second pass uses a comparison that contradicts itself, where the order means nothing but the
 * same elements must remain. The version counter and the slot past the count are checked as well.
 */
#include "Platform/Torvic/ClassLibrary/CorlibListSort.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Managed::ListSortTests
{
struct Comparisons : System::Object
{
    // Compares instead of subtracting, which could overflow for values far apart.
    static int32_t Ascending(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
    // Answers at random-looking: the sort must still only permute the items.
    static int32_t Inconsistent(int32_t a, int32_t b) { return ((a * 7 + b * 3) % 5) - 2; }
};

TORVIC_CLASS("ListSortTests.dll", Comparisons, System::Object, "ListSortTests", "Comparisons", kTorvicTypePublic)
{
    Method<&Comparisons::Ascending>("Ascending");
    Method<&Comparisons::Inconsistent>("Inconsistent");
}
} // namespace Managed::ListSortTests

namespace CorlibListSortTests
{
using namespace Managed::System;
using namespace Managed::System::Collections::Generic;
using Managed::ListSortTests::Comparisons;

template <auto F> Comparison_1* ComparisonOver()
{
    // The delegate class has to be the one over int32_t, matching the list's elements. The target
    // is left alone, as the comparisons are static.
    auto* comparison =
        reinterpret_cast<Comparison_1*>(torvic_object_new(TorvicDelegateClassOver<Comparison_1, int32_t>()));
    comparison->method = TorvicMethodOf<F>();
    return comparison;
}

std::vector<int32_t> Items(List<int32_t>* list)
{
    std::vector<int32_t> items;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        items.push_back(list->get_Item(i));
    return items;
}

TEST(CorlibListSort, SortsByTheComparisonAndOnlyEverPermutesTheItems)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // The eleven items include duplicates and give the last parent, index 11 / 2 - 1 = 4, two
    // children; with four items the last parent has one.
    const std::vector<std::vector<int32_t>> inputs = {{}, {4}, {5, 1, 4, 1, 3, 9, 2, 6, 5, 3, 5}, {3, 2, 1, 0}};
    for (const std::vector<int32_t>& input : inputs)
    {
        // Room for 16 exceeds the longest input, so the slot just past the count can be read
        // below.
        List<int32_t>* list = List<int32_t>::New(16);
        for (int32_t value : input)
            list->Add(value);
        const int32_t version = list->_version;
        TorvicSortList(list, ComparisonOver<&Comparisons::Ascending>());
        std::vector<int32_t> expected = input;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Items(list), expected);
        // One sort raises the version by one, even for an empty list.
        EXPECT_EQ(list->_version, version + 1);

        // Here 1 against 1 gives (7 + 3) % 5 - 2 = -2, so an item counts as smaller than itself.
        TorvicSortList(list, ComparisonOver<&Comparisons::Inconsistent>());
        std::vector<int32_t> permuted = Items(list);
        std::sort(permuted.begin(), permuted.end());
        EXPECT_EQ(permuted, expected) << "an inconsistent comparison loses and duplicates nothing";
        EXPECT_EQ(TorvicArrayAt(list->Items(), static_cast<int64_t>(input.size())), 0) << "nothing past the count";
    }
    List<int32_t>* list = List<int32_t>::New();
    EXPECT_EQ(CorlibRaisedClassName([&] { TorvicSortList(list, nullptr); }), "ArgumentNullException");
}
} // namespace CorlibListSortTests
