// The class library's stack traces and the text of an exception's throw.
#include "Platform/Torvic/ClassLibrary/CorlibStackTrace.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstring>

using namespace Managed::System;
using namespace Managed::System::Diagnostics;

namespace
{
// Size of the fixed buffers on the native stack. Capture and resolve are both given it, so a trace
// holds at most 256 frames.
constexpr int32_t kMaxFrames = 256;

TorvicString* NewString(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }
} // namespace

// Works in two steps: raw code addresses are captured first, then resolved to managed frames. The
// frames to leave out are removed from the front, and the rest are copied into managed objects.
void StackTrace::Construct(int32_t skipFrames, bool needFileInfo)
{
    if (skipFrames < 0)
        TorvicThrow(TorvicClassOf<ArgumentOutOfRangeException>(), nullptr);
    void* addresses[kMaxFrames];
    const int32_t addressCount = torvic_stack_capture(addresses, kMaxFrames);
    TorvicStackFrame resolved[kMaxFrames];
    const int32_t count = torvic_stack_resolve(addresses, addressCount, resolved, kMaxFrames);
    int32_t first = 0;
    // Drops the leading frames that belong to StackTrace itself. Testing the class instead of a
    // fixed number works whether the caller went through New or called Construct directly.
    while (first < count && resolved[first].method->klass == TorvicClassOf<StackTrace>())
        ++first;
    // Skipping past the end gives an empty trace, not an error: with 2 frames, none of them its
    // own, and skipFrames 5, first becomes 2 and the array has length 0. With skipFrames 1, one
    // frame remains.
    first = first + skipFrames < count ? first + skipFrames : count;
    frames = Collections::Generic::TorvicNewArrayOf<StackFrame*>(count - first);
    for (int32_t i = first; i < count; ++i)
    {
        auto* frame = reinterpret_cast<StackFrame*>(torvic_object_new(TorvicClassOf<StackFrame>()));
        if (frame == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        frame->methodBase = Reflection::MethodInfo::New(resolved[i].method);
        frame->nativeOffset = static_cast<int32_t>(resolved[i].nativeOffset);
        // A method may have no known file even when files were asked for. Its name and line are
        // then left unset, which callers see as null and 0.
        if (needFileInfo && resolved[i].file != nullptr)
        {
            frame->fileName = NewString(resolved[i].file);
            frame->lineNumber = resolved[i].line;
        }
        TorvicArrayAt(frames, i - first) = frame;
    }
}

StackTrace* StackTrace::New(int32_t skipFrames, bool needFileInfo)
{
    auto* trace = reinterpret_cast<StackTrace*>(torvic_object_new(TorvicClassOf<StackTrace>()));
    if (trace == nullptr)
        TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
    trace->Construct(skipFrames, needFileInfo);
    return trace;
}

// The array is null until Construct has run, which counts as no frames.
int32_t StackTrace::get_FrameCount() { return frames != nullptr ? TorvicArrayLength(frames) : 0; }

StackFrame* StackTrace::GetFrame(int32_t index)
{
    if (frames == nullptr || index < 0 || index >= TorvicArrayLength(frames))
        return nullptr;
    return TorvicArrayAt(frames, index);
}

// A throw leaves only addresses in trace_ips; the costlier text is made on the first read and kept
// in _stackTraceString, so later reads return the same string object. Without either, as for an
// exception never thrown, the result is null.
TorvicString* Exception::get_StackTrace()
{
    if (_stackTraceString != nullptr || trace_ips == nullptr)
        return _stackTraceString;
    auto* raw = reinterpret_cast<TorvicArray*>(trace_ips);
    // The array's own length says how many addresses there are, while kMaxFrames bounds the frames
    // written to resolved.
    const int32_t addressCount = static_cast<int32_t>(raw->length);
    TorvicStackFrame resolved[kMaxFrames];
    const int32_t count =
        torvic_stack_resolve(reinterpret_cast<void* const*>(raw->elements), addressCount, resolved, kMaxFrames);
    _stackTraceString = torvic_stack_trace_text(resolved, count);
    return _stackTraceString;
}

TORVIC_CLASS(kTorvicCorlib, StackFrame, Object, "System.Diagnostics", "StackFrame",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("methodBase", &StackFrame::methodBase, kTorvicFieldPrivate);
    Field("fileName", &StackFrame::fileName, kTorvicFieldPrivate);
    Field("lineNumber", &StackFrame::lineNumber, kTorvicFieldPrivate);
    Field("nativeOffset", &StackFrame::nativeOffset, kTorvicFieldPrivate);
    Virtual<&StackFrame::GetMethod>("GetMethod");
    Virtual<&StackFrame::GetFileName>("GetFileName");
    Virtual<&StackFrame::GetFileLineNumber>("GetFileLineNumber");
    Virtual<&StackFrame::GetNativeOffset>("GetNativeOffset");
}

TORVIC_CLASS(kTorvicCorlib, StackTrace, Object, "System.Diagnostics", "StackTrace",
             kTorvicTypePublic | kTorvicTypeSerializable)
{
    Field("frames", &StackTrace::frames, kTorvicFieldPrivate);
    // Registers Construct as the managed constructor; New is a shortcut for native callers and is
    // not registered.
    Constructor<&StackTrace::Construct>();
    Virtual<&StackTrace::get_FrameCount>("get_FrameCount", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Virtual<&StackTrace::GetFrame>("GetFrame");
}
