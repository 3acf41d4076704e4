// Builds small images of random formats, sizes and row layouts from the input and runs the
// image operations on them. Every buffer is exactly as large as its rows need and comes
// straight from malloc (not from the engine's pools), so any access outside the pixels shows
// under the address sanitizer.
#include "Runtime/Image/ImageConversion.h"
#include "Runtime/Image/ImageOps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
// The last two entries are raw values rather than named formats, so the operations also meet
// formats outside the named ones.
const TextureFormat kFormats[] = {
    kTexFormatAlpha8,    kTexFormatARGB4444, kTexFormatRGB24,     kTexFormatRGBA32, kTexFormatARGB32,
    kTexFormatARGBFloat, kTexFormatRGB565,   kTexFormatBGR24,     kTexFormatR16,    kTexFormatDXT1,
    kTexFormatRGBA4444,  kTexFormatBGRA32,   kTexFormatRHalf,     kTexFormatRGHalf, kTexFormatRGBAHalf,
    kTexFormatRFloat,    kTexFormatRGFloat,  kTexFormatRGBAFloat, kTexFormatYUY2,   kTexFormatRGB9e5Float,
    kTexFormatRGBFloat,  kTexFormatRG16,     kTexFormatR8,        kTexFormatABGR32, kTexFormatInternal8,
    kTexFormatARGB1555,  TextureFormat(0),   TextureFormat(77),
};

class InputReader
{
  public:
    InputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    // Past the end of the input it keeps producing bytes computed from the position, so a short
    // input still builds whole images and the same input repeats the same run. At position 10 the
    // result is 1310 modulo 256, which is 30.
    uint8_t Byte()
    {
        if (m_Position < m_Size)
            return m_Data[m_Position++];
        return static_cast<uint8_t>(m_Position++ * 131);
    }
    // Both ends are included, and hi must not be below lo. Range(-3, 7) has 11 values, so a byte
    // of 12 gives -3 + 1 = -2.
    int32_t Range(int32_t lo, int32_t hi) { return lo + Byte() % (hi - lo + 1); }
    bool AtEnd() const { return m_Position >= m_Size; }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Owns one malloc block, or null for size 0. Copying is deleted because two owners would free the
// same block twice.
struct SanitizedBuffer
{
    uint8_t* bytes = nullptr;

    explicit SanitizedBuffer(size_t size) : bytes(size > 0 ? static_cast<uint8_t*>(std::malloc(size)) : nullptr) {}
    ~SanitizedBuffer() { std::free(bytes); }
    SanitizedBuffer(const SanitizedBuffer&) = delete;
    SanitizedBuffer& operator=(const SanitizedBuffer&) = delete;
};

TextureFormat ReadFormat(InputReader& in) { return kFormats[in.Byte() % (sizeof(kFormats) / sizeof(kFormats[0]))]; }

// An image over its own buffer of exactly its footprint; bottom-up views start at their last
// row. Rows shorter than their pixels are made too: they must be refused untouched.
struct FuzzImage
{
    // Members are initialised in this order, each from the input.
    TextureFormat format;
    int32_t width;
    int32_t height;
    int32_t pixelBytes;
    int32_t rowBytes;
    bool bottomUp;
    SanitizedBuffer buffer;
    ImageReference ref;

    // The buffer's size comes from Footprint(), which reads height, rowBytes and pixelBytes, so
    // those members must stay declared before the buffer. Row padding runs from -3 to 7 bytes,
    // clamped so that a row length is never negative.
    explicit FuzzImage(InputReader& in)
        : format(ReadFormat(in)), width(in.Range(0, 40)), height(in.Range(0, 24)),
          pixelBytes(width * static_cast<int32_t>(GetBytesFromTextureFormat(format))),
          rowBytes(std::max(pixelBytes + in.Range(-3, 7), 0)), bottomUp(in.Byte() & 1), buffer(Footprint())
    {
        const uint8_t seed = in.Byte();
        // The shifted term keeps the pattern from repeating every 256 bytes, so rows or pixels
        // mixed up at that distance still differ.
        for (size_t i = 0; i < Footprint(); ++i)
            buffer.bytes[i] = static_cast<uint8_t>(seed + i * 37 + (i >> 3));
        // The null test also covers height 0, where height - 1 would wrap to a huge offset.
        if (bottomUp && buffer.bytes != nullptr)
            ref = ImageReference(width, height, -rowBytes, format,
                                 buffer.bytes + static_cast<size_t>(height - 1) * rowBytes);
        else
            ref = ImageReference(width, height, rowBytes, format, buffer.bytes);
    }

    // The last row has no padding after it. Three RGBA32 pixels take 12 bytes, so two rows 14
    // bytes apart need 14 + 12 = 26; a bottom-up view of them starts at byte 14 and steps by -14.
    size_t Footprint() const { return height > 0 ? static_cast<size_t>(height - 1) * rowBytes + pixelBytes : 0; }
};

// One kernel straight from the tables over exactly sized rows.
void ConvertOneRow(InputReader& in)
{
    const TextureFormat source = ReadFormat(in);
    const TextureFormat destination = ReadFormat(in);
    const uint64_t count = static_cast<uint64_t>(in.Range(0, 64));
    uint32_t destinationBytes = GetBytesFromTextureFormat(destination);
    PixelKernelRef kernel;
    switch (in.Byte() % 4)
    {
    case 0: kernel = FindConversionKernel(source, destination, GetIntegerConversionTable()); break;
    case 1: kernel = FindConversionKernel(source, destination, GetFloatConversionTable()); break;
    case 2:
        kernel = FindFloatToByteKernel(source);
        // This kernel is looked up by source alone, so the output is sized for ARGB32 instead of
        // the destination format read above.
        destinationBytes = GetBytesFromTextureFormat(kTexFormatARGB32);
        break;
    default: kernel = FindByteToFloatKernel(source, destination); break;
    }
    // Not every pair of formats has a kernel; such a pair ends the step before anything is
    // allocated.
    if (!kernel)
        return;
    const uint32_t sourceBytes = GetBytesFromTextureFormat(source);
    SanitizedBuffer input(count * sourceBytes);
    for (size_t i = 0; i < count * sourceBytes; ++i)
        input.bytes[i] = in.Byte();
    // Nothing compares the output: the exact sizes of both blocks are what expose a kernel that
    // reads or writes too far. A count of 0 runs with null rows.
    SanitizedBuffer output(count * destinationBytes);
    PixelRowJob job;
    job.source = input.bytes;
    job.destination = output.bytes;
    job.sourceBytesPerPixel = static_cast<uint8_t>(sourceBytes);
    job.destinationBytesPerPixel = static_cast<uint8_t>(destinationBytes);
    job.pixelCount = count;
    kernel.Run(job);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputReader in(data, size);
    // The end is tested only between steps, so a step begun on the last byte completes with
    // computed bytes. Empty input does nothing.
    for (int step = 0; step < 4 && !in.AtEnd(); ++step)
    {
        const uint8_t operation = in.Byte() % 7;
        if (operation == 6)
        {
            ConvertOneRow(in);
            continue;
        }
        // Both images and all three numbers are read even for operations that ignore some of them,
        // so the input has one layout for operations 0 to 5.
        FuzzImage source(in);
        FuzzImage destination(in);
        const int32_t mode = in.Range(0, 3);
        // The offsets go beyond the largest image, 40 by 24, on both sides, so some placements
        // miss the destination entirely: at x = -48 a source 40 wide ends at -8.
        const int32_t x = in.Range(-48, 48);
        const int32_t y = in.Range(-32, 32);
        switch (operation)
        {
        case 0: ImageOps::Blit(source.ref, destination.ref, mode); break;
        case 1: ImageOps::BlitAt(source.ref, destination.ref, x, y); break;
        case 2: ImageOps::BlitFlipped(source.ref, destination.ref, mode); break;
        case 3: ImageOps::BlitAtFlipped(source.ref, destination.ref, x, y); break;
        case 4: ImageOps::Clear(destination.ref, {in.Byte(), in.Byte(), in.Byte(), in.Byte()}, in.Byte() & 3); break;
        default: ImageOps::FlipVertically(destination.ref); break;
        }
    }
    return 0;
}
