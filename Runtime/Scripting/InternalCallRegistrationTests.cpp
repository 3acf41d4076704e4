#include "Runtime/Scripting/InternalCallRegistration.h"

#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

namespace
{
int32_t FirstVersion(int32_t value) { return value + 1; }
int32_t SecondVersion(int32_t value) { return value + 2; }
int32_t Other(int32_t value) { return -value; }

// Registered out of order on purpose: the later-ordered table re-registers a name and wins.
const InternalCallDefinition kLateCalls[] = {
    {"Bridge.Tests.Icalls::Replaced", reinterpret_cast<const void*>(&SecondVersion)}};
const InternalCallDefinition kEarlyCalls[] = {
    {"Bridge.Tests.Icalls::Replaced", reinterpret_cast<const void*>(&FirstVersion)},
    {"Bridge.Tests.Icalls::Other", reinterpret_cast<const void*>(&Other)},
};
const InternalCallTable g_LateTable(1000, kLateCalls, 1);
const InternalCallTable g_EarlyTable(-1000, kEarlyCalls, 2);

using IcallFunction = int32_t(int32_t);

class InternalCallTest : public testing::Test
{
  protected:
    void SetUp() override { EnsureTestScriptingRuntime(); }
};

TEST_F(InternalCallTest, AllTablesRegisterInOrderAndSignaturesResolveToTheBareName)
{
    EXPECT_GE(RegisterAllInternalCalls(), 3u);
    const struct
    {
        const char* signature;
        const void* function;
    } cases[] = {
        {"Bridge.Tests.Icalls::Replaced", reinterpret_cast<const void*>(&SecondVersion)},
        {"Bridge.Tests.Icalls::Replaced(System.Int32)", reinterpret_cast<const void*>(&SecondVersion)},
        {"Bridge.Tests.Icalls::Other(System.Int32,VorunEngine.Vector3&)", reinterpret_cast<const void*>(&Other)},
        {"Bridge.Tests.Icalls::Absent(System.Int32)", nullptr},
        {"Bridge.Tests.Icalls::Othe", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(torvic_resolve_icall(c.signature), c.function) << c.signature;
}

TEST_F(InternalCallTest, AMissingInternalCallRaisesMissingMethodExceptionNamingTheSignature)
{
    static std::atomic<IcallFunction*> slot{nullptr};
    ScriptingObjectPtr exception =
        ExceptionRaisedBy([] { TorvicInternalCall(slot, "Bridge.Tests.Icalls::Absent(System.Int32,System.String)"); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ManagedExceptionClassName(exception), "System.MissingMethodException");
    EXPECT_EQ(ManagedExceptionMessage(exception), "Bridge.Tests.Icalls::Absent(System.Int32,System.String)");
    EXPECT_EQ(slot.load(), nullptr);
}

TEST_F(InternalCallTest, TwoThreadsResolvingOneSlotBothGetTheRegisteredFunction)
{
    RegisterInternalCalls(kEarlyCalls, 2);
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<IcallFunction*> slot{nullptr};
        IcallFunction* seen[2] = {};
        std::latch start(2);
        auto resolve = [&](int index)
        {
            start.arrive_and_wait();
            seen[index] = TorvicInternalCall(slot, "Bridge.Tests.Icalls::Other(System.Int32)");
        };
        std::thread a(resolve, 0);
        std::thread b(resolve, 1);
        a.join();
        b.join();
        EXPECT_EQ(seen[0], &Other);
        EXPECT_EQ(seen[1], &Other);
        EXPECT_EQ(slot.load(), &Other);
        EXPECT_EQ(seen[0](5), -5);
    }
}

TEST_F(InternalCallTest, NativeObjectsOfDestroyedOrNullWrappersRaiseNullReference)
{
    LogCapture quiet;
    InitCoreScriptingClasses();
    ScriptingObjectPtr wrapper = ScriptingObjectNew(GetCoreScriptingClasses()->Component);
    int native = 0;
    const struct
    {
        ScriptingObjectPtr wrapper;
        void* cachedPtr;
        bool raises;
    } cases[] = {{nullptr, nullptr, true}, {wrapper, nullptr, true}, {wrapper, &native, false}};
    for (const auto& c : cases)
    {
        if (c.wrapper != nullptr)
            ScriptingObjectSetCachedPtr(c.wrapper, c.cachedPtr);
        int* seen = nullptr;
        ScriptingObjectPtr exception = ExceptionRaisedBy([&] { seen = GetNativeObjectOrRaise<int>(c.wrapper); });
        ScriptingObjectPtr blockException = ExceptionRaisedBy([&] { GetNativeHandleOrRaise<int>(c.wrapper); });
        EXPECT_EQ(exception != nullptr, c.raises);
        EXPECT_EQ(blockException != nullptr, c.raises);
        if (c.raises)
        {
            EXPECT_EQ(ManagedExceptionClassName(exception), "System.NullReferenceException");
            EXPECT_EQ(ManagedExceptionMessage(exception), "");
            EXPECT_EQ(ManagedExceptionMessage(blockException), "GetRef");
        }
        else
        {
            EXPECT_EQ(seen, &native);
        }
    }
}

TEST_F(InternalCallTest, StringArgumentsConvertOnceAndTellNullFromEmpty)
{
    const struct
    {
        ScriptingStringPtr string;
        bool isNull;
        const char* utf8;
    } cases[] = {{nullptr, true, ""},
                 {ScriptingStringNew(""), false, ""},
                 {ScriptingStringNew("r\xC3\xA9"), false, "r\xC3\xA9"}};
    for (const auto& c : cases)
    {
        ScriptingStringArgument argument(c.string);
        EXPECT_EQ(argument.IsNull(), c.isNull);
        const char* first = argument.ToUTF8().c_str();
        EXPECT_STREQ(first, c.utf8);
        EXPECT_EQ(argument.ToUTF8().c_str(), first);
        EXPECT_EQ(argument.ToUTF8OrNull() == nullptr, c.isNull);
    }
}
} // namespace
