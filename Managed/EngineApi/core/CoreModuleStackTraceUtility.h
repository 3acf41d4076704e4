#pragma once
// VorunEngine.StackTraceUtility: the text of managed stack traces. The engine calls it by name to
// turn an exception into a message and a trace, and to clean a trace for the log. Post-processing
// reads the runtime's trace lines ("  at Ns.Class:Method(Params) [0x0001a] in file:line") and
// gives them the form FormatStackFrames writes ("Ns.Class:Method(Params) (at file:line)").
// projectRoot is written once at start-up and only read afterwards.
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/ClassLibrary/CorlibStackTrace.h"

namespace Managed::VorunEngine
{
struct StackTraceUtility : System::Object
{
    static inline TorvicString* projectRoot = nullptr;
    static void InitializeStatics();

    static void SetProjectFolder(TorvicString* folder);
    static TorvicString* CaptureStackTrace();
    // The managed stack of the current call, for log entries that carry no exception; the engine
    // finds it by name.
    static TorvicString* ExtractStackTrace();
    // System.NullReferenceException for a null trace or a frame method without a parameter array.
    static TorvicString* FormatStackFrames(System::Diagnostics::StackTrace* trace);
    // System.InvalidCastException when the line is not a string, System.NullReferenceException
    // for null.
    static bool IsRuntimeInternalLine(System::Object* line);
    // System.ArgumentException for null and for an object that is not an exception.
    static void ExtractStringFromExceptionInternal(System::Object* exceptionObject, TorvicString*& message,
                                                   TorvicString*& stackTrace);
    static TorvicString* PostprocessStacktrace(TorvicString* oldString, bool stripEngineInternalInformation);
};
} // namespace Managed::VorunEngine
