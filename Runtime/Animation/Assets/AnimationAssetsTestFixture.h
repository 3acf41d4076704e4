#pragma once
// Test-only: a fixture that makes objects of the animation asset classes, destroys them last
// first, and starts each test with an empty message record; and the stored start of a blob asset.
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/TableOfStrings.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <gtest/gtest.h>

#include <vector>

class AnimationAssetsTest : public testing::Test
{
  protected:
    void SetUp() override { GetAnimationMessages().clear(); }
    ~AnimationAssetsTest() override
    {
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            DestroySingleObject(*it);
    }
    template <typename T> T& Make()
    {
        m_Made.push_back(Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        return *static_cast<T*>(m_Made.back());
    }
    std::vector<Object*> m_Made;
};

// The stored fields a blob asset begins with: its name, the blob's size, the blob through the
// allocator (left out when null), then the names of its ids.
template <typename Kind, typename Blob>
void TransferStoredBlobAsset(Kind& transfer, const char* name, const char* sizeKey, uint32_t size, const char* blobKey,
                             Blob* blob, vintral::memory::ChainedAllocator& allocator, vintral::TableOfStrings names)
{
    EngineString stored(kMemString);
    stored.assign(name);
    transfer.Transfer("m_Name", stored, kTransferMetaAlignAfter);
    transfer.Transfer(sizeKey, size);
    transfer.SetUserData(static_cast<vintral::memory::Allocator*>(&allocator));
    if (blob != nullptr)
        transfer.Transfer(blobKey, *blob);
    vintral::TransferTableOfStrings(transfer, names);
}
