#pragma once
// VorunEngine.UI.Shadow: an offset, recoloured copy of the graphic's mesh drawn under it. The
// copies take the first slots of the triangle list and the originals follow. Main thread.
#include "Managed/UI/UIBaseMeshEffect.h"

namespace Managed::VorunEngine::UI
{
struct Shadow : BaseMeshEffect
{
    static constexpr float kMaxOffset = 600.0f;

    Color m_ShadowColor;
    Vector2 m_ShadowOffset;
    bool m_ScaleByGraphicAlpha;

    void Construct();
    Color get_shadowColor() { return m_ShadowColor; }
    void set_shadowColor(Color value);
    Vector2 get_shadowOffset() { return m_ShadowOffset; }
    // Each axis clamped to [-600, 600].
    void set_shadowOffset(Vector2 value);
    bool get_scaleByGraphicAlpha() { return m_ScaleByGraphicAlpha; }
    void set_scaleByGraphicAlpha(bool value);

    // The vertices [start, end) become copies moved by (dx, dy) in the colour; the originals are
    // appended in the same order.
    void AppendShadowCopies(System::Collections::Generic::List<UIVertex>* vertices, Color32 color, int32_t start,
                            int32_t end, float dx, float dy);
    void AppendShadow(System::Collections::Generic::List<UIVertex>* vertices, Color32 color, int32_t start, int32_t end,
                      float dx, float dy)
    {
        AppendShadowCopies(vertices, color, start, end, dx, dy);
    }
    void ModifyMesh(VertexHelper* vh);
};
} // namespace Managed::VorunEngine::UI
