/*
 * Turns a font asset's stored lists into lookup tables and answers which characters a font has.
 * BuildLookups is the centre: it fills the character table from the glyph list, adds the missing
 * control glyphs, completes the face record and indexes the kerning pairs, in an order where later
 * steps read what earlier ones wrote. The setters and SetGlyphs do not rebuild, so new data
 * reaches existing tables at the next BuildLookups. The query that searches fallbacks builds
 * missing tables itself, while the plain queries answer false. That search keeps its visited fonts
 * in one static list.
 */
#include "Managed/Quillo/QLR_FontAsset.h"

#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleSerialization.h"
#include "Managed/Quillo/QLR_KerningPairKey.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextQueries.h"
#include "Managed/Quillo/QuilloAssembly.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloText.h"
#include "Platform/Torvic/ClassLibrary/CorlibStableSort.h"

#include <string>

namespace Managed::Quillo
{
namespace
{

constexpr int32_t kWeightEntries = 10;
// These codes are keys of the character table. All but kCapitalH may receive a made-up glyph when
// the font has none; kCapitalH is just looked up, for the cap height.
constexpr int32_t kTab = 9;
constexpr int32_t kLineFeed = 10;
constexpr int32_t kCarriageReturn = 13;
constexpr int32_t kSpace = 32;
constexpr int32_t kCapitalH = 72;
constexpr int32_t kNoBreakSpace = 160;
constexpr int32_t kZeroWidthSpace = 8203;
constexpr int32_t kWordJoiner = 8288;

// Leaves x, y and xOffset as QuilloNew delivers them, which the tests expect to be zero. The tab
// is the one glyph that gets these three values afterwards, copied from the space.
QLR_Glyph* NewGlyph(int32_t id, float width, float height, float yOffset, float xAdvance)
{
    QLR_Glyph* glyph = QuilloNew<QLR_Glyph>();
    glyph->id = id;
    glyph->width = width;
    glyph->height = height;
    glyph->yOffset = yOffset;
    glyph->xAdvance = xAdvance;
    glyph->scale = 1.0f;
    return glyph;
}

// The sort has to be stable, because BuildLookups keeps the first glyph of a code. Ids given as
// 67, 65, 66, 65 come out as 65, 65, 66, 67, with the earlier 65 still in front. Callers must
// store the returned list.
QLR_FontAsset::Glyphs* SortedById(QLR_FontAsset::Glyphs* glyphs)
{
    return System::Collections::Generic::TorvicStableSorted(glyphs,
                                                            [](QLR_Glyph* a, QLR_Glyph* b) { return a->id < b->id; });
}

// Starts a walk of HasCharacter: no font asked yet.
System::Collections::Generic::List<int32_t>* ClearedCheckList()
{
    // The list is created on first use and then reused. Clearing it matters because ids left from
    // an earlier query would make FirstVisit skip fonts that this query has not asked.
    if (QLR_FontAsset::s_CheckedFontAssets == nullptr)
        QLR_FontAsset::s_CheckedFontAssets = System::Collections::Generic::List<int32_t>::New();
    QLR_FontAsset::s_CheckedFontAssets->Clear();
    return QLR_FontAsset::s_CheckedFontAssets;
}

// False when the font was asked already in this walk; otherwise notes it.
bool FirstVisit(QLR_FontAsset* fontAsset)
{
    // Fonts are told apart by instance id. The list must already exist, so ClearedCheckList has to
    // run before the first FirstVisit of a walk.
    const int32_t id = fontAsset->GetInstanceID();
    if (QLR_FontAsset::s_CheckedFontAssets->Contains(id))
        return false;
    QLR_FontAsset::s_CheckedFontAssets->Add(id);
    return true;
}

// The table exists afterwards unless the font has no face record.
bool EnsureTable(QLR_FontAsset* fontAsset)
{
    // BuildLookups can also raise, for instance without a kerning table, and the exception then
    // passes through the query that came here.
    if (fontAsset->m_CharacterTable == nullptr)
        fontAsset->BuildLookups();
    return fontAsset->m_CharacterTable != nullptr;
}
} // namespace

void QLR_FontAsset::Construct()
{
    // Entries are held by value, so a new font has ten weight slots that exist but name no
    // typeface.
    m_FontWeights = System::Collections::Generic::TorvicNewArrayOf<QLR_FontWeights>(kWeightEntries);
    m_BoldWeight = 0.75f;
    m_BoldSpacing = 7.0f;
    m_ItalicSlant = 35;
    // Counts space advances per tab: with 10 and a space that advances 22.5, the tab advances 225.
    m_TabMultiple = 10;
    QLR_Asset::Construct();
}

QLR_FontAsset* QLR_FontAsset::get_builtinDefault()
{
    // The engine's conversion to bool is false for a destroyed object as well as for null. A plain
    // pointer test would keep handing out a destroyed font. When the load yields null, the next
    // call tries again.
    if (!VorunEngine::Object::op_Implicit(s_DefaultFontAsset))
        s_DefaultFontAsset = VorunEngine::Resources::Load<QLR_FontAsset>(QuilloText(kDefaultFontAssetPath));
    return s_DefaultFontAsset;
}

QLR_FontAsset::CharacterTable* QLR_FontAsset::get_characterTable()
{
    // An existing table is returned as it is, even if the glyph list has changed since. Without a
    // face record the result is still null after the build, so callers have to allow for that.
    if (m_CharacterTable == nullptr)
        BuildLookups();
    return m_CharacterTable;
}

void QLR_FontAsset::SetGlyphs(TorvicArrayOf<QLR_GlyphDescription*>* descriptions)
{
    // Checked before anything changes, so a bad call keeps the glyphs the asset has.
    if (m_FaceInfo == nullptr || descriptions == nullptr)
        TorvicRaiseNullReference();
    const int32_t count = TorvicArrayLength(descriptions);
    // Null elements are refused in a pass of their own, so the copying loop below can read each
    // description without a check.
    for (int32_t i = 0; i < count; ++i)
        if (TorvicArrayAt(descriptions, i) == nullptr)
            TorvicRaiseNullReference();
    Glyphs* glyphs = Glyphs::New(count);
    TorvicArrayOf<int32_t>* codes = System::Collections::Generic::TorvicNewArrayOf<int32_t>(count);
    for (int32_t i = 0; i < count; ++i)
    {
        QLR_GlyphDescription* description = TorvicArrayAt(descriptions, i);
        QLR_Glyph* glyph = QuilloNew<QLR_Glyph>();
        glyph->id = description->id;
        glyph->x = description->x;
        glyph->y = description->y;
        glyph->width = description->width;
        glyph->height = description->height;
        glyph->xOffset = description->xOffset;
        glyph->yOffset = description->yOffset;
        glyph->xAdvance = description->xAdvance;
        // A description carries no scale into the glyph. The value 1 is written outright, since
        // BuildLookups treats 0 as unset.
        glyph->scale = 1.0f;
        glyphs->Add(glyph);
        // The codes stay in the caller's order while the glyphs are sorted below, so the same
        // index in the two lists need not mean the same character.
        TorvicArrayAt(codes, i) = description->id;
    }
    // Repeated codes are counted too: four descriptions that share a code between two of them give
    // 4.
    m_FaceInfo->characterCount = count;
    m_CharacterCodes = codes;
    m_Glyphs = SortedById(glyphs);
}

// Because the sort is stable, it does not change which of two glyphs with the same code ends up in
// the table.
void QLR_FontAsset::SortGlyphs()
{
    if (m_Glyphs != nullptr && m_Glyphs->get_Count() > 0)
        m_Glyphs = SortedById(m_Glyphs);
}

void QLR_FontAsset::BuildLookups()
{
    // Leaves before either table is replaced, so lookups from an earlier build stay in place.
    if (m_FaceInfo == nullptr)
        return;
    // Starting with a new table drops the glyphs made up by an earlier build, so they are derived
    // again from the current face values.
    m_CharacterTable = CharacterTable::New();
    if (m_Glyphs != nullptr)
        for (int32_t i = 0; i < m_Glyphs->get_Count(); ++i)
        {
            QLR_Glyph* glyph = m_Glyphs->get_Item(i);
            if (glyph == nullptr)
                TorvicRaiseNullReference();
            // The first glyph of a code wins. The check is needed because Add raises on a key that
            // is already present.
            if (!m_CharacterTable->ContainsKey(glyph->id))
                m_CharacterTable->Add(glyph->id, glyph);
            // Zero stands for an unset scale. The glyph is shared with the stored list, so the
            // change shows there too, and it also applies to a repeated glyph that did not enter
            // the table.
            if (glyph->scale == 0.0f)
                glyph->scale = 1.0f;
        }
    // Runs after the font's own glyphs are in the table, since it adds just the codes it finds
    // missing. CompleteFaceInfo must follow, because it reads the tab glyph made here.
    SynthesizeControlGlyphs();
    CompleteFaceInfo();
    BuildKerningLookup();
    // The hashes come last. A build that stops at the kerning table changes neither of them, and
    // one without a material still updates the hash of the font's name.
    hashCode = QLR_TextQueries::HashCode(get_name());
    if (material == nullptr)
        TorvicRaiseNullReference();
    materialHashCode = QLR_TextQueries::HashCode(material->get_name());
}

// Settles the space first, because the other glyphs take their height and offset from it. They go
// into the character table alone, not into m_Glyphs.
void QLR_FontAsset::SynthesizeControlGlyphs()
{
    const QLR_FaceInfo& face = *m_FaceInfo;
    QLR_Glyph* space = nullptr;
    if (m_CharacterTable->TryGetValue(kSpace, space))
    {
        // The font's own space is changed in place, and so in the stored list as well. It keeps
        // its position, x offset and advance; an advance of 30 gives a width of 30.
        space->width = space->xAdvance;
        space->height = face.ascender - face.descender;
        space->yOffset = face.ascender;
        space->scale = 1.0f;
    }
    else
    {
        // With ascender 80, descender -20 and point size 90, the space is 80 / 5 = 16 wide and 80
        // + 20 = 100 high, and advances 90 x 0.25 = 22.5.
        space = NewGlyph(kSpace, face.ascender / 5.0f, face.ascender - face.descender, face.ascender,
                         face.pointSize * 0.25f);
        m_CharacterTable->Add(kSpace, space);
    }
    if (!m_CharacterTable->ContainsKey(kNoBreakSpace))
        m_CharacterTable->Add(kNoBreakSpace, QLR_Glyph::Clone(space));
    for (int32_t code : {kZeroWidthSpace, kWordJoiner})
        if (!m_CharacterTable->ContainsKey(code))
        {
            // A clone is needed here: zeroing the width and advance on the shared object would
            // change the space itself. The height and y offset stay those of the space.
            QLR_Glyph* joiner = QLR_Glyph::Clone(space);
            joiner->width = 0.0f;
            joiner->xAdvance = 0.0f;
            m_CharacterTable->Add(code, joiner);
        }
    if (!m_CharacterTable->ContainsKey(kLineFeed))
    {
        QLR_Glyph* lineFeed = NewGlyph(kLineFeed, 10.0f, space->height, space->yOffset, 0.0f);
        m_CharacterTable->Add(kLineFeed, lineFeed);
        // Both codes share one glyph object. As this sits inside the line feed branch, a font with
        // its own line feed gets no carriage return added.
        if (!m_CharacterTable->ContainsKey(kCarriageReturn))
            m_CharacterTable->Add(kCarriageReturn, lineFeed);
    }
    if (!m_CharacterTable->ContainsKey(kTab))
    {
        const float tabs = static_cast<float>(m_TabMultiple);
        // Ten spaces side by side cover ten widths and nine gaps between them. For width 16 and
        // advance 22.5 that is 16 x 10 + 6.5 x 9 = 218.5, with an advance of 225. A space from the
        // font has equal width and advance, so its gaps are zero.
        QLR_Glyph* tab = NewGlyph(kTab, space->width * tabs + (space->xAdvance - space->width) * (tabs - 1.0f),
                                  space->height, space->yOffset, space->xAdvance * tabs);
        tab->x = space->x;
        tab->y = space->y;
        tab->xOffset = space->xOffset;
        m_CharacterTable->Add(kTab, tab);
    }
}

// Zero means unset for cap height, scale, strikethrough and padding, so values already present are
// kept, including those an earlier build derived. The tab width is written at each build.
void QLR_FontAsset::CompleteFaceInfo()
{
    QLR_FaceInfo& face = *m_FaceInfo;
    // Needs no check, because SynthesizeControlGlyphs has made sure of a tab; get_Item would raise
    // on a missing key.
    face.tabWidth = m_CharacterTable->get_Item(kTab)->xAdvance;
    QLR_Glyph* capital = nullptr;
    if (face.capHeight == 0.0f && m_CharacterTable->TryGetValue(kCapitalH, capital))
        face.capHeight = capital->yOffset;
    if (face.scale == 0.0f)
        face.scale = 1.0f;
    // Must come after the cap height, which may have been filled in just above: 70 gives 70 / 2.5
    // = 28. Without a cap height the result stays 0.
    if (face.strikethroughOffset == 0.0f)
        face.strikethroughOffset = face.capHeight / 2.5f;
    // The property ids have to be set up before GradientScaleId is read below.
    QLR_ShaderProperties::InitPropertyIds();
    // A gradient scale of 6 gives a padding of 5. With no live material, or one that lacks the
    // property, the padding stays 0.
    if (face.padding == 0.0f && VorunEngine::Object::op_Implicit(material) &&
        material->HasProperty(QLR_ShaderProperties::GradientScaleId))
        face.padding = material->GetFloat(QLR_ShaderProperties::GradientScaleId) - 1.0f;
}

void QLR_FontAsset::BuildKerningLookup()
{
    // Assigned before the check, so a font without a kerning table is left with an empty lookup
    // instead of pairs from an earlier build.
    m_KerningLookup = KerningLookup::New();
    if (m_KerningTable == nullptr || m_KerningTable->kerningPairs == nullptr)
        TorvicRaiseNullReference();
    QLR_KerningTable::Pairs* pairs = m_KerningTable->kerningPairs;
    for (int32_t i = 0; i < pairs->get_Count(); ++i)
    {
        QLR_KerningPair* pair = pairs->get_Item(i);
        if (pair == nullptr)
            TorvicRaiseNullReference();
        // A nonzero xOffset marks a pair in the older form, and its offset is moved into the first
        // glyph's adjustments. This changes the stored pair, and happens before the duplicate
        // test, so repeated pairs are converted too.
        if (pair->xOffset != 0.0f)
            pair->ApplyLegacyOffset();
        QLR_KerningPairKey key{};
        // Both codes are packed into one integer, and their order counts: the pair 65, 86 has the
        // key 86 x 65536 + 65 = 5636161.
        key.Construct(pair->m_FirstGlyph, pair->m_SecondGlyph);
        if (m_KerningLookup->ContainsKey(key.key))
        {
            // The settings are asked here just for a repeated pair, so they must exist when a list
            // contains one.
            if (!QLR_Settings::get_suppressWarnings())
            {
                const std::string message = "Kerning pair (" + std::to_string(key.firstGlyph) + ", " +
                                            std::to_string(key.secondGlyph) +
                                            ") is listed more than once; the first is used.";
                VorunEngine::Debug::LogWarning(reinterpret_cast<System::Object*>(QuilloText(message.c_str())));
            }
            continue;
        }
        m_KerningLookup->Add(key.key, pair);
    }
}

bool QLR_FontAsset::HasCharacter(int32_t character)
{
    return m_CharacterTable != nullptr && m_CharacterTable->ContainsKey(character);
}

// The cast selects the int32_t overload; without it the call would choose this same function and
// never end.
bool QLR_FontAsset::HasCharacter(char16_t character) { return HasCharacter(static_cast<int32_t>(character)); }

bool QLR_FontAsset::HasCharacter(char16_t character, bool searchFallbacks)
{
    if (!EnsureTable(this))
        return false;
    if (m_CharacterTable->ContainsKey(character))
        return true;
    if (!searchFallbacks)
        return false;
    ClearedCheckList();
    // The font enters the list before its fallbacks, so a fallback that refers back to it does not
    // search it again.
    FirstVisit(this);
    if (m_FallbackFonts != nullptr)
        for (int32_t i = 0; i < m_FallbackFonts->get_Count(); ++i)
        {
            QLR_FontAsset* fallback = m_FallbackFonts->get_Item(i);
            // An empty or destroyed entry ends this list, and the search goes on with the
            // fallbacks of the settings.
            if (!VorunEngine::Object::op_Implicit(fallback))
                break;
            if (HasCharacterInFallbacks(fallback, character))
                return true;
        }
    FontList* global = QLR_Settings::get_fallbackFontAssets();
    if (global != nullptr)
        for (int32_t i = 0; i < global->get_Count(); ++i)
        {
            QLR_FontAsset* fallback = global->get_Item(i);
            if (!VorunEngine::Object::op_Implicit(fallback))
                break;
            if (!EnsureTable(fallback))
                continue;
            if (HasCharacterInFallbacks(fallback, character))
                return true;
        }
    QLR_FontAsset* defaultFont = QLR_Settings::get_defaultFontAsset();
    if (!VorunEngine::Object::op_Implicit(defaultFont) || !EnsureTable(defaultFont))
        return false;
    // If a list has already led to the default font, this is false at once, which is right because
    // the font was asked then and lacked the character.
    return HasCharacterInFallbacks(defaultFont, character);
}

// Searches depth first: the font itself, then each fallback with its own fallbacks, before the
// caller's next entry. The font is noted before the descent, so A to B and back to A stops at the
// second A. HasCharacter must have cleared the list beforehand.
bool QLR_FontAsset::HasCharacterInFallbacks(QLR_FontAsset* fontAsset, char16_t character)
{
    if (!FirstVisit(fontAsset) || !EnsureTable(fontAsset))
        return false;
    if (fontAsset->m_CharacterTable->ContainsKey(character))
        return true;
    FontList* fallbacks = fontAsset->m_FallbackFonts;
    if (fallbacks != nullptr)
        for (int32_t i = 0; i < fallbacks->get_Count(); ++i)
        {
            QLR_FontAsset* fallback = fallbacks->get_Item(i);
            // Ends the search below this font alone; the caller continues with its own next entry.
            if (!VorunEngine::Object::op_Implicit(fallback))
                return false;
            if (HasCharacterInFallbacks(fallback, character))
                return true;
        }
    return false;
}

bool QLR_FontAsset::HasCharacters(TorvicString* text)
{
    // An unbuilt table gives false even for empty or null text. Once it is built, empty text gives
    // true and null raises.
    if (m_CharacterTable == nullptr)
        return false;
    if (text == nullptr)
        TorvicRaiseNullReference();
    for (int32_t i = 0; i < text->length; ++i)
        if (!m_CharacterTable->ContainsKey(text->chars[i]))
            return false;
    return true;
}

// True means that nothing is missing. A null list tells the caller there was no table to ask,
// while an empty list means all characters were found. Repeats are kept: for a font with just b,
// "aab" yields a twice.
bool QLR_FontAsset::FindMissingCharacters(TorvicString* text, Characters*& missingCharacters)
{
    if (m_CharacterTable == nullptr)
    {
        missingCharacters = nullptr;
        return false;
    }
    if (text == nullptr)
        TorvicRaiseNullReference();
    missingCharacters = Characters::New();
    for (int32_t i = 0; i < text->length; ++i)
        if (!m_CharacterTable->ContainsKey(text->chars[i]))
            missingCharacters->Add(text->chars[i]);
    return missingCharacters->get_Count() == 0;
}

// Reads the stored glyph list, not the table, so made-up glyphs are left out and repeated codes
// appear repeatedly: 65, 65, 66, 67 gives "AABC".
TorvicString* QLR_FontAsset::GetCharacterString(QLR_FontAsset* fontAsset)
{
    if (fontAsset == nullptr || fontAsset->m_Glyphs == nullptr)
        TorvicRaiseNullReference();
    std::u16string characters;
    for (int32_t i = 0; i < fontAsset->m_Glyphs->get_Count(); ++i)
        characters += static_cast<char16_t>(fontAsset->m_Glyphs->get_Item(i)->id);
    return torvic_string_new_utf16(characters.data(), static_cast<int32_t>(characters.size()));
}

// Takes the codes from the glyph list and its order, not from m_CharacterCodes, which keeps the
// order SetGlyphs was given.
TorvicArrayOf<int32_t>* QLR_FontAsset::GetCharacterCodes(QLR_FontAsset* fontAsset)
{
    if (fontAsset == nullptr || fontAsset->m_Glyphs == nullptr)
        TorvicRaiseNullReference();
    const int32_t count = fontAsset->m_Glyphs->get_Count();
    TorvicArrayOf<int32_t>* codes = System::Collections::Generic::TorvicNewArrayOf<int32_t>(count);
    for (int32_t i = 0; i < count; ++i)
        TorvicArrayAt(codes, i) = fontAsset->m_Glyphs->get_Item(i)->id;
    return codes;
}

TORVIC_CLASS(kQuilloAssembly, QLR_FontAsset, QLR_Asset, "Quillo", "QLR_FontAsset", kQuilloClass)
{
    using VorunEngine::SerializeField;
    using Self = QLR_FontAsset;
    // Stored fields are private, so each also carries SerializeField to be saved. The two tables
    // are marked as not serialized, because BuildLookups derives them from the stored lists.
    constexpr uint16_t kStored = kTorvicFieldPrivate;
    constexpr uint16_t kRunTime = kTorvicFieldPrivate | kTorvicFieldNotSerialized;
    Field("m_FaceInfo", &Self::m_FaceInfo, kStored).Attribute<SerializeField>();
    Field("m_Atlas", &Self::m_Atlas, kStored).Attribute<SerializeField>();
    Field("m_Glyphs", &Self::m_Glyphs, kStored).Attribute<SerializeField>();
    Field("m_CharacterTable", &Self::m_CharacterTable, kRunTime);
    Field("m_KerningLookup", &Self::m_KerningLookup, kRunTime);
    Field("m_KerningTable", &Self::m_KerningTable, kStored).Attribute<SerializeField>();
    Field("m_ExtraReference", &Self::m_ExtraReference, kStored).Attribute<SerializeField>();
    Field("m_FallbackFonts", &Self::m_FallbackFonts, kStored).Attribute<SerializeField>();
    Field("m_BuildSettings", &Self::m_BuildSettings, kStored).Attribute<SerializeField>();
    Field("m_FontWeights", &Self::m_FontWeights, kStored).Attribute<SerializeField>();
    Field("m_CharacterCodes", &Self::m_CharacterCodes, kStored).Attribute<SerializeField>();
    Field("m_RegularWeight", &Self::m_RegularWeight, kStored).Attribute<SerializeField>();
    Field("m_RegularSpacing", &Self::m_RegularSpacing, kStored).Attribute<SerializeField>();
    Field("m_BoldWeight", &Self::m_BoldWeight, kStored).Attribute<SerializeField>();
    Field("m_BoldSpacing", &Self::m_BoldSpacing, kStored).Attribute<SerializeField>();
    Field("m_ItalicSlant", &Self::m_ItalicSlant, kStored).Attribute<SerializeField>();
    Field("m_TabMultiple", &Self::m_TabMultiple, kStored).Attribute<SerializeField>();
    StaticField("s_DefaultFontAsset", &Self::s_DefaultFontAsset, kTorvicFieldPrivate);
    StaticField("s_CheckedFontAssets", &Self::s_CheckedFontAssets, kTorvicFieldPrivate);
    Constructor<&Self::Construct>();
    Method<&Self::get_builtinDefault>("get_builtinDefault");
    Method<&Self::get_faceInfo>("get_faceInfo");
    Method<&Self::get_characterTable>("get_characterTable");
    Method<&Self::get_kerningLookup>("get_kerningLookup");
    Method<&Self::get_kerningTable>("get_kerningTable");
    Method<&Self::SetFaceInfo>("SetFaceInfo");
    Method<&Self::SetGlyphs>("SetGlyphs");
    Method<&Self::SetKerningTable>("SetKerningTable");
    Method<&Self::BuildLookups>("BuildLookups");
    Method<&Self::SortGlyphs>("SortGlyphs");
    // A bare &Self::HasCharacter would be ambiguous, so each cast names the overload meant. All
    // three are registered under the same name.
    Method<static_cast<bool (Self::*)(int32_t)>(&Self::HasCharacter)>("HasCharacter");
    Method<static_cast<bool (Self::*)(char16_t)>(&Self::HasCharacter)>("HasCharacter");
    Method<static_cast<bool (Self::*)(char16_t, bool)>(&Self::HasCharacter)>("HasCharacter");
    Method<&Self::HasCharacters>("HasCharacters");
    Method<&Self::FindMissingCharacters>("FindMissingCharacters");
    Method<&Self::GetCharacterString>("GetCharacterString");
    Method<&Self::GetCharacterCodes>("GetCharacterCodes");
    Method<&Self::HasCharacterInFallbacks>("HasCharacterInFallbacks", kTorvicMethodPrivate);
    Method<&Self::SynthesizeControlGlyphs>("SynthesizeControlGlyphs", kTorvicMethodPrivate);
    Method<&Self::CompleteFaceInfo>("CompleteFaceInfo", kTorvicMethodPrivate);
    Method<&Self::BuildKerningLookup>("BuildKerningLookup", kTorvicMethodPrivate);
}
} // namespace Managed::Quillo
