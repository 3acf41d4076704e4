#include "Modules/TextRendering/Text/TextMeshGenerator.h"

#include "Modules/TextRendering/Text/Font.h"
#include "Runtime/BaseClasses/ExecutionRestrictions.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TextRendering
{
namespace
{
using Managed::VorunEngine::UILineInfo;
using Managed::VorunEngine::UIVertex;

Managed::VorunEngine::Color32 ToVertexColour(const ColorRGBA32& c) { return {c.r, c.g, c.b, c.a}; }
} // namespace

TextMeshGenerator::TextMeshGenerator(const char16_t* text, size_t length, FontCore& font, const Settings& settings,
                                     dynamic_array<UIVertex>& output, MemLabelId label)
    : m_Text(text), m_Length(length), m_Font(font), m_Settings(settings), m_Output(output), m_Label(label),
      m_FormatChanges(label), m_FormatStack(label), m_CaretPositions(label), m_Advances(label), m_Sizes(label),
      m_Lines(label)
{
    for (dynamic_array<uint16_t>& indices : m_Indices)
        indices = dynamic_array<uint16_t>(label);
    const int32_t requested = settings.size != 0 ? settings.size : font.GetOwner().GetFontSize();
    m_ResolvedSize = SaturatingTruncate(std::floor(static_cast<float>(requested) * settings.sizeScale + 0.5f));
    TextFormatState bottom;
    bottom.style = settings.style;
    bottom.colour = settings.colour;
    bottom.size = m_ResolvedSize;
    bottom.material = 0;
    m_FormatStack.push_back(bottom);
}

float TextMeshGenerator::Round(float value) const
{
    if (!m_Settings.pixelRounding)
        return value;
    const float r = m_Settings.renderScale;
    return std::floor(value * r + 0.5f) / r;
}

float TextMeshGenerator::ScaleBySize(float value, int32_t size) const
{
    const int32_t nominal = m_Font.GetOwner().GetFontSize();
    if (size == 0 || nominal == 0)
        return value;
    return value * static_cast<float>(std::min(size, kMaxCharacterQuerySize)) / static_cast<float>(nominal);
}

void TextMeshGenerator::Prepare()
{
    if (m_Settings.richText)
    {
        m_FormatChanges = ParseFormatChanges(m_Text, m_Length, m_Label);
        m_MaterialCount =
            PrepareFormatChanges(m_FormatChanges, m_ResolvedSize, m_Settings.scaleFactor, m_Settings.sizeScale);
    }
    else
        m_MaterialCount = 1;

    // Dynamic fonts render what the text needs; static ones have it already. A rebuilt texture
    // runs scripts, which must not destroy objects the generation is using.
    {
        const ExecutionRestrictionsScope restriction(kExecutionRestrictionNoImmediateDestroy);
        const char16_t space16 = u' ';
        m_Font.RequestCharacters(&space16, 1, m_ResolvedSize, m_Settings.style, nullptr, m_Settings.renderScale);
        m_Font.RequestCharacters(m_Text, m_Length, m_ResolvedSize, m_Settings.style,
                                 m_Settings.richText ? &m_FormatChanges : nullptr, m_Settings.renderScale);
    }

    float space = m_Font.GetCharacterAdvance(' ', m_ResolvedSize, m_Settings.style, m_Settings.renderScale);
    if (space == 0.0f)
        space = 4.0f;
    // At least a pixel: the tab stops divide by it.
    m_TabWidth = std::max(SaturatingTruncate(static_cast<float>(m_Settings.tabSize) * space), 1);

    m_PreviousDescent = 0.0f;
    m_MaximumY = 0.0f;
    m_MinimumY = FLT_MAX;
    m_PenX = m_PenY = m_PenZ = 0.0f;

    // The virtual newline needs a quad even in an output too small for any character.
    if (m_Output.size() < 4)
        m_Output.resize_initialized(4, UIVertex{});
    const int64_t room = (static_cast<int64_t>(m_Output.size()) - 4) / 4;
    int64_t maximum = std::min(static_cast<int64_t>(m_Length), room);
    if (4 * maximum + 4 > 65535)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        maximum = kMaxTextMeshCharacters;
    }
    m_MaximumCharacters = static_cast<int32_t>(maximum);
    const size_t entries = static_cast<size_t>(m_MaximumCharacters) + 1;
    m_CaretPositions.resize_initialized(entries, Vector2f(0.0f, 0.0f));
    m_Advances.resize_initialized(entries, 0.0f);
    m_Sizes.resize_initialized(entries, 0.0f);
    m_VertexCursor = 0;
    m_Fits = true;
}

float TextMeshGenerator::FontAscent() const { return Round(ScaleBySize(m_Font.m_Ascent, Top().size)); }

void TextMeshGenerator::SetQuadPositions(int32_t character, float left, float top, float right, float bottom)
{
    Vertex(character, 0).position = {left, top, m_PenZ};
    Vertex(character, 1).position = {right, top, m_PenZ};
    Vertex(character, 2).position = {right, bottom, m_PenZ};
    Vertex(character, 3).position = {left, bottom, m_PenZ};
}

void TextMeshGenerator::AppendIndices(int32_t character, int32_t material)
{
    dynamic_array<uint16_t>& indices = m_Indices[static_cast<uint32_t>(material) < kMaxTextMaterials ? material : 0];
    const int32_t base = 4 * character;
    for (const int32_t corner : {1, 2, 0, 2, 3, 0})
        indices.push_back(static_cast<uint16_t>(base + corner));
}

bool TextMeshGenerator::Layout(uint32_t* errors)
{
    m_CurrentIndex = 0;
    while (m_CurrentIndex <= m_MaximumCharacters)
    {
        if (!ApplyFormatChanges())
            return false;
        const int32_t i = m_CurrentIndex;
        const char16_t unit = i == m_MaximumCharacters ? u'\n' : m_Text[i];
        m_CaretPositions[static_cast<size_t>(i)] = Vector2f(m_PenX, m_PenY - FontAscent());
        bool placed = true;
        if (unit == u'\t')
            placed = PlaceTab();
        else if (unit == u' ')
            PlaceSpace();
        else if (unit == u'\n')
        {
            if (!BreakLine())
            {
                m_CurrentIndex = m_MaximumCharacters;
                if (!m_Settings.keepOverflowingLines)
                    break;
            }
        }
        else
            placed = PlaceGlyph(unit);
        if (!placed)
        {
            m_Fits = false;
            break;
        }
        ++m_CurrentIndex;
    }
    if (errors != nullptr)
        *errors |= m_Errors;
    return m_Fits;
}

bool TextMeshGenerator::ApplyFormatChanges()
{
    int32_t& i = m_CurrentIndex;
    int32_t s = i;
    while (m_NextChange < static_cast<int32_t>(m_FormatChanges.size()) &&
           m_FormatChanges[static_cast<size_t>(m_NextChange)].start <= i)
    {
        const TextFormatChange& change = m_FormatChanges[static_cast<size_t>(m_NextChange)];
        ApplyFormatChange(m_FormatStack, change);
        // A quad needs a character of its own; past the last one laid out it is dropped.
        if ((change.flags & kTextFormatQuad) && !(change.flags & kTextFormatClosing) && i < m_MaximumCharacters)
        {
            if (!PlaceQuad(change))
                return false;
            ++i;
        }
        const int64_t end = static_cast<int64_t>(s) + change.length;
        while (i < end && i < m_MaximumCharacters)
        {
            SetQuadPositions(i, m_PenX, m_PenY, m_PenX, m_PenY);
            m_CaretPositions[static_cast<size_t>(i)] = Vector2f(m_PenX, m_PenY);
            m_Advances[static_cast<size_t>(i)] = 0.0f;
            m_Sizes[static_cast<size_t>(i)] = 0.0f;
            m_VertexCursor += 4;
            ++i;
        }
        ++m_NextChange;
        s = i;
    }
    m_Sizes[static_cast<size_t>(i)] = static_cast<float>(Top().size);
    return true;
}

bool TextMeshGenerator::PlaceQuad(const TextFormatChange& change)
{
    const int32_t i = m_CurrentIndex;
    float q = Round(static_cast<float>(Top().size));
    if (q == 0.0f)
    {
        const int32_t nominal = m_Font.GetOwner().GetFontSize();
        q = Round(nominal != 0 ? static_cast<float>(nominal) : m_Font.m_Ascent);
    }
    // A quad of zero or unbounded aspect has no width.
    float w = Round(q * change.quadWidth / change.quadHeight);
    if (!std::isfinite(w))
        w = 0.0f;
    SetQuadPositions(i, m_PenX, m_PenY - q, m_PenX + w, m_PenY);
    const float u0 = change.quadX;
    const float u1 = change.quadX + change.quadWidth;
    const float v0 = change.quadY;
    const float v1 = change.quadY + change.quadHeight;
    Vertex(i, 0).uv0 = {u0, v1};
    Vertex(i, 1).uv0 = {u1, v1};
    Vertex(i, 2).uv0 = {u1, v0};
    Vertex(i, 3).uv0 = {u0, v0};
    for (int32_t corner = 0; corner < 4; ++corner)
        Vertex(i, corner).color = ToVertexColour(Top().colour);
    m_VertexCursor += 4;
    AppendIndices(i, Top().material);
    m_CaretPositions[static_cast<size_t>(i)] = Vector2f(m_PenX, m_PenY);
    m_Advances[static_cast<size_t>(i)] = w;
    m_Sizes[static_cast<size_t>(i)] = q;
    if (m_PendingSpaces > 0)
    {
        m_PendingSpaces = 0;
        m_WordStart = i;
        m_XAtWordStart = m_PenX;
    }
    if (m_Settings.widthLimit > 0.0f && m_PenX + w > m_Settings.widthLimit && !WrapLine())
        return false;
    m_WordWidth += w;
    m_PenX += w;
    m_LineWidth += w;
    m_PreviousCharacter = 0;
    return true;
}

bool TextMeshGenerator::PlaceGlyph(char16_t unit)
{
    const int32_t i = m_CurrentIndex;
    const TextFormatState& top = Top();
    Rectf uv, vert;
    bool flipped = false;
    m_Font.GetCharacterInfo(unit, top.size, top.style, m_Settings.renderScale, uv, vert, flipped, &m_Errors);
    const float a = Round(m_Font.GetCharacterAdvance(unit, top.size, top.style, m_Settings.renderScale));
    m_Advances[static_cast<size_t>(i)] = a;
    if (vert.width == 0.0f)
    {
        vert.width = a;
        vert.height = 0.0f;
    }
    float left = Round(vert.x);
    float right = Round(vert.x + vert.width);
    float topEdge = Round(-vert.y);
    float bottom = Round(-(vert.y + vert.height));

    if (!m_Font.m_KerningValues.empty() && m_PreviousCharacter != -1)
    {
        float k = 0.0f;
        if (m_Font.GetKerning(static_cast<uint16_t>(m_PreviousCharacter), static_cast<uint16_t>(unit), k))
        {
            const int32_t nominal = m_Font.GetOwner().GetFontSize();
            if (m_ResolvedSize != 0 && top.size != 0 && nominal != 0)
                k *= static_cast<float>(top.size) / static_cast<float>(nominal);
            k = Round(k);
            m_PenX += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    const Texture* texture = m_Font.m_CharacterPadding == 0 ? m_Font.GetOwner().GetFontTexture() : nullptr;
    if (texture != nullptr)
    {
        const float e = 0.5f / m_Settings.renderScale;
        left -= e;
        right += e;
        topEdge -= e;
        bottom += e;
        const float sx = uv.width < 0.0f ? -1.0f : 1.0f;
        const float sy = uv.height < 0.0f ? -1.0f : 1.0f;
        const float width = static_cast<float>(texture->GetDataWidth());
        const float height = static_cast<float>(texture->GetDataHeight());
        uv.x -= 0.5f * sx / width;
        uv.width += sx / width;
        uv.y -= 0.5f * sy / height;
        uv.height += sy / height;
    }

    SetQuadPositions(i, m_PenX + left, m_PenY + topEdge, m_PenX + right, m_PenY + bottom);
    Vertex(i, 1).uv0 = {uv.x + uv.width, uv.y + uv.height};
    Vertex(i, 3).uv0 = {uv.x, uv.y};
    if (!flipped)
    {
        Vertex(i, 0).uv0 = {uv.x, uv.y + uv.height};
        Vertex(i, 2).uv0 = {uv.x + uv.width, uv.y};
    }
    else
    {
        Vertex(i, 2).uv0 = {uv.x, uv.y + uv.height};
        Vertex(i, 0).uv0 = {uv.x + uv.width, uv.y};
    }
    for (int32_t corner = 0; corner < 4; ++corner)
        Vertex(i, corner).color = ToVertexColour(top.colour);
    m_VertexCursor += 4;
    AppendIndices(i, top.material);

    if (m_PendingSpaces > 0)
    {
        m_PendingSpaces = 0;
        m_WordStart = i;
        m_XAtWordStart = m_PenX;
    }
    if (m_Settings.widthLimit > 0.0f && m_PenX + a > m_Settings.widthLimit && !WrapLine())
        return false;
    m_WordWidth += a;
    m_PenX += a;
    m_LineWidth += a;
    m_PreviousCharacter = unit;
    return true;
}

void TextMeshGenerator::PlaceSpace()
{
    const int32_t i = m_CurrentIndex;
    const float a = Round(m_Font.GetCharacterAdvance(' ', Top().size, Top().style, m_Settings.renderScale));
    SetQuadPositions(i, m_PenX, m_PenY, m_PenX + a, m_PenY);
    m_VertexCursor += 4;
    m_Advances[static_cast<size_t>(i)] = a;
    if (m_PendingSpaces++ == 0)
        m_WordEnd = i - 1;
    m_LineWidth += a;
    m_WordWidth = 0.0f;
    m_PenX += a;
}

bool TextMeshGenerator::PlaceTab()
{
    const int32_t i = m_CurrentIndex;
    if (m_PendingSpaces++ == 0)
        m_WordEnd = i;
    const float tabWidth = static_cast<float>(m_TabWidth);
    const float n = std::floor(m_PenX / tabWidth) + 1.0f;
    const float stop = Round(n * tabWidth);
    m_Advances[static_cast<size_t>(i)] = stop - m_PenX;
    m_PenX = m_LineWidth = stop;
    SetQuadPositions(i, m_PenX, m_PenY, m_PenX, m_PenY);
    m_VertexCursor += 4;
    m_WordWidth = 0.0f;
    if (m_Settings.widthLimit > 0.0f && m_Settings.widthLimit < n * tabWidth)
        return WrapLine();
    return true;
}

bool TextMeshGenerator::BreakLine()
{
    const int32_t i = m_CurrentIndex;
    SetQuadPositions(i, m_PenX, m_PenY, m_PenX, m_PenY);
    m_VertexCursor += 4;
    m_Advances[static_cast<size_t>(i)] = 0.0f;
    AlignLine(m_LineStart, i - 1, i);
    m_MaximumLineWidth = std::max(m_MaximumLineWidth, m_LineWidth);
    float advance = 0.0f;
    if (!FinishLine(m_LineStart, i + 1, advance))
        return false;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_PendingSpaces = 0;
    m_WordEnd = m_WordStart = m_LineStart = i + 1;
    return true;
}

bool TextMeshGenerator::WrapLine()
{
    const int32_t i = m_CurrentIndex;
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WordWidth = 0.0f;
        m_XAtWordStart = m_PenX;
        m_WordEnd = i - 1;
        m_Fits = false;
    }
    AlignLine(m_LineStart, m_WordEnd, m_WordStart - 1);
    m_MaximumLineWidth = std::max(m_MaximumLineWidth, m_XAtWordStart);
    float d = 0.0f;
    if (!FinishLine(m_LineStart, m_WordStart, d))
        return false;
    OffsetCharacters(Vector2f(-m_XAtWordStart, d), m_WordStart, i - m_WordStart + 1);
    m_PenX -= m_XAtWordStart;
    m_LineWidth = m_WordWidth;
    m_LineStart = m_WordStart;
    m_XAtWordStart = 0.0f;
    m_WordEnd = m_WordStart;
    return true;
}

void TextMeshGenerator::AlignLine(int32_t first, int32_t lastVisible, int32_t lastMoved)
{
    if (lastVisible < first)
        return;
    const float left =
        m_Settings.alignToGeometry ? Vertex(first, 0).position.x : m_CaretPositions[static_cast<size_t>(first)].x;
    const float right = m_Settings.alignToGeometry ? Vertex(lastVisible, 1).position.x
                                                   : m_CaretPositions[static_cast<size_t>(lastVisible)].x +
                                                         m_Advances[static_cast<size_t>(lastVisible)];
    float dx;
    switch (m_Settings.alignment)
    {
    case 0: dx = -Round(left); break;
    case 1: dx = -Round((left + right) / 2.0f); break;
    case 2: dx = -Round(right); break;
    default: return;
    }
    OffsetCharacters(Vector2f(dx, 0.0f), first, lastMoved - first + 1);
}

bool TextMeshGenerator::FinishLine(int32_t first, int32_t end, float& d)
{
    float largest = 0.0f;
    for (int32_t c = first; c < end; ++c)
        largest = std::max(largest, m_Sizes[static_cast<size_t>(c)]);
    const int32_t m = SaturatingTruncate(largest);
    const float asc = Round(ScaleBySize(m_Font.m_Ascent, m));
    const float desc = Round(ScaleBySize(m_Font.m_Descent, m));
    const float lineHeight = Round(ScaleBySize(m_Font.GetOwner().GetLineSpacing(), m));
    const float leading = lineHeight - (asc - desc);
    d = m_Lines.empty() ? asc : Round(m_Settings.lineSpacing * (leading + asc - m_PreviousDescent));
    OffsetCharacters(Vector2f(0.0f, d), first, end - first);
    m_PenY += d;
    const float bottom = m_PenY - desc;
    if (bottom > m_Settings.heightLimit)
    {
        m_Fits = false;
        if (!m_Settings.keepOverflowingLines)
        {
            m_VertexCursor = std::max(m_VertexCursor - 4 * (m_CurrentIndex - first), 0);
            // Indices of the dropped quads go with them; each list is in character order.
            for (dynamic_array<uint16_t>& indices : m_Indices)
                while (!indices.empty() && indices.back() >= m_VertexCursor)
                    indices.pop_back();
            const size_t kept = static_cast<size_t>(first);
            m_CaretPositions.resize_uninitialized(kept);
            m_Advances.resize_uninitialized(kept);
            m_Sizes.resize_uninitialized(kept);
            return false;
        }
    }
    if (m_Settings.alignToGeometry)
    {
        for (int32_t c = first; c < end; ++c)
            for (int32_t corner = 0; corner < 4; ++corner)
            {
                const float y = Vertex(c, corner).position.y;
                m_MinimumY = std::min(m_MinimumY, y);
                m_MaximumY = std::max(m_MaximumY, y);
            }
    }
    else
    {
        const float top = m_PenY - asc - (m_Font.m_UseLegacyBoundsCalculation ? leading : 0.0f);
        m_MinimumY = std::min(m_MinimumY, top);
        m_MaximumY = std::max(m_MaximumY, bottom);
    }
    m_PreviousDescent = desc;
    UILineInfo line;
    line.firstCharacterIndex = m_LineStart;
    line.height = SaturatingTruncate(ScaleBySize(m_Font.GetOwner().GetLineSpacing(), m));
    line.topY = m_PenY - asc;
    line.leading = leading;
    m_Lines.push_back(line);
    return true;
}

void TextMeshGenerator::OffsetCharacters(const Vector2f& offset, int32_t first, int32_t count)
{
    const int32_t end = std::min(first + count, static_cast<int32_t>(m_CaretPositions.size()));
    for (int32_t c = std::max(first, 0); c < end; ++c)
    {
        for (int32_t corner = 0; corner < 4; ++corner)
        {
            Managed::VorunEngine::Vector3& p = Vertex(c, corner).position;
            p.x += offset.x;
            p.y += offset.y;
        }
        m_CaretPositions[static_cast<size_t>(c)] += offset;
    }
}

Rectf TextMeshGenerator::ComputeTextRect() const
{
    const float minimumY = Round(m_MinimumY);
    const float maximumY = Round(m_MaximumY);
    const float h = maximumY - minimumY;
    const float w = m_MaximumLineWidth;
    switch (m_Settings.alignment)
    {
    case 0: return Rectf(0.0f, minimumY, Round(w), h);
    case 1: return Rectf(-Round(w / 2.0f), minimumY, Round(w), h);
    case 2: return Rectf(-Round(w), minimumY, Round(w), h);
    default: return Rectf(0.0f, minimumY, 0.0f, h);
    }
}
} // namespace TextRendering
