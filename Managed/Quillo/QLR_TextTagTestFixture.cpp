/*
 * Builds the text state that ParseRichTextTag relies on and runs single tags through it. SetUp
 * makes the font and its metrics first, since NewText puts m_Font into every text it creates.
 * NewText then gives the style stacks their defaults, taken from the text's own settings where it
 * has them. Parse turns a tag into a character array and returns both results of the parser.
 */
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestText.h"

namespace Quillo = Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

void QuilloTagTest::SetUp()
{
    QuilloTest::SetUp();
    // Keeps assets registered by an earlier test out of this one.
    Quillo::QLR_MaterialReferenceManager::s_Instance = nullptr;
    m_Font = Font("Main", u"ab");
    Quillo::QLR_FaceInfo* face = m_Font->get_faceInfo();
    face->scale = 1.0f;
    face->tabWidth = 20.0f;
    face->lineHeight = 100.0f;
    face->scriptScale = 0.5f;
    face->superscriptOffset = 30.0f;
    face->subscriptOffset = -10.0f;
    m_Font->m_TabMultiple = 4;
    m_Text = NewText();
}

Quillo::QLR_Text* QuilloTagTest::NewText()
{
    auto* text = reinterpret_cast<Quillo::QLR_Text*>(
        MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Text", nullptr, {200, 50}));
    text->fontAsset = m_Font;
    text->currentFontAsset = m_Font;
    text->currentFontSize = text->fontSize;
    text->currentMaterial = m_Font->material;
    // Must precede the stack default below, which reads entry 0.
    text->currentMaterialIndex = Quillo::MaterialReference::AddForFont(
        m_Font->material, m_Font, text->materialReferences, text->materialReferenceIndexLookup);
    text->materialReferenceStack.SetDefault(TorvicArrayAt(text->materialReferences, 0));
    // For a font size of 36 this is 36 / 90 * 0.1 = 0.04.
    text->fontScale = text->fontSize / 90.0f * 0.1f;
    text->currentFontWeight = 400;
    text->fontWeightStack.SetDefault(400);
    text->sizeStack.SetDefault(text->fontSize);
    text->colorStack.SetDefault(text->htmlColor);
    text->underlineColorStack.SetDefault(text->htmlColor);
    text->strikethroughColorStack.SetDefault(text->htmlColor);
    text->highlightColorStack.SetDefault(text->htmlColor);
    text->alignmentStack.SetDefault(text->alignment);
    text->indentStack.SetDefault(0.0f);
    text->colorGradientStack.SetDefault(nullptr);
    text->textInfo = Quillo::QuilloNew<Quillo::QLR_TextInfo>();
    return text;
}

QuilloTagTest::Parsed QuilloTagTest::Parse(Quillo::QLR_Text* text, const std::u16string& tag)
{
    // The extra element stays 0, so an unclosed tag ends there.
    auto* chars = TorvicNewArrayOf<int32_t>(static_cast<int32_t>(tag.size()) + 1);
    for (size_t i = 0; i < tag.size(); ++i)
        TorvicArrayAt(chars, static_cast<int32_t>(i)) = tag[i];
    Parsed parsed{};
    parsed.accepted = text->ParseRichTextTag(chars, 1, parsed.endIndex);
    return parsed;
}
