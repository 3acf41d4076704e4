// The canvas layer's internal calls behind VorunEngine.Canvas, VorunEngine.CanvasGroup,
// VorunEngine.CanvasRenderer, VorunEngine.RectTransformUtility and VorunEngine.UISystemProfilerApi
// (whose calls do nothing), registered once at start-up. A null or destroyed
// `this` raises System.NullReferenceException with an empty message; object arguments may be null and then mean none.
// Main thread.
#include "Modules/UI/Bindings/UIVertexStreams.h"
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasGroup.h"
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasMaterials.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/RectTransformUtility.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;
using UI::Canvas;
using UI::CanvasGroup;
using UI::CanvasRenderer;

template <typename T> T* Optional(Obj wrapper) { return static_cast<T*>(ScriptingObjectGetCachedPtr(wrapper)); }
Obj WrapperOf(Object* object) { return object != nullptr ? ScriptingWrapperForObject(object) : nullptr; }

Canvas& C(Obj self) { return *GetNativeObjectOrRaise<Canvas>(self); }
int32_t GetRenderMode(Obj self) { return C(self).GetRenderMode(); }
bool GetIsRootCanvas(Obj self) { return C(self).IsRootCanvas(); }
Obj GetWorldCamera(Obj self) { return WrapperOf(C(self).GetCamera()); }
void SetWorldCamera(Obj self, Obj camera)
{
    Canvas& canvas = C(self);
    Camera* native = Optional<Camera>(camera);
    canvas.SetWorldCamera(native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}
float GetScaleFactor(Obj self) { return C(self).GetScaleFactor(); }
void SetScaleFactor(Obj self, float value) { C(self).SetScaleFactor(value); }
float GetReferencePixelsPerUnit(Obj self) { return C(self).GetReferencePixelsPerUnit(); }
void SetReferencePixelsPerUnit(Obj self, float value) { C(self).SetReferencePixelsPerUnit(value); }
bool GetPixelPerfect(Obj self) { return C(self).GetPixelPerfect(); }
int32_t GetRenderOrder(Obj self) { return static_cast<int32_t>(UI::GetCanvasManager().GetRenderOrder(C(self))); }
bool GetOverrideSorting(Obj self) { return C(self).GetOverrideSorting(); }
void SetOverrideSorting(Obj self, bool value) { C(self).SetOverrideSorting(value); }
int32_t GetSortingOrder(Obj self) { return C(self).GetSortingOrder(); }
void SetSortingOrder(Obj self, int32_t value) { C(self).SetSortingOrder(value); }
int32_t GetTargetDisplay(Obj self) { return C(self).GetTargetDisplay(); }
int32_t GetSortingLayerID(Obj self) { return C(self).GetSortingLayerID(); }
void SetSortingLayerID(Obj self, int32_t value) { C(self).SetSortingLayerID(value); }
int32_t GetAdditionalShaderChannels(Obj self) { return C(self).GetAdditionalShaderChannels(); }
void SetAdditionalShaderChannels(Obj self, int32_t value) { C(self).SetAdditionalShaderChannels(value); }
Obj GetRootCanvas(Obj self) { return WrapperOf(&C(self).GetRootCanvas()); }
Obj GetDefaultCanvasMaterial() { return WrapperOf(UI::GetDefaultCanvasMaterial()); }
Obj GetETC1SupportedCanvasMaterial() { return WrapperOf(UI::GetETC1SupportedCanvasMaterial()); }

CanvasGroup& G(Obj self) { return *GetNativeObjectOrRaise<CanvasGroup>(self); }
float GetAlpha(Obj self) { return G(self).GetAlpha(); }
void SetAlpha(Obj self, float value) { G(self).SetAlpha(value); }
bool GetInteractable(Obj self) { return G(self).GetInteractable(); }
bool GetBlocksRaycasts(Obj self) { return G(self).GetBlocksRaycasts(); }
bool GetIgnoreParentGroups(Obj self) { return G(self).GetIgnoreParentGroups(); }

CanvasRenderer& R(Obj self) { return *GetNativeObjectOrRaise<CanvasRenderer>(self); }
void SetColor(Obj self, const ColorRGBAf* color) { R(self).SetColor(*color); }
void GetColor(Obj self, ColorRGBAf* color) { *color = R(self).GetColor(); }
void EnableRectClipping(Obj self, const Rectf* rect) { R(self).EnableRectClipping(*rect); }
void DisableRectClipping(Obj self) { R(self).DisableRectClipping(); }
void SetHasPopInstruction(Obj self, bool value) { R(self).SetHasPopInstruction(value); }
int32_t GetMaterialCount(Obj self) { return R(self).GetMaterialCount(); }
void SetMaterialCount(Obj self, int32_t count) { R(self).SetMaterialCount(count); }
void SetMaterial(Obj self, Obj material, int32_t index)
{
    CanvasRenderer& renderer = R(self);
    renderer.SetMaterial(Optional<Material>(material), index);
}
Obj GetMaterial(Obj self, int32_t index) { return WrapperOf(R(self).GetMaterial(index)); }
void SetPopMaterialCount(Obj self, int32_t count) { R(self).SetPopMaterialCount(count); }
void SetPopMaterial(Obj self, Obj material, int32_t index)
{
    CanvasRenderer& renderer = R(self);
    renderer.SetPopMaterial(Optional<Material>(material), index);
}
void SetTexture(Obj self, Obj texture)
{
    CanvasRenderer& renderer = R(self);
    renderer.SetTexture(Optional<Texture>(texture));
}
void SetAlphaTexture(Obj self, Obj texture)
{
    CanvasRenderer& renderer = R(self);
    renderer.SetAlphaTexture(Optional<Texture>(texture));
}
void SetMesh(Obj self, Obj mesh)
{
    CanvasRenderer& renderer = R(self);
    renderer.SetMesh(Optional<Mesh>(mesh));
}
void Clear(Obj self) { R(self).Clear(); }
bool GetCull(Obj self) { return R(self).GetCull(); }
bool GetHasMoved(Obj self) { return R(self).HasMoved(); }
int32_t GetAbsoluteDepth(Obj self) { return R(self).GetAbsoluteDepth(); }
void SetCull(Obj self, bool value) { R(self).SetCull(value); }

// Static calls: a missing object is none.
bool RectangleContainsScreenPoint(Obj rect, const Vector2f* point, Obj camera)
{
    return UI::RectangleContainsScreenPoint(Optional<RectTransform>(rect), *point, Optional<Camera>(camera));
}
void PixelAdjustPoint(const Vector2f* point, Obj transform, Obj canvas, Vector2f* result)
{
    *result = UI::PixelAdjustPoint(*point, Optional<Transform>(transform), Optional<Canvas>(canvas));
}
void PixelAdjustRect(Obj rect, Obj canvas, Rectf* result)
{
    *result = UI::PixelAdjustRect(Optional<RectTransform>(rect), Optional<Canvas>(canvas));
}

// The UI's profiler samples and markers have no receiver in this engine.
void BeginSample(int32_t) {}
void EndSample(int32_t) {}
void AddMarker(ScriptingStringPtr, Obj) {}

#define VORUN_UI_CALL(klass, member, function)                                                                         \
    {                                                                                                                  \
        "VorunEngine." klass "::" member, reinterpret_cast<const void*>(&function)                                     \
    }
const InternalCallDefinition kUICanvasCalls[] = {
    VORUN_UI_CALL("Canvas", "get_renderMode", GetRenderMode),
    VORUN_UI_CALL("Canvas", "get_isRootCanvas", GetIsRootCanvas),
    VORUN_UI_CALL("Canvas", "get_worldCamera", GetWorldCamera),
    VORUN_UI_CALL("Canvas", "set_worldCamera", SetWorldCamera),
    VORUN_UI_CALL("Canvas", "get_scaleFactor", GetScaleFactor),
    VORUN_UI_CALL("Canvas", "set_scaleFactor", SetScaleFactor),
    VORUN_UI_CALL("Canvas", "get_referencePixelsPerUnit", GetReferencePixelsPerUnit),
    VORUN_UI_CALL("Canvas", "set_referencePixelsPerUnit", SetReferencePixelsPerUnit),
    VORUN_UI_CALL("Canvas", "get_pixelPerfect", GetPixelPerfect),
    VORUN_UI_CALL("Canvas", "get_renderOrder", GetRenderOrder),
    VORUN_UI_CALL("Canvas", "get_overrideSorting", GetOverrideSorting),
    VORUN_UI_CALL("Canvas", "set_overrideSorting", SetOverrideSorting),
    VORUN_UI_CALL("Canvas", "get_sortingOrder", GetSortingOrder),
    VORUN_UI_CALL("Canvas", "set_sortingOrder", SetSortingOrder),
    VORUN_UI_CALL("Canvas", "get_targetDisplay", GetTargetDisplay),
    VORUN_UI_CALL("Canvas", "get_sortingLayerID", GetSortingLayerID),
    VORUN_UI_CALL("Canvas", "set_sortingLayerID", SetSortingLayerID),
    VORUN_UI_CALL("Canvas", "get_additionalShaderChannels", GetAdditionalShaderChannels),
    VORUN_UI_CALL("Canvas", "set_additionalShaderChannels", SetAdditionalShaderChannels),
    VORUN_UI_CALL("Canvas", "get_rootCanvas", GetRootCanvas),
    VORUN_UI_CALL("Canvas", "GetDefaultCanvasMaterial", GetDefaultCanvasMaterial),
    VORUN_UI_CALL("Canvas", "GetETC1SupportedCanvasMaterial", GetETC1SupportedCanvasMaterial),
    VORUN_UI_CALL("CanvasGroup", "get_alpha", GetAlpha),
    VORUN_UI_CALL("CanvasGroup", "set_alpha", SetAlpha),
    VORUN_UI_CALL("CanvasGroup", "get_interactable", GetInteractable),
    VORUN_UI_CALL("CanvasGroup", "get_blocksRaycasts", GetBlocksRaycasts),
    VORUN_UI_CALL("CanvasGroup", "get_ignoreParentGroups", GetIgnoreParentGroups),
    VORUN_UI_CALL("CanvasRenderer", "INTERNAL_CALL_SetColor", SetColor),
    VORUN_UI_CALL("CanvasRenderer", "INTERNAL_CALL_GetColor", GetColor),
    VORUN_UI_CALL("CanvasRenderer", "INTERNAL_CALL_EnableRectClipping", EnableRectClipping),
    VORUN_UI_CALL("CanvasRenderer", "DisableRectClipping", DisableRectClipping),
    VORUN_UI_CALL("CanvasRenderer", "set_hasPopInstruction", SetHasPopInstruction),
    VORUN_UI_CALL("CanvasRenderer", "get_materialCount", GetMaterialCount),
    VORUN_UI_CALL("CanvasRenderer", "set_materialCount", SetMaterialCount),
    VORUN_UI_CALL("CanvasRenderer", "SetMaterial", SetMaterial),
    VORUN_UI_CALL("CanvasRenderer", "GetMaterial", GetMaterial),
    VORUN_UI_CALL("CanvasRenderer", "set_popMaterialCount", SetPopMaterialCount),
    VORUN_UI_CALL("CanvasRenderer", "SetPopMaterial", SetPopMaterial),
    VORUN_UI_CALL("CanvasRenderer", "SetTexture", SetTexture),
    VORUN_UI_CALL("CanvasRenderer", "SetAlphaTexture", SetAlphaTexture),
    VORUN_UI_CALL("CanvasRenderer", "SetMesh", SetMesh),
    VORUN_UI_CALL("CanvasRenderer", "Clear", Clear),
    VORUN_UI_CALL("CanvasRenderer", "SplitUIVertexStreamsInternal", UI::SplitUIVertexStreams),
    VORUN_UI_CALL("CanvasRenderer", "SplitIndicesStreamsInternal", UI::SplitIndicesStreams),
    VORUN_UI_CALL("CanvasRenderer", "CreateUIVertexStreamInternal", UI::CreateUIVertexStream),
    VORUN_UI_CALL("CanvasRenderer", "get_cull", GetCull),
    VORUN_UI_CALL("CanvasRenderer", "set_cull", SetCull),
    VORUN_UI_CALL("CanvasRenderer", "get_hasMoved", GetHasMoved),
    VORUN_UI_CALL("CanvasRenderer", "get_absoluteDepth", GetAbsoluteDepth),
    VORUN_UI_CALL("RectTransformUtility", "INTERNAL_CALL_RectangleContainsScreenPoint", RectangleContainsScreenPoint),
    VORUN_UI_CALL("RectTransformUtility", "INTERNAL_CALL_PixelAdjustPoint", PixelAdjustPoint),
    VORUN_UI_CALL("RectTransformUtility", "INTERNAL_CALL_PixelAdjustRect", PixelAdjustRect),
    VORUN_UI_CALL("UISystemProfilerApi", "BeginSample", BeginSample),
    VORUN_UI_CALL("UISystemProfilerApi", "EndSample", EndSample),
    VORUN_UI_CALL("UISystemProfilerApi", "AddMarker", AddMarker),
};
#undef VORUN_UI_CALL
const InternalCallTable g_UICanvasCalls(0, kUICanvasCalls, std::size(kUICanvasCalls));
} // namespace
