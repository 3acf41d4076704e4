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

// The style fields are plain int32 bit sets, so a flag has to become an int32 before it can be
// masked against them.
constexpr int32_t Style(QLR_StyleFlags flag) { return static_cast<int32_t>(flag); }

// A mesh buffer counts at most this many characters of one table entry.
constexpr int32_t kEntryCharacters = 16383;

// The lookup's count still includes slots freed by removals, so the free ones are taken off to get
// the number of live entries.
int32_t EntriesInUse(MaterialReference::IndexByMaterial* lookup) { return lookup->count - lookup->freeCount; }

// Case changes of the style, on the low 16 bits of a code.
int32_t CaseChanged(int32_t code, int32_t style, int32_t baseStyle)
{
    // The character functions take one UTF-16 unit. A code that needs no change is returned whole
    // rather than as this unit, so 0x1F600, whose low half 0xF600 is no letter, keeps its upper
    // bits.
    const auto unit = static_cast<char16_t>(code);
    // The first matching style decides: upper case wins over lower case, and both win over small
    // caps, because the branches return even when the character itself needs no change.
    if ((style & Style(QLR_StyleFlags::UpperCase)) != 0)
        return System::Char::IsLower(unit) ? System::Char::ToUpper(unit) : code;
    if ((style & Style(QLR_StyleFlags::LowerCase)) != 0)
        return System::Char::IsUpper(unit) ? System::Char::ToLower(unit) : code;
    // Small caps also counts when only the text's base style has it, while the two tests above
    // look at the current style alone. Lower-case letters become capitals here; their size is not
    // dealt with.
    if (((style | baseStyle) & Style(QLR_StyleFlags::SmallCaps)) != 0)
        return System::Char::IsLower(unit) ? System::Char::ToUpper(unit) : code;
    return code;
}

// A material new to a full table doubles the table rather than being written past its end.
void MakeRoomFor(VorunEngine::Material* material, TorvicArrayOf<MaterialReference>*& table,
                 MaterialReference::IndexByMaterial* lookup)
{
    // The instance ID is read next, so a null material raises the managed null reference here,
    // before the table or the lookup is touched.
    if (material == nullptr)
        TorvicRaiseNullReference();
    // The lookup is keyed by instance ID, so a material that already has an entry needs no room.
    // With 4 live entries in a table of 4, a new material makes the length 8. The resize can
    // replace the array, so take references into the table only after an add.
    if (!lookup->ContainsKey(material->GetInstanceID()) && EntriesInUse(lookup) >= TorvicArrayLength(table))
        QuilloArrayResize(table, TorvicArrayLength(table) * 2);
}

// The material copy constructor's copy.
VorunEngine::Material* CopyOfMaterial(VorunEngine::Material* source)
{
    // The allocation does not run a constructor; ConstructCopy does that below. A failed
    // allocation becomes the managed out-of-memory exception before anything is written through
    // the pointer.
    auto* copy = reinterpret_cast<VorunEngine::Material*>(torvic_object_new(TorvicClassOf<VorunEngine::Material>()));
    if (copy == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    copy->ConstructCopy(source);
    return copy;
}
// Set-up of a resolution: counts, styles, the material table with its base entry, an empty linked text.
void StartElementResolution(QLR_Text& text)
{
    text.totalCharacterCount = 0;
    text.boldInUse = false;
    text.noParseTag = false;
    text.isParsingText = false;
    text.currentFontStyle = text.fontStyle;
    // A bold base style overrides the text's own weight with 700, which GetWeightTypeface turns
    // into entry 7 of the weight table.
    text.currentFontWeight = (text.fontStyle & Style(QLR_StyleFlags::Bold)) != 0 ? 700 : text.fontWeight;
    text.fontWeightStack.SetDefault(text.currentFontWeight);
    text.currentFontAsset = text.fontAsset;
    text.currentMaterial = text.sharedMaterial;
    text.currentMaterialIndex = 0;
    MaterialReference base{};
    base.Construct(0, text.fontAsset, nullptr, text.sharedMaterial, text.padding);
    text.materialReferenceStack.SetDefault(base);
    // Emptying the lookup has to come before the add below, so that the text's own material is the
    // first one entered and agrees with the material index of 0 set above. The index the add
    // returns is therefore not used.
    text.materialReferenceIndexLookup->Clear();
    text.AddFontMaterial(text.currentMaterial, text.currentFontAsset);
    if (text.textInfo == nullptr)
        text.textInfo = QuilloNew<QLR_TextInfo>(&text);
    text.textElementType = 0;
    if (Object::op_Implicit(text.linkedText))
    {
        // The linked text is emptied and its mesh rebuilt at once, before this text has resolved a
        // single character.
        text.linkedText->set_text(QuilloText(""));
        TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(text.linkedText);
    }
}

// The element record of the sprite an accepted tag placed; the material index goes back to the
// one before the tag.
void RecordTagSprite(QLR_Text& text, int32_t indexBeforeTag)
{
    // The accepted tag has already left the sprite's material index, sprite index and sprite asset
    // in the text's current fields; they are copied from there into the next free record.
    ++TorvicArrayAt(text.materialReferences, text.currentMaterialIndex).referenceCount;
    QLR_CharacterInfo& sprite = TorvicArrayAt(text.textInfo->characterInfo, text.totalCharacterCount);
    // Sprites placed by a tag have no code of their own, so they get one in Unicode's private use
    // area: sprite 5 is recorded as 0xE005.
    sprite.character = static_cast<uint16_t>(0xE000 + text.spriteIndex);
    sprite.spriteIndex = text.spriteIndex;
    sprite.fontAsset = text.currentFontAsset;
    sprite.spriteAsset = text.currentSpriteAsset;
    sprite.materialReferenceIndex = text.currentMaterialIndex;
    sprite.elementType = 1;
    // Back to the character type, or the next code would skip its case change and the next
    // accepted tag would be taken for another sprite.
    text.textElementType = 0;
    text.currentMaterialIndex = indexBeforeTag;
}

// Where a code's element was found: a glyph in a font asset, or a sprite.
struct ElementSearch
{
    // At most one of the font and the sprite asset is set. Both stay null when even the
    // substituted space has no glyph in the current font.
    QLR_FontAsset* found = nullptr;
    QLR_Glyph* glyph = nullptr;
    QLR_SpriteAsset* sprites = nullptr;
    int32_t spriteAt = -1;
};

// The code's element in the current font, the sprite asset, the global fonts and the global sprite
// asset, in that order; a code found nowhere becomes the missing character, or a space with a warning.
ElementSearch SearchElement(QLR_Text& text, TorvicArrayOf<int32_t>* codes, int32_t i, int32_t& code)
{
    ElementSearch r;
    // The current font may be the weight typeface that ResolveElementRecords has just switched to,
    // so that typeface is searched before anything else.
    r.found = QLR_FontSearch::FindGlyph(text.currentFontAsset, code, r.glyph);
    if (r.found == nullptr && Object::op_Implicit(text.spriteAsset))
        r.sprites = QLR_SpriteAsset::FindByUnicode(text.spriteAsset, code, true, r.spriteAt);
    if (r.found != nullptr || r.sprites != nullptr)
    {
        // The settings are still asked for once: a missing settings asset raises here as the
        // global look-ups would.
        QLR_Settings::Instance();
        return r;
    }
    QLR_FontAsset::FontList* globalFonts = QLR_Settings::get_fallbackFontAssets();
    const bool haveGlobalFonts = globalFonts != nullptr && globalFonts->get_Count() > 0;
    QLR_FontAsset* globalFont = QLR_Settings::get_defaultFontAsset();
    // The global fallback list goes before the global default font, and global sprites are tried
    // only when neither has a glyph. A null list and an empty one are treated alike.
    if (haveGlobalFonts)
        r.found = QLR_FontSearch::FindGlyphInList(globalFonts, code, r.glyph);
    if (r.found == nullptr && Object::op_Implicit(globalFont))
        r.found = QLR_FontSearch::FindGlyph(globalFont, code, r.glyph);
    QLR_SpriteAsset* globalSprites = QLR_Settings::get_defaultSpriteAsset();
    if (r.found == nullptr && r.sprites == nullptr && Object::op_Implicit(globalSprites))
        r.sprites = QLR_SpriteAsset::FindByUnicode(globalSprites, code, true, r.spriteAt);
    if (r.found != nullptr || r.sprites != nullptr)
        return r;

    // A setting of 0 means none was chosen, and U+25A1, the white square, is used instead.
    const int32_t missing = QLR_Settings::get_missingCharacter();
    const int32_t replacement = missing != 0 ? missing : 0x25A1;
    // The code array itself is changed, so whoever reads it later meets the substitute and not the
    // original code. If the substitute has no glyph either, a space overwrites it below.
    TorvicArrayAt(codes, i) = replacement;
    // The substitute is looked for in fonts only, in the same order as before: current font,
    // global list, global default. Sprite assets are not asked again.
    r.found = QLR_FontSearch::FindGlyph(text.currentFontAsset, replacement, r.glyph);
    if (r.found == nullptr && haveGlobalFonts)
        r.found = QLR_FontSearch::FindGlyphInList(globalFonts, replacement, r.glyph);
    if (r.found == nullptr && Object::op_Implicit(globalFont))
        r.found = QLR_FontSearch::FindGlyph(globalFont, replacement, r.glyph);
    if (r.found != nullptr)
    {
        // The caller's code changes too, since it is what goes into the element record.
        code = replacement;
        return r;
    }
    TorvicArrayAt(codes, i) = 32;
    // The space is sought in the current font only. The result can still be null, and the record
    // then gets a null glyph and keeps the current font.
    r.found = QLR_FontSearch::FindGlyph(text.currentFontAsset, 32, r.glyph);
    if (!QLR_Settings::get_suppressWarnings())
    {
        // The message needs the original code, so it is built before the code becomes 32 below.
        const std::string message = "The character with code " + std::to_string(code) +
                                    " was not found in any font or sprite asset; a space is shown.";
        VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())), &text);
    }
    code = 32;
    return r;
}

// The font, material and material index in effect before a character, restored after it.
struct KeptFontState
{
    // Taken after tags are handled and before a weight typeface or fallback is applied, so a
    // restore undoes the switch made for one character but not what a tag changed.
    QLR_FontAsset* font;
    VorunEngine::Material* material;
    int32_t index;
};

// Fills the record from a sprite found by its code, not by a tag. The sprite's material becomes
// current just long enough to be entered and counted, then the index from before the character
// returns.
void RecordSpriteElement(QLR_Text& text, QLR_CharacterInfo& record, int32_t code, const ElementSearch& search,
                         int32_t keptIndex)
{
    text.textElementType = 1;
    record.elementType = 1;
    text.currentMaterialIndex = text.AddSpriteMaterial(search.sprites->material, search.sprites);
    // The count is reached through the index after the add, because the add may have replaced the
    // table with a larger one.
    ++TorvicArrayAt(text.materialReferences, text.currentMaterialIndex).referenceCount;
    record.character = static_cast<uint16_t>(code);
    record.spriteIndex = search.spriteAt;
    record.fontAsset = text.currentFontAsset;
    record.spriteAsset = search.sprites;
    record.materialReferenceIndex = text.currentMaterialIndex;
    text.textElementType = 0;
    text.currentMaterialIndex = keptIndex;
}

// The glyph's record and its material entry: a glyph of another font switches to that font's (or
// a matched fallback) material for this character; an entry full of characters gets a copy.
void RecordGlyphElement(QLR_Text& text, QLR_CharacterInfo& record, int32_t code, const ElementSearch& search,
                        bool fromWeightFont, bool switchDue, const KeptFontState& kept)
{
    // True when the glyph came from a fallback and not from the font searched first. Comparing
    // instance IDs as well as pointers avoids a switch between two references to the same asset.
    if (search.found != text.currentFontAsset && Object::op_Implicit(search.found) &&
        search.found->GetInstanceID() != text.currentFontAsset->GetInstanceID())
    {
        text.currentFontAsset = search.found;
        switchDue = true;
        // The glyph no longer comes from the weight typeface, so the record must not be marked as
        // using one.
        fromWeightFont = false;
    }
    record.elementType = 0;
    record.textElement = search.glyph;
    record.isUsingAlternateTypeface = fromWeightFont;
    record.character = static_cast<uint16_t>(code);
    record.fontAsset = text.currentFontAsset;
    if (switchDue)
    {
        // With matching on, the fallback material is acquired from both the current material and
        // the new font's own; with it off, the font's own material is used as it is.
        text.currentMaterial =
            QLR_Settings::get_matchFallbackMaterial()
                ? QLR_MaterialManager::AcquireFallbackMaterial(text.currentMaterial, text.currentFontAsset->material)
                : text.currentFontAsset->material;
        text.currentMaterialIndex = text.AddFontMaterial(text.currentMaterial, text.currentFontAsset);
    }
    // White space and the zero-width space U+200B are left out of the count. SizeMeshBuffers sizes
    // the vertex buffers from this count, so characters that are not drawn take no room there.
    if (code != 0x200B && !System::Char::IsWhiteSpace(static_cast<char16_t>(code)))
    {
        // 16383 flat quads have 65532 vertices, so their indices fit in 16 bits. The next drawn
        // character gets a copy of the material: being a new object, the copy has its own instance
        // ID and so its own table entry with its own count.
        if (TorvicArrayAt(text.materialReferences, text.currentMaterialIndex).referenceCount >= kEntryCharacters)
            text.currentMaterialIndex =
                text.AddFontMaterial(CopyOfMaterial(text.currentMaterial), text.currentFontAsset);
        ++TorvicArrayAt(text.materialReferences, text.currentMaterialIndex).referenceCount;
    }
    record.material = text.currentMaterial;
    record.materialReferenceIndex = text.currentMaterialIndex;
    // Taken only after the adds above, which may have replaced the table.
    MaterialReference& entry = TorvicArrayAt(text.materialReferences, text.currentMaterialIndex);
    entry.isFallbackMaterial = switchDue;
    // Only a switched character puts the earlier state back. Without a switch the index stays
    // where it is, so after a full entry the following characters go on filling the copy.
    if (switchDue)
    {
        entry.fallbackMaterial = kept.material;
        text.currentFontAsset = kept.font;
        text.currentMaterial = kept.material;
        text.currentMaterialIndex = kept.index;
    }
}

// The counts of a finished resolution, and the mesh-info and element arrays sized to them.
void SizeResolvedArrays(QLR_Text& text, int32_t spriteCount)
{
    QLR_TextInfo* info = text.textInfo;
    info->spriteCount = spriteCount;
    const int32_t m = EntriesInUse(text.materialReferenceIndexLookup);
    info->materialCount = m;
    // The mesh array only grows: a text that now uses fewer materials keeps the longer array, and
    // materialCount tells how much of it is in use.
    if (info->meshInfo == nullptr || TorvicArrayLength(info->meshInfo) < m)
        QLR_TextInfo::ResizeArray(info->meshInfo, m, false);
    // Trimmed only when more than 256 records are spare, so small changes of length cause no
    // reallocation. For 300 characters in 1000 records 301 are asked for; for 10 characters in 300
    // records, 256.
    if (TorvicArrayLength(info->characterInfo) - text.totalCharacterCount > 256)
        QLR_TextInfo::ResizeArray(info->characterInfo, std::max(text.totalCharacterCount + 1, 256));
}
} // namespace

// Returns the index of the material's entry. Room is made first because a new material in a full
// table would land past its end.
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

// Walks the codes up to the first 0 or the array's end and writes one record per character or
// sprite; accepted tags that place no sprite leave none. Returns false when the pass only served a
// preferred size, in which case the counts and arrays are not brought up to date.
bool QLR_Text::ResolveElementRecords(TorvicArrayOf<int32_t>* codes)
{
    StartElementResolution(*this);
    int32_t spriteCount = 0;

    for (int32_t i = 0; i < TorvicArrayLength(codes) && TorvicArrayAt(codes, i) != 0; ++i)
    {
        // Done before the tag is parsed, because a tag may place a sprite, which needs the record
        // at this position as well.
        if (textInfo->characterInfo == nullptr || totalCharacterCount >= TorvicArrayLength(textInfo->characterInfo))
            QLR_TextInfo::ResizeArray(textInfo->characterInfo, totalCharacterCount + 1);

        // Code 60 is '<'. If the parser rejects what follows, control falls through and the '<' is
        // resolved like an ordinary character.
        if (TorvicArrayAt(codes, i) == 60 && richText)
        {
            const int32_t indexBeforeTag = currentMaterialIndex;
            int32_t endIndex = 0;
            if (ParseRichTextTag(codes, i + 1, endIndex))
            {
                // The loop's own increment then moves on to the code after the tag's end.
                i = endIndex;
                if ((currentFontStyle & Style(QLR_StyleFlags::Bold)) != 0)
                    boldInUse = true;
                if (textElementType == 1)
                {
                    RecordTagSprite(*this, indexBeforeTag);
                    ++spriteCount;
                    ++totalCharacterCount;
                }
                continue;
            }
        }

        const KeptFontState kept{currentFontAsset, currentMaterial, currentMaterialIndex};
        int32_t code = TorvicArrayAt(codes, i);
        if (textElementType == 0)
            code = CaseChanged(code, currentFontStyle, fontStyle);

        bool switchDue = false;
        QLR_FontAsset* weightFont = GetWeightTypeface(currentFontWeight);
        // When this test fails the pointer is set to null as well, because further down a plain
        // pointer comparison decides whether the glyph counts as coming from a weight typeface.
        if (Object::op_Implicit(weightFont))
        {
            currentFontAsset = weightFont;
            switchDue = true;
        }
        else
            weightFont = nullptr;
        // This call may change both the array's code and the local one, so the records below must
        // use the local code as it stands afterwards.
        const ElementSearch search = SearchElement(*this, codes, i, code);

        QLR_CharacterInfo& record = TorvicArrayAt(textInfo->characterInfo, totalCharacterCount);
        if (search.sprites != nullptr)
        {
            RecordSpriteElement(*this, record, code, search, kept.index);
            ++spriteCount;
            ++totalCharacterCount;
            continue;
        }
        RecordGlyphElement(*this, record, code, search, weightFont != nullptr && search.found != nullptr, switchDue,
                           kept);
        ++totalCharacterCount;
    }

    // The flag is used up here, and parseRequired is set so that the text is parsed again for its
    // real layout.
    if (isComputingPreferredSize)
    {
        isComputingPreferredSize = false;
        parseRequired = true;
        return false;
    }
    SizeResolvedArrays(*this, spriteCount);
    return true;
}

void QLR_Text::SizeMeshBuffers(int32_t j, VorunEngine::Mesh* target, bool box)
{
    // The count gathered during resolution; a material's buffers can be sized only once the
    // records are complete.
    const int32_t n = TorvicArrayAt(materialReferences, j).referenceCount;
    const int32_t perCharacter = box ? 8 : 4;
    QLR_MeshInfo& buffers = TorvicArrayAt(textInfo->meshInfo, j);
    // The first buffers get one character more than needed, so they are not empty even for a count
    // of 0.
    if (buffers.vertices == nullptr)
    {
        QLR_MeshInfo made{};
        made.Construct(target, n + 1, box);
        buffers = made;
        return;
    }
    const int32_t length = TorvicArrayLength(buffers.vertices);
    // Computed in 64 bits so that a large count cannot overflow the product.
    const int64_t needed = static_cast<int64_t>(perCharacter) * n;
    // Growing leaves headroom: 100 quads need 400 vertices and get room for 128 characters, while
    // 2000 get room for 2256. Shrinking waits until at least 1025 vertices are spare and keeps
    // room for 256 characters or more: 10 quads need 40, so buffers of 1065 vertices or more are
    // cut to 256 characters.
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
    // Integer division drops the remainder, so 400 to 499 share entry 4. It rounds towards zero,
    // so -50 gives entry 0 while -100 gives -1 and is refused below.
    const int32_t index = weight / 100;
    // A weight the table has no entry for has no typeface.
    if (table == nullptr || index < 0 || index >= TorvicArrayLength(table))
        return nullptr;
    const QLR_FontWeights& entry = TorvicArrayAt(table, index);
    const int32_t italic = static_cast<int32_t>(QLR_StyleFlags::Italic);
    // Italic from either the current or the base style selects the italic typeface. The chosen
    // slot may be null, which callers must expect.
    return ((currentFontStyle | fontStyle) & italic) != 0 ? entry.italicTypeface : entry.regularTypeface;
}

void QLR_Text::GrowLineInfo(int32_t size)
{
    // The new length is greater than the size, so the record at that index exists afterwards: 4
    // gives 8, 1024 gives 2048, and 1025 gives 1281.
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
        // The limits start inverted, with the ascender and maximum far below and the descender and
        // minimum far above, so the first real value replaces them in a running maximum or
        // minimum.
        line.ascender = s_LargeNegativeFloat;
        line.descender = s_LargePositiveFloat;
        line.lineExtents.min = s_LargePositiveVector2;
        line.lineExtents.max = s_LargeNegativeVector2;
    }
    // Assigned last, because the loop still copies from the old array.
    textInfo->lineInfo = grown;
}
} // namespace Managed::Quillo
