#pragma once
// Quillo.QLR_Text: the base of the 3D and the UI text components: every setting of a text, the
// change flags that tell the variant what its next rebuild redoes, and the working buffers of the
// layout passes. A setter never lays anything out: it compares, stores, raises flags and marks the
// graphic dirty; what differs between the variants is a virtual operation with an empty body here.
// Main thread.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Managed/Quillo/Extents.h"
#include "Managed/Quillo/MaterialReference.h"
#include "Managed/Quillo/QLR_CornerGradient.h"
#include "Managed/Quillo/QLR_StyleCounters.h"
#include "Managed/Quillo/QLR_TagStack.h"
#include "Managed/Quillo/QLR_WordWrapState.h"
#include "Managed/Quillo/TagAttribute.h"
#include "Managed/Quillo/TagUnit.h"
#include "Managed/UI/UIMaskAwareGraphic.h"
#include "Platform/Torvic/ClassLibrary/CorlibStringBuilder.h"

#include <cstdint>

namespace Managed::VorunEngine::UI
{
struct LayoutElement;
}

namespace Managed::Quillo
{
struct QLR_CharacterInfo;
struct QLR_ColorGradient;
struct QLR_FontAsset;
struct QLR_SpriteAsset;
struct QLR_SpriteAnimator;
struct QLR_TextElement;
struct QLR_TextInfo;
struct GenerationPhase2State;

struct QLR_Text : VorunEngine::UI::MaskAwareGraphic
{
    using Color = VorunEngine::Color;
    using Color32 = VorunEngine::Color32;
    using Material = VorunEngine::Material;
    using MaterialArray = TorvicArrayOf<Material*>;

    // Settings.
    TorvicString* text;
    bool isRightToLeft;
    QLR_FontAsset* fontAsset;
    Material* sharedMaterial;
    MaterialArray* sharedMaterials;
    Color color;
    bool useVertexGradient;
    QLR_CornerGradient vertexGradient;
    QLR_ColorGradient* gradientPreset;
    QLR_SpriteAsset* spriteAsset;
    bool tintSprites;
    bool colorTagsOverridden;
    Color32 faceColor;
    Color32 outlineColor;
    float outlineWidth;
    float fontSize;
    float baseFontSize;
    int32_t fontWeight;
    bool autoSize;
    float minFontSize;
    float maxFontSize;
    int32_t fontStyle;
    bool boldInUse;
    int32_t alignment;
    float characterSpacing;
    float wordSpacing;
    float lineSpacing;
    float lineSpacingLimit;
    float paragraphSpacing;
    float widthReductionLimit;
    bool wordWrapping;
    float justificationRatio;
    int32_t overflowMode;
    int32_t firstOverflowCharacter;
    QLR_Text* linkedText;
    bool isLinked;
    bool isTruncated;
    bool kerning;
    bool extraQuadPadding;
    bool richText;
    bool parseControlCharacters;
    bool overlay;
    bool orthographic;
    bool culling;
    bool ignoreMaskCulling;
    bool visibilityIgnored;
    int32_t uvMappingX;
    int32_t uvMappingY;
    float uvLineOffset;
    int32_t renderFlags;
    int32_t sortingOrder;
    int32_t firstShownCharacter;
    int32_t visibleCharacterLimit;
    int32_t visibleWordLimit;
    int32_t visibleLineLimit;
    bool visibleDescenderOnly;
    int32_t shownPage;
    VorunEngine::Vector4 margin;
    QLR_TextInfo* textInfo;
    bool propertiesChanged;
    bool legacyAnimation;
    VorunEngine::Transform* cachedTransform;
    VorunEngine::RectTransform* cachedRectTransform;
    bool autoSizeContainer;
    VorunEngine::Mesh* mesh;
    bool volumetric;
    QLR_SpriteAnimator* cachedSpriteAnimator;
    float flexibleHeight;
    float flexibleWidth;
    float minWidth;
    float minHeight;
    float maxWidth;
    float maxHeight;
    VorunEngine::UI::LayoutElement* cachedLayoutElement;
    float preferredWidthCache;
    bool preferredWidthDirty;
    float preferredHeightCache;
    bool preferredHeightDirty;
    int32_t layoutPriority;
    bool sizeRecalcRequired;
    bool parseRequired;
    float fontScale;
    // The update cycle's flags, false at construction: padding to refresh before the next
    // generation, layout to redo, dirty requests already queued, Awake done (never cleared), and
    // the activity test skipped by the next trigger only.
    bool paddingRefreshRequired;
    bool layoutDirty;
    bool verticesAlreadyDirty;
    bool layoutAlreadyDirty;
    bool isAwake;
    bool ignoreActiveState;
    // The private material copy (null until one is needed), the result array of the instance
    // list, and whether the package defaults or the one-time alignment conversion were applied.
    Material* materialInstance;
    MaterialArray* materialInstances;
    bool defaultsApplied;

    // Working state of the layout passes.
    float padding;
    int32_t inputSource;
    TorvicArrayOf<MaterialReference>* materialReferences;
    MaterialReference::IndexByMaterial* materialReferenceIndexLookup;
    QLR_TagStack<MaterialReference> materialReferenceStack;
    Color32 color32;
    Color32 underlineColor;
    Color32 strikethroughColor;
    Color32 highlightColor;
    Color32 htmlColor;
    QLR_TagStack<float> sizeStack;
    QLR_TagStack<int32_t> fontWeightStack;
    QLR_TagStack<int32_t> alignmentStack;
    QLR_TagStack<float> indentStack;
    QLR_TagStack<Color32> colorStack;
    QLR_TagStack<Color32> underlineColorStack;
    QLR_TagStack<Color32> strikethroughColorStack;
    QLR_TagStack<Color32> highlightColorStack;
    QLR_TagStack<QLR_ColorGradient*> colorGradientStack;
    QLR_TagStack<int32_t> styleStack;
    QLR_TagStack<int32_t> actionStack;
    QLR_TagStack<float> baselineOffsetStack;
    float lineHeightTag;
    float widthTag;
    TorvicArrayOf<char16_t>* tagChars;
    TorvicArrayOf<float>* tagNumberList;
    TorvicArrayOf<char16_t>* formatBuffer;
    int32_t formatBufferLength;
    TorvicArrayOf<float>* roundingAddends;
    TorvicArrayOf<int32_t>* charBuffer;

    // Tag reading and the layout state the tags change.
    TorvicArrayOf<TagAttribute>* tagAttributes;
    TagUnit tagUnit;
    bool noParseTag;
    bool isParsingText;
    bool isComputingPreferredSize;
    int32_t textElementType;
    int32_t characterCount;
    int32_t currentFontStyle;
    QLR_StyleCounters styleCounters;
    int32_t currentFontWeight;
    float currentFontSize;
    float fontScaleMultiplier;
    float baselineOffset;
    QLR_FontAsset* currentFontAsset;
    Material* currentMaterial;
    int32_t currentMaterialIndex;
    int32_t currentAlignment;
    float marginWidth;
    float marginLeftTag;
    float marginRightTag;
    float indentTag;
    float lineIndentTag;
    float characterSpacingTag;
    float monoSpacingTag;
    float xAdvance;
    float lineOffset;
    int32_t pageNumber;
    bool isNewPage;
    bool noBreakTag;
    VorunEngine::Matrix4x4 fxMatrix;
    bool fxMatrixSet;
    QLR_ColorGradient* colorGradientPreset;
    QLR_SpriteAsset* currentSpriteAsset;
    QLR_SpriteAsset* defaultSpriteAssetCache;
    int32_t spriteIndex;
    Color32 spriteColor;
    bool tintSprite;

    // Read by the vertex writers: the glyph or sprite record of the element being laid out,
    // whether the shared material is a distance-field one, and the main font's U+005F glyph that
    // underlines, strikethroughs and highlights sample (null when the font lacks it).
    QLR_TextElement* cachedTextElement;
    bool isSdfMaterial;
    QLR_TextElement* underlineElement;
    // Elements recorded by the last resolution.
    int32_t totalCharacterCount;

    // Line state of the generation pass, and its snapshots at the last break point and the start
    // of the line.
    int32_t firstCharacterOfLine;
    int32_t firstVisibleCharacterOfLine;
    int32_t lastCharacterOfLine;
    int32_t lastVisibleCharacterOfLine;
    int32_t lineNumber;
    int32_t lineVisibleCharacterCount;
    float maxLineAscender;
    float maxLineDescender;
    float startOfLineAscender;
    float maxAscender;
    float maxCapHeight;
    float maxDescender;
    Extents meshExtents;
    bool characterWrapping;
    WordWrapState savedWordWrapState;
    WordWrapState savedLineState;
    // Inputs of the generation pass that the variant computes: the rectangle's height inside the
    // margins and the main font's U+2026 glyph (null when the font lacks it).
    float marginHeight;
    QLR_TextElement* ellipsisElement;
    // The auto-size search: kept across the re-runs of one update, reset by the variant before it.
    float widthReduction;
    float lineSpacingDelta;
    float autoSizeUpperBound;
    float autoSizeLowerBound;
    // Left by the layout for the second phase: the lowest descender kept for vertical alignment
    // and the page shown.
    float maxVisibleDescender;
    int32_t pageIndex;
    // The preferred-size pass's own element scratch, so that a measurement never disturbs the last
    // layout, and its runs since the size queries or the last width step reset the count.
    TorvicArrayOf<QLR_CharacterInfo>* measureCharacterInfo;
    int32_t autoSizeIterationCount;

    // White as bytes and the layout's bounds (the negative int one above the smallest int32), set
    // by the class constructor.
    static inline Color32 s_White32{};
    static inline VorunEngine::Vector2 s_LargePositiveVector2{};
    static inline VorunEngine::Vector2 s_LargeNegativeVector2{};
    static inline float s_LargePositiveFloat = 0.0f;
    static inline float s_LargeNegativeFloat = 0.0f;
    static inline int32_t s_LargePositiveInt = 0;
    static inline int32_t s_LargeNegativeInt = 0;
    static void StaticConstruct();

    void Construct();

    // The operations the variants give, in slot order.
    void LoadFont() {}
    void InstallSharedMaterial(Material* value) {}
    Material* GetMaterialInstance(Material* source) { return nullptr; }
    void SetBaseMaterial(Material* source) {}
    MaterialArray* CollectSharedMaterials() { return nullptr; }
    void InstallSharedMaterials(MaterialArray* value) {}
    MaterialArray* GetMaterialInstances(MaterialArray* source) { return nullptr; }
    Material* CopyMaterial(Material* source);
    void ApplyFaceColor(Color32 value) {}
    void ApplyOutlineColor(Color32 value) {}
    void ApplyOutlineWidth(float value) {}
    void ApplyShaderDepth() {}
    void ApplyCulling() {}
    float GetMaterialPadding() { return 0.0f; }
    float GetMaterialPadding(Material* source) { return 0.0f; }
    TorvicArrayOf<VorunEngine::Vector3>* GetTextRectCorners() { return nullptr; }
    void UpdateMeshNow() {}
    void UpdateMeshNow(bool forced) {}
    void UploadGeometry(VorunEngine::Mesh* target, int32_t materialIndex) {}
    void UploadVertexData(int32_t flags) {}
    void UploadVertexData() {}
    void ReloadFontAsset() {}
    void RefreshPadding() {}
    void OnCrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {}
    void OnCrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {}
    void UpdateMarginSize() {}
    // The element resolution and array sizing over the converted codes.
    int32_t ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes) { return 0; }
    // The font of the weight's entry in currentFontAsset's weight table, italic when either style
    // asks for it; null when the table has no entry for the weight.
    QLR_FontAsset* GetWeightTypeface(int32_t weight);
    // Grows textInfo's line records for line size: new records start with empty extents.
    void GrowLineInfo(int32_t size);
    // The variants' shared resolution: the element records of the codes, the material table and
    // its counts, then (false in measuring mode, which stops here) the sprite and material counts
    // and the element and mesh-info arrays sized.
    bool ResolveElementRecords(TorvicArrayOf<int32_t>* codes);
    // Mesh buffers of material entry j for its counted characters, made on the mesh when missing.
    void SizeMeshBuffers(int32_t j, VorunEngine::Mesh* target, bool box);
    // The material's table entry, added when new; a full table doubles first.
    int32_t AddFontMaterial(Material* material, QLR_FontAsset* font);
    int32_t AddSpriteMaterial(Material* material, QLR_SpriteAsset* sprites);
    // Copies the layout state into state with the two indices; the line record only when
    // lineNumber is inside textInfo's line records.
    void SaveLayoutState(WordWrapState& state, int32_t bufferIndex, int32_t characterIndex);
    // Copies it back (characterCount becomes the element after the snapshot's) and returns the
    // snapshot's buffer index.
    int32_t RestoreLayoutState(WordWrapState& state);
    // The state both layout passes start from: the main font and material, the size, style and
    // alignment, and the pen, tag and line values of an empty first line.
    void ResetLayoutState(float size, float baseScale);
    // The generation pass from the resolved elements to filled mesh buffers.
    void GenerateTextGeometry() {}
    // The union of the drawn meshes' bounds; zero bounds in the base.
    VorunEngine::Bounds GetGeometryBounds() { return {}; }
    // The pass after the layout loop: alignment and placement of every element, texture mapping,
    // word records and decorations, the container's counts and the upload of every material's
    // mesh; an empty text (characterCount 0) only clears the mesh. The 3D and the UI component
    // each have their form; the base has nothing to place. Ends by raising the text-changed event
    // with this text.
    void RunGenerationPhase2();
    // The block anchor from the vertical part of alignment, the corners (bottom-left, top-left,
    // top-right, bottom-right) and the margins; zero for an invalid code.
    VorunEngine::Vector3 ComputeAnchorOffset(TorvicArrayOf<VorunEngine::Vector3>* corners);
    // The steps of the placement loop for element index, over the pass's own values.
    void AdvanceLineOffset(int32_t index, GenerationPhase2State& state);
    void PlaceElement(int32_t index, GenerationPhase2State& state);
    void RecordWords(int32_t index, GenerationPhase2State& state);
    void DrawElementDecorations(int32_t index, GenerationPhase2State& state);
    // Moves the elements first..last down by offset: corners and vertical metrics, and the vertex
    // positions of the visible ones.
    void ShiftLineVertically(int32_t first, int32_t last, float offset);
    // The vertex writers. The stores fill the four vertices of the element at characterCount;
    // the fills append element index's quad (or box) to the mesh buffers of its material, whose
    // room the sizing pass made; the decoration writers append to mesh entry 0, growing it.
    void StoreGlyphVertices(float glyphPadding, float stylePadding, Color32 vertexColor);
    void StoreSpriteVertices(Color32 vertexColor);
    void FillGlyphVertices(int32_t index, int32_t vertexIndex);
    void FillGlyphVertices(int32_t index, int32_t vertexIndex, bool box);
    void FillSpriteVertices(int32_t index, int32_t vertexIndex);
    // Twelve vertices: two end caps and a stretched middle; index advances by 12. A strip that
    // would take mesh entry 0 past its quad cap is not drawn.
    void DrawUnderline(VorunEngine::Vector3 start, VorunEngine::Vector3 end, int32_t& index, float startScale,
                       float endScale, float maxScale, float sdfScale, Color32 underlineColour);
    // One quad; index advances by 4.
    void DrawHighlight(VorunEngine::Vector3 start, VorunEngine::Vector3 end, int32_t& index, Color32 highlightColour);
    // The preferred-size pass over the elements the last resolution recorded: the width and height
    // the text wants at fontSize within width (height only reaches the re-runs). With
    // ignoreAutoSize clear it narrows the characters and searches the font size to fit.
    VorunEngine::Vector2 MeasurePreferredSize(bool ignoreAutoSize, float fontSize, float width, float height);
    void SetSubMeshesActive(bool state) {}
    void ClearMesh() {}
    void ClearMesh(bool uploadGeometry) {}
    // Two fractions of 0..1 in 9 bits each: truncate(x 511) 4096 + truncate(y 511).
    static float PackCoordinates(float x, float y);
    static VorunEngine::Vector2 PackCoordinates(float x, float y, float scale);
    // The characters of the laid-out elements; empty without a text info.
    TorvicString* GetLaidOutText();

    // Input conversion: the assigning forms convert now (or, for the formatted text, on the next
    // ConvertInput) and mark the text for a new layout.
    void ConvertInput();
    // The string into charBuffer with the conversions of the current input source.
    void CopyStringToBuffer(TorvicString* source);
    void AssignText(TorvicString* source) { AssignText(source, false); }
    void AssignText(TorvicString* source, bool syncTextInputBox);
    // Escapes gated by parseControlCharacters alone, tags whatever richText says.
    void AssignText(System::Text::StringBuilder* source);
    void AssignFormattedText(TorvicString* format, float first) { AssignFormattedText(format, first, 255.0f, 255.0f); }
    void AssignFormattedText(TorvicString* format, float first, float second)
    {
        AssignFormattedText(format, first, second, 255.0f);
    }
    void AssignFormattedText(TorvicString* format, float first, float second, float third);
    void AssignCharacters(TorvicArrayOf<char16_t>* source);
    void AssignCharacters(TorvicArrayOf<char16_t>* source, int32_t start, int32_t length);
    void AssignCharacters(TorvicArrayOf<int32_t>* source, int32_t start, int32_t length);
    void WriteFloatToFormatBuffer(int32_t& writeIndex, int32_t decimals, float value);
    void WriteIntToFormatBuffer(int32_t value, int32_t& writeIndex);

    // Reads the tag after the "<" at startIndex - 1 into tagChars and tagAttributes and applies
    // it; false leaves the "<" to be laid out as text. endIndex is the ">" once one is reached.
    bool ParseRichTextTag(TorvicArrayOf<int32_t>* chars, int32_t startIndex, int32_t& endIndex);
    // The readers of tag values; digits that are not hexadecimal count as 15.
    static Color32 TagHexToColor32(TorvicArrayOf<char16_t>* chars, int32_t tagLength);
    static Color32 HexToColor32(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length);
    // -9999 for start 0 (no value); last is the index the next number starts from.
    static float ParseNumber(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length, int32_t& lastIndex);
    static float ParseNumber(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length);
    // The comma-separated numbers, at most as many as the list holds; their count.
    static int32_t ParseNumberList(TorvicArrayOf<char16_t>* chars, int32_t startIndex, int32_t length,
                                   TorvicArrayOf<float>*& numbers);

    // The graphic's cross-fades, then the variant's.
    void FadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void FadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Properties: each reads its field unless marked.
    TorvicString* get_text() { return text; }
    void set_text(TorvicString* value);
    bool get_isRightToLeft() { return isRightToLeft; }
    void set_isRightToLeft(bool value);
    QLR_FontAsset* get_font() { return fontAsset; }
    void set_font(QLR_FontAsset* value);
    Material* get_sharedMaterial() { return sharedMaterial; }
    void set_sharedMaterial(Material* value);
    MaterialArray* get_sharedMaterials();
    void set_sharedMaterials(MaterialArray* value);
    Material* get_instanceMaterial();
    void set_instanceMaterial(Material* value);
    MaterialArray* get_instanceMaterials();
    void set_instanceMaterials(MaterialArray* value);
    Color get_color() { return color; }
    void set_color(Color value);
    float get_alpha() { return color.a; }
    void set_alpha(float value);
    bool get_useVertexGradient() { return useVertexGradient; }
    void set_useVertexGradient(bool value);
    QLR_CornerGradient get_vertexGradient() { return vertexGradient; }
    void set_vertexGradient(QLR_CornerGradient value);
    QLR_ColorGradient* get_gradientPreset() { return gradientPreset; }
    void set_gradientPreset(QLR_ColorGradient* value);
    QLR_SpriteAsset* get_spriteAsset() { return spriteAsset; }
    void set_spriteAsset(QLR_SpriteAsset* value);
    bool get_tintSprites() { return tintSprites; }
    void set_tintSprites(bool value);
    bool get_colorTagsOverridden() { return colorTagsOverridden; }
    void set_colorTagsOverridden(bool value);
    // The face and outline colours and the outline width as the shared material holds them (kept
    // in their fields); the fields alone without one.
    Color32 get_faceColor();
    void set_faceColor(Color32 value);
    Color32 get_outlineColor();
    void set_outlineColor(Color32 value);
    float get_outlineWidth();
    void set_outlineWidth(float value);
    float get_fontSize() { return fontSize; }
    void set_fontSize(float value);
    int32_t get_fontWeight() { return fontWeight; }
    void set_fontWeight(int32_t value);
    bool get_autoSize() { return autoSize; }
    void set_autoSize(bool value);
    float get_minFontSize() { return minFontSize; }
    void set_minFontSize(float value);
    float get_maxFontSize() { return maxFontSize; }
    void set_maxFontSize(float value);
    int32_t get_fontStyle() { return fontStyle; }
    void set_fontStyle(int32_t value);
    bool get_boldInUse() { return boldInUse; }
    int32_t get_alignment() { return alignment; }
    void set_alignment(int32_t value);
    float get_characterSpacing() { return characterSpacing; }
    void set_characterSpacing(float value);
    float get_wordSpacing() { return wordSpacing; }
    void set_wordSpacing(float value);
    float get_lineSpacing() { return lineSpacing; }
    void set_lineSpacing(float value);
    float get_lineSpacingLimit() { return lineSpacingLimit; }
    void set_lineSpacingLimit(float value);
    float get_paragraphSpacing() { return paragraphSpacing; }
    void set_paragraphSpacing(float value);
    float get_widthReductionLimit() { return widthReductionLimit; }
    void set_widthReductionLimit(float value);
    bool get_wordWrapping() { return wordWrapping; }
    void set_wordWrapping(bool value);
    float get_justificationRatio() { return justificationRatio; }
    void set_justificationRatio(float value);
    int32_t get_overflowMode() { return overflowMode; }
    void set_overflowMode(int32_t value);
    int32_t get_firstOverflowCharacter() { return firstOverflowCharacter; }
    QLR_Text* get_linkedText() { return linkedText; }
    void set_linkedText(QLR_Text* value);
    bool get_isLinked() { return isLinked; }
    void set_isLinked(bool value);
    bool get_isTruncated() { return isTruncated; }
    bool get_kerning() { return kerning; }
    void set_kerning(bool value);
    bool get_extraPadding() { return extraQuadPadding; }
    void set_extraPadding(bool value);
    bool get_richText() { return richText; }
    void set_richText(bool value);
    bool get_parseControlCharacters() { return parseControlCharacters; }
    void set_parseControlCharacters(bool value);
    bool get_overlay() { return overlay; }
    void set_overlay(bool value);
    bool get_orthographic() { return orthographic; }
    void set_orthographic(bool value);
    bool get_culling() { return culling; }
    void set_culling(bool value);
    bool get_ignoreRectMaskCulling() { return ignoreMaskCulling; }
    void set_ignoreRectMaskCulling(bool value);
    bool get_visibilityIgnored() { return visibilityIgnored; }
    void set_visibilityIgnored(bool value);
    int32_t get_uvMappingX() { return uvMappingX; }
    void set_uvMappingX(int32_t value);
    int32_t get_uvMappingY() { return uvMappingY; }
    void set_uvMappingY(int32_t value);
    float get_uvLineOffset() { return uvLineOffset; }
    void set_uvLineOffset(float value);
    int32_t get_renderFlags() { return renderFlags; }
    void set_renderFlags(int32_t value);
    int32_t get_sortingOrder() { return sortingOrder; }
    void set_sortingOrder(int32_t value);
    int32_t get_firstShownCharacter() { return firstShownCharacter; }
    void set_firstShownCharacter(int32_t value);
    int32_t get_visibleCharacterLimit() { return visibleCharacterLimit; }
    void set_visibleCharacterLimit(int32_t value);
    int32_t get_visibleWordLimit() { return visibleWordLimit; }
    void set_visibleWordLimit(int32_t value);
    int32_t get_visibleLineLimit() { return visibleLineLimit; }
    void set_visibleLineLimit(int32_t value);
    bool get_visibleDescenderOnly() { return visibleDescenderOnly; }
    void set_visibleDescenderOnly(bool value);
    int32_t get_shownPage() { return shownPage; }
    void set_shownPage(int32_t value);
    VorunEngine::Vector4 get_margin() { return margin; }
    void set_margin(VorunEngine::Vector4 value);
    QLR_TextInfo* get_textInfo() { return textInfo; }
    bool get_propertiesChanged() { return propertiesChanged; }
    void set_propertiesChanged(bool value);
    bool get_legacyAnimation() { return legacyAnimation; }
    void set_legacyAnimation(bool value) { legacyAnimation = value; }
    bool get_autoSizeContainer() { return autoSizeContainer; }
    void set_autoSizeContainer(bool value) { autoSizeContainer = value; }
    VorunEngine::Mesh* get_mesh() { return mesh; }
    bool get_volumetric() { return volumetric; }
    // Empties every mesh buffer of textInfo for the new vertex layout; without textInfo,
    // System.NullReferenceException before the value is stored.
    void set_volumetric(bool value);
    float get_fontScale() { return fontScale; }
    float get_flexibleHeight() { return flexibleHeight; }
    float get_flexibleWidth() { return flexibleWidth; }
    float get_minWidth() { return minWidth; }
    float get_minHeight() { return minHeight; }
    float get_maxWidth() { return maxWidth; }
    float get_maxHeight() { return maxHeight; }
    int32_t get_layoutPriority() { return layoutPriority; }
    bool get_hasOverflow() { return firstOverflowCharacter != -1; }
    // Size queries. The preferred sizes are cached until the layout is marked dirty; without
    // package settings they are 0 and stay dirty. The string forms measure the string in charBuffer.
    float get_preferredWidth();
    float get_preferredHeight();
    // The layout system's size source: the variants measure in these.
    void ComputeHorizontalSizes() {}
    void ComputeVerticalSizes() {}
    int32_t get_sizePriority() { return layoutPriority; }
    float ComputePreferredWidth();
    float ComputePreferredHeight();
    VorunEngine::Vector2 GetPreferredSize();
    VorunEngine::Vector2 GetPreferredSize(float width, float height);
    VorunEngine::Vector2 GetPreferredSize(TorvicString* source);
    VorunEngine::Vector2 GetPreferredSize(TorvicString* source, float width, float height);
    float GetPreferredWidth(VorunEngine::Vector2 area);
    float GetPreferredHeight(VorunEngine::Vector2 area);
    // The rendered sizes of the last layout: of the visible characters' boxes, or of the elements'
    // pen extents (onlyVisible stops at the visible-character and visible-line limits).
    VorunEngine::Bounds get_visibleBounds();
    float get_renderedWidth();
    float get_renderedHeight();
    VorunEngine::Vector2 GetRenderedSize();
    VorunEngine::Vector2 GetRenderedSize(bool onlyVisible);
    float GetRenderedWidth(bool onlyVisible);
    float GetRenderedHeight(bool onlyVisible);
    VorunEngine::Bounds ComputeTextBounds(bool onlyVisible);
    // The visible characters' bounds in local space, zero bounds before the first layout.
    VorunEngine::Bounds get_textBounds() { return ComputeTextBounds(true); }
    // The geometry's bounds, zero bounds without a mesh.
    VorunEngine::Bounds get_bounds();
    // Font size over the face's point size on a canvas; 1 off a canvas or without a face to scale
    // by, the canvas's scale factor without a font asset.
    float get_pixelsPerUnit();
    // The object's layout element or null; cached.
    VorunEngine::UI::LayoutElement* get_layoutElement();
    // Copies the preset's four corner colours into the vertex gradient; null does nothing.
    void ApplyGradientPreset(QLR_ColorGradient* preset);
    // Lays the string out into the text info without uploading a mesh.
    void LayOutWithoutDrawing(TorvicString* source);
    // The cached components, fetched again when the cache is null or destroyed.
    VorunEngine::Transform* get_transform();
    VorunEngine::RectTransform* get_rectTransform();
    // The object's sprite animator, added when it has none; cached.
    QLR_SpriteAnimator* GetSpriteAnimator();

  private:
    void MarkAssigned(int32_t source);
    void Raise(bool properties, bool size, bool parse);
    // The graphic's dirty operations, always geometry before layout before material.
    void MarkDirty(bool geometry, bool layout, bool material);
};
} // namespace Managed::Quillo
