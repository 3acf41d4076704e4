#pragma once
// Lays out one UTF-16 string in one font: a quad per unit (markup included, as zero-area quads)
// plus one for a final virtual newline, per-material index lists, caret positions, advances and
// line records. Pixels of the requested size, x right, y down. Constructed, prepared, laid out
// once, read and destroyed; main thread.
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Modules/TextRendering/Text/TextFormat.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstddef>
#include <cstdint>

namespace TextRendering
{
class FontCore;

// 16382 quads and the virtual newline keep every vertex index within 16 bits.
constexpr int32_t kMaxTextMeshCharacters = 16382;

class TextMeshGenerator
{
  public:
    struct Settings
    {
        ColorRGBA32 colour = ColorRGBA32(255, 255, 255, 255);
        // 0 is the font's nominal size.
        int32_t size = 0;
        // Lines wrap when above 0.
        float widthLimit = 0.0f;
        float heightLimit = 0.0f;
        bool richText = false;
        int32_t style = 0;
        float scaleFactor = 1.0f;
        float lineSpacing = 1.0f;
        float renderScale = 1.0f;
        float sizeScale = 1.0f;
        // 0 left, 1 centre, 2 right.
        int32_t alignment = 0;
        int32_t tabSize = 4;
        bool pixelRounding = false;
        bool keepOverflowingLines = false;
        bool alignToGeometry = false;
    };

    // The output is sized by the caller; fields the generator does not write keep their values.
    TextMeshGenerator(const char16_t* text, size_t length, FontCore& font, const Settings& settings,
                      dynamic_array<Managed::VorunEngine::UIVertex>& output, MemLabelId label);

    void Prepare();
    // Error bits of the font's refused overrides are added to `errors` when given.
    bool Layout(uint32_t* errors = nullptr);
    Rectf ComputeTextRect() const;
    void OffsetCharacters(const Vector2f& offset, int32_t first, int32_t count);

    int32_t GetVerticesWritten() const { return m_VertexCursor; }
    int32_t GetMaximumCharacters() const { return m_MaximumCharacters; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const dynamic_array<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    const dynamic_array<Vector2f>& GetCaretPositions() const { return m_CaretPositions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<Managed::VorunEngine::UILineInfo>& GetLines() const { return m_Lines; }
    int32_t GetTabWidth() const { return m_TabWidth; }
    float GetMinimumY() const { return m_MinimumY; }
    float GetMaximumY() const { return m_MaximumY; }

  private:
    float Round(float value) const;
    float ScaleBySize(float value, int32_t size) const;
    float FontAscent() const;
    const TextFormatState& Top() const { return m_FormatStack.back(); }
    Managed::VorunEngine::UIVertex& Vertex(int32_t character, int32_t corner)
    {
        return m_Output[static_cast<size_t>(4 * character + corner)];
    }
    void SetQuadPositions(int32_t character, float left, float top, float right, float bottom);
    void AppendIndices(int32_t character, int32_t material);

    bool ApplyFormatChanges();
    bool PlaceQuad(const TextFormatChange& change);
    bool PlaceGlyph(char16_t unit);
    void PlaceSpace();
    bool PlaceTab();
    bool BreakLine();
    bool WrapLine();
    void AlignLine(int32_t first, int32_t lastVisible, int32_t lastMoved);
    bool FinishLine(int32_t first, int32_t end, float& advance);

    const char16_t* m_Text;
    size_t m_Length;
    FontCore& m_Font;
    Settings m_Settings;
    dynamic_array<Managed::VorunEngine::UIVertex>& m_Output;
    MemLabelId m_Label;

    dynamic_array<TextFormatChange> m_FormatChanges;
    dynamic_array<uint16_t> m_Indices[kMaxTextMaterials];
    int32_t m_ResolvedSize = 0;
    int32_t m_TabWidth = 0;
    int32_t m_NextChange = 0;
    int32_t m_CurrentIndex = 0;
    int32_t m_PreviousCharacter = -1;
    int32_t m_WordStart = 0;
    int32_t m_LineStart = 0;
    int32_t m_WordEnd = 0;
    int32_t m_MaximumCharacters = 0;
    int32_t m_MaterialCount = 1;
    float m_MinimumY = 0.0f;
    float m_MaximumY = 0.0f;
    float m_PreviousDescent = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WordWidth = 0.0f;
    float m_XAtWordStart = 0.0f;
    int32_t m_PendingSpaces = 0;
    float m_MaximumLineWidth = 0.0f;
    float m_PenX = 0.0f;
    float m_PenY = 0.0f;
    float m_PenZ = 0.0f;
    dynamic_array<TextFormatState> m_FormatStack;
    bool m_Fits = true;
    dynamic_array<Vector2f> m_CaretPositions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_Sizes;
    dynamic_array<Managed::VorunEngine::UILineInfo> m_Lines;
    int32_t m_VertexCursor = 0;
    uint32_t m_Errors = 0;
};
} // namespace TextRendering
