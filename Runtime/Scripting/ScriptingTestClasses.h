#pragma once
// Managed classes of the bridge tests, in the assembly "BridgeTests.dll", namespace
// "Bridge.Tests", and the helpers the tests share.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <functional>
#include <string>

inline constexpr const char kBridgeTestAssembly[] = "BridgeTests.dll";
inline constexpr const char kBridgeTestNamespace[] = "Bridge.Tests";

namespace Managed::BridgeTests
{
struct Target : System::Object
{
    int32_t offset;

    void Empty() {}
    int32_t Echo(int32_t value) { return value + offset; }
    static bool ReturnsTrue() { return true; }
    static int32_t Add(int32_t a, int32_t b) { return a + b; }
    static void Throws();
    static bool ThrowsBeforeTrue();
    static void WriteOut(TorvicString*& out);
    // Runs TestManagedAction() as managed code would run an internal call.
    static void RunAction();
};

// A value type: its methods run on the unboxed value.
struct Counter
{
    int32_t count;
    int32_t Next() { return ++count; }
};

struct Base : System::Object
{
    static int32_t Inherited() { return 7; }
    static int32_t Shared() { return 1; }
};

struct Derived : Base
{
    static int32_t Shared(int32_t) { return 2; }
};

// StackTraceUtility of the legacy assembly "VorunEngine.dll", which log entries ask for their trace.
struct LegacyStackTraceUtility : System::Object
{
    static inline int32_t s_Calls = 0;
    static TorvicString* ExtractStackTrace();
};

struct Outer : System::Object
{
};
struct Middle : System::Object
{
};
struct Inner : System::Object
{
};
} // namespace Managed::BridgeTests

// Starts the runtime once (the domain is created on first use), attaches the caller, declares
// the core module's missing classes and builds the core class table.
void EnsureTestScriptingRuntime();
ScriptingClassPtr BridgeTestClass(const char* name);
ScriptingMethodPtr BridgeTestMethod(const char* className, const char* methodName);
std::string ManagedExceptionMessage(ScriptingObjectPtr exception);
std::string ManagedExceptionClassName(ScriptingObjectPtr exception);
std::function<void()>& TestManagedAction();
// Runs the action as the body of a managed method; the exception that reached the caller, or null.
ScriptingObjectPtr ExceptionRaisedBy(std::function<void()> action);
