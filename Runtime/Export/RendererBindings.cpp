// The native side of the managed VorunEngine.Renderer: its materials (slot 0 as the renderer's own
// instance or as stored, the whole list as instances), its property block, the enabled switch,
// the shadow settings and the sorting. A null or destroyed renderer raises
// System.NullReferenceException with an empty message. Main thread.
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <iterator>
#include <vector>

namespace
{
using Obj = ScriptingObjectPtr;

Renderer& Self(Obj self) { return *GetNativeObjectOrRaise<Renderer>(self); }

Obj WrapperOf(Object* object) { return object != nullptr ? ScriptingWrapperForObject(object) : nullptr; }

Obj GetMaterial(Obj self) { return WrapperOf(Self(self).GetInstantiatedMaterial(0)); }

Obj GetSharedMaterial(Obj self)
{
    Renderer& renderer = Self(self);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    const InstanceID material = renderer.GetMaterial(0);
    return WrapperOf(material != kInstanceIDNone ? ResolvePPtr(material) : nullptr);
}

void SetMaterial(Obj self, Obj material)
{
    Renderer& renderer = Self(self);
    if (renderer.GetMaterialCount() < 2)
        renderer.SetMaterialCount(1);
    renderer.StoreMaterial(GetInstanceIDFromScriptingWrapper(material), 0);
}

ScriptingArrayPtr GetMaterialArray(Obj self)
{
    Renderer& renderer = Self(self);
    std::vector<Obj> materials;
    for (int32_t i = 0; i < renderer.GetMaterialCount(); ++i)
        materials.push_back(WrapperOf(renderer.GetInstantiatedMaterial(i)));
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr materialClass =
        manager != nullptr ? manager->GetScriptingClassForType(Material::GetClassType()) : nullptr;
    return CreateScriptingArrayFromObjects(materialClass, materials.data(), materials.size());
}

// A null block, or one whose sheet is gone (disposed), removes the renderer's overrides. The
// block's hash is brought up to date first: the renderer skips a copy of equal content.
void InternalSetPropertyBlock(Obj self, Obj block)
{
    Renderer& renderer = Self(self);
    auto* sheet = block != nullptr ? static_cast<ShaderPropertySheet*>(ScriptingObjectGetCachedPtr(block)) : nullptr;
    if (sheet == nullptr)
    {
        renderer.ClearPropertyBlock();
        return;
    }
    sheet->ComputeHash();
    renderer.SetPropertyBlock(*sheet);
}

void SetEnabled(Obj self, bool enabled) { Self(self).SetEnabled(enabled); }

void SetShadowCastingMode(Obj self, int32_t mode) { Self(self).SetCastShadows(mode); }

void SetReceiveShadows(Obj self, bool receive) { Self(self).SetReceiveShadows(receive); }

int32_t GetSortingLayerID(Obj self) { return Self(self).GetSortingLayerID(); }

void SetSortingLayerID(Obj self, int32_t id) { Self(self).SetSortingLayerID(id); }

int32_t GetSortingOrder(Obj self) { return Self(self).GetSortingOrder(); }

void SetSortingOrder(Obj self, int32_t order) { Self(self).SetSortingOrder(static_cast<int16_t>(order)); }

#define RENDERER_CALL(member, function)                                                                                \
    {                                                                                                                  \
        "VorunEngine.Renderer::" member, reinterpret_cast<const void*>(&function)                                      \
    }
const InternalCallDefinition kRendererCalls[] = {
    RENDERER_CALL("GetMaterial", GetMaterial),
    RENDERER_CALL("GetSharedMaterial", GetSharedMaterial),
    RENDERER_CALL("SetMaterial", SetMaterial),
    RENDERER_CALL("GetMaterialArray", GetMaterialArray),
    RENDERER_CALL("Internal_SetPropertyBlock", InternalSetPropertyBlock),
    RENDERER_CALL("set_enabled", SetEnabled),
    RENDERER_CALL("set_shadowCastingMode", SetShadowCastingMode),
    RENDERER_CALL("set_receiveShadows", SetReceiveShadows),
    RENDERER_CALL("get_sortingLayerID", GetSortingLayerID),
    RENDERER_CALL("set_sortingLayerID", SetSortingLayerID),
    RENDERER_CALL("get_sortingOrder", GetSortingOrder),
    RENDERER_CALL("set_sortingOrder", SetSortingOrder),
};
#undef RENDERER_CALL
const InternalCallTable g_RendererCalls(0, kRendererCalls, std::size(kRendererCalls));
} // namespace
