/*
 * Subscribes a cached delegate to the current domain's unhandled-exception event and turns each
 * raised event into engine calls. Registration creates the delegate on first use and then adds it
 * to the event; when the event fires, the handler logs the whole inner-exception chain and
 * afterwards passes the outermost exception's type, message and trace to the native side. The
 * class description at the end exposes the methods and the cached field to the runtime by name.
 */
#include "Managed/EngineApi/core/CoreModuleUnhandledExceptionHandler.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
void UnhandledExceptionHandler::RegisterUECatcher()
{
    // The field is a plain pointer, so atomic_ref supplies the ordering. The acquire load pairs
    // with the release store below: a thread that sees the handler also sees its method set.
    std::atomic_ref<System::UnhandledExceptionEventHandler*> slot(s_Handler);
    System::UnhandledExceptionEventHandler* handler = slot.load(std::memory_order_acquire);
    if (handler == nullptr)
    {
        handler = reinterpret_cast<System::UnhandledExceptionEventHandler*>(
            torvic_object_new(TorvicClassOf<System::UnhandledExceptionEventHandler>()));
        if (handler == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        // Must precede the store, because a published handler can be used by another thread at
        // once.
        handler->method = TorvicMethodOf<&UnhandledExceptionHandler::OnUnhandledException>();
        slot.store(handler, std::memory_order_release);
    }
    // Runs on every call, so registering twice subscribes the same handler twice.
    System::AppDomain::get_CurrentDomain()->add_UnhandledException(handler);
}

void UnhandledExceptionHandler::OnUnhandledException(System::Object*, System::UnhandledExceptionEventArgs* args)
{
    System::Object* thrown = args->get_ExceptionObject();
    // Managed code can throw objects that are not exceptions, such as a string. These have no
    // message or trace to read, so three nulls are reported and nothing is logged. The null test
    // comes first because the class is read from the object.
    if (thrown == nullptr || !torvic_class_is_subclass_of(thrown->klass, TorvicClassOf<System::Exception>(), false))
    {
        NativeUnhandledExceptionHandler(nullptr, nullptr, nullptr);
        return;
    }
    auto* exception = reinterpret_cast<System::Exception*>(thrown);
    // Logging comes before the report, since the report may end the process and the log would be
    // lost.
    LogExceptionChain(exception);
    // The bare class name, without its namespace, for example "InvalidOperationException".
    const char* typeName = exception->klass->name;
    NativeUnhandledExceptionHandler(torvic_string_new_utf8(typeName, std::strlen(typeName)),
                                    TorvicCallVirtual<&System::Exception::get_Message>(exception),
                                    exception->get_StackTrace());
}

void UnhandledExceptionHandler::LogExceptionChain(System::Exception* exception)
{
    // For an exception "outer" wrapping "inner" this logs "outer", then "inner", and stops at the
    // null inner exception.
    for (System::Exception* level = exception; level != nullptr; level = level->get_InnerException())
        Debug::LogException(level);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler(TorvicString* type, TorvicString* message,
                                                                TorvicString* stackTrace)
{
    // Static, so the function found by name on the first call is kept for later calls.
    static std::atomic<void (*)(TorvicString*, TorvicString*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler(System.String,"
                             "System.String,System.String)")(type, message, stackTrace);
}

// Abstract together with sealed is how managed metadata marks a static class.
TORVIC_CLASS(kEngineAssembly, UnhandledExceptionHandler, System::Object, "VorunEngine", "UnhandledExceptionHandler",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("s_Handler", &UnhandledExceptionHandler::s_Handler, kTorvicFieldPrivate);
    Method<&UnhandledExceptionHandler::RegisterUECatcher>("RegisterUECatcher", kTorvicMethodPrivate);
    Method<&UnhandledExceptionHandler::OnUnhandledException>("OnUnhandledException", kTorvicMethodPrivate);
    Method<&UnhandledExceptionHandler::LogExceptionChain>("LogExceptionChain", kTorvicMethodPrivate);
    Method<&UnhandledExceptionHandler::NativeUnhandledExceptionHandler>("NativeUnhandledExceptionHandler",
                                                                        kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
