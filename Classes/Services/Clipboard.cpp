/*
 * Carries text between the GUI and the general pasteboard, and in both directions puts the empty
 * string in place of text that the UTF-8 decoder here refuses.
 */
#include "Classes/Services/Clipboard.h"

#include "Platform/UIKit/Views/UIPasteboard.h"

bool IsValidUTF8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only values past
        // U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            value = lead & 0x1Fu;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            value = lead & 0x0Fu;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            value = lead & 0x07u;
        }
        else
            return false;
        // i is below the size here, so the subtraction cannot wrap, and the loop below stays
        // inside the text.
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = value << 6 | (next & 0x3Fu);
        }
        // Smallest value that needs this length: E0 80 AF decodes to 0x2F, below 0x800, so it is
        // refused as overlong.
        const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string VorunGetClipboardText()
{
    const std::optional<std::string>& text = UIPasteboard::General().GetString();
    if (!text || !IsValidUTF8(*text))
        return std::string();
    return *text;
}

void VorunSetClipboardText(const char* text)
{
    std::string value = text != nullptr ? text : "";
    UIPasteboard::General().SetString(IsValidUTF8(value) ? std::move(value) : std::string());
}
