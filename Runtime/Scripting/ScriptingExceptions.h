#pragma once
// Managed exceptions raised by native code that serves managed code (internal calls). Messages
// are formatted with printf rules into a 5120-byte buffer; longer texts are cut. The raising
// helpers never return: the exception unwinds to the nearest managed handler.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdarg>
#include <cstddef>

inline constexpr size_t kScriptingExceptionMessageBufferSize = 5120;

// The class namespace.klass of the core library.
ScriptingObjectPtr CreateManagedExceptionV(const char* nameSpace, const char* klass, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
ScriptingObjectPtr CreateManagedException(const char* nameSpace, const char* klass, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
ScriptingObjectPtr CreateNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingObjectPtr CreateInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
ScriptingObjectPtr CreateArgumentNullException(const char* parameterName);
ScriptingObjectPtr CreateEmptyNullReferenceException();
// VorunEngine.VorunException of the core module "VorunEngine.CoreModule.dll".
ScriptingObjectPtr CreateEngineException(const char* format, ...) __attribute__((format(printf, 1, 2)));

[[noreturn]] void RaiseManagedExceptionV(const char* nameSpace, const char* klass, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* klass, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// System.klass.
[[noreturn]] void RaiseSystemException(const char* klass, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
// System.NullReferenceException with an empty message; the object is not used.
[[noreturn]] void RaiseNullExceptionObject(ScriptingObjectPtr object);
[[noreturn]] void RaiseEngineException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The object, or System.NullReferenceException "(null)" when it is null.
ScriptingObjectPtr RequireNonNullObject(ScriptingObjectPtr object);
