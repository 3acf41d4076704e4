/*
 * Compresses bytes in memory with LZ4 or LZMA and makes repeatable sample input for them. Both
 * encoders follow the same steps: allocate for the worst case, encode in one call, then shrink the
 * vector to the bytes written, or to nothing on failure.
 */
#include "Tools/DataWriter/CompressionEncoders.h"

#include <cstdlib>
#include <lz4.h>
#include <lz4hc.h>
#include <lzma/LzmaEnc.h>

namespace
{
void* AllocateForEncoder(void*, size_t size) { return std::malloc(size); }
// Freeing null does nothing, so the encoder may pass back an address it never got.
void FreeForEncoder(void*, void* address) { std::free(address); }
ISzAlloc g_EncoderAllocator = {AllocateForEncoder, FreeForEncoder};
} // namespace

// Both encoders produce the same block format, so one decoder reads either result; the flag trades
// time for size.
ByteVector CompressLz4(const void* data, size_t size, bool highCompression)
{
    ByteVector out(static_cast<size_t>(LZ4_compressBound(static_cast<int>(size))));
    const char* source = static_cast<const char*>(data);
    char* destination = reinterpret_cast<char*>(out.data());
    const int written = highCompression ? LZ4_compress_HC(source, destination, static_cast<int>(size),
                                                          static_cast<int>(out.size()), LZ4HC_CLEVEL_DEFAULT)
                                        : LZ4_compress_default(source, destination, static_cast<int>(size),
                                                               static_cast<int>(out.size()));
    out.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return out;
}

ByteVector CompressLzma(const void* data, size_t size, bool writeEndMark, uint32_t dictionarySize)
{
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = dictionarySize;
    // Generous room for input that does not compress.
    SizeT streamSize = size + size / 16 + 1024;
    ByteVector out(LZMA_PROPS_SIZE + streamSize);
    SizeT propsSize = LZMA_PROPS_SIZE;
    // The stream goes behind the property bytes, which the same call fills in at the front.
    // Without an end mark a decoder needs the original size from elsewhere.
    const SRes result =
        LzmaEncode(out.data() + LZMA_PROPS_SIZE, &streamSize, static_cast<const Byte*>(data), size, &props, out.data(),
                   &propsSize, writeEndMark ? 1 : 0, nullptr, &g_EncoderAllocator, &g_EncoderAllocator);
    out.resize(result == SZ_OK ? LZMA_PROPS_SIZE + streamSize : 0);
    return out;
}

ByteVector MakeCompressibleBytesForTests(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {"block ", "archive ", "node ", "window ", "stream ", "data\n", "0123 "};
    ByteVector out;
    out.reserve(size);
    // Unsigned arithmetic wraps, so the same size and seed give the same bytes on every platform.
    uint32_t state = seed * 2654435761u + 1;
    while (out.size() < size)
    {
        state = state * 1664525u + 1013904223u;
        // The word comes from the top byte because the low bits of such a generator repeat after
        // few steps.
        const char* word = kWords[(state >> 24) % (sizeof(kWords) / sizeof(kWords[0]))];
        for (const char* c = word; *c != '\0' && out.size() < size; ++c)
            out.push_back(static_cast<uint8_t>(*c));
        // One word in sixteen is followed by a stray byte, which breaks up the repeats. Size is
        // checked again because the word may just have filled the output.
        if ((state & 0xff) < 16 && out.size() < size)
            out.push_back(static_cast<uint8_t>(state >> 8));
    }
    return out;
}
