// Legacy networking over a written data folder: the network manager's settings from
// "globalgamemanagers", a prefab with a network view on its transform and a script in the global
// assets, and a scene with a view on a script's state and one on a rigid body, loaded through the
// real player loop on the scripted clock. The two-process runs boot the folder in a server and a
// client process of this executable on 127.0.0.1: each waits for the kit's packets before a frame
// and ends on what it saw, never on time. The second run finds the server through our loopback
// services (master server, facilitator, connection tester), which the parent process serves.
#include "Managed/EngineApi/core/CoreModuleNetworking.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/Physics/PhysicsDataFolderLoopEnvironment.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/RakNet/StringCompressor.h"
#include "Platform/Torvic/TorvicApi.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/LegacyNetworking/BitstreamPacker.h"
#include "Runtime/LegacyNetworking/ConnectionTester.h"
#include "Runtime/LegacyNetworking/LoopbackKitService.h"
#include "Runtime/LegacyNetworking/MasterServerInterface.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/LegacyNetworking/NetworkView.h"
#include "Runtime/LegacyNetworking/RPCInvocation.h"
#include "Runtime/Misc/PlayerLoop/DataFolderLoopTestFixture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingLookups.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr const char kScriptAssembly[] = "NetworkEndToEndTests.dll";
constexpr const char kPortFdVariable[] = "VORUN_NETWORK_PORT_FD";
constexpr const char kPortVariable[] = "VORUN_NETWORK_SERVER_PORT";
// The services' ports: master server, facilitator, reachability tester, NAT-type tester, proxy.
constexpr const char kServicesVariable[] = "VORUN_NETWORK_SERVICES";
constexpr const char kGameType[] = "VorunEndToEnd";
// The port the proxy stand-in grants.
constexpr uint16_t kRelayPort = 40123;
// Generous: a wait for a packet ends long before unless the other process failed.
constexpr uint32_t kWait = 10000;
// A guard against a hang only.
constexpr int kFrameGuard = 400;
// Waiting on several peers, each in turn for this long.
constexpr uint32_t kPeerWait = 5;
// The prefab's asset GUID in the manager's m_AssetToPrefab.
constexpr uint32_t kBallGuidWord = 0x0BA11;
// The server moves the ball this far each frame, for this many frames.
constexpr float kStep = 0.0125f;
constexpr int kMovingFrames = 30;
} // namespace

namespace Managed::Game
{
// What the scripts were told, in order.
std::vector<std::string> g_ScriptLog;
// The scoreboard script's synchronised state.
float g_Level = 0.0f;
int32_t g_Score = 0;
// The view id of the last OnSerializeNetworkView call.
uint32_t g_SerializedViewID = 0;
// The RPC's values as they arrived.
struct RPCArrival
{
    bool arrived = false;
    int32_t viewID = 0;
    std::string text;
    VorunEngine::Vector3 position{};
    int32_t sender = -2;
};
RPCArrival g_Arrival;

struct ScoreboardScript : System::Object
{
    void* m_CachedPtr;

    void OnSerializeNetworkView(VorunEngine::BitStream* stream, VorunEngine::NetworkMessageInfo info)
    {
        auto& packer = *static_cast<BitstreamPacker*>(stream->m_Ptr);
        packer.Serialize(g_Level, 0.01f);
        packer.Serialize(g_Score);
        g_SerializedViewID = info.m_ViewID.m_ID;
        g_ScriptLog.push_back(packer.IsReading() ? "read" : "written");
    }
    void SetScore(int32_t score, VorunEngine::NetworkMessageInfo info)
    {
        g_Score = score;
        g_ScriptLog.push_back("SetScore " + std::to_string(score) + " from " + std::to_string(info.m_Sender.index));
    }
};

struct BallScript : System::Object
{
    void* m_CachedPtr;

    void OnNetworkInstantiate(VorunEngine::NetworkMessageInfo info)
    {
        g_ScriptLog.push_back("OnNetworkInstantiate " + std::to_string(info.m_Sender.index));
    }
    void ShowValues(int32_t viewID, TorvicString* text, VorunEngine::Vector3 position,
                    VorunEngine::NetworkMessageInfo info)
    {
        g_Arrival.arrived = true;
        g_Arrival.viewID = viewID;
        g_Arrival.text = text ? ScriptingStringToCore(text).c_str() : "null";
        g_Arrival.position = position;
        g_Arrival.sender = info.m_Sender.index;
    }
};

// The script classes derive from the engine's MonoBehaviour, itself defined at run time.
void DefineScriptClasses()
{
    ScriptingImagePtr image = torvic_image_create(kScriptAssembly);
    if (ScriptingClassFromName(image, "Game", "ScoreboardScript") != nullptr)
        return;
    ScriptingClassPtr scoreboard = torvic_class_define(image, "Game", "ScoreboardScript",
                                                       GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<ScoreboardScript> scoreboardBuilder(scoreboard);
    scoreboardBuilder.Method<&ScoreboardScript::OnSerializeNetworkView>("OnSerializeNetworkView");
    scoreboardBuilder.Method<&ScoreboardScript::SetScore>("SetScore");
    scoreboard->instanceSize = static_cast<int32_t>(sizeof(ScoreboardScript));
    ScriptingClassPtr ball =
        torvic_class_define(image, "Game", "BallScript", GetCoreScriptingClasses()->MonoBehaviour, kTorvicTypePublic);
    TorvicClassBuilder<BallScript> ballBuilder(ball);
    ballBuilder.Method<&BallScript::OnNetworkInstantiate>("OnNetworkInstantiate");
    ballBuilder.Method<&BallScript::ShowValues>("ShowValues");
    ball->instanceSize = static_cast<int32_t>(sizeof(BallScript));
}
} // namespace Managed::Game

namespace
{
void RegisterClasses(TypeRegistry& registry)
{
    RegisterPhysicsClasses(registry);
    RegisterNetworkManagerClass(registry);
    RegisterMasterServerInterfaceClass(registry);
    RegisterNetworkViewClass(registry);
}

testing::Environment* const g_Environment =
    testing::AddGlobalTestEnvironment(new PhysicsDataFolderLoopEnvironment(&RegisterClasses));

template <typename T> T* FindFirst()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(T::GetClassType(), objects, false);
    return objects.empty() ? nullptr : static_cast<T*>(objects[0]);
}

NetworkView* FindViewNamed(const char* name)
{
    dynamic_array<Object*> views(kMemTempAlloc);
    Object::FindObjectsOfType(NetworkView::GetClassType(), views, false);
    for (Object* view : views)
        if (std::strcmp(static_cast<NetworkView*>(view)->GetGameObject().GetName(), name) == 0)
            return static_cast<NetworkView*>(view);
    return nullptr;
}

// The services' ports as the parent passes them.
struct ServicePorts
{
    uint16_t masterServer = 0;
    uint16_t facilitator = 0;
    uint16_t reachabilityTester = 0;
    uint16_t natTypeTester = 0;
    uint16_t proxy = 0;
};

bool ReadServicePorts(ServicePorts& ports)
{
    const char* text = std::getenv(kServicesVariable);
    unsigned values[5] = {};
    if (text == nullptr ||
        std::sscanf(text, "%u %u %u %u %u", &values[0], &values[1], &values[2], &values[3], &values[4]) != 5)
        return false;
    ports = {static_cast<uint16_t>(values[0]), static_cast<uint16_t>(values[1]), static_cast<uint16_t>(values[2]),
             static_cast<uint16_t>(values[3]), static_cast<uint16_t>(values[4])};
    return true;
}

RakNet::SystemAddress Loopback(uint16_t port) { return RakNet::SystemAddress{0x0100007Fu, port}; }

class NetworkEndToEndTest : public DataFolderLoopTest
{
  protected:
    void SetUp() override
    {
        Managed::Game::g_ScriptLog.clear();
        Managed::Game::g_Arrival = {};
        Managed::Game::g_Score = 0;
        DataFolderLoopTest::SetUp();
        SetPhysicsPlayerLoopSystems(true);
        // The player preloads the global assets; the script first, which the prefab's behaviour needs.
        for (const int64_t id : {6, 2})
            ASSERT_NE(LoadWrittenObject("globalgamemanagers.assets", id, m_GlobalAssets), nullptr) << id;
    }
    void TearDown() override
    {
        if (NetworkManager* manager = Manager())
            manager->Disconnect(0, true);
        DestroyLoadedObjects(m_GlobalAssets);
        DataFolderLoopTest::TearDown();
        SetPhysicsPlayerLoopSystems(true);
    }

    // The ball's GUID maps to the prefab in the global assets. The scoreboard's view (scene id 1,
    // group 3, unreliable) observes its script, the crate's (scene id 2) its body.
    const char* Description() const override
    {
        return R"({
            "managers": [
                {"class": "TimeManager", "fields": {"Fixed Timestep": 0.02}},
                {"class": "PhysicsManager", "fields": {"m_Gravity": {"x": 0, "y": 0, "z": 0}}},
                {"class": "NetworkManager", "fields": {"m_DebugLevel": 1, "m_Sendrate": 15,
                    "m_AssetToPrefab": [{"first": {"data[0]": 47633, "data[1]": 0, "data[2]": 0, "data[3]": 0},
                                         "second": {"file": "globalgamemanagers.assets", "ref": 2}}]}}],
            "globalAssets": [
                {"class": "GameObject", "id": 2,
                 "fields": {"m_Name": "Ball", "m_IsActive": true,
                            "m_Component": [{"component": {"ref": 3}}, {"component": {"ref": 4}},
                                            {"component": {"ref": 5}}]}},
                {"class": "Transform", "id": 3, "fields": {"m_GameObject": {"ref": 2}}},
                {"class": "NetworkView", "id": 4,
                 "fields": {"m_GameObject": {"ref": 2}, "m_Observed": {"ref": 3}, "m_StateSynchronization": 1}},
                {"class": "MonoBehaviour", "id": 5,
                 "fields": {"m_GameObject": {"ref": 2}, "m_Enabled": 1, "m_Script": {"ref": 6}}},
                {"class": "MonoScript", "id": 6,
                 "fields": {"m_Name": "BallScript", "m_ClassName": "BallScript", "m_Namespace": "Game",
                            "m_AssemblyName": "NetworkEndToEndTests.dll"}}],
            "scenes": [
                {"path": "Assets/Scenes/Network.vorun",
                 "objects": [
                    {"class": "GameObject", "id": 1,
                     "fields": {"m_Name": "Scoreboard", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 2}}, {"component": {"ref": 3}},
                                                {"component": {"ref": 4}}]}},
                    {"class": "Transform", "id": 2, "fields": {"m_GameObject": {"ref": 1}}},
                    {"class": "NetworkView", "id": 3,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Observed": {"ref": 4}, "m_Group": 3,
                                "m_StateSynchronization": 0,
                                "m_ViewID": {"m_LevelPrefix": 0, "m_ID": 1, "m_IsSceneID": 1}}},
                    {"class": "MonoBehaviour", "id": 4,
                     "fields": {"m_GameObject": {"ref": 1}, "m_Enabled": 1,
                                "m_Script": {"file": "sharedassets0.assets", "ref": 2}}},
                    {"class": "GameObject", "id": 5,
                     "fields": {"m_Name": "Crate", "m_IsActive": true,
                                "m_Component": [{"component": {"ref": 6}}, {"component": {"ref": 7}},
                                                {"component": {"ref": 8}}, {"component": {"ref": 9}}]}},
                    {"class": "Transform", "id": 6,
                     "fields": {"m_GameObject": {"ref": 5}, "m_LocalPosition": {"x": 0, "y": 2, "z": 0}}},
                    {"class": "BoxCollider", "id": 7, "fields": {"m_GameObject": {"ref": 5}}},
                    {"class": "Rigidbody", "id": 8, "fields": {"m_GameObject": {"ref": 5}, "m_UseGravity": false}},
                    {"class": "NetworkView", "id": 9,
                     "fields": {"m_GameObject": {"ref": 5}, "m_Observed": {"ref": 8},
                                "m_ViewID": {"m_LevelPrefix": 0, "m_ID": 2, "m_IsSceneID": 1}}}],
                 "assets": [
                    {"class": "MonoScript", "id": 2,
                     "fields": {"m_Name": "ScoreboardScript", "m_ClassName": "ScoreboardScript",
                                "m_Namespace": "Game", "m_AssemblyName": "NetworkEndToEndTests.dll"}}]}
            ]
        })";
    }
    const char* ScriptAssembly() const override { return kScriptAssembly; }
    void DefineScriptClasses() override { Managed::Game::DefineScriptClasses(); }
    std::vector<ManagerContextSlot> LoadedManagers() const override
    {
        return {kBuildSettings,  kTimeManager,    kDelayedCallManager,
                kPhysicsManager, kNetworkManager, kMasterServerInterface};
    }

    // One frame after each packet the kit hands one of the peers, until the condition holds; false
    // when no packet came in time or the frame guard ran out.
    template <typename Condition>
    static bool FramesUntil(std::initializer_list<RakNet::RakPeerInterface*> peers, Condition condition)
    {
        for (int frame = 0; frame < kFrameGuard; ++frame)
        {
            if (condition())
                return true;
            if (!WaitForAnyPacket(peers))
                return false;
            RunFrame(0.02);
        }
        return condition();
    }
    template <typename Condition> static bool FramesUntil(NetworkManager& manager, Condition condition)
    {
        return FramesUntil({&manager.GetPeer()}, condition);
    }
    static bool WaitForAnyPacket(std::initializer_list<RakNet::RakPeerInterface*> peers)
    {
        if (peers.size() == 1)
            return (*peers.begin())->WaitForPacket(kWait);
        // A short wait on each started peer in turn, as long as the one wait.
        for (uint32_t waited = 0; waited < kWait; waited += kPeerWait)
            for (RakNet::RakPeerInterface* peer : peers)
                if (peer->IsActive() && peer->WaitForPacket(kPeerWait))
                    return true;
        return false;
    }

    // The written scene, with the manager and the master-server interface pointed at the parent's
    // services; false without their ports or the scene.
    bool LoadWithServices()
    {
        if (!ReadServicePorts(m_Services) || !LoadWrittenScene())
            return false;
        Manager()->m_FacilitatorAddress = Loopback(m_Services.facilitator);
        MasterServer()->m_MasterServerAddress = Loopback(m_Services.masterServer);
        return true;
    }

    LoadableObjectIds m_GlobalAssets;
    ServicePorts m_Services;

    static NetworkManager* Manager() { return static_cast<NetworkManager*>(GetManagerPtrFromContext(kNetworkManager)); }
    static MasterServerInterface* MasterServer()
    {
        return static_cast<MasterServerInterface*>(GetManagerPtrFromContext(kMasterServerInterface));
    }
};

static_assert(kBallGuidWord == 47633, "the description's GUID");

TEST_F(NetworkEndToEndTest, TheWrittenSettingsAndViewsArriveAsDescribed)
{
    ASSERT_TRUE(LoadWrittenScene());
    NetworkManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->m_DebugLevel, 1);
    EXPECT_EQ(manager->m_Sendrate, 15.0f);
    ASSERT_EQ(manager->m_AssetToPrefab.size(), 1u);
    EXPECT_EQ(manager->m_AssetToPrefab.begin()->first, (GUID{{kBallGuidWord, 0, 0, 0}}));
    const auto* prefab = dynamic_cast<GameObject*>(ResolvePPtr(manager->m_AssetToPrefab.begin()->second));
    ASSERT_NE(prefab, nullptr);
    EXPECT_STREQ(prefab->GetName(), "Ball");
    EXPECT_EQ(manager->m_PrefabToAsset.count(prefab->GetInstanceID()), 1u);

    NetworkView* scoreboard = FindViewNamed("Scoreboard");
    NetworkView* crate = FindViewNamed("Crate");
    ASSERT_NE(scoreboard, nullptr);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(scoreboard->GetViewID(), (NetworkViewID{0, 1, 1}));
    EXPECT_EQ(scoreboard->m_Group, 3);
    EXPECT_EQ(scoreboard->m_StateSynchronization, NetworkView::kUnreliable);
    EXPECT_EQ(crate->GetViewID(), (NetworkViewID{0, 2, 1}));
    EXPECT_EQ(crate->m_StateSynchronization, NetworkView::kReliableDeltaCompressed);
    EXPECT_EQ(crate->GetManager(), manager);
    // Both scene views observe something, so both are sent; the prefab's view is an asset's.
    ASSERT_EQ(manager->GetSendingViews().size(), 2u);
    EXPECT_NE(dynamic_cast<Rigidbody*>(ResolvePPtr(crate->GetObserved())), nullptr);
}

TEST_F(NetworkEndToEndTest, AScriptPacksItsStateThroughItsOwnMethodOnlyWhileActive)
{
    ASSERT_TRUE(LoadWrittenScene());
    NetworkView* view = FindViewNamed("Scoreboard");
    ASSERT_NE(view, nullptr);
    auto* behaviour = dynamic_cast<MonoBehaviour*>(ResolvePPtr(view->GetObserved()));
    ASSERT_NE(behaviour, nullptr);
    Managed::VorunEngine::NetworkMessageInfo info{};
    info.m_ViewID.m_ID = 1;

    Managed::Game::g_Level = 2.5f;
    Managed::Game::g_Score = 7;
    RakNet::BitStream stream;
    std::vector<uint8_t> sent;
    BitstreamPacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeScriptBehaviour(*behaviour, writer, info));
    // Change bits and the two values.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 66u);
    EXPECT_EQ(Managed::Game::g_SerializedViewID, 1u);

    Managed::Game::g_Level = 0.0f;
    Managed::Game::g_Score = 0;
    std::vector<uint8_t> received;
    BitstreamPacker deltaReader(stream, &received, nullptr, 0, true);
    SerializeScriptBehaviour(*behaviour, deltaReader, info);
    EXPECT_TRUE(deltaReader.IsOk());
    EXPECT_EQ(Managed::Game::g_Level, 2.5f);
    EXPECT_EQ(Managed::Game::g_Score, 7);
    EXPECT_EQ(received, sent);

    // Unchanged within the script's precision: only change bits.
    Managed::Game::g_Level = 2.505f;
    RakNet::BitStream again;
    std::vector<uint8_t> next;
    BitstreamPacker delta(again, &next, sent.data(), sent.size(), false);
    EXPECT_FALSE(SerializeScriptBehaviour(*behaviour, delta, info));
    EXPECT_EQ(again.GetNumberOfBitsUsed(), 2u);

    // An inactive game object's script is not called.
    Managed::Game::g_ScriptLog.clear();
    behaviour->GetGameObject().SetActive(false);
    RakNet::BitStream inactive;
    BitstreamPacker skipped(inactive, nullptr, nullptr, 0, false);
    EXPECT_FALSE(SerializeScriptBehaviour(*behaviour, skipped, info));
    EXPECT_EQ(inactive.GetNumberOfBitsUsed(), 0u);
    EXPECT_TRUE(Managed::Game::g_ScriptLog.empty());
}

TEST_F(NetworkEndToEndTest, ARigidBodysStateTravelsThroughThePhysicsModule)
{
    ASSERT_TRUE(LoadWrittenScene());
    NetworkView* view = FindViewNamed("Crate");
    ASSERT_NE(view, nullptr);
    auto* body = dynamic_cast<Rigidbody*>(ResolvePPtr(view->GetObserved()));
    ASSERT_NE(body, nullptr);
    IPhysics& physics = *GetIPhysics();
    PhysicsRigidbodyState moving;
    moving.position = Vector3f(1.0f, 2.0f, 3.0f);
    moving.rotation = Quaternionf{0.0f, 0.6f, 0.0f, 0.8f};
    moving.velocity = Vector3f(0.5f, 0.0f, -0.25f);
    moving.angularVelocity = Vector3f(0.0f, 1.5f, 0.0f);
    physics.SetRigidbodyState(*body, moving);

    RakNet::BitStream stream;
    std::vector<uint8_t> sent;
    BitstreamPacker writer(stream, &sent, nullptr, 0, false);
    EXPECT_TRUE(SerializeRigidbody(*body, writer));
    // 13 floats, each with its change bit; the zero components take the bit alone.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 13u + 8u * 32u);

    PhysicsRigidbodyState resting;
    physics.SetRigidbodyState(*body, resting);
    std::vector<uint8_t> received;
    BitstreamPacker reader(stream, &received, nullptr, 0, true);
    SerializeRigidbody(*body, reader);
    EXPECT_TRUE(reader.IsOk());
    EXPECT_EQ(received, sent);
    PhysicsRigidbodyState read;
    physics.GetRigidbodyState(*body, read);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(read.position[axis], moving.position[axis], 1e-5f) << axis;
        EXPECT_NEAR(read.velocity[axis], moving.velocity[axis], 1e-5f) << axis;
        EXPECT_NEAR(read.angularVelocity[axis], moving.angularVelocity[axis], 1e-5f) << axis;
    }
    EXPECT_NEAR(read.rotation.y, 0.6f, 1e-4f);
    EXPECT_NEAR(read.rotation.w, 0.8f, 1e-4f);

    // The same state against what was sent: nothing is written.
    RakNet::BitStream again;
    std::vector<uint8_t> next;
    BitstreamPacker delta(again, &next, sent.data(), sent.size(), false);
    EXPECT_FALSE(SerializeRigidbody(*body, delta));
    EXPECT_EQ(again.GetNumberOfBitsUsed(), 13u);
}

// The connection events the manager tells scripts, as "name parameter".
class EventLog
{
  public:
    // With the master-server interface, its events too.
    explicit EventLog(NetworkManager& manager, MasterServerInterface* masterServer = nullptr)
        : m_Manager(manager), m_MasterServer(masterServer)
    {
        manager.SetScriptMessageSender(
            [this](const MessageIdentifier& message, const int32_t* parameter)
            {
                m_Events.push_back(std::string(message.GetName()) +
                                   (parameter ? " " + std::to_string(*parameter) : std::string()));
            });
        if (masterServer)
            masterServer->SetScriptMessageSender(
                [this](const MessageIdentifier& message, int32_t parameter)
                { m_Events.push_back(message.GetName() + (" " + std::to_string(parameter))); });
    }
    // The managers outlive the log: their later events go to the scripts again.
    ~EventLog()
    {
        m_Manager.SetScriptMessageSender({});
        if (m_MasterServer)
            m_MasterServer->SetScriptMessageSender({});
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool Has(const std::string& event) const
    {
        for (const std::string& seen : m_Events)
            if (seen == event)
                return true;
        return false;
    }
    std::string Text() const
    {
        std::string text;
        for (const std::string& seen : m_Events)
            text += seen + "; ";
        return text;
    }

  private:
    NetworkManager& m_Manager;
    MasterServerInterface* m_MasterServer;
    std::vector<std::string> m_Events;
};

// A call of this name invokes the script method of that name on the named view's behaviour, with
// the call's sender and the view's id; only for a client that knows its server.
void RegisterScriptCall(NetworkManager& manager, const char* name, const char* viewName, const char* className)
{
    manager.GetPeer().RegisterAsRemoteProcedureCall(
        name,
        [&manager, name, viewName, className](RakNet::RPCParameters* call)
        {
            EXPECT_EQ(manager.GetPeerType(), NetworkManager::kClient) << name << " came before the initialisation";
            NetworkView* view = FindViewNamed(viewName);
            auto* behaviour = view ? view->GetGameObject().QueryComponent<MonoBehaviour>() : nullptr;
            ASSERT_NE(behaviour, nullptr) << name;
            ScriptingMethodPtr method = ScriptingClassFindMethodByName(
                ScriptingClassFromName(torvic_image_create(kScriptAssembly), "Game", className), name);
            RakNet::BitStream arguments(call->input, (call->numberOfBitsOfData + 7) / 8);
            EXPECT_TRUE(InvokeRPCMethod(*behaviour, method, arguments,
                                        manager.MakeMessageInfo(call->sender, view->GetViewID(), call->remoteTimestamp),
                                        behaviour->GetInstanceID()));
        });
}

void WriteFloats(RakNet::BitStream& stream, std::initializer_list<float> values)
{
    for (const float value : values)
        stream.Write(std::bit_cast<uint32_t>(value));
}

// The instantiation call of the ball at (0, 1, 0) with one view id.
RakNet::BitStream BallInstantiateCall(const NetworkViewID& id)
{
    RakNet::BitStream call;
    call.Write(int32_t{0});
    for (const uint32_t word : {kBallGuidWord, 0u, 0u, 0u})
        call.Write(word);
    call.Write(uint8_t{255});
    WriteFloats(call, {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    call.Write(int32_t{1});
    id.Write(call);
    return call;
}

Transform* BallClone()
{
    NetworkView* view = FindViewNamed("Ball(Clone)");
    return view ? view->GetGameObject().QueryComponent<Transform>() : nullptr;
}

// The server: waits for its player, instantiates the ball everywhere with an id of a batch of its
// own, moves it each frame, then calls ShowValues with the position it sent last, and ends when
// the player has left.
TEST_F(NetworkEndToEndTest, DISABLED_ServerRole)
{
    const char* portFd = std::getenv(kPortFdVariable);
    ASSERT_NE(portFd, nullptr);
    ASSERT_TRUE(LoadWrittenScene());
    NetworkManager& manager = *Manager();
    EventLog events(manager);
    ASSERT_TRUE(manager.StartServer(4, 0));
    // Buffered before the port is written, so before the client can join.
    RakNet::BitStream score;
    score.Write(int32_t{42});
    ASSERT_TRUE(manager.AddRPCToBuffer("SetScore", manager.GetPlayerID(), NetworkViewID{0, 1, 1}, 0, score));
    const std::string port = std::to_string(manager.GetPeer().GetInternalID().port) + "\n";
    ASSERT_EQ(write(std::atoi(portFd), port.data(), port.size()), static_cast<ssize_t>(port.size()));
    close(std::atoi(portFd));

    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnPlayerConnected 1"); })) << events.Text();
    const NetworkViewID ballID{
        0, manager.GetViewIDAllocator().AllocateBatch(0) * manager.GetViewIDAllocator().GetBatchSize(), 0};
    RakNet::BitStream call = BallInstantiateCall(ballID);
    const RakNet::Time now = RakNet::GetTime();
    ASSERT_NE(manager.InstantiateFromMessage(call, manager.GetPeer().GetInternalID(), now), nullptr);
    call.SetReadOffset(0);
    manager.SendRPCToPlayers("__RPCNetworkInstantiate", &call, RakNet::HIGH_PRIORITY, RakNet::UNASSIGNED_SYSTEM_ADDRESS,
                             &now, 0);
    Transform* ball = BallClone();
    ASSERT_NE(ball, nullptr);

    // Frames of 0.02 s: a pass at most every 1/15 s, so 0.6 s hold at most 10.
    int passes = 0;
    bool finalPositionSent = false;
    for (int frame = 0; frame < kMovingFrames || !finalPositionSent; ++frame)
    {
        ASSERT_LT(frame, kFrameGuard);
        if (frame < kMovingFrames)
            ball->SetLocalPosition(Vector3f(kStep * static_cast<float>(frame + 1), 1.0f, 0.0f));
        const float before = manager.GetLastSendTime();
        RunFrame(0.02);
        const bool sent = manager.GetLastSendTime() != before;
        passes += sent && frame < kMovingFrames ? 1 : 0;
        finalPositionSent = frame + 1 >= kMovingFrames && (sent || finalPositionSent);
    }
    EXPECT_GE(passes, 7) << "every fourth frame";
    EXPECT_LE(passes, 10);

    RakNet::BitStream arguments;
    arguments.Write(static_cast<int32_t>(ballID.m_ID));
    ASSERT_TRUE(RakNet::StringCompressor::Instance().EncodeString("from the server", 4096, arguments));
    const Vector3f last = ball->GetLocalPosition();
    WriteFloats(arguments, {last.x, last.y, last.z});
    const RakNet::Time callTime = RakNet::GetTime();
    manager.SendRPCToPlayers("ShowValues", &arguments, RakNet::HIGH_PRIORITY, RakNet::UNASSIGNED_SYSTEM_ADDRESS,
                             &callTime, 0);

    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnPlayerDisconnected 1"); })) << events.Text();
    EXPECT_TRUE(manager.GetPlayers().empty());
}

// The client: connects, sees the ball made with the server's ids and told so, follows its moves
// and leaves once ShowValues arrived.
TEST_F(NetworkEndToEndTest, DISABLED_ClientRole)
{
    const char* port = std::getenv(kPortVariable);
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(LoadWrittenScene());
    NetworkManager& manager = *Manager();
    EventLog events(manager);
    RegisterScriptCall(manager, "ShowValues", "Ball(Clone)", "BallScript");
    RegisterScriptCall(manager, "SetScore", "Scoreboard", "ScoreboardScript");
    ASSERT_EQ(manager.ConnectToServer("127.0.0.1", static_cast<uint16_t>(std::atoi(port)), ""), 0);

    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnConnectedToServer"); })) << events.Text();
    EXPECT_EQ(manager.GetPlayerID(), 1);
    EXPECT_EQ(manager.GetViewIDAllocator().GetOwnBatches().size(), 2u);
    EXPECT_EQ(manager.GetViewIDAllocator().GetBatchSize(), 50u);
    // The call the server buffered before this client joined, from the server.
    const std::vector<std::string>& told = Managed::Game::g_ScriptLog;
    ASSERT_TRUE(FramesUntil(manager, [&] { return std::count(told.begin(), told.end(), "SetScore 42 from 0") != 0; }));

    ASSERT_TRUE(FramesUntil(manager, [] { return Managed::Game::g_Arrival.arrived; }));
    const Managed::Game::RPCArrival& arrival = Managed::Game::g_Arrival;
    EXPECT_EQ(arrival.text, "from the server");
    EXPECT_EQ(arrival.sender, 0);
    NetworkView* view = FindViewNamed("Ball(Clone)");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewID(), (NetworkViewID{0, static_cast<uint32_t>(arrival.viewID), 0}));
    EXPECT_TRUE(view->m_InitialStateReceived);
    EXPECT_NE(std::find(told.begin(), told.end(), "OnNetworkInstantiate 0"), told.end());
    EXPECT_EQ(std::count(told.begin(), told.end(), "SetScore 42 from 0"), 1) << "the buffered call once";
    // The states come before the call on one ordered channel: the ball is where the server last sent it.
    const Vector3f position = BallClone()->GetLocalPosition();
    EXPECT_NEAR(position.x, arrival.position.x, 0.00001f);
    EXPECT_NEAR(position.y, arrival.position.y, 0.00001f);
    EXPECT_NEAR(arrival.position.x, kStep * kMovingFrames, 0.00001f);

    manager.Disconnect(1000, true);
    EXPECT_TRUE(events.Has("OnDisconnectedFromServer 19")) << events.Text();
}

size_t LoopbackInterface(char (*addresses)[MasterServerInterface::kAddressSize], size_t)
{
    std::strcpy(addresses[0], "127.0.0.1");
    return 1;
}

// The registered server: reachable through the facilitator, tested by both connection testers,
// then registered with the master server; once its player has come and gone it asks the proxy for
// a relay, and leaves the master server's list.
TEST_F(NetworkEndToEndTest, DISABLED_RegisteredServerRole)
{
    ASSERT_TRUE(LoadWithServices());
    NetworkManager& manager = *Manager();
    MasterServerInterface& masterServer = *MasterServer();
    EventLog events(manager, &masterServer);
    MasterServerInterface::SetInterfaceAddressSourceForTests(&LoopbackInterface);
    manager.m_HostRegistrationCount = 3;
    LogCapture log;
    ASSERT_TRUE(manager.StartServer(4, 0));
    ASSERT_TRUE(manager.ConnectToFacilitator());
    const std::string facilitated =
        "Connected to facilitator at " + RakNet::SystemAddressToString(manager.m_FacilitatorAddress, true) + "\n";
    ASSERT_TRUE(FramesUntil(manager, [&] { return log.Contains(facilitated.c_str()); }));

    struct TesterRun
    {
        int32_t state;
        uint16_t port;
        int32_t status;
    };
    for (const TesterRun& run : {TesterRun{ConnectionTester::kReachabilityTest, m_Services.reachabilityTester, 2},
                                 TesterRun{ConnectionTester::kNatTypeTest, m_Services.natTypeTester, 5}})
    {
        manager.m_ConnectionTesterAddress = Loopback(run.port);
        manager.m_ConnTesterStatus = -1;
        manager.StartConnectionTest(run.state);
        ASSERT_TRUE(FramesUntil({&manager.GetPeer(), &manager.GetConnectionTester()->GetPeer()},
                                [&] { return manager.m_ConnTesterStatus != -1; }));
        EXPECT_EQ(manager.m_ConnTesterStatus, run.status) << "test " << run.state;
    }

    masterServer.RegisterHost(kGameType, "Ball", "on loopback");
    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnMasterServerEvent 3"); })) << events.Text();
    EXPECT_TRUE(masterServer.IsRegistered());
    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnPlayerConnected 1"); })) << events.Text();
    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnPlayerDisconnected 1"); })) << events.Text();
    // Then the proxy's relay service, in the player's connection: the server takes four (facilitator,
    // reachability tester, master server and the player).
    manager.m_UseProxy = true;
    manager.m_ProxyAddress = Loopback(m_Services.proxy);
    ASSERT_TRUE(manager.GetPeer().Connect("127.0.0.1", m_Services.proxy, nullptr, 0));
    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnServerInitialized -2"); })) << events.Text();
    EXPECT_EQ(manager.m_RelayPort, kRelayPort);
    manager.Disconnect(200, true);
    EXPECT_FALSE(masterServer.IsRegistered());
    MasterServerInterface::SetInterfaceAddressSourceForTests(nullptr);
}

// The listing client: finds the server in the master server's host list, joins it through the
// facilitator's punchthrough at the listed address, and leaves.
TEST_F(NetworkEndToEndTest, DISABLED_ListingClientRole)
{
    ASSERT_TRUE(LoadWithServices());
    NetworkManager& manager = *Manager();
    MasterServerInterface& masterServer = *MasterServer();
    EventLog events(manager, &masterServer);

    masterServer.QueryHostList(kGameType);
    ASSERT_TRUE(
        FramesUntil({&manager.GetPeer(), masterServer.GetPeer()}, [&] { return events.Has("OnMasterServerEvent 4"); }))
        << events.Text();
    ASSERT_EQ(masterServer.GetHostList().size(), 1u);
    const HostData host = masterServer.GetHostList()[0];
    EXPECT_STREQ(host.gameName.c_str(), "Ball");
    EXPECT_STREQ(host.comment.c_str(), "on loopback");
    EXPECT_EQ(host.useNat, 1);
    EXPECT_EQ(host.connectedPlayers, 1);
    EXPECT_EQ(host.playerLimit, 4);
    ASSERT_EQ(host.ip.size(), 1u);
    RakNet::SystemAddress listed;
    ASSERT_TRUE(RakNet::SystemAddressFromString(host.ip[0].c_str(), static_cast<uint16_t>(host.port), listed));
    ASSERT_FALSE(host.guid.empty());

    LogCapture log;
    ASSERT_TRUE(manager.ConnectThroughFacilitator(RakNet::RakNetGUID{std::stoull(host.guid.c_str()), 0}, ""));
    ASSERT_TRUE(FramesUntil(manager, [&] { return events.Has("OnConnectedToServer"); })) << events.Text();
    EXPECT_EQ(manager.GetServerAddress(), listed);
    EXPECT_TRUE(log.Contains(
        ("Successfully performed NAT punchthrough to " + RakNet::SystemAddressToString(listed, true) + "\n").c_str()));
    EXPECT_EQ(manager.GetPlayerID(), 1);
    manager.Disconnect(1000, true);
    EXPECT_TRUE(events.Has("OnDisconnectedFromServer 19")) << events.Text();
}

pid_t SpawnRole(const char* role, const std::string& variable)
{
    const std::string filter = std::string("--gtest_filter=NetworkEndToEndTest.DISABLED_") + role;
    std::vector<std::string> environment{variable};
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string also = "--gtest_also_run_disabled_tests";
    std::string filterArgument = filter;
    char* argv[] = {self.data(), filterArgument.data(), also.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data());
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    return spawned == 0 ? child : -1;
}

// A role process of this executable, once started; one still running at the end is killed.
class RoleProcess
{
  public:
    RoleProcess() = default;
    ~RoleProcess()
    {
        if (m_Pid > 0 && m_Exit == -1)
            kill(m_Pid, SIGKILL);
        Wait();
    }
    RoleProcess(const RoleProcess&) = delete;
    RoleProcess& operator=(const RoleProcess&) = delete;

    void Start(const char* role, const std::string& variable) { m_Pid = SpawnRole(role, variable); }
    bool Started() const { return m_Pid > 0; }
    // Without blocking.
    bool Exited()
    {
        Reap(WNOHANG);
        return m_Exit != -1;
    }
    // The exit status (128 and the signal for a killed one), -1 for one never started.
    int Wait()
    {
        Reap(0);
        return m_Exit;
    }

  private:
    void Reap(int options)
    {
        int status = 0;
        if (m_Pid > 0 && m_Exit == -1 && waitpid(m_Pid, &status, options) == m_Pid)
            m_Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    pid_t m_Pid = -1;
    int m_Exit = -1;
};

TEST(NetworkTwoProcessTest, AServerAndAClientProcessPlayTheWrittenSceneTogether)
{
    int portPipe[2];
    ASSERT_EQ(pipe(portPipe), 0);
    RoleProcess server;
    server.Start("ServerRole", std::string(kPortFdVariable) + "=" + std::to_string(portPipe[1]));
    close(portPipe[1]);
    // The server writes its port once it listens; a server that failed first closes the pipe.
    std::string port;
    char byte = 0;
    while (read(portPipe[0], &byte, 1) == 1 && byte != '\n')
        port += byte;
    close(portPipe[0]);
    EXPECT_FALSE(port.empty()) << "the server wrote no port";
    RoleProcess client;
    if (!port.empty())
        client.Start("ClientRole", std::string(kPortVariable) + "=" + port);
    EXPECT_EQ(client.Wait(), 0) << "the client's run (its output above)";
    EXPECT_EQ(server.Wait(), 0) << "the server's run (its output above)";
}

// The parent serves the master server, the facilitator and both connection testers; the client
// starts once the server's row is in the directory.
TEST(NetworkTwoProcessTest, AClientFindsTheRegisteredServerInTheHostListAndJoinsItThroughThePunchthrough)
{
    LoopbackMasterServer directory;
    LoopbackFacilitator facilitator;
    LoopbackConnectionTester reachabilityTester(LoopbackConnectionTester::Answer::kConnectBack, 0);
    LoopbackConnectionTester natTypeTester(LoopbackConnectionTester::Answer::kNatType, 3);
    LoopbackRelayProxy proxy(kRelayPort);
    LoopbackKitService* const services[] = {&directory, &facilitator, &reachabilityTester, &natTypeTester, &proxy};
    std::string ports = std::string(kServicesVariable) + "=";
    for (LoopbackKitService* service : services)
        ports += std::to_string(service->Address().port) + " ";
    RoleProcess server;
    server.Start("RegisteredServerRole", ports);
    RoleProcess client;
    const auto serve = [&]
    {
        for (LoopbackKitService* service : services)
            service->Serve();
        if (!client.Started() && !directory.m_Rows.empty())
            client.Start("ListingClientRole", ports);
    };
    RunRoundsUntil(
        {&directory.Peer(), &facilitator.Peer(), &reachabilityTester.Peer(), &natTypeTester.Peer(), &proxy.Peer()},
        serve, [&] { return server.Exited() && (!client.Started() || client.Exited()); });
    EXPECT_TRUE(client.Started()) << "the server registered no row";
    EXPECT_EQ(client.Wait(), 0) << "the client's run (its output above)";
    EXPECT_EQ(server.Wait(), 0) << "the server's run (its output above)";
    EXPECT_EQ(directory.m_Queries, 1);
    EXPECT_EQ(reachabilityTester.m_Requests, 1);
    EXPECT_EQ(natTypeTester.m_Requests, 1);
    EXPECT_EQ(proxy.m_Requests, 1);
    // The server's row went when it disconnected.
    RunRoundsUntil({&directory.Peer()}, serve, [&] { return directory.m_Removals != 0; });
    EXPECT_TRUE(directory.m_Rows.empty());
}
} // namespace
