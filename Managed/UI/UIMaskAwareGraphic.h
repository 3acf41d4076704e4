#pragma once
// VorunEngine.UI.MaskAwareGraphic: the graphic base that takes part in stencil masks, by swapping
// its material for a shared stencil-testing copy while masks enclose it, and in rectangle clipping,
// by registering with the rectangle mask above it, which clips and culls it. Main thread.
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIGraphic.h"
#include "Managed/UI/UIMaskInterfaces.h"

namespace Managed::VorunEngine::UI
{
struct RectMask2D;

// Raised with the new culled state.
struct CullStateEvent : Events::VorunEventOf<bool>
{
    void Construct() { Events::VorunEventOf<bool>::Construct(); }
};

struct MaskAwareGraphic : Graphic
{
    bool stencilDirty;
    // Held from the stencil material cache.
    Material* stencilMaterial;
    RectMask2D* clipOwner;
    bool maskableValue;
    bool m_IncludeForMasking;
    CullStateEvent* m_CullStateChanged;
    bool m_ShouldRecalculate;
    int32_t stencilDepth;
    TorvicArrayOf<Vector3>* cornerBuffer;

    void Construct();
    bool get_maskable() { return maskableValue; }
    void set_maskable(bool value);
    CullStateEvent* get_cullStateChanged() { return m_CullStateChanged; }
    void set_cullStateChanged(CullStateEvent* value) { m_CullStateChanged = value; }
    Material* ModifyRenderMaterial(Material* baseMaterial);
    void CullByRect(Rect clipRect, bool validRect);
    void ApplyClipRect(Rect clipRect, bool validRect);
    void SetCulled(bool culled);
    void RecalculateClip() { RefreshClipOwner(); }
    void RecalculateMask();

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged();
    void OnCanvasHierarchyChanged();

    // Internal steps, registered as private members.
    Rect rectInRootCanvas();
    void RefreshClipOwner();
    void RefreshAfterHierarchyChange();
    bool HasActiveMask();
};
} // namespace Managed::VorunEngine::UI
