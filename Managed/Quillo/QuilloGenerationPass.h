#pragma once
// The first phase of both text variants' generation pass: set-up, then one loop over charBuffer
// that lays every element out on a pen line, stores its quad, breaks lines, handles overflow and
// drives the auto-size search; re-runs repeat the pass from set-up in a loop. The pass-local
// values live in GenerationPass, the layout state in the text's fields (so that a snapshot can
// copy it). Main thread.
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QLR_TextInfo.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_FaceInfo;
struct QLR_TextElement;

// Where the two variants differ.
struct GenerationVariant
{
    // 1, or 0.1 for a 3D text that is not orthographic.
    float scaleFactor;
    int32_t* layoutPassCount;
    bool* isMaskingEnabled;
    void (*enableMasking)(QLR_Text* text);
    void (*disableMasking)(QLR_Text* text);
    // The UI variant clears its canvas renderer's mesh, the 3D one clears and uploads.
    void (*clearMesh)(QLR_Text* text);
    // The padding of the sub-mesh object of a material entry above 0; 0 without one.
    float (*subMeshPadding)(QLR_Text* text, int32_t materialIndex);
};

// Runs the pass and its re-runs to one of its endings.
void RunGenerationPass(QLR_Text* text, const GenerationVariant& variant);

// How one step of an iteration ends.
enum class PassStep
{
    Continue,
    NextCode,
    Rerun,
    CutAndRerun,
    ClearAndStop,
    GiveUp,
};

class GenerationPass
{
  public:
    GenerationPass(QLR_Text* text, const GenerationVariant& variant) : m_Text(*text), m_Variant(variant) {}
    // One run from set-up to the start of phase 2; Continue means phase 2 runs next.
    PassStep Run();

  private:
    // Set-up; NextCode when the pass ended there (missing font, empty text).
    PassStep SetUp();
    PassStep LayOutCode();
    // code is the one at the buffer index, or the less-than sign of a sprite tag.
    PassStep LayOutElement(int32_t code);

    // Per element.
    bool ResolveGlyph(int32_t& code);
    bool ResolveSprite(int32_t& code);
    void ApplyKerning(int32_t code);
    void ApplyBoldAndStylePadding();
    // The padding properties of the material, read when it differs from the last one asked for.
    struct PaddingMaterial
    {
        VorunEngine::Material* material = nullptr;
        bool read = false;
        bool hasGradientScale = false;
        float gradientScale = 0.0f;
        float faceRatio = 0.0f;
    };
    const PaddingMaterial& PaddingMaterialOf(VorunEngine::Material* material);
    void PlaceCorners();
    void TakeVerticalMetrics();
    void StoreQuad(int32_t code);
    void Advance(int32_t code);
    void UpdatePageRecords(int32_t code);

    // Lines.
    bool ExceedsLineWidth();
    PassStep WrapWord();
    void RepositionLine();
    void CloseLine(bool wordWrap);
    void StartLineAfterFeed();
    void WriteLineAlignment(int32_t code);
    void TestBreakPoint(int32_t code);
    void SaveBreakPoint();

    // Overflow and auto-size.
    PassStep HandleHorizontalOverflow();
    PassStep HandleVerticalOverflow(int32_t code);
    PassStep Shrink(bool tryWidth);
    PassStep ChangedFontSize();
    PassStep GrowDecision();
    void SetMasking(bool on);
    // U+2026 into element k's record, or the warning when the main font lacks the glyph.
    void BecomeEllipsis(int32_t k);

    QLR_TextInfo& Info() { return *m_Text.textInfo; }
    QLR_CharacterInfo& Record(int32_t i);
    QLR_LineInfo& Line(int32_t i);
    int32_t CodeAt(int32_t i);
    void SetCode(int32_t i, int32_t code);
    int32_t BufferLength();

    QLR_Text& m_Text;
    const GenerationVariant& m_Variant;

    // Pass-local values.
    float m_BaseScale = 0.0f;
    float m_LineGap = 0.0f;
    float m_WidthLimit = 0.0f;
    float m_HeightLimit = 0.0f;
    float m_LineWidth = 0.0f;
    int32_t m_LastIndex = 0;
    float m_BoldSpacingFactor = 1.0f;
    bool m_FirstWordOfLine = true;
    bool m_FirstVisiblePending = true;
    int32_t m_LastWrapIndex = 0;
    bool m_LongWordSeen = false;
    bool m_CharacterWrapUsed = false;
    int32_t m_LastFittingElement = 0;
    int32_t m_LastPageBreakIndex = 0;
    bool m_VisibleDescenderFrozen = false;
    float m_FirstLineAscender = 0.0f;
    int32_t m_BufferIndex = 0;

    // The element being laid out.
    QLR_FaceInfo* m_Face = nullptr;
    QLR_TextElement* m_Element = nullptr;
    float m_SmallCapsScale = 1.0f;
    float m_ElementScale = 0.0f;
    float m_MeasuredScale = 0.0f;
    float m_Padding = 0.0f;
    float m_StylePadding = 0.0f;
    float m_MonoOffset = 0.0f;
    float m_KernX = 0.0f;
    float m_KernY = 0.0f;
    float m_KernAdvance = 0.0f;
    float m_ElementAscender = 0.0f;
    float m_ElementDescender = 0.0f;
    float m_RelativeDescender = 0.0f;
    PaddingMaterial m_PaddingMaterial;
};
} // namespace Managed::Quillo
