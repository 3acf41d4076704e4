/*
 * Hands out view ids in numbered batches and finds a view's owner by dividing its id by the batch
 * size.
 */
#include "Runtime/LegacyNetworking/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Reset(uint32_t batchSize, uint32_t minimumFreeIDs, int32_t serverPlayerID,
                                   int32_t ownPlayerID)
{
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_BatchSize = batchSize;
    m_MinimumFreeIDs = minimumFreeIDs;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
    m_OutstandingRequests = 0;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int32_t playerID)
{
    m_BatchOwners.push_back(playerID);
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

bool NetworkViewIDAllocator::FeedBatch(uint32_t batchIndex)
{
    // Computed in 64 bits so that it cannot wrap: with size 50, index 85899345 would end at
    // 4294967300, past the 32-bit space, and is refused before anything changes.
    const uint64_t end = (static_cast<uint64_t>(batchIndex) + 1) * m_BatchSize;
    if (end > 0x100000000ull)
        return false;
    m_OwnBatches.push_back(batchIndex);
    m_FreeRanges.push_back(FreeRange{batchIndex * m_BatchSize, m_BatchSize});
    return true;
}

int32_t NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.m_IsSceneID)
        return m_ServerPlayerID;
    // Size 0 puts every id in batch 0 instead of dividing by zero; with size 50, id 149 lies in
    // batch 2.
    const uint32_t batch = m_BatchSize == 0 ? 0 : id.m_ID / m_BatchSize;
    // Without own batches the owner list answers, giving -1 past its end.
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end() ? m_OwnPlayerID
                                                                                            : m_ServerPlayerID;
}
