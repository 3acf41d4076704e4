/*
 * Runs the handle check over a table of handles and compares the result, or the class and message
 * of the managed exception raised.
 */
#include "Runtime/Director/Core/PlayableHandle.h"

#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
class ValidatePlayableHandleTest : public testing::Test
{
  protected:
    // The failing rows raise managed exceptions, so the scripting runtime has to be up before the
    // test body.
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

TEST_F(ValidatePlayableHandleTest, LiveHandlesPassAndOthersRaiseWhy)
{
    // The node is at version 3, so a handle with version 3 is live and one with version 2 is
    // stale, as if its playable had been deleted.
    HandleNode node{{}, 3, nullptr};
    struct Row
    {
        const char* label;
        HPlayable handle;
        bool nullAllowed;
        const char* exception;
        const char* message;
    };
    const Row rows[] = {
        {"live", {&node, 3}, false, nullptr, nullptr},
        {"no node, null allowed", {nullptr, 2}, true, nullptr, nullptr},
        {"never created, even with null allowed",
         {nullptr, 0},
         true,
         "System.ArgumentException",
         "The playable passed as an argument is invalid. To create a valid playable, please use the appropriate "
         "Create method"},
        {"deleted node",
         {&node, 2},
         true,
         "System.InvalidOperationException",
         "The playable passed as an argument is invalid. It may have been deleted."},
        {"no node",
         {nullptr, 2},
         false,
         "System.ArgumentNullException",
         "The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid "
         "before you use them."},
    };
    for (const Row& row : rows)
    {
        // Starting from false shows that a passing row really returned true, since a call that
        // raises never assigns it.
        bool result = false;
        ScriptingObjectPtr exception =
            ExceptionRaisedBy([&] { result = ValidatePlayableHandle(row.handle, row.nullAllowed); });
        // A null exception name marks the rows that must pass.
        if (row.exception == nullptr)
        {
            EXPECT_EQ(exception, nullptr) << row.label;
            EXPECT_TRUE(result) << row.label;
            continue;
        }
        ASSERT_NE(exception, nullptr) << row.label;
        EXPECT_EQ(ManagedExceptionClassName(exception), row.exception) << row.label;
        EXPECT_EQ(ManagedExceptionMessage(exception), row.message) << row.label;
    }
}
} // namespace
