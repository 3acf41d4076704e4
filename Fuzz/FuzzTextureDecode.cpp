// Feeds bytes to the texture decoders as ETC, EAC, PVRTC and ASTC blocks of fuzzed sizes up to
// 256 x 256, with fuzzed source lengths and destination sizes, and as rectangle reads of every
// readable format. Buffers come straight from malloc at exactly their size, so any access outside
// them shows under the address sanitizer.
#include "Fuzz/FuzzCheck.h"
#include "Runtime/Image/ImagePixels.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// A byte modulo the list length picks an entry: with 19 entries, bytes 0 and 19 both give
// ETC_RGB4. Adding or moving entries changes what stored inputs mean.
const TextureFormat kBlockFormats[] = {
    kTexFormatETC_RGB4,        kTexFormatETC2_RGB,     kTexFormatETC2_RGBA1,    kTexFormatETC2_RGBA8,
    kTexFormatEAC_R,           kTexFormatEAC_RG,       kTexFormatEAC_R_SIGNED,  kTexFormatPVRTC_RGB2,
    kTexFormatPVRTC_RGBA2,     kTexFormatPVRTC_RGB4,   kTexFormatPVRTC_RGBA4,   kTexFormatASTC_RGB_4x4,
    kTexFormatASTC_RGB_5x5,    kTexFormatASTC_RGB_6x6, kTexFormatASTC_RGBA_8x8, kTexFormatASTC_RGBA_10x10,
    kTexFormatASTC_RGBA_12x12, kTexFormatDXT1,         kTexFormatRGBA32,
};
// None of these takes more than 8 bytes per pixel (RGBAHalf is four 2-byte halves). Decode sizes
// its destination by that factor, so a wider format here needs a larger factor there.
const TextureFormat kDestinationFormats[] = {kTexFormatRGBA32, kTexFormatRGB565, kTexFormatRGBA4444,
                                             kTexFormatR8,     kTexFormatRG16,   kTexFormatRGBAHalf};
const TextureFormat kReadFormats[] = {
    kTexFormatAlpha8,
    kTexFormatRGB24,
    kTexFormatRGBA32,
    kTexFormatARGB32,
    kTexFormatRGB565,
    kTexFormatBGRA32,
    kTexFormatRGBAHalf,
    kTexFormatRGBAFloat,
    kTexFormatRGB9e5Float,
    kTexFormatR8,
    kTexFormatYUY2,
    kTexFormatDXT1,
    kTexFormatETC_RGB4,
    kTexFormatETC2_RGB,
    kTexFormatETC2_RGBA1,
    kTexFormatETC2_RGBA8,
    kTexFormatETC_RGB4Crunched,
    kTexFormatETC2_RGBA8Crunched,
    kTexFormatPVRTC_RGB2,
    kTexFormatPVRTC_RGBA4,
    kTexFormatASTC_RGB_4x4,
    kTexFormatASTC_RGB_5x5,
    kTexFormatASTC_RGBA_6x6,
    kTexFormatASTC_RGBA_12x12,
    kTexFormatPVRTC_RGBA2,
    kTexFormatPVRTC_RGB4,
    kTexFormatASTC_RGB_8x8,
    kTexFormatASTC_RGB_10x10,
    kTexFormatEAC_R,
    kTexFormatBC7,
    kTexFormatARGBFloat,
    kTexFormatRG16,
};

template <typename T, size_t N> T Pick(const T (&list)[N], uint8_t byte) { return list[byte % N]; }

class InputReader
{
  public:
    InputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // Past the end it yields 0 and the position stays put, so a short input still runs through
    // with zeros for the missing fields.
    uint8_t Byte() { return m_Position < m_Size ? m_Data[m_Position++] : 0; }
    // Gives 1 to 256, so the image itself is never empty.
    int32_t Size256() { return 1 + Byte(); }
    int32_t Signed8() { return int32_t(int8_t(Byte())); }
    const uint8_t* Rest() const { return m_Data + m_Position; }
    size_t RestSize() const { return m_Position < m_Size ? m_Size - m_Position : 0; }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Owns one malloc block and frees it on scope exit; copying is deleted because two owners would
// free it twice. A size of 0 asks for one byte, since malloc(0) may return null.
struct Buffer
{
    uint8_t* bytes;
    explicit Buffer(size_t size) : bytes(static_cast<uint8_t*>(std::malloc(size > 0 ? size : 1))) {}
    ~Buffer() { std::free(bytes); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

void Decode(InputReader& in)
{
    const TextureFormat format = Pick(kBlockFormats, in.Byte());
    const TextureFormat destinationFormat = Pick(kDestinationFormats, in.Byte());
    const int32_t width = in.Size256();
    const int32_t height = in.Size256();
    // The remainder keeps its sign, so the destination differs from the source by -4 to 4: a byte
    // of 0xF9 is -7, and -7 % 5 is -2. A width of 1 can thus give a destination width of -3.
    const int32_t destinationWidth = width + in.Signed8() % 5;
    const int32_t destinationHeight = height + in.Signed8() % 5;
    // The rest of the input is the source, at exactly its length.
    const size_t sourceBytes = in.RestSize();
    Buffer source(sourceBytes);
    std::memcpy(source.bytes, in.Rest(), sourceBytes);
    // Non-positive sizes are caught before the cast, where a negative number would turn into a
    // huge one. They give 0 bytes, and the decoder is then handed null as its destination. A 10 x
    // 6 destination gets 480 bytes.
    const size_t destinationBytes =
        destinationWidth > 0 && destinationHeight > 0 ? size_t(destinationWidth) * size_t(destinationHeight) * 8 : 0;
    Buffer destination(destinationBytes);
    const bool handled = DecompressNativeTextureFormat(format, destinationFormat, width, height, source.bytes,
                                                       sourceBytes, destinationWidth, destinationHeight,
                                                       destinationBytes > 0 ? destination.bytes : nullptr);
    // Refusing is an acceptable answer for any input. Accepting commits the decoder to two things:
    // the source held enough bytes, and the destination was at least as large as the image.
    if (handled)
    {
        FUZZ_CHECK(uint64_t(GetDecompressionSourceSize(format, width, height)) <= sourceBytes);
        FUZZ_CHECK(destinationWidth >= width && destinationHeight >= height);
    }
}

void ReadRectangle(InputReader& in)
{
    const TextureFormat format = Pick(kReadFormats, in.Byte());
    const int32_t width = in.Size256();
    const int32_t height = in.Size256();
    // The sum spans -128 to 382, so rectangles start before the image, inside it and beyond its
    // largest size of 256.
    const int32_t x = in.Signed8() + in.Byte();
    const int32_t y = in.Signed8() + in.Byte();
    // Spans -39 to 39, so empty and negative sizes are tried too.
    const int32_t w = in.Signed8() % 40;
    const int32_t h = in.Signed8() % 40;
    const bool floats = (in.Byte() & 1) != 0;
    const int64_t levelBytes = GetPixelAccessLevelSize(width, height, format);
    Buffer level{size_t(levelBytes)};
    // The input covers as much of the level as it can, and a fixed byte fills the remainder, so no
    // read meets uninitialised memory and the same input gives the same result.
    const size_t fromInput = std::min(size_t(levelBytes), in.RestSize());
    std::memcpy(level.bytes, in.Rest(), fromInput);
    std::memset(level.bytes + fromInput, 0x5A, size_t(levelBytes) - fromInput);
    // An empty or negative rectangle still gets room for one colour, and the largest, 39 x 39,
    // gets 1521. The element size is that of ColorRGBAf, whichever reader runs.
    const size_t count = w > 0 && h > 0 ? size_t(w) * size_t(h) : 1;
    Buffer colors(count * sizeof(ColorRGBAf));
    bool read;
    if (floats)
        read =
            GetImagePixels(level.bytes, width, height, format, x, y, w, h, reinterpret_cast<ColorRGBAf*>(colors.bytes));
    else
        read = GetImagePixels32(level.bytes, width, height, format, x, y, w, h,
                                reinterpret_cast<ColorRGBA32*>(colors.bytes));
    // A read may succeed only for a non-empty rectangle wholly inside the image: in a width of 10,
    // x 8 with w 3 ends at 11 and has to be refused.
    if (read)
        FUZZ_CHECK(w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= width && y + h <= height);
}

bool SilenceConsole(int32_t, const char*, va_list) { return false; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A function-local static is initialised on the first call only, so the callback is installed
    // once per process.
    static const bool s_Silenced = []
    {
        SetConsoleCallback(SilenceConsole);
        return true;
    }();
    (void)s_Silenced;
    // The reader is passed on, so the chosen test goes on from the second byte. An empty input
    // reads as zeros: Decode with the first format, a 1 x 1 image and no source bytes.
    InputReader in(data, size);
    if ((in.Byte() & 1) == 0)
        Decode(in);
    else
        ReadRectangle(in);
    return 0;
}
