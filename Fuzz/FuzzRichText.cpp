// Feeds UTF-16 text with markup to the rich-text scan, then prepares the changes and walks them
// on a format stack as the generator does. Input: a header of 8 bytes (byte 0 bit 0: the text is
// one byte per unit, else little-endian UTF-16; byte 1 the font size; bytes 2 and 3 the scale
// factor and size scale in sixteenths), then the text. Checks: every change lies in the text (its
// end may reach one past it, a tag cut off by the end of the text), changes are in text order and
// nested, preparation leaves material indices in 0..7 and the stack ends on its bottom entry.
#include "Fuzz/FuzzCheck.h"
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdarg>

#include <cstdint>
#include <vector>

namespace
{
constexpr size_t kHeaderSize = 8;

bool DiscardConsoleOutput(int32_t, const char*, va_list) { return false; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Material warnings are expected; keep them off the console.
    static const bool silenced = (SetConsoleCallback(DiscardConsoleOutput), true);
    (void)silenced;
    uint8_t header[kHeaderSize] = {};
    for (size_t i = 0; i < kHeaderSize && i < size; ++i)
        header[i] = data[i];
    const uint8_t* bytes = size > kHeaderSize ? data + kHeaderSize : data + size;
    const size_t byteCount = size > kHeaderSize ? size - kHeaderSize : 0;

    std::vector<char16_t> text;
    if (header[0] & 1)
    {
        for (size_t i = 0; i < byteCount; ++i)
            text.push_back(static_cast<char16_t>(bytes[i]));
    }
    else
    {
        for (size_t i = 0; i + 1 < byteCount; i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    // Exactly sized, so a read past the text is an overrun.
    std::vector<char16_t> exact(text);
    exact.shrink_to_fit();

    dynamic_array<TextFormatChange> changes = ParseFormatChanges(exact.data(), exact.size(), kMemTempAlloc);
    FUZZ_CHECK(FormatChangesBalanced(changes));
    const int64_t length = static_cast<int64_t>(exact.size());
    int64_t previousStart = 0;
    for (const TextFormatChange& change : changes)
    {
        FUZZ_CHECK(change.start >= previousStart && change.start < length);
        FUZZ_CHECK(change.length >= 0 && change.start + static_cast<int64_t>(change.length) <= length + 1);
        FUZZ_CHECK(exact[static_cast<size_t>(change.start)] == u'<');
        previousStart = change.start;
    }

    const int32_t materialCount = PrepareFormatChanges(changes, header[1], static_cast<float>(header[2]) / 16.0f,
                                                       static_cast<float>(header[3]) / 16.0f);
    FUZZ_CHECK(materialCount >= 1 && materialCount <= kMaxTextMaterials);

    dynamic_array<TextFormatState> stack(kMemTempAlloc);
    stack.push_back(TextFormatState());
    for (const TextFormatChange& change : changes)
    {
        FUZZ_CHECK(change.material >= 0 && change.material < materialCount);
        if (change.flags & kTextFormatSize)
            FUZZ_CHECK(change.size >= 0);
        ApplyFormatChange(stack, change);
        FUZZ_CHECK(stack.back().style >= 0 && stack.back().style <= 3);
    }
    FUZZ_CHECK(stack.size() == 1);
    return 0;
}
