// The editor remote link end to end: the player listening for tool peers on 127.0.0.1 (what
// -player-connection sets up), a written scene whose behaviour adds the app's EditorRemoteLink,
// booted by the application controller on the OpenGL ES device over Mesa and the scripted clock in
// a child process (a death test), with a session file written beside it. A loopback peer of the
// test, a real socket, connects once the link has started and sends a world-tracking configuration
// once the link has seen it connect (both driven from the behaviour's updates); every frame the
// session gives after that comes back to the peer as a RemoteCamera record of the session's camera,
// and the floor plane as a RemotePlaneAnchor.
#include "Classes/ARSessionTestSupport.h"
#include "Classes/BundleBootTestSupport.h"
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Export/PlayerConnectionInternalBindings.h"
#include "Runtime/Misc/PlayerConnectionTransport.h"
#include "Samples/Demo/Scripts/AREditorRemoteLink.h"
#include "Samples/Demo/Scripts/ARRemoteRecords.h"
#include "Samples/Demo/Scripts/ARScriptSupport.h"
#include "Tools/DataWriter/PaintedImage.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace VorunARRemoteLinkFramesTests
{
constexpr char kScriptAssembly[] = "ARRemoteLinkFramesTests.dll";
constexpr int kFrameLimit = 150;
using Bytes = std::vector<uint8_t>;

// The peer's socket, -1 before the behaviour connects it.
int g_Peer = -1;
bool g_ConfigurationSent = false;
// The link's peer id when the configuration went.
int32_t g_EditorId = -1;
// The session's camera and plane of each event after the configuration, as the records' bytes.
std::vector<Bytes> g_Cameras;
std::vector<Bytes> g_Planes;

PlayerConnectionMessageId IdOf(const char* text)
{
    PlayerConnectionMessageId id{};
    PlayerConnectionTransport::ParseMessageId(text, id);
    return id;
}

Bytes Frame(const PlayerConnectionMessageId& id, const Bytes& data)
{
    Bytes frame(id.begin(), id.end());
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

Bytes BytesOf(TorvicArrayOf<uint8_t>* array)
{
    const unsigned char* data = reinterpret_cast<TorvicArray*>(array)->elements;
    return Bytes(data, data + TorvicArrayLength(array));
}
} // namespace VorunARRemoteLinkFramesTests

namespace Managed::ARRemoteLinkFrames
{
using namespace Managed::VorunEngine;
using namespace Managed::VorunEngine::AR;

struct RemotePeerDriver : MonoBehaviour
{
    EditorRemoteLink* link;

    void Start()
    {
        link = NotNull(get_gameObject())->AddComponent<EditorRemoteLink>();
        ArSessionInterface::add_ARFrameUpdatedEvent(HandlerOn<ARFrameUpdate, &RemotePeerDriver::OnFrame>(this));
        ArSessionInterface::add_PlaneAnchorAddedEvent(
            HandlerOn<ARPlaneAnchorAdded, &RemotePeerDriver::OnPlaneAdded>(this));
    }

    void Update()
    {
        if (VorunARRemoteLinkFramesTests::g_ConfigurationSent || link->connection == nullptr)
            return;
        if (VorunARRemoteLinkFramesTests::g_Peer < 0)
        {
            VorunARRemoteLinkFramesTests::g_Peer = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(PlayerConnectionTransport::Shared().GetPort());
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The listener's backlog takes it at once; the player accepts it at its next poll.
            if (connect(VorunARRemoteLinkFramesTests::g_Peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) !=
                0)
                std::perror("connect");
            return;
        }
        if (link->editorId < 0)
            return;
        auto* message = reinterpret_cast<RemoteEditorMessage*>(torvic_object_new(TorvicClassOf<RemoteEditorMessage>()));
        message->messageKind = RemoteConfigKinds::get_WorldTrackingConfigKind();
        auto* start = reinterpret_cast<RemoteSessionStart*>(torvic_object_new(TorvicClassOf<RemoteSessionStart>()));
        start->Construct(RemoteConversions::ToRemote(
                             WorldTrackingConfig{WorldAlignment::Gravity, PlaneDetection::Horizontal, true, true}),
                         3);
        message->data = reinterpret_cast<System::Object*>(start);
        const VorunARRemoteLinkFramesTests::Bytes frame = VorunARRemoteLinkFramesTests::Frame(
            VorunARRemoteLinkFramesTests::IdOf("5c8a2f0e6e3b4d8a9a610b7c3f1e2a01"),
            VorunARRemoteLinkFramesTests::BytesOf(
                RemoteSerializer::SerializeToBytes(reinterpret_cast<System::Object*>(message))));
        if (send(VorunARRemoteLinkFramesTests::g_Peer, frame.data(), frame.size(), 0) != ssize_t(frame.size()))
            std::perror("send");
        VorunARRemoteLinkFramesTests::g_ConfigurationSent = true;
        VorunARRemoteLinkFramesTests::g_EditorId = link->editorId;
    }

    void OnFrame(VorunARCamera)
    {
        VorunARRemoteLinkFramesTests::g_Cameras.push_back(
            VorunARRemoteLinkFramesTests::BytesOf(RemoteSerializer::SerializeToBytes(
                reinterpret_cast<System::Object*>(RemoteConversions::ToRemote(ArSessionInterface::lastCamera)))));
    }
    void OnPlaneAdded(PlaneAnchorInfo plane)
    {
        VorunARRemoteLinkFramesTests::g_Planes.push_back(VorunARRemoteLinkFramesTests::BytesOf(
            RemoteSerializer::SerializeToBytes(reinterpret_cast<System::Object*>(RemoteConversions::ToRemote(plane)))));
    }
};

TORVIC_CLASS(VorunARRemoteLinkFramesTests::kScriptAssembly, RemotePeerDriver, MonoBehaviour, "Game", "RemotePeerDriver",
             kTorvicTypePublic)
{
    Field("link", &RemotePeerDriver::link, kTorvicFieldPrivate | kTorvicFieldNotSerialized);
    Method<&RemotePeerDriver::Start>("Start", kTorvicMethodPrivate);
    Method<&RemotePeerDriver::Update>("Update", kTorvicMethodPrivate);
    Method<&RemotePeerDriver::OnFrame>("OnFrame", kTorvicMethodPrivate);
    Method<&RemotePeerDriver::OnPlaneAdded>("OnPlaneAdded", kTorvicMethodPrivate);
}
} // namespace Managed::ARRemoteLinkFrames

namespace VorunARRemoteLinkFramesTests
{
// Frames every 0.05 s to 2 s, the camera moving along x; a floor plane added at 1.5 s.
std::string SessionJson()
{
    std::ostringstream json;
    json << R"({"frames": [)";
    for (int i = 0; i <= 40; ++i)
        json << (i > 0 ? ", " : "") << R"({"time": )" << 0.05 * i
             << R"(, "intrinsics": [1000, 1000, 640, 360], "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, )" << 0.01 * i
             << R"(,1.5,0,1], "trackingState": 2)" << (i == 0 ? R"(, "image": "camera.png")" : "") << "}";
    json << R"(], "anchors": [
      {"time": 1.5, "change": "added", "kind": "plane", "name": "floor",
       "transform": [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1,1], "center": [0, 0, 0], "extent": [0.5, 0, 0.5]}]})";
    return json.str();
}

struct Message
{
    PlayerConnectionMessageId id;
    Bytes data;
};

// Every whole message the player has sent the peer so far; the player has finished writing.
std::vector<Message> ReceiveAll(std::string& problem)
{
    Bytes stream;
    uint8_t chunk[65536];
    for (;;)
    {
        const ssize_t got = recv(g_Peer, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got > 0)
            stream.insert(stream.end(), chunk, chunk + got);
        else if (got == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        else
            return problem = std::string("recv: ") + std::strerror(errno), std::vector<Message>{};
    }
    std::vector<Message> messages;
    size_t at = 0;
    while (stream.size() - at >= 20)
    {
        Message message;
        std::copy(stream.begin() + long(at), stream.begin() + long(at) + 16, message.id.begin());
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= uint32_t(stream[at + 16 + size_t(i)]) << (8 * i);
        if (stream.size() - at - 20 < length)
            break;
        message.data.assign(stream.begin() + long(at) + 20, stream.begin() + long(at) + 20 + long(length));
        messages.push_back(std::move(message));
        at += 20 + length;
    }
    if (at != stream.size())
        problem = std::to_string(stream.size() - at) + " bytes make no whole message";
    return messages;
}

void RunARRemoteLinkFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(
        folder, ScriptedMeshProjectJson("ARRemoteLink", "Link", 0.1f, "Test/ARRemoteLinkFrames", {{kScriptAssembly, 0}},
                                        R"json(
      {"class": "MonoScript", "id": 3, "fields": {"m_Name": "RemotePeerDriver", "m_ClassName": "RemotePeerDriver",
        "m_Namespace": "Game", "m_AssemblyName": "ARRemoteLinkFramesTests.dll"}})json",
                                        {}));
    InstallARSessionOrExit(
        folder, PaintPng(64, 48, [](double u, double) { return u < 0.5 ? 0xC04020FFu : 0x2040C0FFu; }), SessionJson());
    std::string error;
    if (!ListenForPlayerConnection(0, error))
    {
        std::fprintf(stderr, "the player does not listen: %s\n", error.c_str());
        std::exit(2);
    }

    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), kFrameLimit);
    std::vector<std::string> problems;
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (!g_ConfigurationSent)
        problems.push_back("the link never saw the peer connect");
    else if (g_EditorId != 1)
        problems.push_back("the link's peer is " + std::to_string(g_EditorId) + ", not the first");

    std::string problem;
    const std::vector<Message> messages = g_Peer >= 0 ? ReceiveAll(problem) : std::vector<Message>{};
    if (!problem.empty())
        problems.push_back(problem);
    const PlayerConnectionMessageId cameraId = IdOf("5c8a2f0e6e3b4d8a9a610b7c3f1e2a02");
    const PlayerConnectionMessageId planeId = IdOf("5c8a2f0e6e3b4d8a9a610b7c3f1e2a03");
    std::vector<Bytes> cameras;
    std::vector<Bytes> planes;
    for (const Message& message : messages)
    {
        if (message.id == cameraId)
            cameras.push_back(message.data);
        else if (message.id == planeId)
            planes.push_back(message.data);
        else
            problems.push_back("a message of another id came back");
    }
    // The session starts 1.5 s of frames before the plane; at least one frame every 0.05 s.
    if (g_Cameras.size() < 20)
        problems.push_back("the session gave " + std::to_string(g_Cameras.size()) + " frames");
    if (cameras != g_Cameras)
        problems.push_back(std::to_string(cameras.size()) + " camera records came back for " +
                           std::to_string(g_Cameras.size()) + " frames, or one differs from the session's camera");
    if (g_Planes.size() != 1 || planes != g_Planes)
        problems.push_back(std::to_string(planes.size()) + " plane records came back for " +
                           std::to_string(g_Planes.size()) + " planes added");
    StopPlayerConnection();
    close(g_Peer);
    ReportProblemsAndExit(problems, "AR remote link frames checked");
}

TEST(VorunARRemoteLinkFrames, ThePeersConfigurationRunsTheSessionAndEveryFrameComesBackAsTheSessionsCamera)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunARRemoteLinkFrames(), testing::ExitedWithCode(0), "AR remote link frames checked\n$");
}
} // namespace VorunARRemoteLinkFramesTests
