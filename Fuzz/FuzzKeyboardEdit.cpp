// Edits of the on-screen keyboard's text field under a character limit the input chooses: edit
// ranges anywhere (past the end too) and replacements of any code points. Whatever the edits, a
// range past the end is refused, the text stays valid UTF-16 (no pair is ever cut), and no edit
// makes a text longer than the limit unless it was longer already.
#include "Classes/Services/Keyboard.h"
#include "Fuzz/FuzzCheck.h"
#include "Fuzz/FuzzUnits.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class Reader
{
  public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_Offset >= m_Size; }
    uint32_t Take(int bytes)
    {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | (m_Offset < m_Size ? m_Data[m_Offset++] : 0u);
        return value;
    }

  private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Code points from the input: small values are ASCII, others anywhere below U+110000 but the
// surrogates.
std::u16string TakeText(Reader& reader, uint32_t count)
{
    std::u16string text;
    for (uint32_t i = 0; i < count && !reader.Empty(); ++i)
    {
        uint32_t code = reader.Take(3) % 0x110000;
        if (code >= 0xD800 && code <= 0xDFFF)
            code -= 0x800;
        if (code >= 0x10000)
        {
            text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
            text.push_back(static_cast<char16_t>(code));
    }
    return text;
}

// Moves an offset off the middle of a pair.
uint64_t OnBoundary(const std::u16string& text, uint64_t offset)
{
    if (offset > 0 && offset < text.size() && IsHighSurrogateUnit(text[offset - 1]) && IsLowSurrogateUnit(text[offset]))
        return offset - 1;
    return offset;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader reader(data, size);
    const int32_t limit = static_cast<int32_t>(reader.Take(1)) - 16;
    const std::u16string initial = TakeText(reader, reader.Take(1) % 32);
    VorunKeyboardCreate(0, true, false, false, false, nullptr, nullptr, limit);
    KeyboardDelegate& keyboard = *KeyboardDelegate::Instance();
    UITextField& field = keyboard.TextField();
    field.SetText(initial);
    for (int edit = 0; edit < 64 && !reader.Empty(); ++edit)
    {
        const std::u16string before = field.GetText();
        const uint64_t length = before.size();
        const uint64_t location = OnBoundary(before, reader.Take(1) % (length + 3));
        uint64_t count = reader.Take(1) % (length + 3);
        if (location <= length)
            count = OnBoundary(before, std::min(location + count, length + 2)) - location;
        const std::u16string replacement = TakeText(reader, reader.Take(1) % 16);
        const bool applied = field.ReplaceRange({location, count}, replacement);
        const std::u16string& after = field.GetText();
        if (location + count > length)
        {
            FUZZ_CHECK(!applied);
            FUZZ_CHECK(after == before);
        }
        FUZZ_CHECK(ValidUtf16(after));
        if (limit > 0 && after.size() > static_cast<uint64_t>(limit))
            FUZZ_CHECK(after.size() <= before.size());
        FUZZ_CHECK(field.GetSelectedRange().location <= after.size());
    }
    VorunKeyboardDestroyView();
    return 0;
}
