#include "Platform/UIKit/UIApplication.h"

namespace
{
UIApplication* g_SharedApplication = nullptr;
}

UIApplication::UIApplication(ShellClock& clock) : m_RunLoop(clock)
{
    g_SharedApplication = this;
    m_RunLoop.SetInputSource({[this] { return m_NextEvent < m_Events.size() ? m_Events[m_NextEvent].time : -1.0; },
                              [this](double now) { DeliverDueEvents(now); }});
}

UIApplication::~UIApplication()
{
    if (g_SharedApplication == this)
        g_SharedApplication = nullptr;
}

UIApplication* UIApplication::Shared() { return g_SharedApplication; }

void UIApplication::SetEvents(std::vector<ShellEvent> events)
{
    m_Events = std::move(events);
    m_NextEvent = 0;
}

void UIApplication::Terminate()
{
    if (m_Terminated)
        return;
    m_Terminated = true;
    if (m_Delegate != nullptr)
        m_Delegate->WillTerminate();
    m_RunLoop.Stop();
}

void UIApplication::DeliverDueEvents(double now)
{
    while (!m_Terminated && m_NextEvent < m_Events.size() && m_Events[m_NextEvent].time <= now)
        Deliver(m_Events[m_NextEvent++]);
}

void UIApplication::Deliver(const ShellEvent& event)
{
    UIApplicationDelegate& delegate = *m_Delegate;
    switch (event.kind)
    {
    case ShellEventKind::Tap: delegate.DidReceiveTap(event.x, event.y); break;
    case ShellEventKind::ResignActive: delegate.WillResignActive(); break;
    case ShellEventKind::BecomeActive: delegate.DidBecomeActive(); break;
    case ShellEventKind::EnterBackground: delegate.DidEnterBackground(); break;
    case ShellEventKind::EnterForeground: delegate.WillEnterForeground(); break;
    case ShellEventKind::MemoryWarning: delegate.DidReceiveMemoryWarning(); break;
    case ShellEventKind::Terminate: Terminate(); break;
    case ShellEventKind::OpenURL: delegate.OpenURL({{"url", event.url}}); break;
    }
}

int UIApplication::Run(UIApplicationDelegate& delegate)
{
    m_Delegate = &delegate;
    if (delegate.WillFinishLaunching() && delegate.DidFinishLaunching())
    {
        // The system activates a launched application once its first run-loop turn starts.
        m_RunLoop.DispatchAsync([this] { m_Delegate->DidBecomeActive(); });
        m_RunLoop.Run();
    }
    m_Delegate = nullptr;
    return 0;
}
