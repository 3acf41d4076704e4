#pragma once
// The view-id space as the network manager sees it. The server owns the space and hands players
// batches of allocated ids (batch b covers b * batch size up to (b + 1) * batch size - 1); a client
// keeps the batches it was given as free ranges, and either side tells a view's owner from the
// batch its id lies in. Part of the manager; main thread.
#include "Runtime/LegacyNetworking/NetworkViewID.h"

#include <cstdint>
#include <vector>

class NetworkViewIDAllocator
{
  public:
    struct FreeRange
    {
        uint32_t first = 0;
        uint32_t count = 0;

        bool operator==(const FreeRange& other) const = default;
    };

    NetworkViewIDAllocator() { Reset(50, 100, 0, -1); }

    void Reset(uint32_t batchSize, uint32_t minimumFreeIDs, int32_t serverPlayerID, int32_t ownPlayerID);
    // Server: the next batch, now owned by the player.
    uint32_t AllocateBatch(int32_t playerID);
    // Client: a batch the server gave. A batch whose ids would pass the 32-bit id space (an index
    // from the wire) is refused and changes nothing.
    bool FeedBatch(uint32_t batchIndex);
    // The player id owning the view id: the server's for scene ids; on the server the batch's
    // owner (-1 past the batches handed out); on a client its own id inside its batches, else
    // the server's.
    int32_t FindOwner(const NetworkViewID& id) const;

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumFreeIDs() const { return m_MinimumFreeIDs; }
    int32_t GetOwnPlayerID() const { return m_OwnPlayerID; }
    int32_t GetServerPlayerID() const { return m_ServerPlayerID; }
    const std::vector<int32_t>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<FreeRange>& GetFreeRanges() const { return m_FreeRanges; }

    // Batches asked of the server and not yet received.
    int32_t m_OutstandingRequests = 0;

  private:
    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<FreeRange> m_FreeRanges;
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumFreeIDs = 100;
    int32_t m_OwnPlayerID = -1;
    int32_t m_ServerPlayerID = 0;
};
