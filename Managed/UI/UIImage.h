#pragma once
// VorunEngine.UI.Image: draws a sprite as one quad, a nine-slice grid, repeated tiles or a partial
// quad or radial wedge, reports the sprite's sizes to layout and tests hits against its alpha.
// The grid and fill scratch arrays are shared statics: mesh building runs on the main thread, one
// graphic at a time.
#include "Managed/EngineApi/core/CoreModuleSprites.h"
#include "Managed/UI/UIMaskAwareGraphic.h"

namespace Managed::VorunEngine::UI
{
enum class ImageKind : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillKind : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

struct Image : MaskAwareGraphic
{
    Sprite* m_Sprite;
    Sprite* m_SpriteOverride;
    ImageKind m_Kind;
    bool m_KeepAspect;
    bool m_DrawCenter;
    FillKind m_FillKind;
    float m_FillFraction;
    bool m_Clockwise;
    int32_t m_FillStart;
    float m_AlphaHitTestMinimumThreshold;

    // Made by the class constructor.
    static inline Material* s_Etc1DefaultMaterial = nullptr;
    static inline TorvicArrayOf<Vector2>* s_SliceCorners = nullptr;
    static inline TorvicArrayOf<Vector2>* s_SliceUVs = nullptr;
    static inline TorvicArrayOf<Vector3>* s_FillPositions = nullptr;
    static inline TorvicArrayOf<Vector3>* s_FillUVs = nullptr;
    static void StaticConstruct();

    void Construct();
    Sprite* get_sprite() { return m_Sprite; }
    void set_sprite(Sprite* value);
    Sprite* get_spriteOverride() { return get_shownSprite(); }
    void set_spriteOverride(Sprite* value);
    Sprite* get_shownSprite() { return m_SpriteOverride != nullptr ? m_SpriteOverride : m_Sprite; }
    ImageKind get_kind() { return m_Kind; }
    void set_kind(ImageKind value);
    bool get_keepAspect() { return m_KeepAspect; }
    void set_keepAspect(bool value);
    bool get_drawCenter() { return m_DrawCenter; }
    void set_drawCenter(bool value);
    FillKind get_fillKind() { return m_FillKind; }
    void set_fillKind(FillKind value);
    float get_fillFraction() { return m_FillFraction; }
    void set_fillFraction(float value);
    bool get_clockwise() { return m_Clockwise; }
    void set_clockwise(bool value);
    int32_t get_fillStart() { return m_FillStart; }
    void set_fillStart(int32_t value);
    float get_alphaHitTestMinimumThreshold() { return m_AlphaHitTestMinimumThreshold; }
    void set_alphaHitTestMinimumThreshold(float value) { m_AlphaHitTestMinimumThreshold = value; }
    float get_eventAlphaThreshold() { return 1.0f - m_AlphaHitTestMinimumThreshold; }
    void set_eventAlphaThreshold(float value) { m_AlphaHitTestMinimumThreshold = 1.0f - value; }
    bool get_hasBorders();
    float get_pixelsPerUnit();
    static Material* get_etc1DefaultMaterial();
    Texture* get_mainTexture();
    Material* get_material();
    void set_material(Material* value) { Graphic::set_material(value); }
    void ApplyMaterial();
    void SizeToContent();

    void OnBeforeSerialize() {}
    // Repairs loaded fill values.
    void OnAfterDeserialize();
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
    bool IsHitValid(Vector2 screenPoint, Camera* eventCamera);

    // Internal steps, registered as private members.
    Vector4 ContentBounds(bool keepAspect);
    void BuildSimple(VertexHelper* vh, bool keepAspect);
    void BuildSliced(VertexHelper* vh);
    void BuildTiled(VertexHelper* vh);
    // The reduced tile counts of a very uneven image can still exceed the vertex budget (one count
    // floored to 0 or below, the other far too large): the larger is cut to what the budget leaves
    // beside the smaller.
    void KeepWithinBudget(int64_t& columns, int64_t& rows, bool borders);
    void BuildFilled(VertexHelper* vh, bool keepAspect);
    // Borders or padding in pixels as canvas units. Where the division does not give finite values
    // (0 pixels per unit, or so few that the borders overflow) they count as 0, rather than as
    // infinities that become NaN positions.
    static Vector4 BordersInUnits(Vector4 pixels, float pixelsPerUnit);
    Vector4 FitBorders(Vector4 border, Rect adjustedRect);
    Vector2 MapToSprite(Vector2 local, Rect rect);
    static void EmitQuad(VertexHelper* vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax);
    static void EmitQuad(VertexHelper* vh, TorvicArrayOf<Vector3>* positions, Color32 color,
                         TorvicArrayOf<Vector3>* uvs);
    static bool CutRadial(TorvicArrayOf<Vector3>* positions, TorvicArrayOf<Vector3>* uvs, float fill, bool invert,
                          int32_t corner);
    static void CutCorner(TorvicArrayOf<Vector3>* points, float cos, float sin, bool invert, int32_t corner);
    // An error with the context, its text the format filled with the argument.
    static void LogErrorWith(VorunEngine::Object* context, TorvicString* format, TorvicString* argument);
};
} // namespace Managed::VorunEngine::UI
