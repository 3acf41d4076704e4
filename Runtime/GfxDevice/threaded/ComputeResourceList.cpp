/*
 * Carries the resource lists of a compute dispatch through a command stream as counted arrays.
 * WriteComputeResourceList stores a count for each list and then one array per field;
 * ReadComputeResourceList has to take them in the same order and with the same element types,
 * since nothing in the stream identifies them. Buffers travel as proxy pointers and are exchanged
 * for their real buffers on reading. ResolveComputeResourceList makes the same exchange on a copy,
 * without a stream.
 */
#include "Runtime/GfxDevice/threaded/ComputeResourceList.h"

#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/ThreadedResourceProxies.h"

#include <cstring>

using namespace GfxCommandStream;

namespace
{
// The cast is unchecked, so a buffer that is not null must be a ThreadedBuffer. Passing an already
// resolved buffer would misread it.
GfxBuffer* RealBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ThreadedBuffer*>(buffer)->realBuffer : nullptr;
}

// An array of count elements, element i given by at(i).
template <typename T, typename At> void WriteElements(ThreadedStreamBuffer& stream, uint32_t count, At at)
{
    // The whole array is requested as one block, so three int64_t elements take 24 bytes.
    // ReadElements has to ask for the same size and alignment to stay in step.
    auto* bytes = static_cast<uint8_t*>(stream.GetWriteDataPointer(static_cast<uint32_t>(count * sizeof(T)), 4));
    // With a null pointer no element is written.
    for (uint32_t i = 0; bytes != nullptr && i < count; ++i)
    {
        const T value = at(i);
        std::memcpy(bytes + i * sizeof(T), &value, sizeof(T));
    }
}

// The elements may lie at a position that is not a multiple of their size.
template <typename T, typename Store> void ReadElements(ThreadedStreamBuffer& stream, uint32_t count, Store store)
{
    const auto* bytes =
        static_cast<const uint8_t*>(stream.GetReadDataPointer(static_cast<uint32_t>(count * sizeof(T)), 4));
    for (uint32_t i = 0; bytes != nullptr && i < count; ++i)
    {
        T value;
        // Copying by bytes avoids a misaligned load, for example of an int64_t that lies at a
        // multiple of 4 only.
        std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
        store(i, value);
    }
}

// Lets an optional list be shorter than the list it accompanies. With three texture ids and one
// word, the words written are that word, 0 and 0.
template <typename T> T ElementOr(const std::vector<T>& values, uint32_t i, T missing = T{})
{
    return i < values.size() ? values[i] : missing;
}
} // namespace

void WriteComputeResourceList(ThreadedStreamBuffer& stream, const ComputeShaderResources& resources)
{
    const auto bindCount = static_cast<uint32_t>(resources.constantBufferBindIndex.size());
    Write<uint32_t>(stream, bindCount);
    WriteElements<int32_t>(stream, bindCount, [&](uint32_t i) { return resources.constantBufferBindIndex[i]; });

    const auto textureCount = static_cast<uint32_t>(resources.textureIDs.size());
    Write<uint32_t>(stream, textureCount);
    WriteElements<int32_t>(stream, textureCount, [&](uint32_t i) { return resources.textureIDs[i]; });
    // Uses textureCount and not the length of textureWords, so the reader needs no second count;
    // surplus words are dropped.
    WriteElements<int32_t>(stream, textureCount, [&](uint32_t i) { return ElementOr(resources.textureWords, i); });

    const auto bufferCount = static_cast<uint32_t>(resources.buffers.size());
    Write<uint32_t>(stream, bufferCount);
    // The proxy pointer itself is written and its realBuffer is looked up only on reading, so the
    // proxy must still exist then.
    WriteElements<GfxBuffer*>(stream, bufferCount, [&](uint32_t i) { return resources.buffers[i]; });
    WriteElements<uint32_t>(
        stream, bufferCount,
        [&](uint32_t i)
        { return ElementOr(resources.bufferBindWords, i, ComputeShaderResources::kBindingInListOrder); });
    // Buffers without an entry get kNoCounter, because 0 would look like a given value.
    WriteElements<int64_t>(stream, bufferCount,
                           [&](uint32_t i)
                           { return ElementOr(resources.bufferCounters, i, ComputeShaderResources::kNoCounter); });

    const std::vector<ComputeShaderResources::RandomWrite>& writes = resources.randomWrites;
    const auto writeCount = static_cast<uint32_t>(writes.size());
    Write<uint32_t>(stream, writeCount);
    // The structure is split into one array per field, so a field added to RandomWrite needs a
    // line here and one at the same place in the reader.
    WriteElements<int32_t>(stream, writeCount, [&](uint32_t i) { return writes[i].textureID; });
    WriteElements<int32_t>(stream, writeCount, [&](uint32_t i) { return writes[i].valueWord; });
    WriteElements<uint32_t>(stream, writeCount, [&](uint32_t i) { return writes[i].flags; });
    WriteElements<GfxBuffer*>(stream, writeCount, [&](uint32_t i) { return writes[i].buffer; });
    WriteElements<uint32_t>(stream, writeCount, [&](uint32_t i) { return writes[i].bindWord; });
    WriteElements<int64_t>(stream, writeCount, [&](uint32_t i) { return writes[i].counterEntry; });
}

// Replaces whatever out held. The accompanying lists come back at full length, even where the
// writer's were shorter.
void ReadComputeResourceList(ThreadedStreamBuffer& stream, ComputeShaderResources& out)
{
    const uint32_t bindCount = Read<uint32_t>(stream);
    // Sized before reading because the callbacks store by index. If the stream gives no data
    // pointer, these initial values remain.
    out.constantBufferBindIndex.assign(bindCount, 0);
    ReadElements<int32_t>(stream, bindCount, [&](uint32_t i, int32_t v) { out.constantBufferBindIndex[i] = v; });

    const uint32_t textureCount = Read<uint32_t>(stream);
    out.textureIDs.assign(textureCount, 0);
    out.textureWords.assign(textureCount, 0);
    ReadElements<int32_t>(stream, textureCount, [&](uint32_t i, int32_t v) { out.textureIDs[i] = v; });
    ReadElements<int32_t>(stream, textureCount, [&](uint32_t i, int32_t v) { out.textureWords[i] = v; });

    const uint32_t bufferCount = Read<uint32_t>(stream);
    out.buffers.assign(bufferCount, nullptr);
    ReadElements<GfxBuffer*>(stream, bufferCount, [&](uint32_t i, GfxBuffer* v) { out.buffers[i] = RealBuffer(v); });
    // The same defaults as the writer uses for missing elements, so both sides agree on what an
    // unset entry looks like.
    out.bufferBindWords.assign(bufferCount, ComputeShaderResources::kBindingInListOrder);
    out.bufferCounters.assign(bufferCount, ComputeShaderResources::kNoCounter);
    ReadElements<uint32_t>(stream, bufferCount, [&](uint32_t i, uint32_t v) { out.bufferBindWords[i] = v; });
    ReadElements<int64_t>(stream, bufferCount, [&](uint32_t i, int64_t v) { out.bufferCounters[i] = v; });

    const uint32_t writeCount = Read<uint32_t>(stream);
    out.randomWrites.assign(writeCount, ComputeShaderResources::RandomWrite{});
    ReadElements<int32_t>(stream, writeCount, [&](uint32_t i, int32_t v) { out.randomWrites[i].textureID = v; });
    ReadElements<int32_t>(stream, writeCount, [&](uint32_t i, int32_t v) { out.randomWrites[i].valueWord = v; });
    ReadElements<uint32_t>(stream, writeCount, [&](uint32_t i, uint32_t v) { out.randomWrites[i].flags = v; });
    // Random writes without a buffer keep null, which RealBuffer passes through.
    ReadElements<GfxBuffer*>(stream, writeCount,
                             [&](uint32_t i, GfxBuffer* v) { out.randomWrites[i].buffer = RealBuffer(v); });
    ReadElements<uint32_t>(stream, writeCount, [&](uint32_t i, uint32_t v) { out.randomWrites[i].bindWord = v; });
    ReadElements<int64_t>(stream, writeCount, [&](uint32_t i, int64_t v) { out.randomWrites[i].counterEntry = v; });
}

ComputeShaderResources ResolveComputeResourceList(const ComputeShaderResources& resources)
{
    // The caller's list keeps its proxies and can be resolved again, whereas the result must not
    // be. Unlike reading from a stream, this leaves short accompanying lists short.
    ComputeShaderResources real = resources;
    for (GfxBuffer*& buffer : real.buffers)
        buffer = RealBuffer(buffer);
    for (ComputeShaderResources::RandomWrite& write : real.randomWrites)
        write.buffer = RealBuffer(write.buffer);
    return real;
}
