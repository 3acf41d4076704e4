#pragma once
// The transfer kinds run over values in memory, and stored type trees written in the flat and
// nested forms of the serialized-file metadata: how the data writer makes an object's bytes, and
// how tests and fuzz targets read them back.
#include "Runtime/Serialize/Transfer/BinaryStreamRead.h"
#include "Runtime/Serialize/Transfer/BinaryStreamWrite.h"
#include "Runtime/Serialize/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace InMemoryTransfer
{
using Bytes = std::vector<uint8_t>;

// Bytes in memory as a block source of 64-byte blocks (small, so reads cross blocks).
class ByteSource
{
  public:
    explicit ByteSource(const Bytes& bytes, size_t blockSize = 64) : m_Bytes(bytes)
    {
        m_Bytes.resize(bytes.size() + blockSize);
        for (size_t offset = 0; offset < m_Bytes.size(); offset += blockSize)
            m_Blocks.push_back(m_Bytes.data() + offset);
        m_Cacher = std::make_unique<MemoryCacherReadBlocks>(m_Blocks.data(), bytes.size(), blockSize);
    }
    MemoryCacherReadBlocks& Cacher() { return *m_Cacher; }

  private:
    Bytes m_Bytes;
    std::vector<uint8_t*> m_Blocks;
    std::unique_ptr<MemoryCacherReadBlocks> m_Cacher;
};

// The root of a value is the field "Base" of its type.
template <typename T> struct ValueRoot
{
    T& value;
    template <typename Kind> void operator()(Kind& transfer) const { transfer.Transfer("Base", value); }
};

// Root: a callable that transfers the root field with the kind it is given.
template <typename Root> Bytes WriteStreamOf(const Root& root, uint32_t options = 0)
{
    BlockMemoryCacheWriter cache(kMemTempAlloc);
    BinaryStreamWrite write(options);
    write.GetCachedWriter().InitWrite(cache);
    root(write);
    write.GetCachedWriter().FinishWriting();
    Bytes bytes(cache.GetWrittenSize());
    for (size_t offset = 0; offset < bytes.size(); offset += BlockMemoryCacheWriter::kBlockSize)
    {
        const size_t n = std::min(BlockMemoryCacheWriter::kBlockSize, bytes.size() - offset);
        std::memcpy(bytes.data() + offset, cache.GetCacheBlocks()[offset / BlockMemoryCacheWriter::kBlockSize], n);
    }
    return bytes;
}
template <typename T> Bytes WriteStream(T& value, uint32_t options = 0)
{
    return WriteStreamOf(ValueRoot<T>{value}, options);
}

// Returns the bytes consumed.
template <typename Root>
size_t ReadStreamOf(const Bytes& bytes, const Root& root, uint32_t options = 0, bool* failed = nullptr)
{
    ByteSource source(bytes);
    BinaryStreamRead read(options);
    read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    root(read);
    if (failed != nullptr)
        *failed = read.HasFailed();
    return read.GetCachedReader().EndRead();
}
template <typename T> size_t ReadStream(const Bytes& bytes, T& value, uint32_t options = 0, bool* failed = nullptr)
{
    return ReadStreamOf(bytes, ValueRoot<T>{value}, options, failed);
}

template <typename T> TypeTree BuildTree(T& value, uint32_t options = 0)
{
    TypeTree tree;
    TypeTreeBuilder builder(tree, options, &value, sizeof(T));
    builder.Transfer("Base", value);
    return tree;
}

// "name:type:size[:meta flags in hex][:array][:vN for versions other than 1]" per node of the
// subtree in depth-first order, indented by the level below the subtree's top.
inline std::string DescribeTypeTree(const TypeTreeIterator& top)
{
    const TypeTree& tree = *top.GetTree();
    const uint8_t topLevel = top.GetNode().m_Level;
    std::string out;
    for (uint32_t index = top.GetIndex(); index < tree.GetNodeCount(); ++index)
    {
        const TypeTreeIterator it(&tree, index);
        const TypeTreeNode& node = it.GetNode();
        if (index != top.GetIndex() && node.m_Level <= topLevel)
            break;
        out += std::string(node.m_Level - topLevel, ' ') + it.GetName() + ":" + it.GetType() + ":" +
               std::to_string(node.m_ByteSize);
        if (node.m_MetaFlag != 0)
        {
            char flags[16];
            std::snprintf(flags, sizeof(flags), ":%x", node.m_MetaFlag);
            out += flags;
        }
        if (node.IsArray())
            out += ":array";
        if (node.m_Version != 1)
            out += ":v" + std::to_string(node.m_Version);
        out += "\n";
    }
    return out;
}

template <typename Root>
size_t ReadCheckedOf(const TypeTree& stored, const Bytes& bytes, const Root& root, uint32_t options = 0,
                     bool* failed = nullptr)
{
    ByteSource source(bytes);
    TypeTreeCheckedRead read;
    read.Begin(stored, 0, static_cast<int64_t>(bytes.size()), options, kMemTempAlloc);
    read.GetCachedReader().InitRead(source.Cacher(), 0, bytes.size());
    root(read);
    if (failed != nullptr)
        *failed = read.HasFailed();
    return read.GetCachedReader().EndRead();
}
template <typename T>
size_t ReadChecked(const TypeTree& stored, const Bytes& bytes, T& value, uint32_t options = 0, bool* failed = nullptr)
{
    return ReadCheckedOf(stored, bytes, ValueRoot<T>{value}, options, failed);
}

// Turns written bytes into those a writer of the other byte order stores: every basic value and
// array count, laid out from `position` as the stored `node` says, is reversed in place. Arrays
// of bytes keep their order; `swapByteArray`, when given, is called for each with its array node,
// its first byte and its count. Returns the position after the node.
using ByteArraySwap = std::function<void(const TypeTreeIterator& array, uint8_t* data, size_t count)>;
inline size_t SwapStoredValues(const TypeTreeIterator& node, Bytes& bytes, size_t position,
                               const ByteArraySwap& swapByteArray = {})
{
    const TypeTreeNode& info = node.GetNode();
    if (info.IsArray())
    {
        int32_t count = 0;
        std::memcpy(&count, bytes.data() + position, 4);
        std::reverse(bytes.begin() + position, bytes.begin() + position + 4);
        position += 4;
        const TypeTreeIterator element = node.Children().Next();
        if (element.Children().IsNull() && element.GetNode().m_ByteSize == 1)
        {
            if (swapByteArray && count > 0)
                swapByteArray(node, bytes.data() + position, static_cast<size_t>(count));
            position += static_cast<size_t>(count);
        }
        else
            for (int32_t i = 0; i < count; ++i)
                position = SwapStoredValues(element, bytes, position, swapByteArray);
    }
    else if (node.Children().IsNull())
    {
        const size_t size = static_cast<size_t>(info.m_ByteSize);
        std::reverse(bytes.begin() + position, bytes.begin() + position + size);
        position += size;
    }
    else
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            position = SwapStoredValues(child, bytes, position, swapByteArray);
    }
    if ((info.m_MetaFlag & kTransferMetaAlignAfter) != 0)
        position = (position + 3) & ~size_t(3);
    return position;
}

inline void PutInt32(Bytes& out, int32_t value, bool swap)
{
    const uint32_t v = swap ? SwapBytes(static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
}

// Flat form: node count, string size, 24-byte nodes, string buffer.
inline void WriteTreeFlat(const TypeTree& tree, Bytes& out, bool swap = false)
{
    PutInt32(out, static_cast<int32_t>(tree.GetNodeCount()), swap);
    PutInt32(out, static_cast<int32_t>(tree.GetStringBuffer().size()), swap);
    for (const TypeTreeNode& source : tree.GetNodes())
    {
        const TypeTreeNode node = swap ? SwapStoredNode(source) : source;
        const size_t at = out.size();
        out.resize(at + sizeof(node));
        std::memcpy(out.data() + at, &node, sizeof(node));
    }
    out.insert(out.end(), tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
}

// Nested form of a file format version (those for which TypeTree::UsesFlatForm is false).
inline void WriteTreeNested(const TypeTreeIterator& it, int32_t fileVersion, Bytes& out, bool swap = false)
{
    const TypeTreeNode& node = it.GetNode();
    const char* type = it.GetType();
    const char* name = it.GetName();
    out.insert(out.end(), type, type + std::strlen(type) + 1);
    out.insert(out.end(), name, name + std::strlen(name) + 1);
    PutInt32(out, node.m_ByteSize, swap);
    if (fileVersion == SerializedFileVersion::kNestedNodeSkippedWord)
        PutInt32(out, 0, swap);
    if (fileVersion != SerializedFileVersion::kNestedNodeWithoutIndex)
        PutInt32(out, node.m_Index, swap);
    PutInt32(out, node.m_TypeFlags, swap);
    PutInt32(out, node.m_Version, swap);
    if (fileVersion != SerializedFileVersion::kNestedNodeWithoutIndex)
        PutInt32(out, static_cast<int32_t>(node.m_MetaFlag), swap);
    int32_t children = 0;
    for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
        ++children;
    PutInt32(out, children, swap);
    for (TypeTreeIterator child = it.Children(); !child.IsNull(); child = child.Next())
        WriteTreeNested(child, fileVersion, out, swap);
}
} // namespace InMemoryTransfer
