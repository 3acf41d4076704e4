#include "Modules/TextRendering/Text/FontCore.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Runtime/BaseClasses/TimeSource.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace TextRendering
{
FontCore::FontCore(Font& owner, MemLabelId label)
    : m_KerningValues(label), m_CharacterRects(label), m_FontData(label), m_FontNames(label), m_FallbackFonts(label),
      m_Owner(owner), m_Label(label), m_Lookup(label)
{
}

FontCore::~FontCore() { CloseFaces(m_FaceCache); }

void FontCore::OnLoaded(int32_t mode)
{
    if (m_PixelScale < 0.0f)
    {
        const Texture* texture = m_Owner.GetFontTexture();
        m_PixelScale = texture != nullptr ? -m_PixelScale / static_cast<float>(texture->GetDataWidth()) : 1.0f;
        for (CharacterInfo& record : m_CharacterRects)
        {
            record.vert = Rectf(0.0f, 0.0f, 1.0f / m_PixelScale, -1.0f / m_PixelScale);
            record.advance /= m_PixelScale;
        }
        m_Owner.SetLineSpacing(m_Owner.GetLineSpacing() / m_PixelScale);
    }
    RebuildLookup();
    if (IsDynamic() && m_FontNames.empty())
    {
        ErrorStringObject("Font does not contain font names!", m_Owner.GetInstanceID());
        m_FontNames.push_back(EngineString("Arial", m_Label));
    }
    if (IsDynamic())
    {
        LoadEmbeddedFaces();
        ResetCachedTexture();
        if (mode == 0 || (mode & 1) != 0)
            NotifyTextureRebuilt();
    }
    if ((mode & 1) == 0)
        TextRenderingPrivate::RegenerateAllTextMeshes();
}

int32_t FontCore::ConvertCharacter(int32_t code) const
{
    int32_t converted = code;
    if (m_ConvertCase == 1 || m_ConvertCase == 2)
    {
        converted = static_cast<int8_t>(code & 0xFF);
        if (m_ConvertCase == 2 && converted >= 'A' && converted <= 'Z')
            converted += 'a' - 'A';
        else if (m_ConvertCase == 1 && converted >= 'a' && converted <= 'z')
            converted -= 'a' - 'A';
    }
    return static_cast<int32_t>(static_cast<uint32_t>(converted) - static_cast<uint32_t>(m_AsciiStartOffset));
}

void FontCore::ClampOverrides(int32_t& size, int32_t& style, uint32_t* errors) const
{
    if (IsDynamic())
        return;
    uint32_t refused = 0;
    if (size != m_Owner.GetFontSize())
    {
        size = 0;
        refused |= kFontSizeOverrideRefused;
    }
    if (style != 0)
    {
        style = 0;
        refused |= kFontStyleOverrideRefused;
    }
    if (errors != nullptr)
        *errors |= refused;
}

CharacterInfo FontCore::QueryKey(int32_t code, int32_t size, int32_t style, float scale, uint32_t* errors) const
{
    if (size == 0)
        size = m_Owner.GetFontSize();
    size = std::min(size, kMaxCharacterQuerySize);
    ClampOverrides(size, style, errors);
    CharacterInfo key;
    key.index = static_cast<uint32_t>(ConvertCharacter(code));
    key.size = size;
    key.style = style;
    key.scale = scale;
    return key;
}

const CharacterInfo* FontCore::Find(const CharacterInfo& key) const
{
    const auto it = std::lower_bound(m_Lookup.begin(), m_Lookup.end(), key, CharacterKeyLess);
    return it != m_Lookup.end() && SameCharacterKey(*it, key) ? &*it : nullptr;
}

bool FontCore::GetCharacterInfo(int32_t code, int32_t size, int32_t style, float scale, Rectf& uv, Rectf& vert,
                                bool& flipped, uint32_t* errors) const
{
    const CharacterInfo* record = Find(QueryKey(code, size, style, scale, errors));
    uv = record != nullptr ? record->uv : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    vert = record != nullptr ? record->vert : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    flipped = record != nullptr && record->flipped;
    return record != nullptr;
}

float FontCore::GetCharacterAdvance(int32_t code, int32_t size, int32_t style, float scale) const
{
    const CharacterInfo* record = Find(QueryKey(code, size, style, scale, nullptr));
    return record != nullptr ? record->advance * m_Tracking : 0.0f;
}

bool FontCore::MarkCharacterUsed(int32_t code, int32_t size, int32_t style, float scale)
{
    CharacterInfo* record = const_cast<CharacterInfo*>(Find(QueryKey(code, size, style, scale, nullptr)));
    if (record == nullptr)
        return false;
    record->lastUsedFrame = GetTimeSource().GetFrameCount();
    return true;
}

bool FontCore::HasCharacter(int32_t code, int32_t size, int32_t style)
{
    if (IsDynamic())
        return static_cast<uint32_t>(code) >= 32u;
    return MarkCharacterUsed(code, size, style, 1.0f);
}

bool FontCore::GetKerning(uint16_t first, uint16_t second, float& value) const
{
    const auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), KerningPair{first, second, 0.0f},
                                     [](const KerningPair& a, const KerningPair& b)
                                     { return a.first != b.first ? a.first < b.first : a.second < b.second; });
    if (it == m_KerningValues.end() || it->first != first || it->second != second)
        return false;
    value = it->value;
    return true;
}

void FontCore::InsertIntoLookup(const CharacterInfo& record)
{
    const auto it = std::lower_bound(m_Lookup.begin(), m_Lookup.end(), record, CharacterKeyLess);
    if (it != m_Lookup.end() && SameCharacterKey(*it, record))
        return;
    m_Lookup.insert(it, record);
}

void FontCore::AddCharacterInfo(CharacterInfo record)
{
    record.lastUsedFrame = GetTimeSource().GetFrameCount();
    m_CharacterRects.push_back(record);
    InsertIntoLookup(record);
}

void FontCore::RebuildLookup()
{
    m_Lookup.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& record = m_CharacterRects[i];
        if (record.index == 0xFFFFFFFFu)
            record.index = static_cast<uint32_t>(i);
        if (record.size == 0)
            record.size = m_Owner.GetFontSize();
        InsertIntoLookup(record);
    }
}

int32_t FontCore::CharacterIndexAtAdvance(const char16_t* text, size_t length, int32_t size, int32_t style,
                                          float offset)
{
    RequestCharacters(text, length, 0, 0, nullptr, 1.0f);
    float sum = 0.0f;
    for (size_t i = 0; i < length; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style, 1.0f);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > offset)
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(length);
}
} // namespace TextRendering
