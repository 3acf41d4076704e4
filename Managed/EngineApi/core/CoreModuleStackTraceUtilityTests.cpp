// Stack-trace texts over real frames of compiled methods: the formatter, the post-processing of
// the runtime's trace lines (round trip to the formatter's form) and exception texts.
#include "Managed/EngineApi/core/CoreModuleStackTraceUtility.h"
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace CoreModuleStackTraceUtilityTests
{
using namespace Managed::VorunEngine;
namespace System = Managed::System;
using namespace CoreModuleValueTests;
using Managed::System::Diagnostics::StackTrace;
} // namespace CoreModuleStackTraceUtilityTests

namespace Managed::StackTraceUtilityTests
{
// Its methods supply the managed frames under test. They return void and leave their results in
// static fields, which a test reads after the runtime invoke. The noinline marks keep each method
// a frame of its own, since the expected texts name these frames one by one.
struct Thrower : Managed::System::Object
{
    static inline CoreModuleStackTraceUtilityTests::StackTrace* s_Trace = nullptr;
    // Raw return addresses of the second capture. Their number goes to s_AddressCount, and the
    // first test resolves them into frames and then into the runtime's own text form.
    static inline void* s_Addresses[64];
    static inline int32_t s_AddressCount = 0;
    static inline TorvicString* s_Formatted = nullptr;

    // Both captures in one native helper, so both see the same call lines.
    [[gnu::noinline]] static void CaptureBoth()
    {
        // CaptureBoth is not among the methods registered below, so the formatted trace begins at
        // Capture even though no frame is skipped here.
        s_Trace = CoreModuleStackTraceUtilityTests::StackTrace::New(0, true);
        s_AddressCount = torvic_stack_capture(s_Addresses, 64);
    }
    // The parameter is never read. It is there so that the frame has a signature to print,
    // "Capture(Int32[])", next to the empty one of CaptureFromCaller.
    [[gnu::noinline]] static void Capture(TorvicArrayOf<int32_t>*) { CaptureBoth(); }
    [[gnu::noinline]] static void CaptureFromCaller() { Capture(nullptr); }
    [[gnu::noinline]] static void Fail(TorvicString* message)
    {
        // The throw sits directly in Fail, so the trace of the exception names "Fail(String)",
        // which the exception test looks for.
        TorvicThrow(TorvicClassOf<Managed::System::InvalidOperationException>(), TorvicStringToUtf8(message).c_str());
    }
    [[gnu::noinline]] static void FormatHere()
    {
        s_Formatted = CoreModuleStackTraceUtilityTests::StackTraceUtility::CaptureStackTrace();
    }
    // As the log system asks: the engine's call into the method named in the core class table.
    [[gnu::noinline]] static void LogHere()
    {
        TorvicObject* exception = nullptr;
        s_Formatted = reinterpret_cast<TorvicString*>(torvic_runtime_invoke_api(
            GetCoreScriptingClasses()->StackTraceUtility_ExtractStackTrace, nullptr, nullptr, &exception));
    }
};

// The expected texts use the namespace and class name given here, "StackTraceTests" and "Thrower",
// not the C++ namespace. Renaming either one breaks every prefix the tests compare.
TORVIC_CLASS("CoreModuleStackTraceTests.dll", Thrower, Managed::System::Object, "StackTraceTests", "Thrower",
             kTorvicTypePublic)
{
    Method<&Thrower::Capture>("Capture");
    Method<&Thrower::CaptureFromCaller>("CaptureFromCaller");
    Method<&Thrower::Fail>("Fail");
    Method<&Thrower::FormatHere>("FormatHere");
    Method<&Thrower::LogHere>("LogHere");
}
} // namespace Managed::StackTraceUtilityTests

namespace CoreModuleStackTraceUtilityTests
{
using Managed::StackTraceUtilityTests::Thrower;

TorvicString* Text(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
std::string Utf8(TorvicString* text) { return TorvicStringToUtf8(text); }

// Goes through the stripping mode; the case that keeps engine lines calls PostprocessStacktrace
// itself with false.
std::string Postprocess(const std::string& text)
{
    return Utf8(StackTraceUtility::PostprocessStacktrace(Text(text.c_str()), true));
}

// Throws through Fail and takes the exception out of the invoke's out slot. An exception that was
// only constructed would not have passed through a managed throw, and the tests need the trace
// that comes with one.
System::Exception* Raised(const char* message)
{
    TorvicObject* exception = nullptr;
    TorvicString* argument = Text(message);
    // A reference argument goes into the array as the object pointer itself, not as the address of
    // the variable.
    void* args[] = {argument};
    torvic_runtime_invoke_api(TorvicMethodOf<&Thrower::Fail>(), nullptr, args, &exception);
    return reinterpret_cast<System::Exception*>(exception);
}

class StackTraceUtilityTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // projectRoot is static and outlives a test. It is cleared before and after each one, so
        // the root set in the round-trip test cannot shorten file names elsewhere.
        StackTraceUtility::SetProjectFolder(torvic_string_empty());
    }
    void TearDown() override { StackTraceUtility::SetProjectFolder(torvic_string_empty()); }
};

TEST_F(StackTraceUtilityTest, PostprocessingReadsTheRuntimesLinesIntoTheFormattersForm)
{
    // The same frames, once as the formatter writes them and once as the runtime writes them.
    TorvicObject* exception = nullptr;
    // Fills s_Trace and s_Addresses through the chain CaptureFromCaller, Capture, CaptureBoth.
    // Everything below works on this one capture.
    torvic_runtime_invoke_api(TorvicMethodOf<&Thrower::CaptureFromCaller>(), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    const std::string formatted = Utf8(StackTraceUtility::FormatStackFrames(Thrower::s_Trace));
    TorvicStackFrame frames[64];
    const int32_t count = torvic_stack_resolve(Thrower::s_Addresses, Thrower::s_AddressCount, frames, 64);
    const std::string runtimeText = Utf8(torvic_stack_trace_text(frames, count));

    const std::string file = __FILE__;
    // rfind with position 0 can match only at the start of the text, so a result of 0 means
    // "starts with". The trace therefore has Capture as its first line.
    EXPECT_EQ(formatted.rfind("StackTraceTests.Thrower:Capture(Int32[]) (at ", 0), 0u) << formatted;
    EXPECT_NE(formatted.find("CoreModuleStackTraceUtilityTests.cpp:"), std::string::npos) << formatted;
    // The leading line break shows that the caller stands at the start of a later line, with empty
    // brackets for its empty parameter list.
    EXPECT_NE(formatted.find("\nStackTraceTests.Thrower:CaptureFromCaller() (at "), std::string::npos) << formatted;
    EXPECT_EQ(Postprocess(runtimeText), formatted) << runtimeText;

    // With a project root, the formatter shortens the file names under it and post-processing
    // deletes it.
    const std::string fullFile = Utf8(Thrower::s_Trace->GetFrame(0)->GetFileName());
    // The root keeps its final slash: in "/src/core/x.cpp" the last slash is at 9, so substr(0,
    // 10) gives "/src/core/" and only the bare file name remains after shortening.
    const std::string root = fullFile.substr(0, fullFile.find_last_of('/') + 1);
    StackTraceUtility::SetProjectFolder(Text(root.c_str()));
    // The same captured trace is formatted again. The root takes effect when the text is written,
    // not when the stack is captured.
    const std::string shortened = Utf8(StackTraceUtility::FormatStackFrames(Thrower::s_Trace));
    EXPECT_NE(shortened.find("(at CoreModuleStackTraceUtilityTests.cpp:"), std::string::npos) << shortened;
    // runtimeText was made before the root was set and still holds full paths, so the shortening
    // seen here is done by the post-processing alone.
    EXPECT_EQ(Postprocess(runtimeText), shortened);
}

TEST_F(StackTraceUtilityTest, PostprocessingRules)
{
    EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
    // Blank lines vanish, and each kept line ends with a line break even when the input had none.
    // Wrapper, module and utility lines are dropped one at a time, while the end-of-stack line
    // also drops all that follows it, so P.Q:R is lost. Backslashes in a file name come out as
    // slashes.
    const struct
    {
        const char* input;
        const char* expected;
    } cases[] = {
        {"\n\n  \n", ""},
        {"  at A.B:C() [0x0001f] in x.cpp:3\n", "A.B:C() (at x.cpp:3)\n"},
        // No file marker: the text stays and gets no bracket.
        {"  at A.B:C(Int32[])", "A.B:C(Int32[])\n"},
        {"plain text", "plain text\n"},
        // The last occurrence of the marker is the one rewritten.
        {"at A.B:C(Int32[])  in one  in two.cpp:7", "A.B:C(Int32[])  in one (at two.cpp:7)\n"},
        {"(runtime wrapper) A.B:C()\nat X.Y:Z()", "X.Y:Z()\n"},
        {"at X.Y:Z()\n--- End of managed stack ---\nat P.Q:R()", "X.Y:Z()\n"},
        {"VorunEngine.StackTraceUtility:CaptureStackTrace()\nat X.Y:Z()", "X.Y:Z()\n"},
        {"<Module>:Run() [0x0]\nat X.Y:Z()", "X.Y:Z()\n"},
        // Runtime frames: of two in a row the first goes; the last keeps its text without its file.
        {"at System.Reflection.M:Invoke() [0x00010] in r.cpp:1\nat System.Delegate:DynamicInvoke() [0x00002] in "
         "d.cpp:2\nat X.Y:Z()",
         "System.Delegate:DynamicInvoke()\nX.Y:Z()\n"},
        {"at A.B:C() [0x00001] in C:\\work\\a.cpp:4", "A.B:C() (at C:/work/a.cpp:4)\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Postprocess(c.input), c.expected) << c.input;
    // Without stripping, the stop prefix and runtime frames stay.
    EXPECT_EQ(Utf8(StackTraceUtility::PostprocessStacktrace(Text("--- End of managed stack ---\nat X.Y:Z()"), false)),
              "--- End of managed stack ---\nX.Y:Z()\n");
}

TEST_F(StackTraceUtilityTest, RuntimeInternalLines)
{
    // The prefix is recognised both behind the runtime's "at " and, in the next check, at the very
    // start of the line.
    EXPECT_TRUE(
        StackTraceUtility::IsRuntimeInternalLine(reinterpret_cast<System::Object*>(Text("at System.Reflection.X"))));
    EXPECT_TRUE(
        StackTraceUtility::IsRuntimeInternalLine(reinterpret_cast<System::Object*>(Text("System.Delegate:Y()"))));
    EXPECT_FALSE(StackTraceUtility::IsRuntimeInternalLine(reinterpret_cast<System::Object*>(Text("X.Y:Z()"))));
    // A raised exception serves as a valid managed object that is not a string, so the failure
    // comes from the cast and not from a bad pointer.
    EXPECT_EQ(
        ThrownClass([] { StackTraceUtility::IsRuntimeInternalLine(reinterpret_cast<System::Object*>(Raised("x"))); }),
        "InvalidCastException");
    EXPECT_EQ(ThrownClass([] { StackTraceUtility::IsRuntimeInternalLine(nullptr); }), "NullReferenceException");
}

TEST_F(StackTraceUtilityTest, ExceptionTextHasTheInnerTraceFirstAndTheInnermostMessage)
{
    System::Exception* outer = Raised("outer failed");
    System::Exception* inner = Raised("   ");
    // The two exceptions are raised separately and linked by hand, so each has a full trace of its
    // own. The inner message is three spaces, to reach the rule for blank messages.
    outer->_innerException = inner;
    const std::string outerTrace = Utf8(outer->get_StackTrace());
    const std::string innerTrace = Utf8(inner->get_StackTrace());
    // Makes sure there is a real trace to compare; with empty traces the order checked below would
    // prove little.
    ASSERT_NE(outerTrace.find("StackTraceTests.Thrower:Fail(String)"), std::string::npos) << outerTrace;

    TorvicString* message = nullptr;
    TorvicString* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(reinterpret_cast<System::Object*>(outer), message, trace);
    // A blank message leaves only the class name.
    EXPECT_EQ(Utf8(message), "InvalidOperationException");
    // The inner trace comes first, then a line that names the outer exception with its message,
    // then the outer trace. The inner exception has no such line, as its heading goes into
    // message.
    const std::string expectedStart =
        innerTrace + "\n ---> InvalidOperationException: outer failed\n" + outerTrace + "\n";
    const std::string text = Utf8(trace);
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    // The capture of the current stack follows; this test's own frames are native.
    EXPECT_EQ(text.size(), expectedStart.size());

    EXPECT_EQ(ThrownClass([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, trace); }),
              "ArgumentException");
    EXPECT_EQ(ThrownClass(
                  [&]
                  {
                      StackTraceUtility::ExtractStringFromExceptionInternal(
                          reinterpret_cast<System::Object*>(Text("no exception")), message, trace);
                  }),
              "ArgumentException");
}

TEST_F(StackTraceUtilityTest, CaptureSkipsItsOwnFrame)
{
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(TorvicMethodOf<&Thrower::FormatHere>(), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    const std::string text = Utf8(Thrower::s_Formatted);
    // The first line is the method that asked for the trace, and the next check rules out a frame
    // of the utility anywhere in the text.
    EXPECT_EQ(text.rfind("StackTraceTests.Thrower:FormatHere() (at ", 0), 0u) << text;
    EXPECT_EQ(text.find("VorunEngine.StackTraceUtility"), std::string::npos) << text;
}

TEST_F(StackTraceUtilityTest, ALogEntryTakesTheManagedCallersOfTheLogCall)
{
    // The engine finds the method by name, so a renamed or unregistered method would show up here
    // as a different or null table entry.
    ASSERT_EQ(GetCoreScriptingClasses()->StackTraceUtility_ExtractStackTrace,
              TorvicMethodOf<&StackTraceUtility::ExtractStackTrace>());
    // The static may still hold the text of another test; clearing it makes the null check below
    // speak for this call only.
    Thrower::s_Formatted = nullptr;
    TorvicObject* exception = nullptr;
    torvic_runtime_invoke_api(TorvicMethodOf<&Thrower::LogHere>(), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(Thrower::s_Formatted, nullptr);
    // Stripping removes lines of the utility itself, as the CaptureStackTrace case in
    // PostprocessingRules shows, so the first line left must be the method that logged.
    const std::string stripped = Utf8(StackTraceUtility::PostprocessStacktrace(Thrower::s_Formatted, true));
    EXPECT_EQ(stripped.rfind("StackTraceTests.Thrower:LogHere() (at ", 0), 0u) << stripped;
}
} // namespace CoreModuleStackTraceUtilityTests
