#pragma once
// VorunEngine.UI.Mask: limits the children to the pixels its own graphic covers. The graphic
// writes one stencil bit per nesting level and a pop material drawn after the children takes it
// away again; the materials come from the stencil material cache. Main thread.
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"
#include "Managed/UI/UIGraphic.h"

namespace Managed::VorunEngine::UI
{
// More nesting than this has no stencil bits left.
inline constexpr int32_t kMaxStencilDepth = 8;

struct Mask : UIEvents::UIComponentBase
{
    // Filled once; never fetched again.
    RectTransform* m_RectTransform;
    bool m_DrawMaskGraphic;
    Graphic* m_Graphic;
    Material* maskMaterial;
    Material* popMaterial;

    void Construct();
    RectTransform* get_rectTransform();
    Graphic* get_graphic();
    bool get_drawMaskGraphic() { return m_DrawMaskGraphic; }
    void set_drawMaskGraphic(bool value);
    bool IsMaskActive();
    // Outside an active mask every point passes; inside, the mask's rectangle decides.
    bool IsHitValid(Vector2 screenPoint, Camera* eventCamera);
    Material* ModifyRenderMaterial(Material* baseMaterial);
    // Kept for old callers; nothing calls it.
    void OnSiblingGraphicEnabledDisabled();

    void OnEnable();
    void OnDisable();
};
} // namespace Managed::VorunEngine::UI
