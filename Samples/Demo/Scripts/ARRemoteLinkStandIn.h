#pragma once
// Test-only: the player connection for the editor remote link's tests. Install registers the
// engine calls the managed connection makes to create itself; the recording transport keeps what
// is sent and answers the connection state it is given.
#include "Samples/Demo/Scripts/AREditorRemoteLink.h"

#include <string>
#include <vector>

struct RemoteLinkStandIn
{
    struct Sent
    {
        Managed::System::Guid id;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    // "disconnect all" for each call.
    std::vector<std::string> calls;
    bool connected = true;

    static RemoteLinkStandIn& Get();
    // Registers the calls (once), empties the record and makes the shared connection anew over
    // `transport` (the recording transport when null).
    static void Install(Managed::VorunEngine::IEditorConnectionNative* transport = nullptr);
    // A link alive as a scene's component is, after its Start.
    static Managed::VorunEngine::AR::EditorRemoteLink* NewStartedLink();
};
