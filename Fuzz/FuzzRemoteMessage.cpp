// Feeds arbitrary bytes to the player connection's transport as one tool peer's stream; each
// whole frame of the link's configuration id goes through the managed connection into the editor
// remote link, which reads it with the editor-remote serializer. Checks: nothing but the face
// tracking's platform exception leaves the link, and afterwards the link still starts a session
// from a good configuration.
#include "Fuzz/FuzzCheck.h"
#include "Platform/Foundation/Assertions/NSAssertionHandler.h"
#include "Platform/Torvic/TorvicException.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Misc/PlayerConnectionTransport.h"
#include "Runtime/Scripting/CoreModuleClassDeclarations.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Samples/Demo/Scripts/AREditorRemoteLink.h"
#include "Samples/Demo/Scripts/ARRemoteLinkStandIn.h"
#include "Samples/Demo/Scripts/ARRemoteRecords.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Managed::RemoteMessageFuzz
{
// Set by the Harness constructor, which owns the transport. The connection object is created by
// the scripting runtime, so its methods reach the transport through this pointer, without a null
// test.
PlayerConnectionTransport* g_Transport = nullptr;

// The managed connection's transport: the fuzzed stream's peer, through the transport.
struct TransportConnection : System::Object
{
    void Initialize() {}
    void DisconnectAll() { g_Transport->DisconnectAll(); }
    void SendMessage(System::Guid id, TorvicArrayOf<uint8_t>* data, int32_t player)
    {
        PlayerConnectionMessageId native{};
        // The id crosses from the managed to the native form as text, in the same "N" format that
        // IdText uses.
        PlayerConnectionTransport::ParseMessageId(TorvicStringToUtf8(id.ToString(torvic_string_new_utf8("N", 1))),
                                                  native);
        auto* array = reinterpret_cast<TorvicArray*>(data);
        // A null managed array goes out as a message with no bytes; its length must not be read.
        g_Transport->Send(native, array == nullptr ? nullptr : array->elements,
                          array == nullptr ? 0 : static_cast<size_t>(array->length), player);
    }
    void Poll() {}
    // Registrations from the managed side stop here. The harness registers the one id it needs on
    // the transport itself.
    void RegisterInternal(System::Guid) {}
    void UnregisterInternal(System::Guid) {}
    bool IsConnected() { return g_Transport->IsConnected(); }
};

TORVIC_CLASS("FuzzRemoteMessage.dll", TransportConnection, System::Object, "RemoteMessageFuzz", "TransportConnection",
             kTorvicTypePublic)
{
    // The harness casts an instance to this interface when it installs the connection, so the
    // class has to declare it and bind its methods.
    Implements<VorunEngine::IEditorConnectionNative>();
    Virtual<&TransportConnection::Initialize>("Initialize");
    Virtual<&TransportConnection::DisconnectAll>("DisconnectAll");
    Virtual<&TransportConnection::SendMessage>("SendMessage");
    Virtual<&TransportConnection::Poll>("Poll");
    Virtual<&TransportConnection::RegisterInternal>("RegisterInternal");
    Virtual<&TransportConnection::UnregisterInternal>("UnregisterInternal");
    Virtual<&TransportConnection::IsConnected>("IsConnected");
}
} // namespace Managed::RemoteMessageFuzz

namespace
{
using namespace Managed;
using namespace Managed::VorunEngine::AR;
using Managed::VorunEngine::Networking::PlayerConnection::PlayerConnection;

// As this host's bridge does.
void RunFaceTracking(void*, VorunARFaceTrackingConfigRecord, int32_t)
{
    // The exception has to travel up through the link to Deliver, which catches it.
    throw NSException("VorunARKitPluginFaceTrackingNotEnabled", "Face tracking is not enabled.");
}

std::string IdText(System::Guid id) { return TorvicStringToUtf8(id.ToString(torvic_string_new_utf8("N", 1))); }

// Both the transport's message event and the closing good configuration come in here, so they take
// the same way into the link.
void Deliver(const uint8_t* data, size_t size)
{
    const std::string id = IdText(RemoteMessageIds::get_SessionConfigFromEditor());
    // Only NSException is expected. An exception of another type is not caught here, so it ends
    // the run as a finding.
    try
    {
        PlayerConnection::MessageCallbackInternal(const_cast<uint8_t*>(data), size, 1,
                                                  torvic_string_new_utf8(id.data(), id.size()));
    }
    catch (const NSException&)
    {
        // A face-tracking configuration: this host has no face tracking.
    }
}

// A connect that libFuzzer's timer signal interrupts goes on; it is waited for.
bool Connect(int peer, const sockaddr_in& address)
{
    if (connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    if (errno != EINTR)
        return false;
    // Calling connect() again would not resume the interrupted attempt, so the socket is polled
    // until it is writable, which marks the attempt as finished.
    pollfd writable{peer, POLLOUT, 0};
    while (poll(&writable, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    // A failed attempt also makes the socket writable; SO_ERROR tells the two outcomes apart.
    int error = 0;
    socklen_t length = sizeof(error);
    return getsockopt(peer, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Built once and kept for the whole process: the scripting runtime, the listening transport and
// the link serve every input, and Reset clears what an input leaves behind.
struct Harness
{
    PlayerConnectionTransport transport;
    PlayerConnectionEvents events;
    EditorRemoteLink* link = nullptr;
    std::vector<uint8_t> goodConfiguration;

    Harness()
    {
        torvic_init("TORVIC Root Domain", "unused_application_configuration");
        ScriptingThreadAttach(ScriptingDomainGet());
        DeclareMissingCoreModuleClasses();
        GetCoreScriptingClasses();
        InitCoreScriptingClasses();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        ARSessionTestBridge::AddInternalCalls(
            {{"VorunARSessionRunFaceTrackingWithOptions", reinterpret_cast<const void*>(&RunFaceTracking)}});
        // Must come before the connection is installed, since the link started below may already
        // call it.
        RemoteMessageFuzz::g_Transport = &transport;
        RemoteLinkStandIn::Install(reinterpret_cast<VorunEngine::IEditorConnectionNative*>(
            torvic_object_new(TorvicClassOf<RemoteMessageFuzz::TransportConnection>())));
        link = RemoteLinkStandIn::NewStartedLink();
        // The link is otherwise held by a plain native pointer; the handle, which is never
        // released, keeps it alive across inputs.
        torvic_gchandle_new(reinterpret_cast<TorvicObject*>(link), false);
        std::string error;
        // Port 0 lets the system choose a free port, which Play asks for with GetPort, so several
        // fuzzer processes can run side by side.
        FUZZ_CHECK(transport.Listen(0, error));
        PlayerConnectionMessageId id{};
        FUZZ_CHECK(
            PlayerConnectionTransport::ParseMessageId(IdText(RemoteMessageIds::get_SessionConfigFromEditor()), id));
        transport.Register(id);
        events.message = [](const PlayerConnectionMessageId&, const std::vector<uint8_t>& data, int32_t)
        { Deliver(data.data(), data.size()); };

        // The good message is an editor message of the world tracking kind around a session start.
        // The project's own serializer writes it, so its bytes follow the format.
        auto* message = reinterpret_cast<RemoteEditorMessage*>(torvic_object_new(TorvicClassOf<RemoteEditorMessage>()));
        message->messageKind = RemoteConfigKinds::get_WorldTrackingConfigKind();
        auto* start = reinterpret_cast<RemoteSessionStart*>(torvic_object_new(TorvicClassOf<RemoteSessionStart>()));
        start->Construct(RemoteConversions::ToRemote(WorldTrackingConfig{}), 0);
        message->data = reinterpret_cast<System::Object*>(start);
        TorvicArrayOf<uint8_t>* bytes = RemoteSerializer::SerializeToBytes(reinterpret_cast<System::Object*>(message));
        const unsigned char* at = reinterpret_cast<TorvicArray*>(bytes)->elements;
        // Copied out of the managed array, so the bytes outlast it and each input can deliver them
        // again.
        goodConfiguration.assign(at, at + TorvicArrayLength(bytes));
    }

    // Each input starts with no session and no subscriptions.
    void Reset()
    {
        // The final check expects exactly one recorded world configuration, so those from the
        // fuzzed stream must not be counted with it.
        ARSessionTestBridge::Install();
        // These events are static: handlers added by one input's session would otherwise still be
        // called in the next.
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        ArSessionInterface::PlaneAnchorAddedEvent = nullptr;
        ArSessionInterface::PlaneAnchorUpdatedEvent = nullptr;
        ArSessionInterface::PlaneAnchorRemovedEvent = nullptr;
        ArSessionInterface::FaceAnchorAddedEvent = nullptr;
        ArSessionInterface::FaceAnchorUpdatedEvent = nullptr;
        ArSessionInterface::FaceAnchorRemovedEvent = nullptr;
        // With the session cleared, a session found at the end can only come from the good
        // configuration.
        link->session = nullptr;
    }

    // One peer sends the bytes and closes; polled until the transport has seen it go.
    void Play(const uint8_t* data, size_t size)
    {
        const int peer = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(transport.GetPort());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FUZZ_CHECK(Connect(peer, address));
        bool gone = false;
        // The handler refers to a local variable, so the events must not be polled after Play
        // returns until the next Play has replaced it.
        events.disconnected = [&gone](int32_t) { gone = true; };
        for (size_t sent = 0; sent < size;)
        {
            // Sender and receiver share this thread: a blocking send of more than the socket
            // buffers hold would wait forever for a Poll that never runs. Without MSG_NOSIGNAL, a
            // connection closed by the transport would end the process with SIGPIPE.
            const ssize_t written = send(peer, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            // A partial write advances by what was taken. A full buffer or an interruption polls
            // and tries again; other errors mean the connection is gone, which is a valid outcome
            // for a malformed stream.
            if (written > 0)
                sent += static_cast<size_t>(written);
            else if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                break;
            transport.Poll(events);
        }
        // An abortive close leaves no port waiting, which a connection per input would run out
        // of; the transport still reads what arrived before the reset.
        const linger abortive{1, 0};
        setsockopt(peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
        close(peer);
        // The count bounds the wait, so a disconnect that is never reported fails the check below
        // instead of hanging. If the transport dropped the peer while sending, the loop does not
        // run.
        for (int i = 0; i < 1000000 && !gone; ++i)
            transport.Poll(events);
        FUZZ_CHECK(gone);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness harness;
    // Clears the session that the previous input's good configuration started; the second Reset
    // clears what the fuzzed stream did.
    harness.Reset();
    harness.Play(data, size);
    harness.Reset();
    // Goes straight to the link without a peer, so a failure below points to state the stream left
    // in the managed side, not to the transport.
    Deliver(harness.goodConfiguration.data(), harness.goodConfiguration.size());
    FUZZ_CHECK(ARSessionTestBridge::Get().worldConfigs.size() == 1);
    FUZZ_CHECK(harness.link->session != nullptr);
    return 0;
}
