/*
 * Pairs a serializable element with the record that reaches an array of them through an OffsetPtr.
 */
#pragma once
// The transforms a layer affects, by path hash, with a weight each.
#include "Runtime/Animation/Vintral/Allocator.h"
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"

#include <cstdint>

namespace vintral
{
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <typename T> void Transfer(T& transfer)
    {
        transfer.Transfer("m_PathHash", m_PathHash);
        transfer.Transfer("m_Weight", m_Weight);
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    // The count has no entry of its own here: it goes to TransferBlobArray with the array, under
    // the one name m_Data.
    template <typename T> void Transfer(T& transfer) { TransferBlobArray(transfer, "m_Data", m_Count, m_Data); }
};
// Pins the record at 16 bytes, so a change that alters its size stops the build.
static_assert(sizeof(SkeletonMask) == 16);

SkeletonMask* NewSkeletonMask(uint32_t count, const SkeletonMaskElement* elements, memory::Allocator& allocator);
void FreeSkeletonMask(SkeletonMask* mask, memory::Allocator& allocator);
} // namespace vintral
