#pragma once
// System.Diagnostics.StackTrace and StackFrame over the runtime's stack walk: the managed
// frames of the calling thread, innermost first, without the stack trace's own frames.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System::Diagnostics
{
struct StackFrame : Object
{
    Reflection::MethodInfo* methodBase;
    TorvicString* fileName;
    int32_t lineNumber;
    int32_t nativeOffset;

    Reflection::MethodInfo* GetMethod() { return methodBase; }
    // Null without file information.
    TorvicString* GetFileName() { return fileName; }
    // 0 without file information.
    int32_t GetFileLineNumber() { return lineNumber; }
    int32_t GetNativeOffset() { return nativeOffset; }
};

struct StackTrace : Object
{
    TorvicArrayOf<StackFrame*>* frames;

    // The current stack after skipFrames frames of its caller side (0: the caller's own frame
    // first); file names and lines only with needFileInfo. A negative count is
    // System.ArgumentOutOfRangeException.
    void Construct(int32_t skipFrames, bool needFileInfo);
    static StackTrace* New(int32_t skipFrames, bool needFileInfo);
    int32_t get_FrameCount();
    // Null outside the frames.
    StackFrame* GetFrame(int32_t index);
};
} // namespace Managed::System::Diagnostics
