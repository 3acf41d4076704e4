#include "Runtime/Files/LzmaDecompressor.h"

#include "Runtime/Allocator/MemoryManager.h"

// The SDK headers define short global names (Byte, Bool, True...): they stay in this file.
#include <lzma/LzmaDec.h>

namespace
{
struct LzmaStreamState
{
    CLzmaDec decoder;
    bool initialised;
};

// A failed allocation is the SDK's SZ_ERROR_MEM, a decoding failure, not an abort: the
// dictionary size comes from the stream's own properties.
void* AllocateForSdk(void*, size_t size)
{
    return AllocateWithLabel(size, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

void FreeForSdk(void*, void* address)
{
    if (address != nullptr)
        FreeWithLabel(address, kMemFile);
}

ISzAlloc g_SdkAllocator = {AllocateForSdk, FreeForSdk};

// Callers hand "no bytes" as null; the SDK moves through its buffers with pointer arithmetic,
// which null does not allow even by zero, so an empty buffer is this byte instead.
Byte g_NoBytes;

const Byte* BytesOrNone(const void* bytes) { return bytes != nullptr ? static_cast<const Byte*>(bytes) : &g_NoBytes; }
Byte* BytesOrNone(void* bytes) { return bytes != nullptr ? static_cast<Byte*>(bytes) : &g_NoBytes; }
} // namespace

bool LzmaDecompressor::Decompress(const void* source, uint64_t& sourceSize, void* destination,
                                  uint64_t& destinationSize)
{
    if (sourceSize < kPropertiesSize)
        return false;
    const Byte* properties = static_cast<const Byte*>(source);
    SizeT consumed = static_cast<SizeT>(sourceSize - kPropertiesSize);
    SizeT produced = static_cast<SizeT>(destinationSize);
    ELzmaStatus status;
    if (LzmaDecode(BytesOrNone(destination), &produced, properties + kPropertiesSize, &consumed, properties,
                   kPropertiesSize, LZMA_FINISH_ANY, &status, &g_SdkAllocator) != SZ_OK)
        return false;
    sourceSize = consumed + kPropertiesSize;
    destinationSize = produced;
    return true;
}

bool LzmaDecompressor::CreateStreamState(void** state)
{
    if (state == nullptr)
        return false;
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = static_cast<LzmaStreamState*>(
            AllocateWithLabel(sizeof(LzmaStreamState), 16, kMemFile, kAllocateOptionNone, "", __LINE__));
        *state = stream;
    }
    else if (stream->initialised)
    {
        LzmaDec_Free(&stream->decoder, &g_SdkAllocator);
    }
    LzmaDec_Construct(&stream->decoder);
    stream->initialised = false;
    return true;
}

void LzmaDecompressor::DestroyStreamState(void* state)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    if (stream->initialised)
        LzmaDec_Free(&stream->decoder, &g_SdkAllocator);
    FreeWithLabel(stream, kMemFile);
}

bool LzmaDecompressor::DecompressStream(void* state, const void* source, uint64_t& sourceSize, void* destination,
                                        uint64_t& destinationSize, bool isFinal)
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    const Byte* input = BytesOrNone(source);
    Byte* output = BytesOrNone(destination);
    uint64_t consumed = 0;
    uint64_t produced = 0;
    if (!stream->initialised)
    {
        if (sourceSize < kPropertiesSize)
            return false;
        if (LzmaDec_Allocate(&stream->decoder, input, kPropertiesSize, &g_SdkAllocator) != SZ_OK)
            return false;
        LzmaDec_Init(&stream->decoder);
        stream->initialised = true;
        consumed = kPropertiesSize;
    }
    const ELzmaFinishMode finishMode = isFinal ? LZMA_FINISH_END : LZMA_FINISH_ANY;
    while (produced < destinationSize)
    {
        SizeT inputLength = static_cast<SizeT>(sourceSize - consumed);
        SizeT outputLength = static_cast<SizeT>(destinationSize - produced);
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(&stream->decoder, output + produced, &outputLength, input + consumed, &inputLength,
                                finishMode, &status) != SZ_OK)
            return false;
        consumed += inputLength;
        produced += outputLength;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // A call that moves nothing would repeat forever on the same input.
        if (inputLength == 0 && outputLength == 0)
            break;
    }
    sourceSize = consumed;
    destinationSize = produced;
    return true;
}
