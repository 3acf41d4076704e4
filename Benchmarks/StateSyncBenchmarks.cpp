// State synchronisation of 1,000 network views on moving transforms: one send pass per tick
// (delta packing, reliable to one client on loopback, timed until the client holds every
// update), its packing alone, and raw ENet sends of the same packed bytes between two bare hosts
// serviced on this thread.
#include "Benchmarks/EnetHostPair.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/LegacyNetworking/NetworkManager.h"
#include "Runtime/LegacyNetworking/NetworkView.h"
#include "Runtime/Misc/ComponentAddition/ComponentAddition.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Misc/RuntimeStartup.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr int kViews = 1000;
// Limits the wait for each single packet, not for a whole pass.
constexpr uint32_t kPatience = 10000;

NetworkManager& MakeManager()
{
    auto* manager =
        static_cast<NetworkManager*>(Object::Produce(NetworkManager::GetClassType(), NetworkManager::GetClassType(),
                                                     kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    // There are no scripts here to receive messages, so the sender does nothing.
    manager->SetScriptMessageSender([](const MessageIdentifier&, const int32_t*) {});
    return *manager;
}

// Tests the condition before it waits, so a state already reached needs no packet. Only manager is
// pumped; other is just handed to the condition, which is a plain function pointer and can't
// capture it. Returns false once a wait brings no packet.
bool PumpUntil(NetworkManager& manager, bool (*done)(NetworkManager&, NetworkManager&), NetworkManager& other)
{
    while (!done(manager, other))
    {
        if (!manager.GetPeer().WaitForPacket(kPatience))
            return false;
        manager.PumpNetwork();
    }
    return true;
}

// A server with one client and 1,000 views observing transforms, their initial states sent.
struct Scene
{
    // Raw pointers that the destructor destroys. The constructor may return early, but ok then
    // stays false and the destructor still cleans up both managers and however many views were
    // made.
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    std::vector<Transform*> transforms;
    std::vector<NetworkView*> views;
    float now = 10.0f;
    bool ok = false;

    Scene()
    {
        server = &MakeManager();
        client = &MakeManager();
        // Port 0 lets the system choose a free port, so the client has to ask the server's peer
        // which one it got.
        if (!server->StartServer(2, 0) ||
            client->ConnectToServer("127.0.0.1", server->GetPeer().GetInternalID().port, "") != 0)
            return;
        // The connection is made in three steps, pumping one side at a time: the client learns the
        // server's address, the server lists the player, and the client becomes a full client.
        // Each step waits for what the one before set going.
        if (!PumpUntil(
                *client,
                [](NetworkManager& c, NetworkManager&)
                { return !(c.GetServerAddress() == RakNet::UNASSIGNED_SYSTEM_ADDRESS); },
                *server) ||
            !PumpUntil(
                *server, [](NetworkManager& s, NetworkManager&) { return !s.GetPlayers().empty(); }, *client) ||
            !PumpUntil(
                *client, [](NetworkManager& c, NetworkManager&) { return c.GetPeerType() == NetworkManager::kClient; },
                *server))
            return;
        for (int i = 0; i < kViews; ++i)
        {
            GameObject& gameObject = CreateGameObject(EngineString("Synced"), "Transform", "NetworkView", nullptr);
            auto* view = gameObject.QueryComponent<NetworkView>();
            auto* transform = gameObject.QueryComponent<Transform>();
            view->SetManager(server);
            view->SetObserved(transform->GetInstanceID());
            // IDs run from 1 to 1000, different for each view, and leave 0 unused.
            view->SetViewID(NetworkViewID{0, static_cast<uint32_t>(i + 1), 1});
            transforms.push_back(transform);
            views.push_back(view);
        }
        // The first pass sends full states and takes them off the client, so the timed passes
        // start with an empty queue and pack differences only.
        ok = Tick() && Drain();
    }
    ~Scene()
    {
        // The views go before the managers, as each was given the server as its manager.
        for (Transform* transform : transforms)
            DestroyObjectHighLevel(transform->GetGameObjectPtr(), true);
        for (NetworkManager* manager : {client, server})
        {
            manager->CleanupOnMainThread();
            DestroySingleObject(manager);
        }
    }

    // Every view must have a change to send. If one had none, Drain would wait for a packet that
    // never comes and the benchmark would stop with an error.
    void Move()
    {
        for (Transform* transform : transforms)
        {
            Vector3f position = transform->GetLocalPosition();
            position.x += 0.01f;
            transform->SetLocalPosition(position);
        }
    }
    bool Tick()
    {
        // The time handed to the server is the scene's own count, 10 at first and 1 more each
        // pass, so it doesn't depend on how fast the benchmark runs.
        now += 1.0f;
        return server->SendStateUpdates(now);
    }
    // The client takes the pass's messages off its peer.
    bool Drain()
    {
        // Expects one packet per view. WaitForPacket comes first, so Receive has one to return.
        // The packets are freed unread: the time covers delivery, not applying the states on the
        // client.
        for (int received = 0; received < kViews; ++received)
        {
            if (!client->GetPeer().WaitForPacket(kPatience))
                return false;
            client->GetPeer().DeallocatePacket(client->GetPeer().Receive());
        }
        return true;
    }
};

void BM_StateSync(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok)
    {
        state.SkipWithError("no loopback scene");
        return;
    }
    for (auto _ : state)
    {
        // Moving the transforms is preparation, so it is kept out of the time.
        state.PauseTiming();
        scene.Move();
        state.ResumeTiming();
        if (!scene.Tick() || !scene.Drain())
        {
            state.SkipWithError("updates lost");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}
// Part of each pass is spent waiting for packets, which takes wall time but little CPU time.
BENCHMARK(BM_StateSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Packing's share: the same delta packing of every view, nothing sent.
void BM_StateSyncPacking(benchmark::State& state)
{
    Scene scene;
    if (!scene.ok)
    {
        state.SkipWithError("no loopback scene");
        return;
    }
    RakNet::BitStream stream;
    std::vector<uint8_t> newState;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Move();
        state.ResumeTiming();
        for (NetworkView* view : scene.views)
        {
            newState.clear();
            // The packed state becomes the base of the next difference, as after a real send;
            // without the swap each pass would compare with an ever older state. Swapping also
            // hands the old buffer back to newState for reuse.
            if (view->PackState(stream, &newState, view->m_LastState.data(), view->m_LastState.size(), 127))
                view->m_LastState.swap(newState);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}
BENCHMARK(BM_StateSyncPacking)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The pass's packed messages, as the state sync sends them.
std::vector<std::vector<uint8_t>> PackedPass()
{
    Scene scene;
    std::vector<std::vector<uint8_t>> messages;
    // An empty list tells the caller that the scene failed.
    if (!scene.ok)
        return messages;
    // Without a move the views would have no differences to pack.
    scene.Move();
    RakNet::BitStream stream;
    std::vector<uint8_t> newState;
    for (NetworkView* view : scene.views)
    {
        newState.clear();
        view->PackState(stream, &newState, view->m_LastState.data(), view->m_LastState.size(), 127);
        // The bytes are copied out because the next view packs into the same stream.
        messages.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    }
    return messages;
}

void BM_StateSyncRawEnet(benchmark::State& state)
{
    // The scene is destroyed when PackedPass returns, so no manager is left running beside the
    // bare hosts.
    const std::vector<std::vector<uint8_t>> messages = PackedPass();
    if (messages.size() != kViews)
    {
        state.SkipWithError("no packed pass");
        return;
    }
    EnetHostPair hosts;
    for (auto _ : state)
    {
        for (const std::vector<uint8_t>& message : messages)
            hosts.Send(message.data(), message.size());
        // Waits for as many messages as were sent, so nothing is left over for the next iteration.
        // The same bytes go out each time, which leaves packing out of the result.
        hosts.Receive(kViews);
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}
BENCHMARK(BM_StateSyncRawEnet)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    // Takes the benchmark flags out of the arguments before anything else starts.
    benchmark::Initialize(&argc, argv);
    RuntimeInitialize();
    // Only the two network classes are added; GameObject and Transform come with the object model
    // itself.
    InitializeObjectModel(
        [](TypeRegistry& registry)
        {
            RegisterNetworkManagerClass(registry);
            RegisterNetworkViewClass(registry);
        });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Scenes are local to the functions that use them, so all their objects are gone by the time
    // the object model is cleaned up.
    CleanupObjectModel();
    return 0;
}
