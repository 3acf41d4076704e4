// Feeds arbitrary bytes to the UTF-8 and UTF-16 converters in both modes: no write past an
// exactly sized target, positions inside their buffers, and round trips of well-formed text.
#include "Fuzz/FuzzCheck.h"
#include "Platform/System/PlatformSystemHeap.h"
#include "Runtime/Utilities/UnicodeConversion.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace
{
// Exactly sized blocks from the system heap, where the address sanitizer sees every overrun.
template <typename T> struct ExactBuffer
{
    // A count of 0 still asks for one byte, so empty input does not depend on what a zero-size
    // allocation returns.
    explicit ExactBuffer(size_t count) : data(static_cast<T*>(Platform::SystemMalloc(count ? count * sizeof(T) : 1))) {}
    ~ExactBuffer() { Platform::SystemFree(data); }
    // The destructor frees data, so a copy would free the same block twice.
    ExactBuffer(const ExactBuffer&) = delete;
    ExactBuffer& operator=(const ExactBuffer&) = delete;
    T* data;
};

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Outcome of one decoding run: consumed counts bytes, written counts UTF-16 units.
struct ToUTF16Run
{
    ConversionResult result;
    size_t consumed;
    size_t written;
};

// The converter gets no end for its target, so the caller must provide room for size units. The
// checks here hold for both modes and for malformed input.
ToUTF16Run RunUTF8ToUTF16(const uint8_t* bytes, size_t size, char16_t* units, ConversionFlags flags)
{
    const uint8_t* source = bytes;
    char16_t* target = units;
    const ConversionResult result = ConvertUTF8ToUTF16(&source, bytes + size, &target, flags);
    FUZZ_CHECK(source >= bytes && source <= bytes + size);
    FUZZ_CHECK(target >= units);
    const size_t consumed = static_cast<size_t>(source - bytes);
    const size_t written = static_cast<size_t>(target - units);
    // A unit costs at least one byte, which is why callers can size the target by the byte count:
    // E2 82 AC is three bytes but one unit.
    FUZZ_CHECK(written <= consumed);
    FUZZ_CHECK(result == kConversionOK ? consumed == size : consumed < size);
    FUZZ_CHECK(result != kConversionTargetExhausted);
    // Only a sequence cut off by the end of the input may give this result. With E2 82 at the end,
    // two bytes are left over and the first of them, E2, is a lead byte.
    if (result == kConversionSourceExhausted)
        FUZZ_CHECK(size - consumed <= 3 && bytes[consumed] >= 0xC2 && bytes[consumed] <= 0xF4);
    // This covers 4-byte sequences too: they must not come out as surrogate pairs.
    // CheckUnitsRoundTrip relies on it for its input.
    for (size_t i = 0; i < written; ++i)
        FUZZ_CHECK(!IsSurrogate(units[i]));
    return {result, consumed, written};
}

// UTF-16 without surrogates converts strictly and comes back unchanged.
void CheckUnitsRoundTrip(const char16_t* units, size_t count)
{
    // A unit outside the surrogate range takes at most three bytes, so the conversion must fit
    // this size exactly.
    ExactBuffer<uint8_t> utf8(3 * count);
    const char16_t* source = units;
    uint8_t* target = utf8.data;
    FUZZ_CHECK(ConvertUTF16ToUTF8(&source, units + count, &target, utf8.data + 3 * count, kStrictConversion) ==
               kConversionOK);
    const size_t byteCount = static_cast<size_t>(target - utf8.data);

    ExactBuffer<char16_t> back(byteCount);
    const ToUTF16Run run = RunUTF8ToUTF16(utf8.data, byteCount, back.data, kStrictConversion);
    FUZZ_CHECK(run.result == kConversionOK && run.written == count);
    FUZZ_CHECK(std::memcmp(back.data, units, count * sizeof(char16_t)) == 0);
}

// Decodes the same bytes in both modes, compares the results, encodes them back and finally holds
// the UTF8ToUTF16 wrapper to the lenient result.
void FuzzUTF8(const uint8_t* bytes, size_t size)
{
    ExactBuffer<char16_t> strictUnits(size);
    ExactBuffer<char16_t> lenientUnits(size);
    const ToUTF16Run strict = RunUTF8ToUTF16(bytes, size, strictUnits.data, kStrictConversion);
    const ToUTF16Run lenient = RunUTF8ToUTF16(bytes, size, lenientUnits.data, kLenientConversion);
    // Leniency only changes how characters are written, never what is well-formed.
    if (strict.result == kConversionOK)
    {
        FUZZ_CHECK(lenient.result == kConversionOK && lenient.written == strict.written);
        FUZZ_CHECK(std::memcmp(strictUnits.data, lenientUnits.data, strict.written * sizeof(char16_t)) == 0);
    }
    // This runs for malformed input as well, on the units written before the converter stopped.
    CheckUnitsRoundTrip(lenientUnits.data, lenient.written);

    // Well-formed text without 4-byte sequences survives UTF-8 -> UTF-16 -> UTF-8 byte for byte.
    bool hasFourByteSequence = false;
    // In well-formed text a byte from 0xF0 up can only lead a 4-byte sequence. Such text is left
    // out because its surrogate-free units cannot give the original bytes back.
    for (size_t i = 0; i < size; ++i)
        hasFourByteSequence |= bytes[i] >= 0xF0;
    if (strict.result == kConversionOK && !hasFourByteSequence)
    {
        ExactBuffer<uint8_t> again(size);
        const char16_t* source = strictUnits.data;
        uint8_t* target = again.data;
        FUZZ_CHECK(ConvertUTF16ToUTF8(&source, strictUnits.data + strict.written, &target, again.data + size,
                                      kStrictConversion) == kConversionOK);
        FUZZ_CHECK(static_cast<size_t>(target - again.data) == size);
        FUZZ_CHECK(std::memcmp(again.data, bytes, size) == 0);
    }

    ExactBuffer<char16_t> wrapperUnits(size);
    // The odd start value reveals a wrapper that leaves count unset, since a failure must set it
    // to 0.
    size_t count = 12345;
    const bool ok = UTF8ToUTF16(reinterpret_cast<const char*>(bytes), size, wrapperUnits.data, &count);
    // Only an illegal source makes the wrapper fail. A sequence cut off at the end still succeeds,
    // with count covering the units before it.
    FUZZ_CHECK(ok == (lenient.result != kConversionSourceIllegal));
    FUZZ_CHECK(count == (ok ? lenient.written : 0));
}

void FuzzUTF16(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return;
    // The first byte picks a target size, so full targets are exercised too.
    const size_t room = bytes[0];
    // After the size byte, an odd last byte is dropped: 8 bytes of input give 3 units.
    const size_t count = (size - 1) / 2;
    ExactBuffer<char16_t> units(count);
    // Copied because bytes + 1 need not be aligned for char16_t.
    std::memcpy(units.data, bytes + 1, count * sizeof(char16_t));

    for (ConversionFlags flags : {kStrictConversion, kLenientConversion})
    {
        // The first capacity, 0 to 255 bytes, may be too small; the second never is, as a unit
        // needs at most three bytes and a surrogate pair four.
        for (size_t capacity : {room, 4 * count})
        {
            ExactBuffer<uint8_t> utf8(capacity);
            const char16_t* source = units.data;
            uint8_t* target = utf8.data;
            const ConversionResult result =
                ConvertUTF16ToUTF8(&source, units.data + count, &target, utf8.data + capacity, flags);
            FUZZ_CHECK(source >= units.data && source <= units.data + count);
            FUZZ_CHECK(target >= utf8.data && target <= utf8.data + capacity);
            FUZZ_CHECK(result == kConversionOK ? source == units.data + count : source < units.data + count);
            FUZZ_CHECK(flags == kStrictConversion || result != kConversionSourceIllegal);
            if (capacity == 4 * count)
                FUZZ_CHECK(result != kConversionTargetExhausted);
            // Strict output is well-formed UTF-8, except that a high surrogate ending the input is
            // encoded as it is (three bytes ED A0-AF xx) in both modes.
            if (flags == kStrictConversion)
            {
                // Output that stopped early is checked too, so a full target must not end in the
                // middle of a sequence.
                size_t written = static_cast<size_t>(target - utf8.data);
                // The result must be OK, because otherwise the last unit was never consumed and
                // its bytes are not in the output.
                const bool endsInHighSurrogate = result == kConversionOK && count != 0 &&
                                                 units.data[count - 1] >= 0xD800 && units.data[count - 1] <= 0xDBFF;
                if (endsInHighSurrogate)
                {
                    FUZZ_CHECK(written >= 3 && utf8.data[written - 3] == 0xED &&
                               (utf8.data[written - 2] & 0xF0) == 0xA0);
                    // Units 0041 D800 give 41 ED A0 80; without the last three bytes, 41 remains
                    // and must decode strictly.
                    written -= 3;
                }
                ExactBuffer<char16_t> back(written);
                FUZZ_CHECK(RunUTF8ToUTF16(utf8.data, written, back.data, kStrictConversion).result == kConversionOK);
            }
        }
    }

    // The wrapper is told no capacity, so the block covers the worst case; the extra byte also
    // keeps the size above 0 when there are no units.
    char* wrapperBytes = static_cast<char*>(Platform::SystemMalloc(4 * count + 1));
    size_t byteCount = 12345;
    // Success is required for any units, unpaired surrogates included.
    FUZZ_CHECK(UTF16ToUTF8(units.data, count, wrapperBytes, &byteCount));
    FUZZ_CHECK(byteCount <= 4 * count);
    Platform::SystemFree(wrapperBytes);
}
} // namespace

// Both directions get the whole input, so the first byte is text for FuzzUTF8 and a target size
// for FuzzUTF16.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzUTF8(data, size);
    FuzzUTF16(data, size);
    return 0;
}
