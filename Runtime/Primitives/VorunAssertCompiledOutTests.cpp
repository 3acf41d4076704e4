// The header as a release build without sanitizers sees it: conditions are not evaluated there.
#include <gtest/gtest.h>

#ifndef NDEBUG
#define NDEBUG
#endif
#include "Runtime/Primitives/VorunAssert.h"

namespace
{
TEST(VorunAssertCompiledOutTest, ConditionIsNotEvaluated)
{
    if (VORUN_ASSERTS_ENABLED)
        GTEST_SKIP() << "sanitizer builds keep the checks";
    int evaluations = 0;
    VORUN_ASSERT(++evaluations == 0, "never evaluated");
    VORUN_ASSERT(false, "never fails");
    EXPECT_EQ(evaluations, 0);
}
} // namespace
