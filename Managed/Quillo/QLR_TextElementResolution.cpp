// QLR_Text's element resolution: which glyph or sprite every code becomes, the material table
// with the characters each entry draws, and the sizing of the element and mesh arrays; with the
// font of a weight and the growth of the line records. Main thread.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleMathf.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_FontAsset.h"
#include "Managed/Quillo/QLR_FontSearch.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_MeshInfo.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_SpriteAsset.h"
#include "Managed/Quillo/QLR_StyleFlags.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloText.h"

#include "Platform/Torvic/ClassLibrary/CorlibChar.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <algorithm>
#include <string>

namespace Managed::Quillo
{
namespace
{
using VorunEngine::Object;

constexpr int32_t Style(QLR_StyleFlags flag) { return static_cast<int32_t>(flag); }

// A mesh buffer counts at most this many characters of one table entry.
constexpr int32_t kEntryCharacters = 16383;

int32_t EntriesInUse(MaterialReference::IndexByMaterial* lookup) { return lookup->count - lookup->freeCount; }

// Case changes of the style, on the low 16 bits of a code.
int32_t CaseChanged(int32_t code, int32_t style, int32_t baseStyle)
{
    const auto unit = static_cast<char16_t>(code);
    if ((style & Style(QLR_StyleFlags::UpperCase)) != 0)
        return System::Char::IsLower(unit) ? System::Char::ToUpper(unit) : code;
    if ((style & Style(QLR_StyleFlags::LowerCase)) != 0)
        return System::Char::IsUpper(unit) ? System::Char::ToLower(unit) : code;
    if (((style | baseStyle) & Style(QLR_StyleFlags::SmallCaps)) != 0)
        return System::Char::IsLower(unit) ? System::Char::ToUpper(unit) : code;
    return code;
}

// A material new to a full table doubles the table rather than being written past its end.
void MakeRoomFor(VorunEngine::Material* material, TorvicArrayOf<MaterialReference>*& table,
                 MaterialReference::IndexByMaterial* lookup)
{
    if (material == nullptr)
        TorvicRaiseNullReference();
    if (!lookup->ContainsKey(material->GetInstanceID()) && EntriesInUse(lookup) >= TorvicArrayLength(table))
        QuilloArrayResize(table, TorvicArrayLength(table) * 2);
}

// The material copy constructor's copy.
VorunEngine::Material* CopyOf(VorunEngine::Material* source)
{
    auto* copy = reinterpret_cast<VorunEngine::Material*>(torvic_object_new(TorvicClassOf<VorunEngine::Material>()));
    if (copy == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    copy->ConstructCopy(source);
    return copy;
}
} // namespace

int32_t QLR_Text::AddFontMaterial(Material* material, QLR_FontAsset* font)
{
    MakeRoomFor(material, materialReferences, materialReferenceIndexLookup);
    return MaterialReference::AddForFont(material, font, materialReferences, materialReferenceIndexLookup);
}

int32_t QLR_Text::AddSpriteMaterial(Material* material, QLR_SpriteAsset* sprites)
{
    MakeRoomFor(material, materialReferences, materialReferenceIndexLookup);
    return MaterialReference::AddForSprite(material, sprites, materialReferences, materialReferenceIndexLookup);
}

bool QLR_Text::ResolveElementRecords(TorvicArrayOf<int32_t>* codes)
{
    totalCharacterCount = 0;
    boldInUse = false;
    noParseTag = false;
    isParsingText = false;
    currentFontStyle = fontStyle;
    currentFontWeight = (fontStyle & Style(QLR_StyleFlags::Bold)) != 0 ? 700 : fontWeight;
    fontWeightStack.SetDefault(currentFontWeight);
    currentFontAsset = fontAsset;
    currentMaterial = sharedMaterial;
    currentMaterialIndex = 0;
    MaterialReference base{};
    base.Construct(0, fontAsset, nullptr, sharedMaterial, padding);
    materialReferenceStack.SetDefault(base);
    materialReferenceIndexLookup->Clear();
    AddFontMaterial(currentMaterial, currentFontAsset);
    if (textInfo == nullptr)
        textInfo = QuilloNew<QLR_TextInfo>(this);
    textElementType = 0;
    if (Object::op_Implicit(linkedText))
    {
        linkedText->set_text(QuilloText(""));
        TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(linkedText);
    }
    int32_t spriteCount = 0;

    for (int32_t i = 0; i < TorvicArrayLength(codes) && TorvicArrayAt(codes, i) != 0; ++i)
    {
        if (textInfo->characterInfo == nullptr || totalCharacterCount >= TorvicArrayLength(textInfo->characterInfo))
            QLR_TextInfo::ResizeArray(textInfo->characterInfo, totalCharacterCount + 1);

        if (TorvicArrayAt(codes, i) == 60 && richText)
        {
            const int32_t indexBeforeTag = currentMaterialIndex;
            int32_t endIndex = 0;
            if (ParseRichTextTag(codes, i + 1, endIndex))
            {
                i = endIndex;
                if ((currentFontStyle & Style(QLR_StyleFlags::Bold)) != 0)
                    boldInUse = true;
                if (textElementType == 1)
                {
                    ++TorvicArrayAt(materialReferences, currentMaterialIndex).referenceCount;
                    QLR_CharacterInfo& sprite = TorvicArrayAt(textInfo->characterInfo, totalCharacterCount);
                    sprite.character = static_cast<uint16_t>(0xE000 + spriteIndex);
                    sprite.spriteIndex = spriteIndex;
                    sprite.fontAsset = currentFontAsset;
                    sprite.spriteAsset = currentSpriteAsset;
                    sprite.materialReferenceIndex = currentMaterialIndex;
                    sprite.elementType = 1;
                    textElementType = 0;
                    currentMaterialIndex = indexBeforeTag;
                    ++spriteCount;
                    ++totalCharacterCount;
                }
                continue;
            }
        }

        QLR_FontAsset* const keptFont = currentFontAsset;
        Material* const keptMaterial = currentMaterial;
        const int32_t keptIndex = currentMaterialIndex;
        int32_t code = TorvicArrayAt(codes, i);
        if (textElementType == 0)
            code = CaseChanged(code, currentFontStyle, fontStyle);

        bool switchDue = false;
        QLR_FontAsset* weightFont = GetWeightTypeface(currentFontWeight);
        if (Object::op_Implicit(weightFont))
        {
            currentFontAsset = weightFont;
            switchDue = true;
        }
        else
            weightFont = nullptr;
        QLR_Glyph* glyph = nullptr;
        QLR_FontAsset* found = QLR_FontSearch::FindGlyph(currentFontAsset, code, glyph);
        QLR_SpriteAsset* sprites = nullptr;
        int32_t spriteAt = -1;
        if (found == nullptr && Object::op_Implicit(spriteAsset))
            sprites = QLR_SpriteAsset::FindByUnicode(spriteAsset, code, true, spriteAt);
        QLR_FontAsset::FontList* globalFonts = QLR_Settings::get_fallbackFontAssets();
        const bool haveGlobalFonts = globalFonts != nullptr && globalFonts->get_Count() > 0;
        QLR_FontAsset* globalFont = QLR_Settings::get_defaultFontAsset();
        if (found == nullptr && sprites == nullptr && haveGlobalFonts)
            found = QLR_FontSearch::FindGlyphInList(globalFonts, code, glyph);
        if (found == nullptr && sprites == nullptr && Object::op_Implicit(globalFont))
            found = QLR_FontSearch::FindGlyph(globalFont, code, glyph);
        QLR_SpriteAsset* globalSprites = QLR_Settings::get_defaultSpriteAsset();
        if (found == nullptr && sprites == nullptr && Object::op_Implicit(globalSprites))
            sprites = QLR_SpriteAsset::FindByUnicode(globalSprites, code, true, spriteAt);
        if (found == nullptr && sprites == nullptr)
        {
            const int32_t missing = QLR_Settings::get_missingCharacter();
            const int32_t replacement = missing != 0 ? missing : 0x25A1;
            TorvicArrayAt(codes, i) = replacement;
            found = QLR_FontSearch::FindGlyph(currentFontAsset, replacement, glyph);
            if (found == nullptr && haveGlobalFonts)
                found = QLR_FontSearch::FindGlyphInList(globalFonts, replacement, glyph);
            if (found == nullptr && Object::op_Implicit(globalFont))
                found = QLR_FontSearch::FindGlyph(globalFont, replacement, glyph);
            if (found != nullptr)
                code = replacement;
            else
            {
                TorvicArrayAt(codes, i) = 32;
                found = QLR_FontSearch::FindGlyph(currentFontAsset, 32, glyph);
                if (!QLR_Settings::get_suppressWarnings())
                {
                    const std::string message = "The character with code " + std::to_string(code) +
                                                " was not found in any font or sprite asset; a space is shown.";
                    VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())),
                                                   this);
                }
                code = 32;
            }
        }

        QLR_CharacterInfo& record = TorvicArrayAt(textInfo->characterInfo, totalCharacterCount);
        if (sprites != nullptr)
        {
            textElementType = 1;
            record.elementType = 1;
            currentMaterialIndex = AddSpriteMaterial(sprites->material, sprites);
            ++TorvicArrayAt(materialReferences, currentMaterialIndex).referenceCount;
            record.character = static_cast<uint16_t>(code);
            record.spriteIndex = spriteAt;
            record.fontAsset = currentFontAsset;
            record.spriteAsset = sprites;
            record.materialReferenceIndex = currentMaterialIndex;
            textElementType = 0;
            currentMaterialIndex = keptIndex;
            ++spriteCount;
            ++totalCharacterCount;
            continue;
        }

        bool fromWeightFont = weightFont != nullptr && found != nullptr;
        if (Object::op_Implicit(found) && found->GetInstanceID() != currentFontAsset->GetInstanceID())
        {
            currentFontAsset = found;
            switchDue = true;
            fromWeightFont = false;
        }
        record.elementType = 0;
        record.textElement = glyph;
        record.isUsingAlternateTypeface = fromWeightFont;
        record.character = static_cast<uint16_t>(code);
        record.fontAsset = currentFontAsset;
        if (switchDue)
        {
            currentMaterial =
                QLR_Settings::get_matchFallbackMaterial()
                    ? QLR_MaterialManager::AcquireFallbackMaterial(currentMaterial, currentFontAsset->material)
                    : currentFontAsset->material;
            currentMaterialIndex = AddFontMaterial(currentMaterial, currentFontAsset);
        }
        if (code != 0x200B && !System::Char::IsWhiteSpace(static_cast<char16_t>(code)))
        {
            if (TorvicArrayAt(materialReferences, currentMaterialIndex).referenceCount >= kEntryCharacters)
                currentMaterialIndex = AddFontMaterial(CopyOf(currentMaterial), currentFontAsset);
            ++TorvicArrayAt(materialReferences, currentMaterialIndex).referenceCount;
        }
        record.material = currentMaterial;
        record.materialReferenceIndex = currentMaterialIndex;
        MaterialReference& entry = TorvicArrayAt(materialReferences, currentMaterialIndex);
        entry.isFallbackMaterial = switchDue;
        if (switchDue)
        {
            entry.fallbackMaterial = keptMaterial;
            currentFontAsset = keptFont;
            currentMaterial = keptMaterial;
            currentMaterialIndex = keptIndex;
        }
        ++totalCharacterCount;
    }

    if (isComputingPreferredSize)
    {
        isComputingPreferredSize = false;
        parseRequired = true;
        return false;
    }
    textInfo->spriteCount = spriteCount;
    const int32_t m = EntriesInUse(materialReferenceIndexLookup);
    textInfo->materialCount = m;
    if (textInfo->meshInfo == nullptr || TorvicArrayLength(textInfo->meshInfo) < m)
        QLR_TextInfo::ResizeArray(textInfo->meshInfo, m, false);
    if (TorvicArrayLength(textInfo->characterInfo) - totalCharacterCount > 256)
        QLR_TextInfo::ResizeArray(textInfo->characterInfo, std::max(totalCharacterCount + 1, 256));
    return true;
}

void QLR_Text::SizeMeshBuffers(int32_t j, VorunEngine::Mesh* target, bool box)
{
    const int32_t n = TorvicArrayAt(materialReferences, j).referenceCount;
    const int32_t perCharacter = box ? 8 : 4;
    QLR_MeshInfo& buffers = TorvicArrayAt(textInfo->meshInfo, j);
    if (buffers.vertices == nullptr)
    {
        QLR_MeshInfo made{};
        made.Construct(target, n + 1, box);
        buffers = made;
        return;
    }
    const int32_t length = TorvicArrayLength(buffers.vertices);
    const int64_t needed = static_cast<int64_t>(perCharacter) * n;
    if (length < needed)
        buffers.Resize(n <= 1024 ? VorunEngine::Mathf::NextPowerOfTwo(n) : n + 256, box);
    else if (length >= needed + 1025)
        buffers.Resize(n <= 1024 ? std::max(VorunEngine::Mathf::NextPowerOfTwo(n), 256) : n + 256, box);
}

QLR_FontAsset* QLR_Text::GetWeightTypeface(int32_t weight)
{
    if (currentFontAsset == nullptr)
        TorvicRaiseNullReference();
    TorvicArrayOf<QLR_FontWeights>* table = currentFontAsset->m_FontWeights;
    const int32_t index = weight / 100;
    // A weight the table has no entry for has no typeface.
    if (table == nullptr || index < 0 || index >= TorvicArrayLength(table))
        return nullptr;
    const QLR_FontWeights& entry = TorvicArrayAt(table, index);
    const int32_t italic = static_cast<int32_t>(QLR_StyleFlags::Italic);
    return ((currentFontStyle | fontStyle) & italic) != 0 ? entry.italicTypeface : entry.regularTypeface;
}

void QLR_Text::GrowLineInfo(int32_t size)
{
    const int32_t length = size > 1024 ? size + 256 : VorunEngine::Mathf::NextPowerOfTwo(size + 1);
    auto* grown = System::Collections::Generic::TorvicNewArrayOf<QLR_LineInfo>(length);
    const int32_t kept = textInfo->lineInfo == nullptr ? 0 : TorvicArrayLength(textInfo->lineInfo);
    for (int32_t i = 0; i < length; ++i)
    {
        QLR_LineInfo& line = TorvicArrayAt(grown, i);
        if (i < kept)
        {
            line = TorvicArrayAt(textInfo->lineInfo, i);
            continue;
        }
        line.ascender = s_LargeNegativeFloat;
        line.descender = s_LargePositiveFloat;
        line.lineExtents.min = s_LargePositiveVector2;
        line.lineExtents.max = s_LargeNegativeVector2;
    }
    textInfo->lineInfo = grown;
}
} // namespace Managed::Quillo
