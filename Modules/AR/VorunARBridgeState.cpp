/*
 * Owns the bridge's process-wide state and host, and answers questions about the surroundings from
 * the host first, then from the application or main screen. Managed exceptions leaving a callback
 * are reported through the same host.
 */
#include "Modules/AR/VorunARBridgeState.h"

#include "Platform/Torvic/TorvicException.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"

VorunARBridgeState& GetVorunARBridgeState()
{
    static VorunARBridgeState state;
    return state;
}

VorunARBridgeHost& GetVorunARBridgeHost()
{
    static VorunARBridgeHost host;
    return host;
}

void CallManagedCallback(const std::function<void()>& call)
{
    // Managed exceptions alone stop here; any other C++ exception passes on to the caller.
    try
    {
        call();
    }
    catch (const TorvicManagedException& exception)
    {
        const VorunARBridgeHost& host = GetVorunARBridgeHost();
        if (host.reportException)
            host.reportException(exception.GetObject());
        else
            LogScriptingException(exception.GetObject(), 0, "", true);
    }
}

CGSize VorunARViewportSize()
{
    const VorunARBridgeHost& host = GetVorunARBridgeHost();
    if (host.viewportSize)
        return host.viewportSize();
    return UIScreen::MainScreen().Bounds().size;
}

RunLoop& VorunARRunLoop()
{
    VorunARBridgeHost& host = GetVorunARBridgeHost();
    // The fallback loop is stored in the host, so the application is asked once until the host is
    // reset.
    if (host.runLoop == nullptr)
        host.runLoop = &UIApplication::Shared()->MainRunLoop();
    return *host.runLoop;
}

int32_t VorunARInterfaceOrientation()
{
    const VorunARBridgeHost& host = GetVorunARBridgeHost();
    if (host.interfaceOrientation)
        return host.interfaceOrientation();
    const UIApplication* application = UIApplication::Shared();
    // Without an application object the answer is 1, portrait.
    return application != nullptr ? application->statusBarOrientation : 1;
}
