/*
 * Compares the list sort with std::stable_sort on inputs with and without repeated keys. Every
 * item carries its input position where the comparison does not look, so swapped equal keys change
 * the result and a reordered source is noticed.
 */
#include "Platform/Torvic/ClassLibrary/CorlibStableSort.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace CorlibStableSortTests
{
using namespace Managed::System::Collections::Generic;

// Key in the high half, position in the input in the low half: the sort compares keys only.
int64_t Keyed(int32_t key, int32_t position) { return (static_cast<int64_t>(key) << 32) | position; }
// The shift drops the position, so Keyed(3, 0) and Keyed(3, 2) are equal to the sort.
bool KeyBefore(int64_t a, int64_t b) { return (a >> 32) < (b >> 32); }

TEST(CorlibStableSort, ANewListInKeyOrderWithEqualKeysInTheirFormerOrder)
{
    torvic_init("TORVIC Root Domain", nullptr);
    // The first two inputs skip the sort call, which needs more than one item. For {3, 1, 3, 2, 1,
    // 3} the expected positions are 1, 4, 3, 0, 2, 5.
    const std::vector<std::vector<int32_t>> inputs = {{}, {7}, {3, 1, 3, 2, 1, 3}, {5, 4, 3, 2, 1}, {2, 2, 2, 2}};
    for (const std::vector<int32_t>& keys : inputs)
    {
        List<int64_t>* source = List<int64_t>::New();
        std::vector<int64_t> expected;
        for (int32_t i = 0; i < static_cast<int32_t>(keys.size()); ++i)
        {
            source->Add(Keyed(keys[i], i));
            expected.push_back(Keyed(keys[i], i));
        }
        List<int64_t>* sorted = TorvicStableSorted(source, &KeyBefore);
        ASSERT_NE(sorted, source);
        std::vector<int64_t> got;
        for (int32_t i = 0; i < sorted->get_Count(); ++i)
            got.push_back(sorted->get_Item(i));
        std::stable_sort(expected.begin(), expected.end(), &KeyBefore);
        EXPECT_EQ(got, expected);
        for (int32_t i = 0; i < source->get_Count(); ++i)
            EXPECT_EQ(source->get_Item(i) & 0xffffffff, i) << "the source keeps its order";
    }
    // The cast supplies T, which a bare nullptr could not.
    EXPECT_EQ(
        CorlibRaisedClassName(
            [] { TorvicStableSorted(static_cast<List<int32_t>*>(nullptr), [](int32_t, int32_t) { return false; }); }),
        "ArgumentNullException");
}
} // namespace CorlibStableSortTests
