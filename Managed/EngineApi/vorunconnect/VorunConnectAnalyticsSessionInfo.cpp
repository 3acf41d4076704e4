#include "Managed/EngineApi/vorunconnect/VorunConnectAnalyticsSessionInfo.h"

#include "Managed/EngineApi/vorunconnect/VorunConnectModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

namespace Managed::VorunEngine::Analytics
{
void AnalyticsSessionInfo::add_SessionStateChangedEvent(SessionStateChangedHandler* value)
{
    s_SessionStateChangedEvent =
        static_cast<SessionStateChangedHandler*>(System::Delegate::Combine(s_SessionStateChangedEvent, value));
}

void AnalyticsSessionInfo::remove_SessionStateChangedEvent(SessionStateChangedHandler* value)
{
    s_SessionStateChangedEvent =
        static_cast<SessionStateChangedHandler*>(System::Delegate::Remove(s_SessionStateChangedEvent, value));
}

void AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState state, int64_t sessionId,
                                                   int64_t sessionElapsedTime, bool sessionChanged)
{
    if (SessionStateChangedHandler* handlers = s_SessionStateChangedEvent)
        System::TorvicInvokeDelegate(handlers, state, sessionId, sessionElapsedTime, sessionChanged);
}

TORVIC_CLASS(kVorunConnectModuleAssembly, AnalyticsSessionState, System::Enum, "VorunEngine.Analytics",
             "AnalyticsSessionState", kTorvicTypePublic | kTorvicTypeSealed)
{
    Value("kSessionStopped", AnalyticsSessionState::kSessionStopped);
    Value("kSessionStarted", AnalyticsSessionState::kSessionStarted);
    Value("kSessionPaused", AnalyticsSessionState::kSessionPaused);
    Value("kSessionResumed", AnalyticsSessionState::kSessionResumed);
}

TORVIC_CLASS(kVorunConnectModuleAssembly, AnalyticsSessionInfo, System::Object, "VorunEngine.Analytics",
             "AnalyticsSessionInfo", kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    StaticField("SessionStateChangedEvent", &AnalyticsSessionInfo::s_SessionStateChangedEvent, kTorvicFieldPrivate);
    Method<&AnalyticsSessionInfo::add_SessionStateChangedEvent>("add_SessionStateChangedEvent", kVorunConnectAccessor);
    Method<&AnalyticsSessionInfo::remove_SessionStateChangedEvent>("remove_SessionStateChangedEvent",
                                                                   kVorunConnectAccessor);
    Method<&AnalyticsSessionInfo::CallSessionStateChanged>("CallSessionStateChanged", kTorvicMethodPrivate);
}

TORVIC_CLASS(kVorunConnectModuleAssembly, SessionStateChangedHandler, System::MulticastDelegate,
             "VorunEngine.Analytics", "SessionStateChangedHandler", kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::VorunEngine::Analytics
