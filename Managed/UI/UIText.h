#pragma once
// VorunEngine.UI.Text: the graphic that draws a string. Its font settings and string go to the
// engine's text generator; the glyph quads are copied into the shared vertex helper, scaled from
// the generator's pixels to canvas units and moved so the first vertex sits on a pixel. A second
// generator answers the layout's size queries, so they keep the drawing generator's cached result.
// Main thread.
#include "Managed/EngineApi/textrendering/TextRenderingGenerator.h"
#include "Managed/UI/UIFontSettings.h"
#include "Managed/UI/UIMaskAwareGraphic.h"

namespace Managed::VorunEngine::UI
{
struct Text : MaskAwareGraphic
{
    FontSettings* m_FontSettings;
    TorvicString* m_Text;
    TextGenerator* m_Generator;
    TextGenerator* m_LayoutGenerator;
    // Set while OnPopulateMesh runs: a rebuild of the font's texture then is this text's own doing.
    bool m_IgnoreFontRebuilds;
    TorvicArrayOf<UIVertex>* m_QuadScratch;

    void Construct();

    TextGenerator* get_generator();
    TextGenerator* get_layoutGenerator();
    Texture* get_mainTexture();
    void UseBuiltinFont();
    void OnFontTextureRebuilt();

    Font* get_font() { return m_FontSettings->m_Font; }
    void set_font(Font* value);
    TorvicString* get_text() { return m_Text; }
    void set_text(TorvicString* value);
    bool get_richText() { return m_FontSettings->m_RichText; }
    void set_richText(bool value);
    bool get_autoSize() { return m_FontSettings->m_AutoSize; }
    void set_autoSize(bool value);
    int32_t get_autoSizeMin() { return m_FontSettings->m_AutoSizeMin; }
    void set_autoSizeMin(int32_t value);
    int32_t get_autoSizeMax() { return m_FontSettings->m_AutoSizeMax; }
    void set_autoSizeMax(int32_t value);
    TextAnchor get_alignment() { return m_FontSettings->m_Alignment; }
    void set_alignment(TextAnchor value);
    bool get_alignByGlyphBounds() { return m_FontSettings->m_AlignByGlyphBounds; }
    void set_alignByGlyphBounds(bool value);
    int32_t get_fontSize() { return m_FontSettings->m_FontSize; }
    void set_fontSize(int32_t value);
    HorizontalWrap get_horizontalWrap() { return m_FontSettings->m_HorizontalWrap; }
    void set_horizontalWrap(HorizontalWrap value);
    VerticalWrap get_verticalWrap() { return m_FontSettings->m_VerticalWrap; }
    void set_verticalWrap(VerticalWrap value);
    float get_lineSpacing() { return m_FontSettings->m_LineSpacing; }
    void set_lineSpacing(float value);
    FontStyle get_fontStyle() { return m_FontSettings->m_FontStyle; }
    void set_fontStyle(FontStyle value);

    // Generator pixels per canvas unit.
    float get_pixelsPerUnit();
    TextGenerationSettings BuildGenerationSettings(Vector2 extents);
    static Vector2 PivotOfAnchor(TextAnchor anchor);

    void OnEnable();
    void OnDisable();
    void OnDestroy();
    // A text without a font keeps the mesh it had.
    void RebuildGeometry();
    void OnPopulateMesh(VertexHelper* toFill);

    void ComputeHorizontalSizes() {}
    void ComputeVerticalSizes() {}
    float get_minWidth() { return 0.0f; }
    float get_preferredWidth();
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return 0.0f; }
    float get_preferredHeight();
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_sizePriority() { return 0; }
};
} // namespace Managed::VorunEngine::UI
