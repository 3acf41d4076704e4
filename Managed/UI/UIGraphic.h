#pragma once
// VorunEngine.UI.Graphic: the base of every UI component that draws. It owns the recipe (colour,
// material override, geometry builder), marks itself dirty and queues itself in the canvas rebuild
// registry on change, and in the render stage builds its mesh in the shared vertex helper, lets the
// mesh modifiers of its object rework it and hands mesh, material and texture to its canvas
// renderer. Colour fades act on the renderer's colour only. Main thread.
#include "Managed/EngineApi/core/CoreModuleCamera.h"
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleTextures.h"
#include "Managed/EngineApi/textrendering/TextRenderingResultRecords.h"
#include "Managed/EngineApi/ui/UIModuleCanvas.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/UI/UIColorTween.h"
#include "Managed/UI/UICoroutineTweenDriver.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UIVertexHelper.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

namespace Managed::VorunEngine::UI
{
struct Graphic : UIEvents::UIComponentBase
{
    Material* m_Material;
    Color m_Color;
    bool m_AcceptsRaycasts;
    // Filled once; never fetched again.
    RectTransform* m_RectTransform;
    CanvasRenderer* m_CanvasRenderer;
    Canvas* m_Canvas;
    bool geometryDirty;
    bool materialDirty;
    Events::ListenerDelegate* layoutDirtyListeners;
    Events::ListenerDelegate* geometryDirtyListeners;
    Events::ListenerDelegate* materialDirtyListeners;
    CoroutineTweenDriver<ColorTween>* colorTweenDriver;
    bool m_PopulatesMeshDirectly;

    // Cleared or made by the class constructor.
    static inline Material* s_SharedDefaultMaterial = nullptr;
    static inline Texture2D* s_SharedWhiteTexture = nullptr;
    static inline Mesh* s_SharedWorkMesh = nullptr;
    static inline VertexHelper* s_SharedVertexHelper = nullptr;
    static void StaticConstruct();

    void Construct();

    Color get_color() { return m_Color; }
    void set_color(Color value);
    bool get_acceptsRaycasts() { return m_AcceptsRaycasts; }
    void set_acceptsRaycasts(bool value) { m_AcceptsRaycasts = value; }
    bool get_populatesMeshDirectly() { return m_PopulatesMeshDirectly; }
    void set_populatesMeshDirectly(bool value) { m_PopulatesMeshDirectly = value; }
    RectTransform* get_rectTransform();
    CanvasRenderer* get_canvasRenderer();
    Canvas* get_canvas();
    int32_t get_depth() { return get_canvasRenderer()->get_absoluteDepth(); }
    static Material* get_sharedDefaultMaterial();
    static Mesh* get_sharedWorkMesh();
    Material* get_defaultMaterial() { return get_sharedDefaultMaterial(); }
    Material* get_material();
    void set_material(Material* value);
    Material* get_renderMaterial();
    Texture* get_mainTexture() { return s_SharedWhiteTexture; }

    // The single marks do nothing while the graphic is not active.
    void MarkAllDirty();
    void MarkLayoutDirty();
    void MarkGeometryDirty();
    void MarkMaterialDirty();
    // Overridable and empty: nothing calls it.
    void OnCullingChanged() {}
    void AddLayoutDirtyListener(Events::ListenerDelegate* callback);
    void RemoveLayoutDirtyListener(Events::ListenerDelegate* callback);
    void AddGeometryDirtyListener(Events::ListenerDelegate* callback);
    void RemoveGeometryDirtyListener(Events::ListenerDelegate* callback);
    void AddMaterialDirtyListener(Events::ListenerDelegate* callback);
    void RemoveMaterialDirtyListener(Events::ListenerDelegate* callback);

    // After the culled state flipped: a visible graphic with pending changes is queued again.
    void HandleCullChange();
    // Nothing while culled; in the render stage geometry, then material.
    void Rebuild(RebuildStage stage);
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* get_transform() { return Component::get_transform(); }
    void ApplyMaterial();
    void RebuildGeometry();
    // The older vertex-list hook: sealed and empty, geometry comes from OnPopulateMesh.
    void OnFillVertexList(System::Collections::Generic::List<UIVertex>* vertices) { (void)vertices; }
    void OnPopulateMesh(Mesh* m);
    // The default quad over the pixel-adjusted rectangle.
    void OnPopulateMesh(VertexHelper* vh);
    void SizeToContent() {}
    bool HitTest(Vector2 screenPoint, Camera* raycastCamera);
    void FadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void FadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    void FadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    static Color ColorWithAlpha(float alpha) { return {0.0f, 0.0f, 0.0f, alpha}; }

    Rect PixelAdjustedRect();
    Vector2 PixelAdjustPoint(Vector2 point);
    void FindCanvas();

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    void OnBeforeTransformParentChanged();
    void OnTransformParentChanged();
    void OnDidApplyAnimationProperties() { TorvicCallVirtual<&Graphic::MarkAllDirty>(this); }
    void OnCanvasHierarchyChanged();

    // Internal steps, registered as private members.
    bool CanvasIsPixelPerfect();
    void BuildMeshWithVertexHelper();
    void BuildMeshDirectly();
    void ApplyFadeColor(Color value);
};
} // namespace Managed::VorunEngine::UI
