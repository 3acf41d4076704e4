/*
 * Tests coroutine stepping and calls by name through the engine's own table of core scripting
 * classes, so the managed registration and the method lookup are exercised along with the native
 * bodies. Two managed classes are registered for this: an enumerator that counts down or throws,
 * and a script with overloads that report which of them ran. The fixture's helpers turn a managed
 * exception into its class name, which lets the tests compare failures as plain strings.
 */
#include "Managed/EngineApi/core/CoreModuleCoroutine.h"
#include "Managed/EngineApi/core/CoreModuleSetupCoroutine.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Managed::SetupCoroutineTests
{
using namespace Managed::System;

// Yields `remaining` times, then ends; a negative count throws from MoveNext.
struct CountingEnumerator : Object
{
    int32_t remaining;

    bool MoveNext()
    {
        // The sign is checked first, because a negative count is neither finished nor something to
        // count down.
        if (remaining < 0)
            TorvicThrow(TorvicClassOf<InvalidOperationException>(), "broken routine");
        if (remaining == 0)
            return false;
        // With remaining at 1, the first call lowers it to 0 and returns true, and the second call
        // returns false.
        --remaining;
        return true;
    }
    Object* get_Current() { return nullptr; }
    void Reset() {}
};

// What a script offers for calls by name: overloads by argument, and a private method.
struct Script : Object
{
    // Holds the text of the latest call; as a registered field it also keeps that string reachable
    // from the script object.
    TorvicString* last;

    // Returns the text it stores, so the result of a call by name tells which overload was bound.
    Object* Record(const char* text)
    {
        last = torvic_string_new_utf8(text, std::strlen(text));
        return reinterpret_cast<Object*>(last);
    }
    Object* Fire() { return Record("no argument"); }
    Object* FireWith(TorvicString*) { return Record("string argument"); }
    Object* FireWithNumber(int32_t) { return Record("int argument"); }
    Object* Quiet() { return Record("private"); }
};

TORVIC_CLASS("SetupCoroutineTests.dll", CountingEnumerator, Object, "SetupCoroutineTests", "CountingEnumerator",
             kTorvicTypePublic)
{
    // The interface has to be declared for InvokeMoveNext's virtual call through IEnumerator to
    // reach this class's MoveNext.
    Implements<Collections::IEnumerator>();
    Field("remaining", &CountingEnumerator::remaining);
    Virtual<&CountingEnumerator::MoveNext>("MoveNext");
    Virtual<&CountingEnumerator::get_Current>("get_Current");
    Virtual<&CountingEnumerator::Reset>("Reset");
}

TORVIC_CLASS("SetupCoroutineTests.dll", Script, Object, "SetupCoroutineTests", "Script", kTorvicTypePublic)
{
    Field("last", &Script::last);
    // Three native methods with different names share one managed name, so only the argument's
    // type can tell the overloads apart during the call.
    Method<&Script::Fire>("Fire");
    Method<&Script::FireWith>("Fire");
    Method<&Script::FireWithNumber>("Fire");
    // Registered as private to show that the call by name also finds non-public methods.
    Method<&Script::Quiet>("Quiet", kTorvicMethodPrivate);
}
} // namespace Managed::SetupCoroutineTests

namespace CoreModuleSetupCoroutineTests
{
using namespace Managed::SetupCoroutineTests;

class SetupCoroutineTest : public testing::Test
{
  protected:
    // The runtime has to be up before a test asks for a class or allocates a managed object.
    void SetUp() override { EnsureTestScriptingRuntime(); }

    // Steps the enumerator as the scheduler does: 0, or -1 with the exception's class when it threw.
    static int StepThroughTheCoreTable(ScriptingObjectPtr enumerator, void* address, std::string& raised)
    {
        // A reference argument is passed as the object pointer itself, but a value argument as a
        // pointer to its value. The address is a value here, hence the extra level of indirection.
        void* arguments[] = {enumerator, &address};
        ScriptingObjectPtr exception = nullptr;
        ScriptingInvokeMethod(GetCoreScriptingClasses()->SetupCoroutine_InvokeMoveNext, nullptr, arguments, 2,
                              &exception, false);
        if (exception == nullptr)
            return 0;
        raised = ManagedExceptionClassName(exception);
        return -1;
    }

    // Returns either the text the method produced or the class name of the exception raised, so
    // one expected string covers success and failure.
    static std::string CallByName(ScriptingObjectPtr target, const char* name, ScriptingObjectPtr argument)
    {
        // The order follows InvokeMember's parameters: target, name, argument. All three are
        // references, so none needs its address taken.
        void* arguments[] = {target, torvic_string_new_utf8(name, std::strlen(name)), argument};
        ScriptingObjectPtr exception = nullptr;
        ScriptingObjectPtr result = ScriptingInvokeMethod(GetCoreScriptingClasses()->SetupCoroutine_InvokeMember,
                                                          nullptr, arguments, 3, &exception, false);
        if (exception != nullptr)
            return ManagedExceptionClassName(exception);
        // The result is read as a string, which holds because the Script methods called here all
        // return what Record made. A null result gives an empty text.
        const auto* text = reinterpret_cast<const TorvicString*>(result);
        std::string utf8;
        // Narrowing each UTF-16 unit to one char is exact for ASCII, and the expected texts
        // contain nothing else.
        for (int32_t i = 0; text != nullptr && i < text->length; ++i)
            utf8 += static_cast<char>(text->chars[i]);
        return utf8;
    }
};

TEST_F(SetupCoroutineTest, MoveNextStoresOneByteUntilTheRoutineEnds)
{
    auto* enumerator = reinterpret_cast<CountingEnumerator*>(torvic_object_new(TorvicClassOf<CountingEnumerator>()));
    enumerator->remaining = 1;
    // 0x55 is neither 0 nor 1, so an unwritten result would show; 0x77 marks the neighbouring
    // byte, which a wider store would overwrite.
    unsigned char result[2] = {0x55, 0x77};
    std::string raised;
    ASSERT_EQ(StepThroughTheCoreTable(enumerator, &result[0], raised), 0) << raised;
    EXPECT_EQ(result[0], 1);
    ASSERT_EQ(StepThroughTheCoreTable(enumerator, &result[0], raised), 0) << raised;
    EXPECT_EQ(result[0], 0);
    // Only the one byte is written.
    EXPECT_EQ(result[1], 0x77);
}

TEST_F(SetupCoroutineTest, MoveNextFailuresReachTheCaller)
{
    auto* enumerator = reinterpret_cast<CountingEnumerator*>(torvic_object_new(TorvicClassOf<CountingEnumerator>()));
    unsigned char result = 0x55;
    std::string raised;
    // The zero address is refused before the enumerator is touched, so the same enumerator can be
    // used again below.
    EXPECT_EQ(StepThroughTheCoreTable(enumerator, nullptr, raised), -1);
    EXPECT_EQ(raised, "System.ArgumentException");
    EXPECT_EQ(StepThroughTheCoreTable(nullptr, &result, raised), -1);
    EXPECT_EQ(raised, "System.NullReferenceException");
    // A negative count makes MoveNext itself throw, which shows that the script's own exception
    // arrives with its class unchanged.
    enumerator->remaining = -1;
    EXPECT_EQ(StepThroughTheCoreTable(enumerator, &result, raised), -1);
    EXPECT_EQ(raised, "System.InvalidOperationException");
    // Neither the null enumerator nor the throwing one got as far as the store, so the initial
    // value is still there.
    EXPECT_EQ(result, 0x55);
}

TEST_F(SetupCoroutineTest, InvokeMemberBindsByTheArgumentItIsGiven)
{
    ScriptingObjectPtr script = torvic_object_new(TorvicClassOf<Script>());
    int32_t seven = 7;
    const char* text = "value";
    // The first three rows use the same name and differ only in the argument: none, a string, a
    // boxed integer. The last two cover a private method and a name that the class does not have.
    const struct
    {
        const char* name;
        ScriptingObjectPtr argument;
        const char* expected;
    } cases[] = {
        {"Fire", nullptr, "no argument"},
        {"Fire", reinterpret_cast<ScriptingObjectPtr>(torvic_string_new_utf8(text, std::strlen(text))),
         "string argument"},
        {"Fire", torvic_value_box(TorvicClassOf<int32_t>(), &seven), "int argument"},
        {"Quiet", nullptr, "private"},
        {"Missing", nullptr, "System.MissingMethodException"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallByName(script, c.name, c.argument), c.expected) << c.name << " -> " << c.expected;
    // The null target is caught before any lookup, so the exception is not the one for a missing
    // method, although the name is valid.
    EXPECT_EQ(CallByName(nullptr, "Fire", nullptr), "System.NullReferenceException");
}

TEST_F(SetupCoroutineTest, TheYieldInstructionConstructorsFillTheirFields)
{
    const CoreScriptingClasses* core = GetCoreScriptingClasses();
    auto* wait = reinterpret_cast<Managed::VorunEngine::WaitForSeconds*>(ScriptingObjectNew(core->WaitForSeconds));
    float seconds = 2.5f;
    void* arguments[] = {&seconds};
    ScriptingObjectPtr exception = nullptr;
    // The lookup by parameter count finds the constructor taking one argument, and the float goes
    // in by address as a value argument.
    ScriptingInvokeMethod(ScriptingClassFindMethodByNameAndCount(core->WaitForSeconds, ".ctor", 1), wait, arguments, 1,
                          &exception, false);
    EXPECT_EQ(exception, nullptr);
    // 2.5 has an exact float representation, so the comparison needs no tolerance.
    EXPECT_EQ(wait->seconds, 2.5f);
    // For these classes the test asks only that a parameterless constructor can be found; it does
    // not run one.
    for (ScriptingClassPtr klass : {core->WaitForFixedUpdate, core->WaitForEndOfFrame, core->Coroutine})
        EXPECT_NE(ScriptingClassFindMethodByNameAndCount(klass, ".ctor", 0), nullptr) << ScriptingClassGetName(klass);
}
} // namespace CoreModuleSetupCoroutineTests
