// The native side of the managed VorunEngine.Material: creation from a shader or another
// material, keywords, the render queue, the pass count and property values by name id. A null
// wrapper raises System.NullReferenceException. Main thread.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/ScriptingArrayMarshalling.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <iterator>

namespace
{
using Obj = ScriptingObjectPtr;

// Raises on a null wrapper, so callers can use the reference at once. The two creation calls do
// not use it, because their wrapper has no material yet.
Material& Self(Obj self) { return *GetNativeObjectOrRaise<Material>(self); }

// Rebuilds a property name from its bare index without looking up a string. The index is not
// checked here, so it must come from a name that was registered before.
FastPropertyName NameOf(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

// Binds the new material to the calling wrapper, as made by the managed constructor.
void BindToWrapper(Obj self, Material* material) { ConnectScriptingWrapperToObject(self, material); }

// Creates a material for the shader and ties it to the calling wrapper. A null shader wrapper and
// one whose native pointer is gone are treated alike, as a missing argument.
void CreateWithShader(Obj self, Obj shader)
{
    Shader* native = shader != nullptr ? static_cast<Shader*>(ScriptingObjectGetCachedPtr(shader)) : nullptr;
    // Checked before anything is created, so a failed call leaves the wrapper unbound and no
    // material behind.
    if (native == nullptr)
        RaiseArgumentNullException("shader");
    BindToWrapper(self, Material::CreateMaterial(native, 0));
}

// Works like creation from a shader, but the new material copies the source's state, for instance
// a custom render queue of 2500.
void CreateWithMaterial(Obj self, Obj source)
{
    Material* native = source != nullptr ? static_cast<Material*>(ScriptingObjectGetCachedPtr(source)) : nullptr;
    // The raise must not return, since the source is dereferenced on the next line.
    if (native == nullptr)
        RaiseArgumentNullException("source");
    BindToWrapper(self, Material::CreateMaterialCopy(*native, 0));
}

// The two arguments fail differently: a null target raises, while a null source is only logged and
// leaves the target unchanged. With both null the target is looked up first, so the call raises.
void CopyPropertiesFromMaterial(Obj self, Obj source)
{
    Material& material = Self(self);
    Material* native = source != nullptr ? static_cast<Material*>(ScriptingObjectGetCachedPtr(source)) : nullptr;
    if (native == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    material.CopyPropertiesFromMaterial(*native);
}

ScriptingArrayPtr GetShaderKeywords(Obj self) { return StringVectorToScriptingArray(Self(self).GetShaderKeywords()); }

// Collects the names into a native list and hands it over in one call. A null array counts as an
// empty list, and null elements are skipped: { "A", null, "B" } passes on "A" and "B".
void SetShaderKeywords(Obj self, ScriptingArrayPtr names)
{
    Material& material = Self(self);
    dynamic_array<EngineString> keywords;
    const uint32_t count = names != nullptr ? ScriptingArrayLength(names) : 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The elements are string references, so the stride is the size of a reference and not of
        // the text.
        ScriptingStringPtr name =
            *static_cast<ScriptingStringPtr*>(ScriptingArrayElementPtr(names, i, sizeof(ScriptingStringPtr)));
        if (name != nullptr)
            keywords.push_back(ScriptingStringToCore(name));
    }
    material.SetShaderKeywords(keywords);
}

bool HasProperty(Obj self, int32_t nameID) { return Self(self).HasProperty(NameOf(nameID)); }
void SetRenderQueue(Obj self, int32_t queue) { Self(self).SetCustomRenderQueue(queue); }
void EnableKeyword(Obj self, ScriptingStringPtr name)
{
    Material& material = Self(self);
    // The converted string is a temporary that lives until the end of the full expression, so its
    // characters stay valid during the call. Splitting this line and keeping only the pointer
    // would leave it dangling. A null name uses the literal instead of being converted.
    material.EnableKeyword(name != nullptr ? ScriptingStringToCore(name).c_str() : "");
}
void DisableKeyword(Obj self, ScriptingStringPtr name)
{
    Material& material = Self(self);
    material.DisableKeyword(name != nullptr ? ScriptingStringToCore(name).c_str() : "");
}
int32_t GetPassCount(Obj self) { return Self(self).GetPassCount(); }
void SetFloatImpl(Obj self, int32_t nameID, float value) { Self(self).SetFloat(NameOf(nameID), value); }
float GetFloatImpl(Obj self, int32_t nameID) { return Self(self).GetFloat(NameOf(nameID)); }
void SetColorImpl(Obj self, int32_t nameID, const ColorRGBAf& color) { Self(self).SetColor(NameOf(nameID), color); }
void GetColorImpl(Obj self, int32_t nameID, ColorRGBAf& color) { color = Self(self).GetColor(NameOf(nameID)); }
void SetMatrixImpl(Obj self, int32_t nameID, const Matrix4x4f& matrix) { Self(self).SetMatrix(NameOf(nameID), matrix); }

// The material is given the texture's instance ID, not a pointer. A null texture, or a wrapper
// without a native object, stores kInstanceIDNone and so clears the property.
void SetTextureImpl(Obj self, int32_t nameID, Obj texture)
{
    Material& material = Self(self);
    Object* native = texture != nullptr ? static_cast<Object*>(ScriptingObjectGetCachedPtr(texture)) : nullptr;
    material.SetTexture(NameOf(nameID), native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}

Obj GetTextureImpl(Obj self, int32_t nameID)
{
    // The ID may no longer lead to an object, so null is returned in two cases: no texture was
    // set, or the ID does not resolve. A wrapper is asked for only when there is an object.
    const InstanceID id = Self(self).GetTexture(NameOf(nameID));
    Object* texture = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return texture != nullptr ? ScriptingWrapperForObject(texture) : nullptr;
}

// Adjacent string literals are joined, so member must be a literal: "HasProperty" becomes
// "VorunEngine.Material::HasProperty". The managed name is given apart from the function because
// the two can differ, as with SetColorImpl_Injected and SetColorImpl.
#define MATERIAL_CALL(member, function)                                                                                \
    {                                                                                                                  \
        "VorunEngine.Material::" member, reinterpret_cast<const void*>(&function)                                      \
    }
const InternalCallDefinition kMaterialCalls[] = {
    MATERIAL_CALL("CreateWithShader", CreateWithShader),
    MATERIAL_CALL("CreateWithMaterial", CreateWithMaterial),
    MATERIAL_CALL("CopyPropertiesFromMaterial", CopyPropertiesFromMaterial),
    MATERIAL_CALL("get_shaderKeywords", GetShaderKeywords),
    MATERIAL_CALL("set_shaderKeywords", SetShaderKeywords),
    MATERIAL_CALL("HasProperty", HasProperty),
    MATERIAL_CALL("set_renderQueue", SetRenderQueue),
    MATERIAL_CALL("EnableKeyword", EnableKeyword),
    MATERIAL_CALL("DisableKeyword", DisableKeyword),
    MATERIAL_CALL("get_passCount", GetPassCount),
    MATERIAL_CALL("SetFloatImpl", SetFloatImpl),
    MATERIAL_CALL("GetFloatImpl", GetFloatImpl),
    MATERIAL_CALL("SetColorImpl_Injected", SetColorImpl),
    MATERIAL_CALL("GetColorImpl_Injected", GetColorImpl),
    MATERIAL_CALL("SetMatrixImpl_Injected", SetMatrixImpl),
    MATERIAL_CALL("SetTextureImpl", SetTextureImpl),
    MATERIAL_CALL("GetTextureImpl", GetTextureImpl),
};
#undef MATERIAL_CALL
// A namespace-scope object, so its constructor runs during static initialisation. The count is
// taken from the array, so a new call needs only a new row.
const InternalCallTable g_MaterialCalls(0, kMaterialCalls, std::size(kMaterialCalls));
} // namespace
