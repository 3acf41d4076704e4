// The editor remote link over a recording player-connection transport and the recording AR bridge:
// the tool's configuration starts the session, frames and planes go back as editor-remote
// records, and messages the reader does not admit are dropped with the link still working.
#include "Samples/Demo/Scripts/AREditorRemoteLink.h"
#include "Samples/Demo/Scripts/ARRemoteLinkStandIn.h"
#include "Samples/Demo/Scripts/ARRemoteRecords.h"
#include "Samples/Demo/Scripts/ARSceneStandIn.h"
#include "Samples/Demo/Scripts/ARSessionTestBridge.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"
#include "Platform/Torvic/TorvicInternal.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Managed;
using namespace Managed::VorunEngine::AR;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Managed::VorunEngine::Networking::PlayerConnection::PlayerConnection;

ARSessionTestBridge& Bridge() { return ARSessionTestBridge::Get(); }
RemoteLinkStandIn& Link() { return RemoteLinkStandIn::Get(); }

TorvicArrayOf<uint8_t>* ArrayOf(const std::vector<uint8_t>& bytes)
{
    auto* array = TorvicNewArrayOf<uint8_t>(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(reinterpret_cast<TorvicArray*>(array)->elements, bytes.data(), bytes.size());
    return array;
}

std::vector<uint8_t> BytesOf(TorvicArrayOf<uint8_t>* array)
{
    const unsigned char* data = reinterpret_cast<TorvicArray*>(array)->elements;
    return std::vector<uint8_t>(data, data + TorvicArrayLength(array));
}

class EditorRemoteLinkTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        ARSessionTestBridge::Install();
        SceneStandIn::Install();
        ArSessionInterface::ARFrameUpdatedEvent = nullptr;
        ArSessionInterface::PlaneAnchorAddedEvent = nullptr;
        ArSessionInterface::PlaneAnchorUpdatedEvent = nullptr;
        ArSessionInterface::PlaneAnchorRemovedEvent = nullptr;
        RemoteLinkStandIn::Install();
        link = RemoteLinkStandIn::NewStartedLink();
    }
    void TearDown() override
    {
        PlayerConnection::nativeConnectionOverride = nullptr;
        PlayerConnection::s_Shared = nullptr;
    }

    // The tool's message as the connection's polling delivers it.
    static void Deliver(const std::vector<uint8_t>& bytes, int32_t playerId)
    {
        const std::string id = TorvicStringToUtf8(RemoteMessageIds::get_SessionConfigFromEditor().ToString());
        PlayerConnection::MessageCallbackInternal(const_cast<uint8_t*>(bytes.data()), bytes.size(),
                                                  static_cast<uint64_t>(playerId),
                                                  torvic_string_new_utf8(id.data(), id.size()));
    }
    static std::vector<uint8_t> Message(System::Object* payload)
    {
        auto* message = reinterpret_cast<RemoteEditorMessage*>(torvic_object_new(TorvicClassOf<RemoteEditorMessage>()));
        message->messageKind = RemoteConfigKinds::get_WorldTrackingConfigKind();
        message->data = payload;
        return BytesOf(RemoteSerializer::SerializeToBytes(reinterpret_cast<System::Object*>(message)));
    }
    static RemoteSessionStart* Start(RemoteSessionConfig* config, int32_t runOptions)
    {
        auto* start = reinterpret_cast<RemoteSessionStart*>(torvic_object_new(TorvicClassOf<RemoteSessionStart>()));
        start->Construct(config, runOptions);
        return start;
    }
    static std::vector<uint8_t> WorldConfiguration(int32_t runOptions)
    {
        return Message(reinterpret_cast<System::Object*>(
            Start(RemoteConversions::ToRemote(
                      WorldTrackingConfig{WorldAlignment::GravityAndHeading, PlaneDetection::Horizontal, true, true}),
                  runOptions)));
    }
    static VorunARFrameRecord Frame(float x)
    {
        VorunARFrameRecord record{};
        record.worldTransform.values[0] = record.worldTransform.values[5] = record.worldTransform.values[10] = 1;
        record.worldTransform.values[15] = 1;
        record.worldTransform.values[12] = x;
        record.projectionMatrix.values[0] = 2.5f;
        record.trackingState = 2;
        record.videoWidth = 1280;
        record.videoHeight = 720;
        record.screenOrientation = 1;
        record.displayTransform.values[15] = 1.0f;
        return record;
    }

    EditorRemoteLink* link = nullptr;
};

TEST_F(EditorRemoteLinkTest, TheToolsConfigurationRunsTheSessionAndFramesAndPlanesGoBack)
{
    PlayerConnection::ConnectedCallbackInternal(5);
    EXPECT_EQ(link->editorId, 5);
    Deliver(WorldConfiguration(3), 5);
    ASSERT_EQ(Bridge().worldConfigs.size(), 1u);
    EXPECT_EQ(Bridge().worldConfigs[0].alignment, 1);
    EXPECT_EQ(Bridge().worldConfigs[0].planeDetection, 1);
    EXPECT_EQ(Bridge().worldConfigs[0].getPointCloudData, 1);
    EXPECT_EQ(Bridge().worldConfigs[0].enableLightEstimation, 1);
    ASSERT_EQ(Bridge().runOptions.size(), 1u);
    EXPECT_EQ(Bridge().runOptions[0], 3);
    EXPECT_EQ(SceneStandIn::Get().frameRates, std::vector<int32_t>{60});
    EXPECT_NE(link->session, nullptr);

    for (float x : {1.0f, 2.0f})
    {
        Bridge().Frame()(Frame(x));
        ASSERT_FALSE(Link().sent.empty());
        EXPECT_TRUE(Link().sent.back().id.Equals(RemoteMessageIds::get_CameraFrameToEditor()));
        const VorunARCamera sent =
            RemoteConversions::ToCamera(RemoteSerializer::Deserialize<RemoteCamera>(ArrayOf(Link().sent.back().bytes)));
        const VorunARCamera& session = ArSessionInterface::lastCamera;
        EXPECT_EQ(sent.cameraPose.c3.x, session.cameraPose.c3.x);
        EXPECT_EQ(sent.cameraPose.c3.x, x);
        EXPECT_EQ(sent.projection.c0.x, session.projection.c0.x);
        EXPECT_EQ(sent.displayMatrix.c3.w, session.displayMatrix.c3.w);
        EXPECT_EQ(sent.trackingState, session.trackingState);
        EXPECT_EQ(sent.videoInfo.width, session.videoInfo.width);
        EXPECT_EQ(sent.videoInfo.screenOrientation, session.videoInfo.screenOrientation);
    }
    EXPECT_EQ(Link().sent.size(), 2u);

    VorunARPlaneAnchorRecord plane{};
    plane.identifier = "plane-1";
    plane.center[0] = 0.5f;
    plane.extent[2] = 2.0f;
    Bridge().PlaneAdded()(plane);
    ASSERT_EQ(Link().sent.size(), 3u);
    EXPECT_TRUE(Link().sent.back().id.Equals(RemoteMessageIds::get_PlaneAddedToEditor()));
    const PlaneAnchorInfo sentPlane = RemoteConversions::ToPlaneAnchor(
        RemoteSerializer::Deserialize<RemotePlaneAnchor>(ArrayOf(Link().sent.back().bytes)));
    EXPECT_EQ(TorvicStringToUtf8(sentPlane.identifier), "plane-1");

    // A second configuration subscribes the forwarders again: every frame goes twice.
    Deliver(WorldConfiguration(0), 5);
    Link().sent.clear();
    Bridge().Frame()(Frame(3));
    EXPECT_EQ(Link().sent.size(), 2u);

    // Without a peer nothing is sent and nothing fails.
    Link().connected = false;
    Link().sent.clear();
    Bridge().Frame()(Frame(4));
    EXPECT_TRUE(Link().sent.empty());
}

TEST_F(EditorRemoteLinkTest, MessagesTheReaderDoesNotAdmitAreDroppedAndTheLinkKeepsWorking)
{
    std::vector<uint8_t> otherType = WorldConfiguration(1);
    const std::string from = "VorunEngine.AR.RemoteSessionStart";
    const std::string to = "VorunEngine.AR.ArSessionInterface";
    std::copy(to.begin(), to.end(), std::search(otherType.begin(), otherType.end(), from.begin(), from.end()));
    std::vector<uint8_t> cut = WorldConfiguration(1);
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> camera = BytesOf(RemoteSerializer::SerializeToBytes(
        reinterpret_cast<System::Object*>(RemoteConversions::ToRemote(VorunARCamera{}))));
    const std::vector<uint8_t> noPayload = Message(nullptr);
    const std::vector<uint8_t> noConfiguration = Message(reinterpret_cast<System::Object*>(Start(nullptr, 1)));
    const std::vector<uint8_t> otherPayload =
        Message(reinterpret_cast<System::Object*>(RemoteConversions::ToRemote(WorldTrackingConfig{})));
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{1, 2, 3}, otherType, cut, camera, noPayload, noConfiguration, otherPayload})
    {
        Bridge().logs.clear();
        Deliver(bad, 1);
        EXPECT_TRUE(Bridge().worldConfigs.empty());
        EXPECT_EQ(link->session, nullptr);
        ASSERT_EQ(Bridge().logs.size(), 1u);
        EXPECT_NE(Bridge().logs[0].second.find("EditorRemoteLink: dropped a message"), std::string::npos)
            << Bridge().logs[0].second;
    }
    Deliver(WorldConfiguration(1), 1);
    EXPECT_EQ(Bridge().worldConfigs.size(), 1u);
}

TEST_F(EditorRemoteLinkTest, AnyDisconnectionDisconnectsEveryPeerAndPausesTheSession)
{
    PlayerConnection::ConnectedCallbackInternal(5);
    Deliver(WorldConfiguration(0), 5);
    ASSERT_NE(link->session, nullptr);
    Bridge().calls.clear();
    PlayerConnection::DisconnectedCallback(9);
    EXPECT_EQ(link->editorId, 5) << "another peer went";
    EXPECT_EQ(Link().calls, std::vector<std::string>{"disconnect all"});
    EXPECT_EQ(link->session, nullptr);
    EXPECT_NE(std::find(Bridge().calls.begin(), Bridge().calls.end(), "pause"), Bridge().calls.end());

    PlayerConnection::DisconnectedCallback(5);
    EXPECT_EQ(link->editorId, -1);
}
} // namespace
