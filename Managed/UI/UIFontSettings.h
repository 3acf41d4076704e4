/*
 * Holds the settings as a plain record with a getter and a setter for each field. The setters
 * store what they are given, so the order of the sizes is certain only right after
 * OnAfterDeserialize or CreateDefault. Construct leaves a zeroed record, which satisfies that
 * order too, with all sizes 0.
 */
#pragma once
// VorunEngine.UI.FontSettings: the font and layout choices of a text, serialized with it and
// handed to the text generator. A loaded record is repaired so that 0 <= auto-size minimum <=
// size <= auto-size maximum <= 300.
#include "Managed/EngineApi/textrendering/TextRenderingGenerationSettings.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
// The numbers are saved with the record, so changing them would alter the meaning of stored
// settings. The same goes for the vertical enum.
enum class HorizontalWrap : int32_t
{
    Wrap = 0,
    Overflow = 1,
};

// Its zero value cuts text off, so a zeroed record wraps and truncates, just as the default one
// does.
enum class VerticalWrap : int32_t
{
    Truncate = 0,
    Overflow = 1,
};

struct FontSettings : System::Object
{
    // Null in a new record, even one from CreateDefault, until a font is set.
    Font* m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_AutoSize;
    // Lower bound for auto-sizing; on load it is lowered to the font size if it exceeds it.
    int32_t m_AutoSizeMin;
    // Upper bound for auto-sizing; on load it is raised to the font size if it is below it.
    int32_t m_AutoSizeMax;
    TextAnchor m_Alignment;
    bool m_AlignByGlyphBounds;
    bool m_RichText;
    HorizontalWrap m_HorizontalWrap;
    VerticalWrap m_VerticalWrap;
    // Zero after Construct and 1 from CreateDefault.
    float m_LineSpacing;

    // Leaves every field zero, false or null.
    void Construct() {}
    static FontSettings* CreateDefault();

    Font* get_font() { return m_Font; }
    void set_font(Font* value) { m_Font = value; }
    int32_t get_fontSize() { return m_FontSize; }
    // Leaves the auto-size bounds alone: setting 50 on a default record keeps the maximum at 40
    // until the next load raises it to 50.
    void set_fontSize(int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() { return m_FontStyle; }
    void set_fontStyle(FontStyle value) { m_FontStyle = value; }
    bool get_autoSize() { return m_AutoSize; }
    void set_autoSize(bool value) { m_AutoSize = value; }
    int32_t get_autoSizeMin() { return m_AutoSizeMin; }
    void set_autoSizeMin(int32_t value) { m_AutoSizeMin = value; }
    int32_t get_autoSizeMax() { return m_AutoSizeMax; }
    void set_autoSizeMax(int32_t value) { m_AutoSizeMax = value; }
    TextAnchor get_alignment() { return m_Alignment; }
    void set_alignment(TextAnchor value) { m_Alignment = value; }
    bool get_alignByGlyphBounds() { return m_AlignByGlyphBounds; }
    void set_alignByGlyphBounds(bool value) { m_AlignByGlyphBounds = value; }
    bool get_richText() { return m_RichText; }
    void set_richText(bool value) { m_RichText = value; }
    HorizontalWrap get_horizontalWrap() { return m_HorizontalWrap; }
    void set_horizontalWrap(HorizontalWrap value) { m_HorizontalWrap = value; }
    VerticalWrap get_verticalWrap() { return m_VerticalWrap; }
    void set_verticalWrap(VerticalWrap value) { m_VerticalWrap = value; }
    float get_lineSpacing() { return m_LineSpacing; }
    void set_lineSpacing(float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() {}
    void OnAfterDeserialize();
};
} // namespace Managed::VorunEngine::UI
