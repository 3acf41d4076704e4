#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
class ScriptingExceptionsTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

TEST_F(ScriptingExceptionsTest, RaiseHelpersUnwindWithTheirClassAndFormattedMessage)
{
    const struct
    {
        const char* name;
        std::function<void()> raise;
        const char* klass;
        const char* message;
    } cases[] = {
        {"managed", [] { RaiseManagedException("System", "NotSupportedException", "n=%d", 4); },
         "System.NotSupportedException", "n=4"},
        {"system", [] { RaiseSystemException("ArgumentOutOfRangeException", "%s!", "far"); },
         "System.ArgumentOutOfRangeException", "far!"},
        {"null", [] { RaiseNullException("%s is gone", "thing"); }, "System.NullReferenceException", "thing is gone"},
        {"argument", [] { RaiseArgumentException("bad %d", 7); }, "System.ArgumentException", "bad 7"},
        {"invalid", [] { RaiseInvalidOperationException("not now"); }, "System.InvalidOperationException", "not now"},
        {"null object", [] { RaiseNullExceptionObject(nullptr); }, "System.NullReferenceException", ""},
        {"engine", [] { RaiseEngineException("engine %s", "failed"); }, "VorunEngine.VorunException", "engine failed"},
        {"require", [] { RequireNonNullObject(nullptr); }, "System.NullReferenceException", "(null)"},
    };
    for (const auto& c : cases)
    {
        ScriptingObjectPtr exception = ExceptionRaisedBy(c.raise);
        ASSERT_NE(exception, nullptr) << c.name;
        EXPECT_EQ(ManagedExceptionClassName(exception), c.klass) << c.name;
        EXPECT_EQ(ManagedExceptionMessage(exception), c.message) << c.name;
    }
    EXPECT_EQ(ManagedExceptionClassName(ExceptionRaisedBy([] { RaiseArgumentNullException("buffer"); })),
              "System.ArgumentNullException");
}

TEST_F(ScriptingExceptionsTest, CreatorsBuildWithoutRaising)
{
    const struct
    {
        ScriptingObjectPtr exception;
        const char* klass;
        const char* message;
    } cases[] = {
        {CreateManagedException("System", "InvalidCastException", "%c", 'x'), "System.InvalidCastException", "x"},
        {CreateNullReferenceException("n%d", 1), "System.NullReferenceException", "n1"},
        {CreateInvalidOperationException("state"), "System.InvalidOperationException", "state"},
        {CreateEmptyNullReferenceException(), "System.NullReferenceException", ""},
        {CreateEngineException("e%d", 2), "VorunEngine.VorunException", "e2"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(c.exception, nullptr) << c.klass;
        EXPECT_EQ(ManagedExceptionClassName(c.exception), c.klass);
        EXPECT_EQ(ManagedExceptionMessage(c.exception), c.message);
    }
    EXPECT_EQ(ManagedExceptionClassName(CreateArgumentNullException("shader")), "System.ArgumentNullException");
}

TEST_F(ScriptingExceptionsTest, LongMessagesAreCutToTheBuffer)
{
    const std::string longText(6000, 'a');
    ScriptingObjectPtr exception = ExceptionRaisedBy([&] { RaiseArgumentException("%s", longText.c_str()); });
    EXPECT_EQ(ManagedExceptionMessage(exception), std::string(kScriptingExceptionMessageBufferSize - 1, 'a'));
}

TEST_F(ScriptingExceptionsTest, RequireNonNullObjectPassesObjectsThrough)
{
    ScriptingObjectPtr object = ScriptingObjectNew(BridgeTestClass("Target"));
    EXPECT_EQ(RequireNonNullObject(object), object);
}
} // namespace
