/*
 * Connects the engine's web requests to the shell by registering four request functions and then
 * the transport factory.
 */
#include "Classes/WebRequests/ShellWebRequestTransport.h"

#include "Classes/WebRequests/WWWConnection.h"
#include "Modules/VorunWebRequest/Platform/TransportiPhone.h"
#include "Modules/VorunWebRequest/Transport/WebConnectionBridge.h"
#include "Modules/VorunWebRequest/VorunWebRequest.h"

void InstallShellWebRequestTransport()
{
    // Static because its address is handed over and has to stay valid after this function returns.
    static const WebConnectionBridge s_Bridge{&VorunCreateWebRequest, &VorunSendWebRequest, &VorunCancelWebRequest,
                                              &VorunDestroyWebRequest};
    SetWebConnectionBridge(&s_Bridge);
    VorunWebRequest::SetPlatformTransportFactory(&TransportiPhone::Create);
}
