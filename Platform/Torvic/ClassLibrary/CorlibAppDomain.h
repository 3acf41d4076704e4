#pragma once
// System.AppDomain: the one domain's loaded assemblies, its unhandled-exception event's handlers,
// and the raise that the host calls for an exception nothing caught.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::System
{
struct UnhandledExceptionEventArgs : Object
{
    Object* _exception;
    bool _isTerminating;

    void Construct(Object* exception, bool isTerminating)
    {
        _exception = exception;
        _isTerminating = isTerminating;
    }
    Object* get_ExceptionObject() { return _exception; }
    bool get_IsTerminating() { return _isTerminating; }
};

// (sender, UnhandledExceptionEventArgs).
struct UnhandledExceptionEventHandler : MulticastDelegate
{
};

struct AppDomain : Object
{
    UnhandledExceptionEventHandler* UnhandledException;

    // The one domain, made on first use.
    static AppDomain* get_CurrentDomain();
    // The runtime's images in the order they were made, a new array each call.
    TorvicArrayOf<Reflection::Assembly*>* GetAssemblies();
    void add_UnhandledException(UnhandledExceptionEventHandler* value);
    void remove_UnhandledException(UnhandledExceptionEventHandler* value);
    // Calls the handlers with this domain and the exception object; none subscribed: nothing.
    void RaiseUnhandledException(Object* exception, bool isTerminating);
};
} // namespace Managed::System
