#include "Managed/EngineApi/ui/UIModuleCanvas.h"

#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Managed/EngineApi/ui/UIModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
#define VORUN_CANVAS_GETTER(type, name)                                                                                \
    type Canvas::name()                                                                                                \
    {                                                                                                                  \
        static std::atomic<type (*)(Canvas*)> slot;                                                                    \
        return TorvicInternalCall(slot, "VorunEngine.Canvas::" #name "()")(this);                                      \
    }
#define VORUN_CANVAS_SETTER(type, name, managedType)                                                                   \
    void Canvas::name(type value)                                                                                      \
    {                                                                                                                  \
        static std::atomic<void (*)(Canvas*, type)> slot;                                                              \
        TorvicInternalCall(slot, "VorunEngine.Canvas::" #name "(" managedType ")")(this, value);                       \
    }

VORUN_CANVAS_GETTER(int32_t, get_renderMode)
VORUN_CANVAS_GETTER(bool, get_isRootCanvas)
VORUN_CANVAS_GETTER(Camera*, get_worldCamera)
VORUN_CANVAS_SETTER(Camera*, set_worldCamera, "VorunEngine.Camera")
VORUN_CANVAS_GETTER(float, get_scaleFactor)
VORUN_CANVAS_SETTER(float, set_scaleFactor, "System.Single")
VORUN_CANVAS_GETTER(float, get_referencePixelsPerUnit)
VORUN_CANVAS_SETTER(float, set_referencePixelsPerUnit, "System.Single")
VORUN_CANVAS_GETTER(bool, get_pixelPerfect)
VORUN_CANVAS_GETTER(int32_t, get_renderOrder)
VORUN_CANVAS_GETTER(bool, get_overrideSorting)
VORUN_CANVAS_SETTER(bool, set_overrideSorting, "System.Boolean")
VORUN_CANVAS_GETTER(int32_t, get_sortingOrder)
VORUN_CANVAS_SETTER(int32_t, set_sortingOrder, "System.Int32")
VORUN_CANVAS_GETTER(int32_t, get_targetDisplay)
VORUN_CANVAS_GETTER(int32_t, get_sortingLayerID)
VORUN_CANVAS_SETTER(int32_t, set_sortingLayerID, "System.Int32")
VORUN_CANVAS_GETTER(AdditionalCanvasShaderChannels, get_additionalShaderChannels)
VORUN_CANVAS_SETTER(AdditionalCanvasShaderChannels, set_additionalShaderChannels,
                    "VorunEngine.AdditionalCanvasShaderChannels")
VORUN_CANVAS_GETTER(Canvas*, get_rootCanvas)
#undef VORUN_CANVAS_GETTER
#undef VORUN_CANVAS_SETTER

Material* Canvas::GetDefaultCanvasMaterial()
{
    static std::atomic<Material* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Canvas::GetDefaultCanvasMaterial()")();
}

Material* Canvas::GetETC1SupportedCanvasMaterial()
{
    static std::atomic<Material* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.Canvas::GetETC1SupportedCanvasMaterial()")();
}

void Canvas::add_preRenderCanvases(CanvasPreRenderCanvasesHandler* value)
{
    CombineIntoDelegateField(preRenderCanvases, value);
}

void Canvas::remove_preRenderCanvases(CanvasPreRenderCanvasesHandler* value)
{
    RemoveFromDelegateField(preRenderCanvases, value);
}

void Canvas::SendWillRenderCanvases()
{
    if (CanvasPreRenderCanvasesHandler* handler = std::atomic_ref(preRenderCanvases).load())
        System::TorvicInvokeDelegate(handler);
}

TORVIC_CLASS(kUIModuleAssembly, AdditionalCanvasShaderChannels, System::Enum, "VorunEngine",
             "AdditionalCanvasShaderChannels", kUIModuleClass | kTorvicTypeSealed)
{
    Value("None", AdditionalCanvasShaderChannels::None);
    Value("TexCoord1", AdditionalCanvasShaderChannels::TexCoord1);
    Value("TexCoord2", AdditionalCanvasShaderChannels::TexCoord2);
    Value("TexCoord3", AdditionalCanvasShaderChannels::TexCoord3);
    Value("Normal", AdditionalCanvasShaderChannels::Normal);
    Value("Tangent", AdditionalCanvasShaderChannels::Tangent);
}

TORVIC_CLASS(kUIModuleAssembly, Canvas, Behaviour, "VorunEngine", "Canvas", kUIModuleClass | kTorvicTypeSealed)
{
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("UI::Canvas"));
    StaticField("preRenderCanvases", &Canvas::preRenderCanvases, kTorvicFieldPrivate);
    Method<&Canvas::get_renderMode>("get_renderMode", kUIModuleAccessor);
    Method<&Canvas::get_isRootCanvas>("get_isRootCanvas", kUIModuleAccessor);
    Method<&Canvas::get_worldCamera>("get_worldCamera", kUIModuleAccessor);
    Method<&Canvas::set_worldCamera>("set_worldCamera", kUIModuleAccessor);
    Method<&Canvas::get_scaleFactor>("get_scaleFactor", kUIModuleAccessor);
    Method<&Canvas::set_scaleFactor>("set_scaleFactor", kUIModuleAccessor);
    Method<&Canvas::get_referencePixelsPerUnit>("get_referencePixelsPerUnit", kUIModuleAccessor);
    Method<&Canvas::set_referencePixelsPerUnit>("set_referencePixelsPerUnit", kUIModuleAccessor);
    Method<&Canvas::get_pixelPerfect>("get_pixelPerfect", kUIModuleAccessor);
    Method<&Canvas::get_renderOrder>("get_renderOrder", kUIModuleAccessor);
    Method<&Canvas::get_overrideSorting>("get_overrideSorting", kUIModuleAccessor);
    Method<&Canvas::set_overrideSorting>("set_overrideSorting", kUIModuleAccessor);
    Method<&Canvas::get_sortingOrder>("get_sortingOrder", kUIModuleAccessor);
    Method<&Canvas::set_sortingOrder>("set_sortingOrder", kUIModuleAccessor);
    Method<&Canvas::get_targetDisplay>("get_targetDisplay", kUIModuleAccessor);
    Method<&Canvas::get_sortingLayerID>("get_sortingLayerID", kUIModuleAccessor);
    Method<&Canvas::set_sortingLayerID>("set_sortingLayerID", kUIModuleAccessor);
    Method<&Canvas::get_additionalShaderChannels>("get_additionalShaderChannels", kUIModuleAccessor);
    Method<&Canvas::set_additionalShaderChannels>("set_additionalShaderChannels", kUIModuleAccessor);
    Method<&Canvas::get_rootCanvas>("get_rootCanvas", kUIModuleAccessor);
    Method<&Canvas::GetDefaultCanvasMaterial>("GetDefaultCanvasMaterial");
    Method<&Canvas::GetETC1SupportedCanvasMaterial>("GetETC1SupportedCanvasMaterial");
    Method<&Canvas::add_preRenderCanvases>("add_preRenderCanvases", kUIModuleAccessor);
    Method<&Canvas::remove_preRenderCanvases>("remove_preRenderCanvases", kUIModuleAccessor);
    Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases", kTorvicMethodPrivate);
    Method<&Canvas::RefreshCanvasesNow>("RefreshCanvasesNow");
}

TORVIC_CLASS(kUIModuleAssembly, CanvasPreRenderCanvasesHandler, System::MulticastDelegate, "",
             "PreRenderCanvasesHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<Canvas>();
}
} // namespace Managed::VorunEngine
