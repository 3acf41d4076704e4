#pragma once
// Test-only: a text component set up as a layout pass leaves it before reading tags (its main font
// in effect and as material entry 0, the stacks' defaults, a text-info container), and the parse of
// one tag written with its "<" and ">".
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include <string>

class QuilloTagTest : public QuilloTest
{
  protected:
    void SetUp() override;

    struct Parsed
    {
        bool accepted;
        int32_t endIndex;
    };
    // The tag is parsed from the index after its first character, the "<".
    Parsed Parse(const std::u16string& tag) { return Parse(m_Text, tag); }
    static Parsed Parse(Managed::Quillo::QLR_Text* text, const std::u16string& tag);
    Managed::Quillo::QLR_Text* NewText();

    // Point size 90, scale 1, tab width 20 over tab size 4, line height 100, ascender 80, script
    // scale 0.5, superscript offset 30, subscript offset -10.
    Managed::Quillo::QLR_FontAsset* m_Font = nullptr;
    Managed::Quillo::QLR_Text* m_Text = nullptr;
};
