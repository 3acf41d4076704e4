#pragma once
// Test-only (the input field tests and the input field editing fuzz target): one input of the
// fuzz target and how it runs on a field. The input is five setting bytes (content kind, filter
// of a custom kind, line mode, limit, flags) and then operations until the end, each an opcode
// byte and its operands in little-endian order (a short input reads as zeros after its end): key
// events through ProcessKeyEvent, stored texts, selection ends, pastes, keyboard texts and
// states, and key events queued for the selected update. The field is put in its editing state
// directly (the fuzz world has no font to start an edit with), on the stand-in keyboard when the
// flags ask for this player's platform. After every operation the checks hold: both ends within
// the text, never longer than the limit, the filter's rule for what it kept, and no lone
// surrogate where a well-formed text was stored or typed on the keyboard.
#include "Managed/UI/TestSupport/UIInputFieldStandIns.h"
#include "Managed/UI/UIInputField.h"
#include "Runtime/Input/GUIEvent.h"
#include "Runtime/Input/GUIEventManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Managed::InputFieldFuzz
{
enum Flags : uint8_t
{
    kReadOnly = 1,
    kOnKeyboard = 2,
    kHideNativeInput = 4,
    kKeyboardSelection = 8,
};

enum Op : uint8_t
{
    kKey = 0,
    kText = 1,
    kSelect = 2,
    kPaste = 3,
    kKeyboardText = 4,
    kKeyboardState = 5,
    kQueuedKeys = 6,
    kOpCount = 7,
};

// Codes below 0x8000 pick one of the keys the field handles (and 0, a plain character).
inline constexpr uint16_t kKeys[] = {8, 127, 278, 279, 97, 99, 118, 120, 276, 275, 273, 274, 13, 271, 27, 0, 9};
constexpr int32_t kLimitRange = 32;
constexpr int32_t kMaxQueued = 8;

// The writer of inputs, for seeds.
struct Script
{
    std::vector<uint8_t> bytes;

    Script(uint8_t kind, uint8_t filter, uint8_t line, uint8_t limit, uint8_t flags)
        : bytes{kind, filter, line, limit, flags}
    {
    }
    Script& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    Script& U16(uint16_t v) { return U8(static_cast<uint8_t>(v & 0xFF)).U8(static_cast<uint8_t>(v >> 8)); }
    Script& Units(const std::u16string& units)
    {
        U8(static_cast<uint8_t>(units.size()));
        for (const char16_t unit : units)
            U16(unit);
        return *this;
    }
    Script& Key(uint16_t code, char16_t ch, uint8_t modifiers = 0) { return U8(kKey).U16(code).U16(ch).U8(modifiers); }
    Script& Text(const std::u16string& units) { return U8(kText).Units(units); }
    Script& Select(int16_t anchor, int16_t focus)
    {
        return U8(kSelect).U16(static_cast<uint16_t>(anchor)).U16(static_cast<uint16_t>(focus));
    }
    Script& Paste(const std::u16string& units) { return U8(kPaste).Units(units); }
    Script& KeyboardText(const std::u16string& units) { return U8(kKeyboardText).Units(units); }
    // Key events queued for one selected update: (key index or code, character) each.
    Script& Queued(const std::vector<std::pair<uint16_t, char16_t>>& keys)
    {
        U8(kQueuedKeys).U8(static_cast<uint8_t>(keys.size()));
        for (const auto& [code, ch] : keys)
            U16(code).U16(ch).U8(0);
        return *this;
    }
    Script& KeyboardState(uint8_t status, uint8_t start, int8_t length)
    {
        return U8(kKeyboardState).U8(status).U8(start).U8(static_cast<uint8_t>(length));
    }
    void Write(const char* folder, const std::string& name) const
    {
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t U8() { return at < size ? data[at++] : 0; }
    uint16_t U16()
    {
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    std::u16string Units()
    {
        std::u16string units(U8(), u'\0');
        for (char16_t& unit : units)
            unit = static_cast<char16_t>(U16());
        return units;
    }
};

inline bool WellFormed(const std::u16string& units)
{
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t c = units[i];
        if (c >= 0xDC00 && c <= 0xDFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF)
        {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

inline bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool AsciiLetterOrDigit(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || Digit(c); }

// What the filter lets through, as far as it holds whatever the order of edits.
inline bool KeptByFilter(VorunEngine::UI::CharFilter filter, const std::u16string& units)
{
    using VorunEngine::UI::CharFilter;
    const auto count = [&units](char16_t c) { return std::count(units.begin(), units.end(), c); };
    const std::u16string_view emailSpecials = u"!#$%&'*+-/=?^_`{|}~.@";
    for (const char16_t c : units)
    {
        const bool kept = filter == CharFilter::Integer        ? Digit(c) || c == u'-'
                          : filter == CharFilter::Decimal      ? Digit(c) || c == u'-' || c == u'.'
                          : filter == CharFilter::Alphanumeric ? AsciiLetterOrDigit(c)
                          : filter == CharFilter::PersonName   ? !Digit(c) && c >= u' ' && c != 0x7F
                          : filter == CharFilter::Email
                              ? AsciiLetterOrDigit(c) || emailSpecials.find(c) != emailSpecials.npos
                              : true;
        if (!kept)
            return false;
    }
    switch (filter)
    {
    case CharFilter::Decimal: return count(u'.') <= 1;
    case CharFilter::PersonName: return count(u'\'') <= 1;
    case CharFilter::Email: return count(u'@') <= 1;
    default: return true;
    }
}

// The first broken rule after an operation, or null.
inline const char* Fault(VorunEngine::UI::InputField* field, int32_t limit, VorunEngine::UI::CharFilter filter)
{
    const std::u16string text = InputFieldStandIns::UnitsOf(field->get_text());
    const auto length = static_cast<int32_t>(text.size());
    if (field->anchorIndex < 0 || field->anchorIndex > length || field->focusIndex < 0 || field->focusIndex > length)
        return "a selection end outside the text";
    if (limit >= 1 && length > limit)
        return "longer than the limit";
    if (!KeptByFilter(filter, text))
        return "a character the filter refuses";
    return nullptr;
}

inline void SetUpField(VorunEngine::UI::InputField* field, Reader& in)
{
    using namespace VorunEngine::UI;
    const uint8_t kind = in.U8();
    const uint8_t filter = in.U8();
    const uint8_t line = in.U8();
    const uint8_t limit = in.U8();
    const uint8_t flags = in.U8();
    field->set_lineMode(static_cast<LineMode>(line % 3));
    field->set_contentKind(static_cast<InputContentKind>(kind % 10));
    if (field->get_contentKind() == InputContentKind::Custom)
        field->set_charFilter(static_cast<CharFilter>(filter % 6));
    field->set_maxLength(limit % kLimitRange);
    field->set_isReadOnly((flags & kReadOnly) != 0);
    field->set_hideNativeInput((flags & kHideNativeInput) != 0);
    InputFieldStandIns::g_Platform = (flags & kOnKeyboard) != 0 ? 8 : 2;
    InputFieldStandIns::g_Keyboard = {};
    InputFieldStandIns::g_Keyboard.canGetSelection = (flags & kKeyboardSelection) != 0;
}

// The editing state StartEditingNow leaves, without the event system it asks for.
inline void Edit(VorunEngine::UI::InputField* field)
{
    if (field->editing)
        return;
    field->editing = true;
    field->cancelled = false;
    field->textBeforeEdit = field->get_text();
    if (!VorunEngine::UI::InputField::EditsInPlace())
        field->activeKeyboard = VorunEngine::TouchScreenKeyboard::Show(field->get_text(), field->get_keyboardKind(),
                                                                       false, field->get_isMultiLine(), false, false,
                                                                       torvic_string_empty(), field->get_maxLength());
}

inline GUIEvent KeyEvent(Reader& in)
{
    const uint16_t code = in.U16();
    GUIEvent key;
    key.type = GUIEvent::kKeyDown;
    key.keyCode = code < 0x8000 ? kKeys[code % std::size(kKeys)] : static_cast<uint16_t>(code & 0x1FF);
    key.character = in.U16();
    key.modifiers = in.U8();
    return key;
}

inline void Press(VorunEngine::UI::InputField* field, const GUIEvent& key)
{
    GetGUIEventManager().QueueEvent(key);
    if (VorunEngine::Event::PopEvent(field->eventScratch))
        field->ProcessKeyEvent(field->eventScratch);
}

// Runs the input on the field; the first broken rule, or null.
inline const char* Run(VorunEngine::UI::InputField* field, const uint8_t* data, size_t size)
{
    using namespace VorunEngine::UI;
    Reader in{data, size};
    SetUpField(field, in);
    const int32_t limit = field->get_maxLength();
    const CharFilter filter = field->get_charFilter();
    auto& keyboard = InputFieldStandIns::g_Keyboard;
    Edit(field);
    while (in.More())
    {
        bool storedWellFormed = false;
        switch (in.U8() % kOpCount)
        {
        case kKey: Press(field, KeyEvent(in)); break;
        case kText:
        {
            const std::u16string units = in.Units();
            field->set_text(InputFieldStandIns::StringOf(units));
            storedWellFormed = WellFormed(units);
            break;
        }
        case kSelect:
        {
            const auto anchor = static_cast<int16_t>(in.U16());
            const auto focus = static_cast<int16_t>(in.U16());
            field->set_selectionOrigin(anchor);
            field->set_selectionEnd(focus);
            break;
        }
        case kPaste:
        {
            InputFieldStandIns::g_CopyBuffer = in.Units();
            GUIEvent paste;
            paste.type = GUIEvent::kKeyDown;
            paste.keyCode = 118;
            paste.modifiers = 2;
            Press(field, paste);
            break;
        }
        case kKeyboardText:
        {
            keyboard.text = in.Units();
            const bool syncs = field->activeKeyboard != nullptr && keyboard.status == 0 && !field->get_isReadOnly();
            field->LateUpdate();
            storedWellFormed = syncs && field->get_isEditing() && WellFormed(keyboard.text);
            break;
        }
        case kKeyboardState:
            keyboard.status = in.U8() % 4;
            keyboard.selectionStart = in.U8();
            keyboard.selectionLength = static_cast<int8_t>(in.U8());
            field->LateUpdate();
            break;
        default:
        {
            const int32_t count = in.U8() % kMaxQueued;
            for (int32_t i = 0; i < count; ++i)
                GetGUIEventManager().QueueEvent(KeyEvent(in));
            field->HandleSelectedUpdate(nullptr);
            GetGUIEventManager().ClearEvents();
            break;
        }
        }
        if (const char* fault = Fault(field, limit, filter))
            return fault;
        if (storedWellFormed && !WellFormed(InputFieldStandIns::UnitsOf(field->get_text())))
            return "a lone surrogate from a cut";
        if (!field->get_isEditing())
        {
            keyboard.status = 0;
            Edit(field);
        }
    }
    field->FinishEditing();
    return nullptr;
}
} // namespace Managed::InputFieldFuzz
