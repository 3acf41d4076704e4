#include "Managed/EngineApi/vorunconnect/VorunConnectRemoteSettings.h"

#include "Managed/EngineApi/vorunconnect/VorunConnectModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/ClassLibrary/CorlibGC.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
template <class Handler> void Combine(Handler*& event, Handler* value)
{
    event = static_cast<Handler*>(System::Delegate::Combine(event, value));
}

template <class Handler> void Remove(Handler*& event, Handler* value)
{
    event = static_cast<Handler*>(System::Delegate::Remove(event, value));
}
} // namespace

void RemoteSettings::add_UpdatedEvent(RemoteSettingsUpdatedHandler* value) { Combine(s_UpdatedEvent, value); }
void RemoteSettings::remove_UpdatedEvent(RemoteSettingsUpdatedHandler* value) { Remove(s_UpdatedEvent, value); }
void RemoteSettings::add_BeforeFetchEvent(System::Action* value) { Combine(s_BeforeFetchEvent, value); }
void RemoteSettings::remove_BeforeFetchEvent(System::Action* value) { Remove(s_BeforeFetchEvent, value); }
void RemoteSettings::add_CompletedEvent(RemoteSettingsCompletedHandler* value) { Combine(s_CompletedEvent, value); }
void RemoteSettings::remove_CompletedEvent(RemoteSettingsCompletedHandler* value) { Remove(s_CompletedEvent, value); }

void RemoteSettings::RemoteSettingsUpdated(bool)
{
    if (RemoteSettingsUpdatedHandler* handlers = s_UpdatedEvent)
        System::TorvicInvokeDelegate(handlers);
}

void RemoteSettings::RemoteSettingsBeforeFetchFromServer()
{
    if (System::Action* handlers = s_BeforeFetchEvent)
        System::TorvicInvokeDelegate(handlers);
}

void RemoteSettings::RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged,
                                                   int32_t serverResponse)
{
    if (RemoteSettingsCompletedHandler* handlers = s_CompletedEvent)
        System::TorvicInvokeDelegate(handlers, wasUpdatedFromServer, settingsChanged, serverResponse);
}

void RemoteConfigSettings::add_ConfigUpdatedEvent(System::Action_1* value) { Combine(ConfigUpdatedEvent, value); }
void RemoteConfigSettings::remove_ConfigUpdatedEvent(System::Action_1* value) { Remove(ConfigUpdatedEvent, value); }

void RemoteConfigSettings::Destroy()
{
    if (m_Ptr == nullptr)
        return;
    Internal_Destroy(m_Ptr);
    m_Ptr = nullptr;
}

void RemoteConfigSettings::Dispose()
{
    Destroy();
    System::GC::SuppressFinalize(this);
}

void RemoteConfigSettings::Finalize() { Destroy(); }

void RemoteConfigSettings::RemoteConfigSettingsUpdated(RemoteConfigSettings* settings, bool wasUpdatedFromServer)
{
    if (settings == nullptr)
        TorvicThrow(TorvicClassOf<System::NullReferenceException>(), nullptr);
    if (System::Action_1* handlers = settings->ConfigUpdatedEvent)
        System::TorvicInvokeDelegate(handlers, wasUpdatedFromServer);
}

void RemoteConfigSettings::Internal_Destroy(void* ptr)
{
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.RemoteConfigSettings::Internal_Destroy(System.IntPtr)")(ptr);
}

TORVIC_CLASS(kVorunConnectModuleAssembly, RemoteSettingsUpdatedHandler, System::MulticastDelegate, "VorunEngine",
             "RemoteSettingsUpdatedHandler", kTorvicTypePublic | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kVorunConnectModuleAssembly, RemoteSettingsCompletedHandler, System::MulticastDelegate, "VorunEngine",
             "RemoteSettingsCompletedHandler", kTorvicTypePublic | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kVorunConnectModuleAssembly, RemoteSettings, System::Object, "VorunEngine", "RemoteSettings",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("UpdatedEvent", &RemoteSettings::s_UpdatedEvent, kTorvicFieldPrivate);
    StaticField("BeforeFetchEvent", &RemoteSettings::s_BeforeFetchEvent, kTorvicFieldPrivate);
    StaticField("CompletedEvent", &RemoteSettings::s_CompletedEvent, kTorvicFieldPrivate);
    Method<&RemoteSettings::add_UpdatedEvent>("add_UpdatedEvent", kVorunConnectAccessor);
    Method<&RemoteSettings::remove_UpdatedEvent>("remove_UpdatedEvent", kVorunConnectAccessor);
    Method<&RemoteSettings::add_BeforeFetchEvent>("add_BeforeFetchEvent", kVorunConnectAccessor);
    Method<&RemoteSettings::remove_BeforeFetchEvent>("remove_BeforeFetchEvent", kVorunConnectAccessor);
    Method<&RemoteSettings::add_CompletedEvent>("add_CompletedEvent", kVorunConnectAccessor);
    Method<&RemoteSettings::remove_CompletedEvent>("remove_CompletedEvent", kVorunConnectAccessor);
    Method<&RemoteSettings::RemoteSettingsUpdated>("RemoteSettingsUpdated", kTorvicMethodPrivate);
    Method<&RemoteSettings::RemoteSettingsBeforeFetchFromServer>("RemoteSettingsBeforeFetchFromServer",
                                                                 kTorvicMethodPrivate);
    Method<&RemoteSettings::RemoteSettingsUpdateCompleted>("RemoteSettingsUpdateCompleted", kTorvicMethodPrivate);
}

TORVIC_CLASS(kVorunConnectModuleAssembly, RemoteConfigSettings, System::Object, "VorunEngine", "RemoteConfigSettings",
             kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    Implements<System::IDisposable>();
    Field("m_Ptr", &RemoteConfigSettings::m_Ptr, kTorvicFieldPrivate);
    Field("ConfigUpdatedEvent", &RemoteConfigSettings::ConfigUpdatedEvent, kTorvicFieldPrivate);
    Method<&RemoteConfigSettings::add_ConfigUpdatedEvent>("add_ConfigUpdatedEvent", kVorunConnectAccessor);
    Method<&RemoteConfigSettings::remove_ConfigUpdatedEvent>("remove_ConfigUpdatedEvent", kVorunConnectAccessor);
    Virtual<&RemoteConfigSettings::Dispose>("Dispose");
    Finalizer<&RemoteConfigSettings::Finalize>();
    Method<&RemoteConfigSettings::RemoteConfigSettingsUpdated>("RemoteConfigSettingsUpdated", kTorvicMethodPrivate);
    Method<&RemoteConfigSettings::Internal_Destroy>("Internal_Destroy", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
