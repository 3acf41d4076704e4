/*
 * Defines the managed classes that the bridge tests call into and gives the tests a running
 * runtime to call them in. The registrations publish native structs as managed types, which the
 * lookup helpers then find by name in the test assembly. To run arbitrary native code beneath a
 * managed frame, ExceptionRaisedBy parks a callable in the slot behind TestManagedAction, invokes
 * Target.RunAction, which calls it, and hands back what was thrown. That slot is shared by the
 * whole process, so one action runs at a time. The exception helpers turn the result into text
 * that tests can compare.
 */
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include "Platform/Torvic/TorvicTestEnvironment.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"

namespace Managed::BridgeTests
{
using namespace Managed::System;

void Target::Throws() { TorvicThrow(TorvicClassOf<InvalidOperationException>(), "boom"); }

bool Target::ThrowsBeforeTrue()
{
    // The exception leaves this method as well, so the true below never becomes a result that the
    // invoker could read.
    Throws();
    return true;
}

// The second argument is the byte count without the terminator: 7 for "written".
void Target::WriteOut(TorvicString*& out) { out = torvic_string_new_utf8("written", 7); }

// The slot must hold a function by now; calling an empty std::function throws
// std::bad_function_call, a native exception.
void Target::RunAction() { TestManagedAction()(); }

TORVIC_CLASS(kBridgeTestAssembly, Target, Object, kBridgeTestNamespace, "Target", kTorvicTypePublic)
{
    Field("offset", &Target::offset);
    Method<&Target::Empty>("Empty");
    Method<&Target::Echo>("Echo");
    Method<&Target::ReturnsTrue>("ReturnsTrue");
    Method<&Target::Add>("Add");
    Method<&Target::Throws>("Throws");
    Method<&Target::ThrowsBeforeTrue>("ThrowsBeforeTrue");
    Method<&Target::WriteOut>("WriteOut");
    Method<&Target::RunAction>("RunAction");
}

TORVIC_CLASS(kBridgeTestAssembly, Counter, ValueType, kBridgeTestNamespace, "Counter",
             kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("count", &Counter::count);
    Method<&Counter::Next>("Next");
}

TORVIC_CLASS(kBridgeTestAssembly, Base, Object, kBridgeTestNamespace, "Base", kTorvicTypePublic)
{
    Method<&Base::Inherited>("Inherited");
    Method<&Base::Shared>("Shared");
}

TORVIC_CLASS(kBridgeTestAssembly, Derived, Base, kBridgeTestNamespace, "Derived", kTorvicTypePublic)
{
    // Derived has only the one-argument Shared, while Base registers one without arguments, so the
    // same name exists at two levels with different signatures.
    Method<static_cast<int32_t (*)(int32_t)>(&Derived::Shared)>("Shared");
}

TorvicString* LegacyStackTraceUtility::ExtractStackTrace()
{
    // The count lets a test tell whether a trace was requested, and how often.
    ++s_Calls;
    return torvic_string_new_utf8("at Game.Update()", 16);
}

// Registered under another assembly and namespace than the rest, so BridgeTestClass does not find
// it.
TORVIC_CLASS("VorunEngine.dll", LegacyStackTraceUtility, Object, "VorunEngine", "StackTraceUtility", kTorvicTypePublic)
{
    Method<&LegacyStackTraceUtility::ExtractStackTrace>("ExtractStackTrace");
}

TORVIC_CLASS(kBridgeTestAssembly, Outer, Object, kBridgeTestNamespace, "Outer", kTorvicTypePublic) {}

// Together with Inner this builds a chain two levels deep: Inner lies in Middle, which lies in
// Outer.
TORVIC_CLASS(kBridgeTestAssembly, Middle, Object, kBridgeTestNamespace, "Middle", kTorvicTypeNestedPublic)
{
    NestedIn<Outer>();
}

TORVIC_CLASS(kBridgeTestAssembly, Inner, Object, kBridgeTestNamespace, "Inner", kTorvicTypeNestedPublic)
{
    NestedIn<Middle>();
}
} // namespace Managed::BridgeTests

namespace
{
// Every executable built with these classes starts the runtime in its tests.
testing::Environment* const g_TorvicEnvironment = testing::AddGlobalTestEnvironment(new TorvicTestEnvironment);
} // namespace

void EnsureTestScriptingRuntime()
{
    torvic_init("TORVIC Root Domain", "unused_application_configuration");
    // The domain has to exist before a thread can attach to it, hence the order of these two
    // calls.
    ScriptingThreadAttach(ScriptingDomainGet());
    // As runtime start-up leaves it, so that the first exception report finds a full core table.
    DeclareMissingCoreModuleClasses();
    // Holds the log entries made while the table is built; the capture ends with this function.
    LogCapture quiet;
    // The accessor registers the table's builder and clean-up; the rebuild resolves what was
    // declared since an earlier build.
    GetCoreScriptingClasses();
    InitCoreScriptingClasses();
}

ScriptingClassPtr BridgeTestClass(const char* name)
{
    return ScriptingClassFromName(torvic_image_loaded(kBridgeTestAssembly), kBridgeTestNamespace, name);
}

ScriptingMethodPtr BridgeTestMethod(const char* className, const char* methodName)
{
    // Only the name is given, so the helper cannot choose between overloads by signature.
    return ScriptingClassFindMethodByName(BridgeTestClass(className), methodName);
}

std::string ManagedExceptionMessage(ScriptingObjectPtr exception)
{
    // The managed object is viewed through its native layout to read the message field directly; a
    // null exception gives an empty text.
    auto* record = reinterpret_cast<Managed::System::Exception*>(exception);
    return record != nullptr ? ScriptingStringToCore(record->_message).c_str() : "";
}

std::string ManagedExceptionClassName(ScriptingObjectPtr exception)
{
    ScriptingClassPtr klass = ScriptingObjectGetClass(exception);
    return std::string(ScriptingClassGetNamespace(klass)) + "." + ScriptingClassGetName(klass);
}

std::function<void()>& TestManagedAction()
{
    // Created on first use and unlocked, so setting it and running it belong on one thread at a
    // time.
    static std::function<void()> action;
    return action;
}

ScriptingObjectPtr ExceptionRaisedBy(std::function<void()> action)
{
    // An action must not call ExceptionRaisedBy itself, because that would replace the function
    // while it is running.
    TestManagedAction() = std::move(action);
    ScriptingInvocation invocation(BridgeTestMethod("Target", "RunAction"));
    // The exception is wanted as a return value, so it is kept out of the log.
    invocation.logException = false;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    // Drops the captures, which may refer to locals of the calling test.
    TestManagedAction() = nullptr;
    return exception;
}
