#pragma once
// A flat skeleton whose parents precede their children (node 0 is the root), with optional
// per-node axes that turn a local rotation into three normalized muscle values and back. Blob
// records: allocated through the caller's allocator and never freed one by one inside a blob.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/Float4.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"

#include <cstdint>

namespace vintral
{
struct SkeletonPose;

struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_ParentId", m_ParentId);
        transfer.Transfer("m_AxesId", m_AxesId);
    }
};

struct Limit
{
    float3 m_Min{1.0f, 1.0f, 1.0f};
    float3 m_Max{-1.0f, -1.0f, -1.0f};

    static const char* GetTypeString() { return "Limit"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_Min", m_Min);
        transfer.Transfer("m_Max", m_Max);
    }
};

// A new record is a placeholder to be overwritten: its limit is inverted.
struct Axes
{
    float4 m_PreQ = kQuaternionIdentity;
    float4 m_PostQ = kQuaternionIdentity;
    float3 m_Sgn{1.0f, 1.0f, 1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_PreQ", m_PreQ);
        transfer.Transfer("m_PostQ", m_PostQ);
        transfer.Transfer("m_Sgn", m_Sgn);
        transfer.Transfer("m_Limit", m_Limit);
        transfer.Transfer("m_Length", m_Length);
        transfer.Transfer("m_Type", m_Type);
    }
};

struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    // One id per node; it has no count of its own.
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    template <typename T> void Transfer(T& transfer);
};

Skeleton* MakeSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void FreeSkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// The destination's arrays must have been made with the source's counts.
void CloneSkeletonInto(const Skeleton& source, Skeleton& destination);

// First node with the id, else -1.
int32_t FindNodeById(const Skeleton& skeleton, uint32_t id);
// out[i] = FindNodeById(b, a.m_ID[i]) for every node of a.
void IndexMapByNodeID(int32_t* out, const Skeleton& a, const Skeleton& b);
// out[j] = the (last) i of source with map[i] = j, else -1; j below target's node count.
void InvertNodeMap(int32_t* out, const int32_t* map, const Skeleton& source, const Skeleton& target);

// The operations of the skeleton layer trust their data. A skeleton from outside passes this
// first: every parent below its node (the root has none), every axes index -1 or below the axes
// count, and a pose (when given) at least as long as the skeleton. Null reason when it passes.
bool ValidateSkeleton(const Skeleton& skeleton, const SkeletonPose* pose, const char** reason = nullptr);

template <typename T> void Skeleton::Transfer(T& transfer)
{
    const uint32_t previousCount = m_Count;
    TransferBlobArray(transfer, "m_Node", m_Count, m_Node);
    if constexpr (T::IsReading())
    {
        // The stored ids are counted; memory keeps exactly one per node (0 where none is stored).
        uint32_t idCount = 0;
        OffsetPtr<uint32_t> ids;
        const bool read = TransferBlobArray(transfer, "m_ID", idCount, ids);
        memory::Allocator* allocator = BlobAllocatorOf(transfer);
        // One id per node is stored; other counts are kept as far as they go but mark the read.
        if constexpr (requires { transfer.MarkCorrupt(); })
            if (read && idCount != m_Count)
                transfer.MarkCorrupt();
        if (!read)
        {
            // Absent: the ids kept so far, for as many nodes as they covered.
            idCount = m_ID.IsNull() ? 0 : previousCount;
            ids.Set(m_ID.Get());
        }
        if (allocator != nullptr && (read || idCount != m_Count))
        {
            uint32_t* kept = NewBlobArray<uint32_t>(*allocator, m_Count);
            for (uint32_t i = 0; kept != nullptr && i < m_Count && i < idCount; ++i)
                kept[i] = ids[i];
            m_ID.Set(kept);
        }
    }
    else
    {
        uint32_t idCount = m_Count;
        TransferBlobArray(transfer, "m_ID", idCount, m_ID);
    }
    TransferBlobArray(transfer, "m_AxesArray", m_AxesCount, m_AxesArray);
}
} // namespace vintral
