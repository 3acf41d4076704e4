// The peer's share of a state-sync tick: 1,000 messages of a packed view state (20 bytes each),
// reliable and ordered on one channel from a server to one client on loopback, timed until the
// client holds them all. The baseline does the same with two bare ENet hosts serviced on this
// thread, so the difference is the peer's queue, its network thread and its packet copies.
#include "Benchmarks/EnetHostPair.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace
{
constexpr int kMessages = 1000;
constexpr uint32_t kPatience = 10000;

std::array<uint8_t, 20> PackedState(int view)
{
    std::array<uint8_t, 20> state{};
    state[0] = 127;
    for (size_t i = 1; i < state.size(); ++i)
        state[i] = static_cast<uint8_t>(view * 31 + i);
    return state;
}

void BM_PeerSendToOneClient(benchmark::State& state)
{
    RakNet::RakPeerInterface server;
    RakNet::RakPeerInterface client;
    if (!server.Startup(2, 0) || !client.Startup(1, 0))
    {
        state.SkipWithError("no loopback peers");
        return;
    }
    server.SetMaximumIncomingConnections(2);
    client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0);
    for (RakNet::RakPeerInterface* peer : {&client, &server})
    {
        if (!peer->WaitForPacket(kPatience))
        {
            state.SkipWithError("no connection");
            return;
        }
        peer->DeallocatePacket(peer->Receive());
    }
    const RakNet::SystemAddress to = client.GetInternalID();
    for (auto _ : state)
    {
        for (int view = 0; view < kMessages; ++view)
        {
            const auto message = PackedState(view);
            server.Send(reinterpret_cast<const char*>(message.data()), int(message.size()), RakNet::HIGH_PRIORITY,
                        RakNet::RELIABLE_ORDERED, 0, to, false);
        }
        for (int received = 0; received < kMessages;)
        {
            if (!client.WaitForPacket(kPatience))
            {
                state.SkipWithError("messages lost");
                return;
            }
            client.DeallocatePacket(client.Receive());
            ++received;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PeerSendToOneClient)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawEnetSendToOneClient(benchmark::State& state)
{
    EnetHostPair hosts;
    for (auto _ : state)
    {
        for (int view = 0; view < kMessages; ++view)
        {
            const auto message = PackedState(view);
            hosts.Send(message.data(), message.size());
        }
        hosts.Receive(kMessages);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_RawEnetSendToOneClient)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
