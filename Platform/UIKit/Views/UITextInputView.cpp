/*
 * Holds the text conversions and the editing and focus logic of the text views. Typed text goes
 * through InsertText to ReplaceRange, which asks the delegate, clamps the range and moves the
 * caret; SetText skips that check. Focus is one static pointer shared by all text views, and it is
 * updated before the end-editing handler is told.
 */
#include "Platform/UIKit/Views/UITextInputView.h"

#include <algorithm>

std::u16string UTF16FromUTF8(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one.
        size_t count = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
        uint32_t code = count == 1 ? lead : count == 2 ? lead & 0x1F : count == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text is invalid, and its missing bytes are never
        // read.
        bool valid = count != 0 && i + count <= size;
        for (size_t k = 1; valid && k < count; ++k)
        {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. A longer form than needed
        // is refused: C0 80 decodes to 0, below 0x80, and yields two U+FFFD.
        static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (code < kMinimum[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid)
        {
            out.push_back(u'\uFFFD');
            // Skips one byte only, so a valid character right after a broken lead byte is still
            // found.
            ++i;
            continue;
        }
        // Codes beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
        // give D83D and lower ten bits DE00.
        if (code >= 0x10000)
        {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(code));
        i += count;
    }
    return out;
}

std::string UTF8FromUTF16(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t code = text[i];
        // Joins a high surrogate with the low one after it; the ++i consumes the second unit, so
        // the loop does not see it again.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        if (code < 0x80)
            out.push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

UITextInputView::~UITextInputView()
{
    // Clears the focus without telling the handler, which would otherwise receive a view being
    // destroyed.
    if (s_FirstResponder == this)
        s_FirstResponder = nullptr;
}

void UITextInputView::SetText(std::u16string text)
{
    m_Text = std::move(text);
    m_Selection = {m_Text.size(), 0};
}

void UITextInputView::SetSelectedRange(NSRange range)
{
    const uint64_t size = m_Text.size();
    m_Selection.location = std::min(range.location, size);
    // Limits the length by what is left after the location; adding location and length instead
    // could overflow.
    m_Selection.length = std::min(range.length, size - m_Selection.location);
}

bool UITextInputView::InsertText(const std::u16string& text) { return ReplaceRange(m_Selection, text); }

bool UITextInputView::ReplaceRange(NSRange range, const std::u16string& replacement)
{
    // The delegate sees the range as given, before clamping. The size is read after the call, so
    // the clamping still fits if the delegate changed the text.
    if (shouldChange && !shouldChange(*this, range, replacement))
        return false;
    const uint64_t size = m_Text.size();
    const uint64_t location = std::min(range.location, size);
    const uint64_t length = std::min(range.length, size - location);
    // With "hello", the range {3, 10} and "p", the length is clamped to 2, the text becomes "help"
    // and the caret goes to 4.
    m_Text.replace(location, length, replacement);
    m_Selection = {location + replacement.size(), 0};
    return true;
}

UITextInputView::EndEditing& UITextInputView::EndEditingHandler()
{
    static EndEditing handler;
    return handler;
}

void UITextInputView::EndEditingOf(UITextInputView& view)
{
    if (EndEditingHandler())
        EndEditingHandler()(view);
}

bool UITextInputView::BecomeFirstResponder()
{
    UITextInputView* previous = s_FirstResponder;
    // Set before the previous view is reported, so the handler already sees the new first
    // responder. A view that takes the focus again reports nothing.
    s_FirstResponder = this;
    if (previous != nullptr && previous != this)
        EndEditingOf(*previous);
    return true;
}

bool UITextInputView::ResignFirstResponder()
{
    // Resigning without having the focus succeeds and tells nobody.
    if (s_FirstResponder != this)
        return true;
    s_FirstResponder = nullptr;
    EndEditingOf(*this);
    return true;
}
