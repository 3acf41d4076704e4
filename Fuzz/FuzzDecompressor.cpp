// The LZ4 and LZMA decoders on arbitrary bytes, into destinations of exactly the size they are
// given (heap blocks, so a write past the end is caught). Layout of the input:
//   byte 0      mode: 0 LZ4 one-shot, 1 LZMA one-shot, 2 LZMA in windows
//   bytes 1-3   destination size, little-endian, below 1 MiB
//   byte 4      window size choice (windowed mode)
//   byte 5      input chunk size choice (windowed mode)
//   bytes 6...  the compressed stream
#include "Runtime/Files/Decompressor.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Files/LzmaDecompressor.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
constexpr size_t kHeaderSize = 6;
constexpr uint32_t kMaxDestinationSize = (1u << 20) - 1;
// The windowed decoder allocates the dictionary the stream's properties ask for (up to 4 GiB);
// that is a memory budget question, not a decoding one, so such inputs are skipped.
constexpr uint32_t kMaxStreamDictionarySize = 1u << 24;
constexpr size_t kSizeChoices[] = {1, 7, 64, 1000, 4096, 65536};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct DecompressorDeleter
{
    void operator()(IDecompressor* decompressor) const { DeleteWithLabel(decompressor, kMemFile); }
};

size_t ChooseSize(uint8_t selector)
{
    return kSizeChoices[selector % (sizeof(kSizeChoices) / sizeof(kSizeChoices[0]))];
}

void DecodeOneShot(IDecompressor& decompressor, const uint8_t* source, size_t sourceSize, size_t destinationSize)
{
    std::unique_ptr<uint8_t[]> destination(new uint8_t[destinationSize]);
    uint64_t consumed = sourceSize;
    uint64_t produced = destinationSize;
    if (decompressor.Decompress(source, consumed, destination.get(), produced))
    {
        Check(consumed <= sourceSize);
        Check(produced <= destinationSize);
    }
}

// The archive reader's pattern: windows of stored input fed in chunks, one state throughout.
void DecodeInWindows(IDecompressor& decompressor, const uint8_t* source, size_t sourceSize, size_t totalSize,
                     size_t windowSize, size_t inputChunk)
{
    void* state = nullptr;
    Check(decompressor.CreateStreamState(&state));
    size_t inputTotal = 0;
    size_t inputStart = 0;
    size_t produced = 0;
    bool failed = false;
    while (!failed && produced < totalSize)
    {
        const size_t window = totalSize - produced < windowSize ? totalSize - produced : windowSize;
        std::unique_ptr<uint8_t[]> destination(new uint8_t[window]);
        size_t filled = 0;
        while (filled < window)
        {
            if (inputStart == inputTotal && inputTotal < sourceSize)
                inputTotal = sourceSize - inputTotal < inputChunk ? sourceSize : inputTotal + inputChunk;
            const bool isFinal = inputTotal == sourceSize && produced + window == totalSize;
            uint64_t consumed = inputTotal - inputStart;
            uint64_t written = window - filled;
            if (!decompressor.DecompressStream(state, source + inputStart, consumed, destination.get() + filled,
                                               written, isFinal))
            {
                failed = true;
                break;
            }
            Check(consumed <= inputTotal - inputStart);
            Check(written <= window - filled);
            if (consumed == 0 && written == 0)
            {
                failed = true;
                break;
            }
            inputStart += consumed;
            filled += written;
        }
        produced += filled;
    }
    decompressor.DestroyStreamState(state);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return 0;
    const int mode = data[0] % 3;
    const size_t destinationSize = (data[1] | (data[2] << 8) | (data[3] << 16)) & kMaxDestinationSize;
    const uint8_t* source = data + kHeaderSize;
    const size_t sourceSize = size - kHeaderSize;

    std::unique_ptr<IDecompressor, DecompressorDeleter> decompressor(CreateDecompressor(mode == 0 ? 2 : 1, kMemFile));
    Check(decompressor != nullptr);
    if (mode != 2)
    {
        DecodeOneShot(*decompressor, source, sourceSize, destinationSize);
        return 0;
    }
    if (sourceSize >= LzmaDecompressor::kPropertiesSize)
    {
        const uint32_t dictionarySize = source[1] | (source[2] << 8) | (source[3] << 16) | (uint32_t(source[4]) << 24);
        if (dictionarySize > kMaxStreamDictionarySize)
            return 0;
    }
    DecodeInWindows(*decompressor, source, sourceSize, destinationSize, ChooseSize(data[4]), ChooseSize(data[5]));
    return 0;
}
