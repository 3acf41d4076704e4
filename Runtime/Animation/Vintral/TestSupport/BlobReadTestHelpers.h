#pragma once
// Reading a constant blob from outside bytes, for the fuzz targets of the animation runtime: through
// the binary read, or through the checked read of the record's current stored type tree with
// its versions lowered by versionDrop (so the upgrades run), into the caller's allocator.
#include "Runtime/Animation/Vintral/ChainedAllocator.h"
#include "Runtime/Animation/Vintral/OffsetPtr.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"

#include <cstdint>

template <typename R> struct FuzzBlobRoot
{
    vintral::OffsetPtr<R>& record;
    vintral::memory::ChainedAllocator& allocator;
    template <typename Kind> void operator()(Kind& transfer) const
    {
        transfer.SetUserData(static_cast<vintral::memory::Allocator*>(&allocator));
        transfer.Transfer("Base", record);
    }
};

template <typename R>
void FuzzReadBlob(const InMemoryTransfer::Bytes& bytes, bool checked, int32_t versionDrop,
                  vintral::OffsetPtr<R>& record, vintral::memory::ChainedAllocator& allocator)
{
    if (!checked)
    {
        InMemoryTransfer::ReadStreamOf(bytes, FuzzBlobRoot<R>{record, allocator});
        return;
    }
    static const TypeTree s_Tree = []
    {
        vintral::memory::ChainedAllocator unused(kMemAnimation);
        vintral::OffsetPtr<R> described;
        TypeTree tree;
        TypeTreeBuilder builder(tree, 0);
        FuzzBlobRoot<R>{described, unused}(builder);
        return tree;
    }();
    TypeTree tree = s_Tree;
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeNode& node = tree.Node(TypeTreeIterator(&tree, i));
        if (node.m_Version > 1)
            node.m_Version = static_cast<uint16_t>(node.m_Version > versionDrop ? node.m_Version - versionDrop : 0);
    }
    InMemoryTransfer::ReadCheckedOf(tree, bytes, FuzzBlobRoot<R>{record, allocator});
}
