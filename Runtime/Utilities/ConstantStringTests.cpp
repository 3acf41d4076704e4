#include "Runtime/Utilities/ConstantString.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
TEST(ConstantString, CopiesShareOneTextThatOutlivesTheOriginal)
{
    ConstantString copy;
    {
        const ConstantString original("bundle-a", kMemString);
        copy = original;
        EXPECT_EQ(copy.c_str(), original.c_str());
    }
    EXPECT_STREQ(copy.c_str(), "bundle-a");
    EXPECT_EQ(copy.size(), 8u);

    ConstantString moved(std::move(copy));
    EXPECT_STREQ(moved.c_str(), "bundle-a");
    EXPECT_TRUE(copy.empty());
    EXPECT_STREQ(copy.c_str(), "");
}

TEST(ConstantString, EmptyAndNullTextsAreEmptyAndCompareByText)
{
    ConstantString text("x", kMemString);
    text.assign(nullptr, kMemString);
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_TRUE(ConstantString("", kMemString).empty());
    EXPECT_TRUE(ConstantString("ab", kMemString) == ConstantString("ab", kMemString));
    EXPECT_FALSE(ConstantString("ab", kMemString) == ConstantString("abc", kMemString));
    EXPECT_TRUE(ConstantString() == ConstantString("", kMemString));
}
} // namespace
