#pragma once
// The app's custom character filters of the rich-text input field, which keeps the text and caret
// a filter hands back: `DigitOnlyFilter` inserts decimal digits at the caret and refuses the rest;
// `PhoneNumberFilter` shapes whatever is typed into "(123) 456-7890", taking every character
// (beyond 14 characters it changes nothing) and logging each call. Main thread.
#include "Managed/Quillo/QLR_InputField.h"

namespace Managed::Demo
{
struct DigitOnlyFilter : Quillo::QLR_InputValidator
{
    char16_t Validate(TorvicString*& text, int32_t& pos, char16_t ch);
};

struct PhoneNumberFilter : Quillo::QLR_InputValidator
{
    static constexpr int32_t kFullLength = 14;
    char16_t Validate(TorvicString*& text, int32_t& pos, char16_t ch);
};
} // namespace Managed::Demo
