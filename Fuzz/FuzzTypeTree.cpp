// Stored type trees in both forms and byte orders, then a checked read of the bytes that follow
// through the tree. Input: byte 0 = file format version (2 to 17), byte 1 bit 0 = big-endian,
// then the stored tree, then object data. The read asks for every stored field by name and
// type, as class code would: an array count the bytes left cannot hold is refused, and arrays
// are capped so that a run stays short.
#include "Runtime/Serialize/Transfer/ConversionTable.h"
#include "Runtime/Serialize/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
bool SwallowConsole(int32_t, const char*, va_list) { return false; }

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr int32_t kMaxElements = 64;

void ReadField(TypeTreeCheckedRead& read, const TypeTreeIterator& stored, int64_t objectSize, int32_t depth)
{
    if (depth > 40)
        return;
    const TypeTreeNode& node = stored.GetNode();
    if (node.IsArray())
    {
        int32_t count = 0;
        if (!read.BeginArrayTransfer(stored.GetName(), stored.GetType(), count))
            return;
        // Every element takes at least one byte after the count.
        if (count > objectSize - (read.CurrentPosition() + 4))
            count = 0;
        const TypeTreeIterator size = stored.Children();
        const TypeTreeIterator element = size.IsNull() ? TypeTreeIterator() : size.Next();
        for (int32_t i = 0; !element.IsNull() && i < count && i < kMaxElements; ++i)
            ReadField(read, element, objectSize, depth + 1);
        read.EndArrayTransfer();
        return;
    }
    ConversionFunction converter = nullptr;
    const int32_t match = read.BeginTransfer(stored.GetName(), stored.GetType(), &converter);
    if (match == TypeTreeCheckedRead::kFieldAbsent)
        return;
    if (stored.Children().IsNull())
    {
        uint64_t value = 0;
        if (match > 0 && node.m_ByteSize > 0 && node.m_ByteSize <= 8)
            value = read.ReadCurrentValue<uint64_t>();
        (void)value;
    }
    for (TypeTreeIterator child = stored.Children(); !child.IsNull(); child = child.Next())
        ReadField(read, child, objectSize, depth + 1);
    read.EndTransfer();
}
} // namespace

// The reports of damaged headers and reads past the end would be most of the run's time.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleCallback(&SwallowConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    RegisterBasicConverters();
    const int32_t version = 2 + data[0] % 16;
    const bool swap = (data[1] & 1) != 0;
    TypeTree tree;
    const uint8_t* cursor = data + 2;
    const uint8_t* end = data + size;
    if (!tree.Read(cursor, end, version, swap))
        return 0;
    Check(cursor >= data + 2 && cursor <= end);

    // Every stored offset resolves to text inside the tree or the common table.
    for (uint32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        Check(it.GetName() != nullptr && it.GetType() != nullptr);
        const TypeTreeIterator parent = it.Parent();
        Check(i == 0 ? parent.IsNull() : !parent.IsNull() && parent.GetIndex() < i);
        (void)it.LastChild();
    }
    const TypeTree copy(tree);
    Check(TypeTreeIterator::Equals(tree.Root(), copy.Root()));
    if (tree.GetNodeCount() == 0)
        return 0;

    // The object data: whatever follows the tree, in small blocks so that reads cross them.
    std::vector<uint8_t> bytes(cursor, end);
    constexpr size_t kBlockSize = 32;
    bytes.resize(bytes.size() + kBlockSize);
    std::vector<uint8_t*> blocks;
    for (size_t offset = 0; offset < bytes.size(); offset += kBlockSize)
        blocks.push_back(bytes.data() + offset);
    const size_t objectSize = static_cast<size_t>(end - cursor);
    MemoryCacherReadBlocks cacher(blocks.data(), objectSize, kBlockSize);
    TypeTreeCheckedRead read;
    read.Begin(tree, 0, static_cast<int64_t>(objectSize), swap ? uint32_t(kTransferOptionSwapEndian) : 0u,
               kMemTempAlloc);
    read.GetCachedReader().InitRead(cacher, 0, objectSize);
    ReadField(read, tree.Root(), static_cast<int64_t>(objectSize), 0);
    read.GetCachedReader().EndRead();
    return 0;
}
