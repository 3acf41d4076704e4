#pragma once
// The remote settings scripts follow. RemoteSettings hears of the client's "prefs" section:
// before each configuration fetch, when the section's values changed and when a fetch completed.
// RemoteConfigSettings wraps one native settings object of a section, released by Dispose or by
// the finaliser through "VorunEngine.RemoteConfigSettings::Internal_Destroy". The native side
// calls the notification methods on the main thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// () -> void.
struct RemoteSettingsUpdatedHandler : System::MulticastDelegate
{
};
// (bool wasUpdatedFromServer, bool settingsChanged, int serverResponse) -> void.
struct RemoteSettingsCompletedHandler : System::MulticastDelegate
{
};

struct RemoteSettings : System::Object
{
    static inline RemoteSettingsUpdatedHandler* s_UpdatedEvent = nullptr;
    // System.Action.
    static inline System::Action* s_BeforeFetchEvent = nullptr;
    static inline RemoteSettingsCompletedHandler* s_CompletedEvent = nullptr;

    static void add_UpdatedEvent(RemoteSettingsUpdatedHandler* value);
    static void remove_UpdatedEvent(RemoteSettingsUpdatedHandler* value);
    static void add_BeforeFetchEvent(System::Action* value);
    static void remove_BeforeFetchEvent(System::Action* value);
    static void add_CompletedEvent(RemoteSettingsCompletedHandler* value);
    static void remove_CompletedEvent(RemoteSettingsCompletedHandler* value);

    // Each raises its event when it has handlers, in the order they were added.
    static void RemoteSettingsUpdated(bool wasLastUpdatedFromServer);
    static void RemoteSettingsBeforeFetchFromServer();
    static void RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int32_t serverResponse);
};

struct RemoteConfigSettings : System::Object
{
    // The native settings object; null once released.
    void* m_Ptr;
    // System.Action<bool wasUpdatedFromServer>.
    System::Action_1* ConfigUpdatedEvent;

    void add_ConfigUpdatedEvent(System::Action_1* value);
    void remove_ConfigUpdatedEvent(System::Action_1* value);
    // Releases the native object and keeps the finaliser from running.
    void Dispose();
    void Finalize();
    // A null settings object raises System.NullReferenceException.
    static void RemoteConfigSettingsUpdated(RemoteConfigSettings* settings, bool wasUpdatedFromServer);

    static void Internal_Destroy(void* ptr);

  private:
    void Destroy();
};
} // namespace Managed::VorunEngine
