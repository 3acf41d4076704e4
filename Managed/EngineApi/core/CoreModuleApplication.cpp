/*
 * Connects the managed Application class to the engine in both directions. Queries and setters go
 * out through internal calls, while the engine's events come in through CallLogCallback,
 * CallLowMemory and the quit methods, which run the delegates held in static fields. Handlers are
 * read and replaced through Load and Store, because log messages can arrive on other threads. The
 * quit question is the one event whose handlers are run one by one.
 */
#include "Managed/EngineApi/core/CoreModuleApplication.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleBeforeRenderQueue.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicException.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
// Acquire here pairs with release in Store: a thread that sees a new delegate pointer also sees
// the delegate's contents. atomic_ref allows this while the field itself stays a plain pointer
// that can be registered as a managed static.
template <class T> T* Load(T*& field) { return std::atomic_ref<T*>(field).load(std::memory_order_acquire); }
template <class T> void Store(T*& field, T* value)
{
    std::atomic_ref<T*>(field).store(value, std::memory_order_release);
}

// Covers the calls without arguments. R is deduced from the slot, so the slot's declared type
// alone fixes the return type.
template <class R> R Query(std::atomic<R (*)()>& slot, const char* signature)
{
    return TorvicInternalCall(slot, signature)();
}

// Builds the closed type Func<bool> from the open generic Func_1 and bool.
TorvicClass* BooleanFunctionClass()
{
    TorvicClass* argument = TorvicClassOf<bool>();
    return torvic_class_inflate(TorvicClassOf<System::Func_1>(), &argument, 1);
}
} // namespace

bool Application::get_isPlaying()
{
    static std::atomic<bool (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_isPlaying()");
}

bool Application::get_isEditor()
{
    static std::atomic<bool (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_isEditor()");
}

// The platform comes back as a bare integer rather than an enum type.
int32_t Application::get_platform()
{
    static std::atomic<int32_t (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_platform()");
}

TorvicString* Application::get_streamingAssetsPath()
{
    static std::atomic<TorvicString* (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_streamingAssetsPath()");
}

TorvicString* Application::get_persistentDataPath()
{
    static std::atomic<TorvicString* (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_persistentDataPath()");
}

void Application::OpenURL(TorvicString* url)
{
    static std::atomic<void (*)(TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Application::OpenURL(System.String)")(url);
}

void Application::set_targetFrameRate(int32_t value)
{
    static std::atomic<void (*)(int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

SystemLanguage Application::get_systemLanguage()
{
    static std::atomic<SystemLanguage (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_systemLanguage()");
}

int32_t Application::get_internetReachability()
{
    static std::atomic<int32_t (*)()> slot;
    return Query(slot, "VorunEngine.Application::get_internetReachability()");
}

// Tells the engine whether managed code wants log messages.
void Application::SetLogCallbackDefined(bool defined)
{
    static std::atomic<void (*)(bool)> slot;
    TorvicInternalCall(slot, "VorunEngine.Application::SetLogCallbackDefined(System.Boolean)")(defined);
}

// Delegates are immutable, so Combine gives a new one and a thread in the middle of invoking the
// old list is not disturbed.
void Application::add_messageLogged(LogMessageHandler* value)
{
    System::Object* combined = System::Delegate::Combine(Load(logMessageHandler), value);
    Store(logMessageHandler, CastTo<LogMessageHandler>(combined));
    // Comes after the store, so that a message sent as soon as the engine is told finds the
    // handler in place.
    SetLogCallbackDefined(true);
}

void Application::remove_messageLogged(LogMessageHandler* value)
{
    // Removing the last handler yields null, which CallLogCallback skips. The engine is not told,
    // so its messages keep arriving here.
    System::Object* remaining = System::Delegate::Remove(Load(logMessageHandler), value);
    Store(logMessageHandler, CastTo<LogMessageHandler>(remaining));
}

void Application::CallLogCallback(TorvicString* logString, TorvicString* stackTrace, LogType type,
                                  bool invokedOnMainThread)
{
    // A message from the main thread reaches both lists, the plain one first; one from another
    // thread reaches only the threaded list, so plain handlers can count on the main thread.
    if (invokedOnMainThread)
    {
        // The field is read once into a local, so the null test and the invocation see the same
        // delegate even if another thread removes the handler in between.
        if (LogMessageHandler* handler = Load(logMessageHandler))
            System::TorvicInvokeDelegate(handler, logString, stackTrace, type);
    }
    if (LogMessageHandler* handler = Load(threadedLogMessageHandler))
        System::TorvicInvokeDelegate(handler, logString, stackTrace, type);
}

void Application::CallLowMemory()
{
    if (MemoryWarningHandler* handler = Load(memoryWarning))
        System::TorvicInvokeDelegate(handler);
}

// Answers whether quitting may go ahead. Invoking the whole delegate would return only the last
// handler's result, so the list is walked and the first false ends it, leaving later handlers
// unasked.
bool Application::Internal_ApplicationWantsToQuit()
{
    System::Func_1* handler = Load(quitRequested);
    // With nobody registered there is no one to object.
    if (handler == nullptr)
        return true;
    TorvicArrayOf<System::Delegate*>* parts = handler->GetInvocationList();
    const int32_t count = TorvicArrayLength(parts);
    for (int32_t i = 0; i < count; ++i)
    {
        // The try sits inside the loop so that a throwing handler doesn't stop the others from
        // being asked, and its failure doesn't count as a refusal. With handlers returning true,
        // throwing, and returning false, the result is false; without the third it is true.
        try
        {
            System::Delegate* part = TorvicArrayAt(parts, i);
            // Checked before the call, since invoking a delegate of another type as one returning
            // bool would misread its result. The throw lands in the catch below, so a wrong type
            // is logged like any other handler error.
            if (part != nullptr && part->klass != BooleanFunctionClass())
                TorvicThrow(TorvicClassOf<System::InvalidCastException>(),
                            "Specified cast is not valid: the quit handler is not a Func<bool>.");
            if (!System::TorvicInvokeDelegate<bool>(part))
                return false;
        }
        catch (const TorvicManagedException& e)
        {
            // Only objects derived from System.Exception can be logged as such; anything else goes
            // on to the caller.
            if (!e.IsInstanceOf(TorvicClassOf<System::Exception>()))
                throw;
            Debug::LogException(reinterpret_cast<System::Exception*>(e.GetObject()));
        }
    }
    return true;
}

// Runs all handlers in one invocation with no catch, so an exception from one skips those after it
// and leaves this method. Nothing can be refused at this point.
void Application::Internal_ApplicationQuit()
{
    if (System::Action* handler = Load(quitting))
        System::TorvicInvokeDelegate(handler);
}

// Keeps no handlers here; the queue class owns them and the order they run in.
void Application::InvokeOnBeforeRender() { BeforeRenderQueue::Invoke(); }

// Pairs each managed enum name with the C++ enumerator, so the numbers are defined in one place
// only, the enum's own declaration.
TORVIC_CLASS(kCoreModuleAssembly, SystemLanguage, System::Enum, "VorunEngine", "SystemLanguage",
             kCoreModuleClass | kTorvicTypeSealed)
{
    Value("Afrikaans", SystemLanguage::Afrikaans);
    Value("Arabic", SystemLanguage::Arabic);
    Value("Basque", SystemLanguage::Basque);
    Value("Belarusian", SystemLanguage::Belarusian);
    Value("Bulgarian", SystemLanguage::Bulgarian);
    Value("Catalan", SystemLanguage::Catalan);
    Value("Chinese", SystemLanguage::Chinese);
    Value("Czech", SystemLanguage::Czech);
    Value("Danish", SystemLanguage::Danish);
    Value("Dutch", SystemLanguage::Dutch);
    Value("English", SystemLanguage::English);
    Value("Estonian", SystemLanguage::Estonian);
    Value("Faroese", SystemLanguage::Faroese);
    Value("Finnish", SystemLanguage::Finnish);
    Value("French", SystemLanguage::French);
    Value("German", SystemLanguage::German);
    Value("Greek", SystemLanguage::Greek);
    Value("Hebrew", SystemLanguage::Hebrew);
    Value("Hungarian", SystemLanguage::Hungarian);
    Value("Icelandic", SystemLanguage::Icelandic);
    Value("Indonesian", SystemLanguage::Indonesian);
    Value("Italian", SystemLanguage::Italian);
    Value("Japanese", SystemLanguage::Japanese);
    Value("Korean", SystemLanguage::Korean);
    Value("Latvian", SystemLanguage::Latvian);
    Value("Lithuanian", SystemLanguage::Lithuanian);
    Value("Norwegian", SystemLanguage::Norwegian);
    Value("Polish", SystemLanguage::Polish);
    Value("Portuguese", SystemLanguage::Portuguese);
    Value("Romanian", SystemLanguage::Romanian);
    Value("Russian", SystemLanguage::Russian);
    Value("SerboCroatian", SystemLanguage::SerboCroatian);
    Value("Slovak", SystemLanguage::Slovak);
    Value("Slovenian", SystemLanguage::Slovenian);
    Value("Spanish", SystemLanguage::Spanish);
    Value("Swedish", SystemLanguage::Swedish);
    Value("Thai", SystemLanguage::Thai);
    Value("Turkish", SystemLanguage::Turkish);
    Value("Ukrainian", SystemLanguage::Ukrainian);
    Value("Vietnamese", SystemLanguage::Vietnamese);
    Value("ChineseSimplified", SystemLanguage::ChineseSimplified);
    Value("ChineseTraditional", SystemLanguage::ChineseTraditional);
    Value("Unknown", SystemLanguage::Unknown);
}

// Publishes the handler fields and methods by name; a static class, so nothing here needs an
// instance.
TORVIC_CLASS(kCoreModuleAssembly, Application, System::Object, "VorunEngine", "Application", kCoreModuleStaticClass)
{
    // The handler fields are private to managed code, which subscribes through accessors such as
    // add_messageLogged.
    StaticField("memoryWarning", &Application::memoryWarning, kTorvicFieldPrivate);
    StaticField("logMessageHandler", &Application::logMessageHandler, kTorvicFieldPrivate);
    StaticField("threadedLogMessageHandler", &Application::threadedLogMessageHandler, kTorvicFieldPrivate);
    StaticField("quitRequested", &Application::quitRequested, kTorvicFieldPrivate);
    StaticField("quitting", &Application::quitting, kTorvicFieldPrivate);
    Method<&Application::get_isPlaying>("get_isPlaying", kCoreModuleAccessor);
    Method<&Application::get_isEditor>("get_isEditor", kCoreModuleAccessor);
    Method<&Application::get_platform>("get_platform", kCoreModuleAccessor);
    Method<&Application::get_streamingAssetsPath>("get_streamingAssetsPath", kCoreModuleAccessor);
    Method<&Application::get_persistentDataPath>("get_persistentDataPath", kCoreModuleAccessor);
    Method<&Application::OpenURL>("OpenURL");
    Method<&Application::set_targetFrameRate>("set_targetFrameRate", kCoreModuleAccessor);
    Method<&Application::get_systemLanguage>("get_systemLanguage", kCoreModuleAccessor);
    Method<&Application::get_internetReachability>("get_internetReachability", kCoreModuleAccessor);
    Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined", kTorvicMethodPrivate);
    Method<&Application::add_messageLogged>("add_messageLogged", kCoreModuleAccessor);
    Method<&Application::remove_messageLogged>("remove_messageLogged", kCoreModuleAccessor);
    // The engine-facing entry points are registered as private: they are found by name and are not
    // meant for scripts.
    Method<&Application::CallLogCallback>("CallLogCallback", kTorvicMethodPrivate);
    Method<&Application::CallLowMemory>("CallLowMemory", kTorvicMethodPrivate);
    Method<&Application::Internal_ApplicationWantsToQuit>("Internal_ApplicationWantsToQuit", kTorvicMethodPrivate);
    Method<&Application::Internal_ApplicationQuit>("Internal_ApplicationQuit", kTorvicMethodPrivate);
    Method<&Application::InvokeOnBeforeRender>("InvokeOnBeforeRender", kTorvicMethodPrivate);
}

// The delegate types have empty tables apart from their nesting, which makes their managed names
// Application.LogMessageHandler and Application.MemoryWarningHandler.
TORVIC_CLASS(kCoreModuleAssembly, Application::LogMessageHandler, System::MulticastDelegate, "VorunEngine",
             "LogMessageHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<Application>();
}

TORVIC_CLASS(kCoreModuleAssembly, Application::MemoryWarningHandler, System::MulticastDelegate, "VorunEngine",
             "MemoryWarningHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<Application>();
}
} // namespace Managed::VorunEngine
