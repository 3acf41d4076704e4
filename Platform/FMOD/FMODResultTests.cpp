/*
 * Checks that result codes map to distinct texts and that two records passed in by callers keep
 * their exact byte sizes.
 */
#include "Platform/FMOD/FMODResult.h"
#include "Platform/FMOD/FMODTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Every code 0..95 has a text of its own; anything else is unknown.
TEST(FMODResultTests, EveryCodeHasItsOwnText)
{
    std::set<std::string> texts;
    for (int code = 0; code < kFMODResultCount; ++code)
    {
        std::string text = FMOD_ErrorString(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_NE(text, "Unknown error.") << code;
        texts.insert(text);
    }
    // A set drops duplicates, so two codes sharing a text would make it smaller than the count.
    EXPECT_EQ(texts.size(), size_t(kFMODResultCount));
    for (int code : {-1, 96, 1000})
        EXPECT_STREQ(FMOD_ErrorString(code), "Unknown error.") << code;
}

TEST(FMODResultTests, RecordsHaveTheSizesCallersZeroAndFill)
{
    // Adding or resizing a field can break these sizes.
    EXPECT_EQ(sizeof(FMOD_CREATESOUNDEXINFO), 216u);
    EXPECT_EQ(sizeof(FMOD_DSP_DESCRIPTION), 136u);
}
} // namespace
