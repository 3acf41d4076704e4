/*
 * Runs small managed call chains through the runtime's invoke function and checks the traces they
 * produce, both captured directly and kept by an exception. The Walker class and the tests
 * communicate through static fields: a test sets the skip count and file flag before the call, and
 * the methods record the source lines that the trace should report. The fixture resets the two
 * inputs before each test, so no test depends on another's settings.
 */
#include "Platform/Torvic/ClassLibrary/CorlibStackTrace.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace Managed::StackTraceTests
{
using namespace Managed::System;
using Diagnostics::StackTrace;

// Call chains with known shape. Its methods are registered below under the names expected in the
// traces, and noinline keeps each of them a separate frame on the stack.
struct Walker : Object
{
    // Inputs of Inner, held in statics because Outer is invoked without arguments.
    static inline int32_t s_SkipFrames = 0;
    static inline bool s_NeedFileInfo = true;
    static inline int32_t s_CaptureLine = 0;
    static inline int32_t s_ThrowLine = 0;
    static inline int32_t s_CallLine = 0;

    // The unused parameter gives the reflection check a signature to read.
    [[gnu::noinline]] static StackTrace* Inner(int32_t)
    {
        // Records the line of the next statement, so the two must stay adjacent; even a blank line
        // between them would make the line check fail.
        s_CaptureLine = __LINE__ + 1;
        return StackTrace::New(s_SkipFrames, s_NeedFileInfo);
    }
    [[gnu::noinline]] static StackTrace* Outer() { return Inner(1); }
    // The parameters are there for the trace text, which should show them as (String, Single).
    [[gnu::noinline]] void Throws(TorvicString*, float)
    {
        s_ThrowLine = __LINE__ + 1;
        TorvicThrow(TorvicClassOf<InvalidOperationException>(), "thrown");
    }
    [[gnu::noinline]] void CallsThrows()
    {
        s_CallLine = __LINE__ + 1;
        Throws(nullptr, 1.0f);
    }
};

TORVIC_CLASS("CorlibStackTraceTests.dll", Walker, Object, "StackTraceTests", "Walker", kTorvicTypePublic)
{
    Method<&Walker::Inner>("Inner");
    Method<&Walker::Outer>("Outer");
    Method<&Walker::Throws>("Throws");
    Method<&Walker::CallsThrows>("CallsThrows");
}

// One frame flattened for comparison: method as Class:Method, file without its directory, and
// line.
struct FrameText
{
    std::string method;
    std::string file;
    int32_t line;
};

std::vector<FrameText> FramesOf(StackTrace* trace)
{
    std::vector<FrameText> frames;
    for (int32_t i = 0; i < trace->get_FrameCount(); ++i)
    {
        Diagnostics::StackFrame* frame = trace->GetFrame(i);
        Reflection::MethodInfo* method = frame->GetMethod();
        const std::string file = TorvicStringToUtf8(frame->GetFileName());
        // The directory depends on where the build runs, so it is cut off. Without a slash
        // find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole string; an empty
        // name stays empty.
        frames.push_back(
            {TorvicStringToUtf8(method->get_DeclaringType()->get_Name()) + ":" + TorvicStringToUtf8(method->get_Name()),
             file.substr(file.find_last_of('/') + 1), frame->GetFileLineNumber()});
    }
    return frames;
}

class ManagedStackTrace : public testing::Test
{
  protected:
    void SetUp() override
    {
        torvic_init("TORVIC Root Domain", nullptr);
        Walker::s_SkipFrames = 0;
        Walker::s_NeedFileInfo = true;
    }

    // Enters managed code by way of the runtime, as an outside caller would. Outer is static and
    // has no parameters, hence the two null arguments.
    static StackTrace* CaptureThroughInvoke()
    {
        TorvicObject* exception = nullptr;
        TorvicObject* result =
            torvic_runtime_invoke_api(TorvicMethodOf<&Walker::Outer>(), nullptr, nullptr, &exception);
        EXPECT_EQ(exception, nullptr);
        return reinterpret_cast<StackTrace*>(result);
    }
};

TEST_F(ManagedStackTrace, NamesTheManagedFramesInnermostFirstWithTheirFilesAndLines)
{
    const std::vector<FrameText> frames = FramesOf(CaptureThroughInvoke());
    // The invoke wrapper of Outer adds no frame; the test's own native frames are not managed.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].method, "Walker:Inner");
    EXPECT_EQ(frames[0].file, "CorlibStackTraceTests.cpp");
    EXPECT_EQ(frames[0].line, Walker::s_CaptureLine);
    EXPECT_EQ(frames[1].method, "Walker:Outer");
    // The line of Outer is not recorded, so just its file is checked.
    EXPECT_EQ(frames[1].file, "CorlibStackTraceTests.cpp");

    Reflection::MethodInfo* inner = CaptureThroughInvoke()->GetFrame(0)->GetMethod();
    // Shows that the frame's method is a full reflection object: its one int32_t parameter is
    // reported as Int32.
    TorvicArrayOf<Reflection::ParameterInfo*>* parameters = inner->GetParameters();
    ASSERT_EQ(TorvicArrayLength(parameters), 1);
    EXPECT_EQ(TorvicStringToUtf8(TorvicArrayAt(parameters, 0)->get_ParameterType()->get_Name()), "Int32");
}

TEST_F(ManagedStackTrace, SkipsCallerFramesAndLeavesOutFilesWhenNotAsked)
{
    // Skipping one frame removes Inner, the caller of New, and leaves Outer.
    Walker::s_SkipFrames = 1;
    Walker::s_NeedFileInfo = false;
    const std::vector<FrameText> frames = FramesOf(CaptureThroughInvoke());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].method, "Walker:Outer");
    EXPECT_EQ(frames[0].file, "");
    EXPECT_EQ(frames[0].line, 0);

    // More than the two frames there are: the trace is empty, and asking for frame 0 gives null
    // instead of an exception.
    Walker::s_SkipFrames = 5;
    EXPECT_EQ(CaptureThroughInvoke()->get_FrameCount(), 0);
    EXPECT_EQ(CaptureThroughInvoke()->GetFrame(0), nullptr);
}

TEST_F(ManagedStackTrace, AnExceptionKeepsTheTraceOfItsThrow)
{
    auto* walker = reinterpret_cast<Walker*>(torvic_object_new(TorvicClassOf<Walker>()));
    TorvicObject* raised = nullptr;
    // The exception comes back through the out pointer and does not unwind into the test.
    torvic_runtime_invoke_api(TorvicMethodOf<&Walker::CallsThrows>(), walker, nullptr, &raised);
    ASSERT_NE(raised, nullptr);
    auto* exception = reinterpret_cast<Exception*>(raised);
    const std::string text = TorvicStringToUtf8(exception->get_StackTrace());
    // Innermost frame first, joined by a single newline. The native offset and the directory vary
    // between builds and are matched loosely. Because regex_match must consume the whole text, an
    // extra frame or a trailing newline would fail.
    const std::regex expected("  at StackTraceTests\\.Walker:Throws\\(String, Single\\) \\[0x[0-9a-f]{5,}\\] in "
                              "[^\n]*CorlibStackTraceTests\\.cpp:" +
                              std::to_string(Walker::s_ThrowLine) +
                              "\n  at StackTraceTests\\.Walker:CallsThrows\\(\\) \\[0x[0-9a-f]{5,}\\] in "
                              "[^\n]*CorlibStackTraceTests\\.cpp:" +
                              std::to_string(Walker::s_CallLine));
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    // Made once and kept.
    EXPECT_EQ(exception->get_StackTrace(), exception->get_StackTrace());

    // An exception never thrown has no trace.
    auto* fresh = reinterpret_cast<Exception*>(torvic_object_new(TorvicClassOf<InvalidOperationException>()));
    EXPECT_EQ(fresh->get_StackTrace(), nullptr);
}
} // namespace Managed::StackTraceTests
