#include "Runtime/Scripting/ScriptingExceptions.h"

#include "Platform/Torvic/TorvicApi.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdio>

namespace
{
const char* const kEngineModuleAssembly = "VorunEngine.CoreModule.dll";

ScriptingObjectPtr CreateFromImageV(const TorvicImage* image, const char* nameSpace, const char* klass,
                                    const char* format, va_list args) __attribute__((format(printf, 4, 0)));

ScriptingObjectPtr CreateFromImageV(const TorvicImage* image, const char* nameSpace, const char* klass,
                                    const char* format, va_list args)
{
    char message[kScriptingExceptionMessageBufferSize];
    // vsnprintf cuts at the buffer and always terminates.
    std::vsnprintf(message, sizeof(message), format, args);
    return torvic_exception_from_name_msg(image, nameSpace, klass, message);
}

ScriptingObjectPtr CreateSystemExceptionV(const char* klass, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
ScriptingObjectPtr CreateSystemExceptionV(const char* klass, const char* format, va_list args)
{
    return CreateFromImageV(torvic_get_corlib(), "System", klass, format, args);
}

// The engine exception class as the script manager's assemblies (or the runtime's images) know it.
const TorvicImage* EngineModuleImage()
{
    ScriptingClassPtr klass = FindScriptingClassInAssembly(kEngineModuleAssembly, "VorunEngine", "VorunException");
    return klass != nullptr ? ScriptingClassGetImage(klass) : nullptr;
}

ScriptingObjectPtr CreateEngineExceptionV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
ScriptingObjectPtr CreateEngineExceptionV(const char* format, va_list args)
{
    if (const TorvicImage* image = EngineModuleImage())
        return CreateFromImageV(image, "VorunEngine", "VorunException", format, args);
    // Without the engine module the message still reaches managed code.
    return CreateSystemExceptionV("Exception", format, args);
}
} // namespace

ScriptingObjectPtr CreateManagedExceptionV(const char* nameSpace, const char* klass, const char* format, va_list args)
{
    return CreateFromImageV(torvic_get_corlib(), nameSpace, klass, format, args);
}

ScriptingObjectPtr CreateManagedException(const char* nameSpace, const char* klass, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateManagedExceptionV(nameSpace, klass, format, args);
    va_end(args);
    return exception;
}

ScriptingObjectPtr CreateNullReferenceException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateSystemExceptionV("NullReferenceException", format, args);
    va_end(args);
    return exception;
}

ScriptingObjectPtr CreateInvalidOperationException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateSystemExceptionV("InvalidOperationException", format, args);
    va_end(args);
    return exception;
}

ScriptingObjectPtr CreateArgumentNullException(const char* parameterName)
{
    return torvic_get_argument_null_exception(parameterName);
}

ScriptingObjectPtr CreateEmptyNullReferenceException()
{
    return torvic_exception_from_name_msg(torvic_get_corlib(), "System", "NullReferenceException", "");
}

ScriptingObjectPtr CreateEngineException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateEngineExceptionV(format, args);
    va_end(args);
    return exception;
}

void RaiseManagedExceptionV(const char* nameSpace, const char* klass, const char* format, va_list args)
{
    ScriptingRaiseException(CreateManagedExceptionV(nameSpace, klass, format, args));
}

void RaiseManagedException(const char* nameSpace, const char* klass, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateManagedExceptionV(nameSpace, klass, format, args);
    va_end(args);
    ScriptingRaiseException(exception);
}

void RaiseSystemException(const char* klass, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateSystemExceptionV(klass, format, args);
    va_end(args);
    ScriptingRaiseException(exception);
}

void RaiseNullException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateSystemExceptionV("NullReferenceException", format, args);
    va_end(args);
    ScriptingRaiseException(exception);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateSystemExceptionV("ArgumentException", format, args);
    va_end(args);
    ScriptingRaiseException(exception);
}

void RaiseInvalidOperationException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateSystemExceptionV("InvalidOperationException", format, args);
    va_end(args);
    ScriptingRaiseException(exception);
}

void RaiseArgumentNullException(const char* parameterName)
{
    ScriptingRaiseException(CreateArgumentNullException(parameterName));
}

void RaiseNullExceptionObject(ScriptingObjectPtr) { ScriptingRaiseException(CreateEmptyNullReferenceException()); }

void RaiseEngineException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ScriptingObjectPtr exception = CreateEngineExceptionV(format, args);
    va_end(args);
    ScriptingRaiseException(exception);
}

ScriptingObjectPtr RequireNonNullObject(ScriptingObjectPtr object)
{
    if (object == nullptr)
        RaiseNullException("(null)");
    return object;
}
