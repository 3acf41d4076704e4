#include "Managed/EngineApi/core/CoreModuleDebug.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
template <size_t N> TorvicString* Literal(const char (&text)[N]) { return torvic_string_new_utf8(text, N - 1); }

TorvicString* NullMessageText()
{
    static TorvicString* const s_Text = Literal("Null");
    return s_Text;
}

TorvicString* SingleItemFormat()
{
    static TorvicString* const s_Format = Literal("{0}");
    return s_Format;
}
} // namespace

void ScriptLogger::Construct(ILogSink* logSink)
{
    sink = logSink;
    enabled = true;
    filterType = LogType::Log;
}

bool ScriptLogger::IsTypeAllowed(LogType logType)
{
    if (!enabled)
        return false;
    if (logType == LogType::Exception)
        return true;
    if (filterType == LogType::Exception)
        return false;
    return static_cast<int32_t>(logType) <= static_cast<int32_t>(filterType);
}

TorvicString* ScriptLogger::MessageText(System::Object* message)
{
    return message == nullptr ? NullMessageText() : TorvicCallVirtual<&System::Object::ToString>(message);
}

void ScriptLogger::Log(LogType logType, System::Object* message, VorunEngine::Object* context)
{
    if (!IsTypeAllowed(logType))
        return;
    auto* args = System::Collections::Generic::TorvicNewArrayOf<System::Object*>(1);
    TorvicArrayAt(args, 0) = reinterpret_cast<System::Object*>(MessageText(message));
    TorvicCallVirtual<&ILogSink::LogFormat>(sink, logType, context, SingleItemFormat(), args);
}

void ScriptLogger::LogFormat(LogType logType, VorunEngine::Object* context, TorvicString* format,
                             TorvicArrayOf<System::Object*>* args)
{
    if (IsTypeAllowed(logType))
        TorvicCallVirtual<&ILogSink::LogFormat>(sink, logType, context, format, args);
}

void ScriptLogger::LogException(System::Exception* exception, VorunEngine::Object* context)
{
    if (enabled)
        TorvicCallVirtual<&ILogSink::LogException>(sink, exception, context);
}

void DebugLogHandler::LogFormat(LogType logType, VorunEngine::Object* context, TorvicString* format,
                                TorvicArrayOf<System::Object*>* args)
{
    Internal_Log(logType, System::StringMethods::Format(format, args), context);
}

void DebugLogHandler::LogException(System::Exception* exception, VorunEngine::Object* context)
{
    Internal_LogException(exception, context);
}

void DebugLogHandler::Internal_Log(LogType level, TorvicString* msg, VorunEngine::Object* obj)
{
    static std::atomic<void (*)(LogType, TorvicString*, VorunEngine::Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.DebugLogHandler::Internal_Log(VorunEngine.LogType,System.String,"
                             "VorunEngine.Object)")(level, msg, obj);
}

void DebugLogHandler::Internal_LogException(System::Exception* exception, VorunEngine::Object* obj)
{
    static std::atomic<void (*)(System::Exception*, VorunEngine::Object*)> slot;
    TorvicInternalCall(slot, "VorunEngine.DebugLogHandler::Internal_LogException(System.Exception,"
                             "VorunEngine.Object)")(exception, obj);
}

void Debug::InitializeStatics()
{
    auto* handler = reinterpret_cast<DebugLogHandler*>(torvic_object_new(TorvicClassOf<DebugLogHandler>()));
    auto* logger = reinterpret_cast<ScriptLogger*>(torvic_object_new(TorvicClassOf<ScriptLogger>()));
    logger->Construct(reinterpret_cast<ILogSink*>(handler));
    s_Logger = reinterpret_cast<IScriptLogger*>(logger);
}

IScriptLogger* Debug::get_defaultLogger()
{
    torvic_class_init(TorvicClassOf<Debug>());
    return s_Logger;
}

void Debug::Log(System::Object* message)
{
    TorvicCallVirtual<static_cast<void (IScriptLogger::*)(LogType, System::Object*)>(&IScriptLogger::Log)>(
        get_defaultLogger(), LogType::Log, message);
}

namespace
{
void LogWithContext(LogType logType, System::Object* message, VorunEngine::Object* context)
{
    TorvicCallVirtual<static_cast<void (IScriptLogger::*)(LogType, System::Object*, VorunEngine::Object*)>(
        &IScriptLogger::Log)>(Debug::get_defaultLogger(), logType, message, context);
}

void LogWithoutContext(LogType logType, System::Object* message)
{
    TorvicCallVirtual<static_cast<void (IScriptLogger::*)(LogType, System::Object*)>(&IScriptLogger::Log)>(
        Debug::get_defaultLogger(), logType, message);
}
} // namespace

void Debug::Log(System::Object* message, VorunEngine::Object* context)
{
    LogWithContext(LogType::Log, message, context);
}
void Debug::LogError(System::Object* message) { LogWithoutContext(LogType::Error, message); }
void Debug::LogError(System::Object* message, VorunEngine::Object* context)
{
    LogWithContext(LogType::Error, message, context);
}
void Debug::LogWarning(System::Object* message) { LogWithoutContext(LogType::Warning, message); }
void Debug::LogWarning(System::Object* message, VorunEngine::Object* context)
{
    LogWithContext(LogType::Warning, message, context);
}

void Debug::LogErrorFormat(VorunEngine::Object* context, TorvicString* format, TorvicArrayOf<System::Object*>* args)
{
    TorvicCallVirtual<&ILogSink::LogFormat>(get_defaultLogger(), LogType::Error, context, format, args);
}

void Debug::LogWarningFormat(VorunEngine::Object* context, TorvicString* format, TorvicArrayOf<System::Object*>* args)
{
    TorvicCallVirtual<&ILogSink::LogFormat>(get_defaultLogger(), LogType::Warning, context, format, args);
}

void Debug::LogException(System::Exception* exception, VorunEngine::Object* context)
{
    TorvicCallVirtual<&ILogSink::LogException>(get_defaultLogger(), exception, context);
}

TORVIC_CLASS(kCoreModuleAssembly, LogType, System::Enum, "VorunEngine", "LogType", kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Error", LogType::Error);
    Value("Assert", LogType::Assert);
    Value("Warning", LogType::Warning);
    Value("Log", LogType::Log);
    Value("Exception", LogType::Exception);
}

TORVIC_CLASS(kCoreModuleAssembly, ILogSink, void, "VorunEngine", "ILogSink", kCoreModuleInterface)
{
    Abstract<&ILogSink::LogFormat>("LogFormat");
    Abstract<&ILogSink::LogException>("LogException");
}

TORVIC_CLASS(kCoreModuleAssembly, IScriptLogger, void, "VorunEngine", "IScriptLogger", kCoreModuleInterface)
{
    Implements<ILogSink>();
    Abstract<static_cast<void (IScriptLogger::*)(LogType, System::Object*)>(&IScriptLogger::Log)>("Log");
    Abstract<static_cast<void (IScriptLogger::*)(LogType, System::Object*, VorunEngine::Object*)>(&IScriptLogger::Log)>(
        "Log");
}

TORVIC_CLASS(kCoreModuleAssembly, ScriptLogger, System::Object, "VorunEngine", "ScriptLogger", kCoreModuleClass)
{
    Implements<IScriptLogger>();
    Implements<ILogSink>();
    Field("sink", &ScriptLogger::sink, kTorvicFieldPrivate);
    Field("enabled", &ScriptLogger::enabled, kTorvicFieldPrivate);
    Field("filterType", &ScriptLogger::filterType, kTorvicFieldPrivate);
    Constructor<&ScriptLogger::Construct>();
    Method<&ScriptLogger::get_sink>("get_sink", kCoreModuleAccessor);
    Method<&ScriptLogger::set_sink>("set_sink", kCoreModuleAccessor);
    Method<&ScriptLogger::get_enabled>("get_enabled", kCoreModuleAccessor);
    Method<&ScriptLogger::set_enabled>("set_enabled", kCoreModuleAccessor);
    Method<&ScriptLogger::get_filterType>("get_filterType", kCoreModuleAccessor);
    Method<&ScriptLogger::set_filterType>("set_filterType", kCoreModuleAccessor);
    Method<&ScriptLogger::IsTypeAllowed>("IsTypeAllowed");
    Method<&ScriptLogger::MessageText>("MessageText", kTorvicMethodPrivate);
    Virtual<static_cast<void (ScriptLogger::*)(LogType, System::Object*)>(&ScriptLogger::Log)>("Log");
    Virtual<static_cast<void (ScriptLogger::*)(LogType, System::Object*, VorunEngine::Object*)>(&ScriptLogger::Log)>(
        "Log");
    Virtual<&ScriptLogger::LogFormat>("LogFormat");
    Virtual<&ScriptLogger::LogException>("LogException");
}

TORVIC_CLASS(kCoreModuleAssembly, DebugLogHandler, System::Object, "VorunEngine", "DebugLogHandler", kCoreModuleClass)
{
    Implements<ILogSink>();
    Virtual<&DebugLogHandler::LogFormat>("LogFormat");
    Virtual<&DebugLogHandler::LogException>("LogException");
    Method<&DebugLogHandler::Internal_Log>("Internal_Log", kTorvicMethodPrivate);
    Method<&DebugLogHandler::Internal_LogException>("Internal_LogException", kTorvicMethodPrivate);
}

void Debug::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
{
    DrawLine_Injected(start, end, color, duration, depthTest);
}

void Debug::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
{
    DrawLine(start, Vector3{start.x + direction.x, start.y + direction.y, start.z + direction.z}, color, duration,
             depthTest);
}

void Debug::DrawLine_Injected(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    static std::atomic<void (*)(Vector3&, Vector3&, Color&, float, bool)> slot;
    TorvicInternalCall(slot,
                       "VorunEngine.Debug::DrawLine_Injected(VorunEngine.Vector3&,VorunEngine.Vector3&,"
                       "VorunEngine.Color&,System.Single,System.Boolean)")(start, end, color, duration, depthTest);
}

TORVIC_CLASS(kCoreModuleAssembly, Debug, System::Object, "VorunEngine", "Debug", kCoreModuleStaticClass)
{
    StaticField("s_Logger", &Debug::s_Logger, kTorvicFieldPrivate);
    StaticConstructor<&Debug::InitializeStatics>();
    Method<&Debug::get_defaultLogger>("get_defaultLogger", kCoreModuleAccessor);
    Method<static_cast<void (*)(System::Object*)>(&Debug::Log)>("Log");
    Method<static_cast<void (*)(System::Object*, VorunEngine::Object*)>(&Debug::Log)>("Log");
    Method<static_cast<void (*)(System::Object*)>(&Debug::LogError)>("LogError");
    Method<static_cast<void (*)(System::Object*, VorunEngine::Object*)>(&Debug::LogError)>("LogError");
    Method<&Debug::LogErrorFormat>("LogErrorFormat");
    Method<static_cast<void (*)(System::Object*)>(&Debug::LogWarning)>("LogWarning");
    Method<static_cast<void (*)(System::Object*, VorunEngine::Object*)>(&Debug::LogWarning)>("LogWarning");
    Method<&Debug::LogWarningFormat>("LogWarningFormat");
    Method<static_cast<void (*)(System::Exception*)>(&Debug::LogException)>("LogException");
    Method<static_cast<void (*)(System::Exception*, VorunEngine::Object*)>(&Debug::LogException)>("LogException");
    DefaultArguments(Method<&Debug::DrawLine>("DrawLine"), 2, {"Color.white", "0.0f", "true"});
    DefaultArguments(Method<static_cast<void (*)(Vector3, Vector3, Color, float, bool)>(&Debug::DrawRay)>("DrawRay"), 2,
                     {"Color.white", "0.0f", "true"});
    Method<static_cast<void (*)(Vector3, Vector3, Color, float)>(&Debug::DrawRay)>("DrawRay");
    Method<&Debug::DrawLine_Injected>("DrawLine_Injected", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
