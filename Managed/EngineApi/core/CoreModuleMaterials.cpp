/*
 * Puts managed shader, material and property-block classes in front of the engine's native
 * functions and registers them with the scripting runtime. A call by property name first gets an
 * integer id from Shader::PropertyToID, then takes the same path as a call by id, which ends in a
 * native function. Each native wrapper keeps its own static slot, and TorvicInternalCall turns the
 * slot and a signature text into the function to call. Material adds no fields of its own, so its
 * properties are read and written through those calls. A property block does hold a native
 * pointer, filled by Construct and given back by Dispose or Finalize.
 */
#include "Managed/EngineApi/core/CoreModuleMaterials.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
// The engine's shaders name their main colour and main texture so.
TorvicString* MainColorName() { return torvic_string_new_utf8("_Color", 6); }
// The second argument is the length in bytes without the terminator, 8 for _MainTex, so it must
// change together with the literal. The string is requested anew on each call.
TorvicString* MainTextureName() { return torvic_string_new_utf8("_MainTex", 8); }
} // namespace

// The name overloads below all get their ids here, and no id is kept on this side. Code that sets
// the same property often can ask once and use the id overloads, which saves one native call each
// time.
int32_t Shader::PropertyToID(TorvicString* name)
{
    // Static storage starts the atomic at null before any caller can reach it. The pointer type
    // here and the parameter list in the text must agree, and the compiler cannot check one
    // against the other.
    static std::atomic<int32_t (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Shader::PropertyToID(System.String)")(name);
}

Shader* Shader::Find(TorvicString* name)
{
    static std::atomic<Shader* (*)(TorvicString*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Shader::Find(System.String)")(name);
}

void Material::Construct(Shader* shader)
{
    // The base part is constructed first, so the native call receives an object that is already
    // set up as an Object.
    Object::Construct();
    CreateWithShader(this, shader);
}

// Keeps the order used in Construct. The two have different C++ names, but both are registered
// below as constructors, where the parameter type, Shader or Material, tells them apart.
void Material::ConstructCopy(Material* source)
{
    Object::Construct();
    CreateWithMaterial(this, source);
}

// The four accessors are the name overloads with a fixed name. One read of the colour therefore
// makes a string and two native calls, one for the id and one for the value.
Color Material::get_color() { return GetColor(MainColorName()); }
void Material::set_color(Color value) { SetColor(MainColorName(), value); }
Texture* Material::get_mainTexture() { return GetTexture(MainTextureName()); }
void Material::set_mainTexture(Texture* value) { SetTexture(MainTextureName(), value); }

Color Material::GetColor(TorvicString* name) { return GetColor(Shader::PropertyToID(name)); }

Color Material::GetColor(int32_t nameID)
{
    // Zeroed before the call, so a channel that the native function leaves unwritten reads as 0
    // and not as an indeterminate value.
    Color color{};
    GetColorImpl_Injected(nameID, color);
    return color;
}

// Vectors have no native getter of their own here: the four floats travel as a colour and are only
// relabelled. A vector (1, 2, 3, 4) goes out through SetVector as r=1, g=2, b=3, a=4 and is read
// back in the same order. Nothing on this side limits the values to the range 0 to 1.
Vector4 Material::GetVector(int32_t nameID)
{
    const Color color = GetColor(nameID);
    return Vector4{color.r, color.g, color.b, color.a};
}

float Material::GetFloat(int32_t nameID) { return GetFloatImpl(nameID); }
Texture* Material::GetTexture(TorvicString* name) { return GetTexture(Shader::PropertyToID(name)); }
Texture* Material::GetTexture(int32_t nameID) { return GetTextureImpl(nameID); }
void Material::SetColor(TorvicString* name, Color value) { SetColor(Shader::PropertyToID(name), value); }
// The parameter is a copy, so the reference handed on stays valid for the whole native call and
// the caller's own colour cannot be changed through it.
void Material::SetColor(int32_t nameID, Color value) { SetColorImpl_Injected(nameID, value); }

void Material::SetVector(int32_t nameID, Vector4 value) { SetColor(nameID, Color{value.x, value.y, value.z, value.w}); }

void Material::SetFloat(TorvicString* name, float value) { SetFloat(Shader::PropertyToID(name), value); }
void Material::SetFloat(int32_t nameID, float value) { SetFloatImpl(nameID, value); }
// A float holds every integer exactly only up to 16777216 in magnitude. Beyond that neighbours
// merge: 16777217 is sent as 16777216.
void Material::SetInt(TorvicString* name, int32_t value) { SetFloat(name, static_cast<float>(value)); }
void Material::SetMatrix(TorvicString* name, Matrix4x4 value) { SetMatrix(Shader::PropertyToID(name), value); }
void Material::SetMatrix(int32_t nameID, Matrix4x4 value) { SetMatrixImpl_Injected(nameID, value); }
void Material::SetTexture(TorvicString* name, Texture* value) { SetTexture(Shader::PropertyToID(name), value); }
void Material::SetTexture(int32_t nameID, Texture* value) { SetTextureImpl(nameID, value); }
// A null name becomes id -1, and the engine is still asked about that id; there is no early return
// here.
bool Material::HasProperty(TorvicString* name) { return HasProperty(Shader::PropertyToID(name)); }

bool Material::HasProperty(int32_t nameID)
{
    // For an instance method the object travels as an explicit first argument. The pointer type
    // thus has one parameter more than the text: Material* and int32_t against System.Int32 alone.
    static std::atomic<bool (*)(Material*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Material::HasProperty(System.Int32)")(this, nameID);
}

void Material::CopyPropertiesFromMaterial(Material* mat)
{
    static std::atomic<void (*)(Material*, Material*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::CopyPropertiesFromMaterial(VorunEngine.Material)")(this, mat);
}

// Goes to the engine on each read and keeps no array here, so a loop over the keywords does better
// to hold the result in a local.
TorvicArrayOf<TorvicString*>* Material::get_shaderKeywords()
{
    static std::atomic<TorvicArrayOf<TorvicString*>* (*)(Material*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Material::get_shaderKeywords()")(this);
}

void Material::set_shaderKeywords(TorvicArrayOf<TorvicString*>* value)
{
    static std::atomic<void (*)(Material*, TorvicArrayOf<TorvicString*>*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::set_shaderKeywords(System.String[])")(this, value);
}

void Material::EnableKeyword(TorvicString* keyword)
{
    static std::atomic<void (*)(Material*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::EnableKeyword(System.String)")(this, keyword);
}

void Material::DisableKeyword(TorvicString* keyword)
{
    static std::atomic<void (*)(Material*, TorvicString*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::DisableKeyword(System.String)")(this, keyword);
}

void Material::set_renderQueue(int32_t value)
{
    static std::atomic<void (*)(Material*, int32_t)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::set_renderQueue(System.Int32)")(this, value);
}

int32_t Material::get_passCount()
{
    static std::atomic<int32_t (*)(Material*)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Material::get_passCount()")(this);
}

// Static, with the new object passed as self, because the managed signature itself lists the
// material as a parameter. The text therefore names both types, where the text of an instance
// method leaves the object out.
void Material::CreateWithShader(Material* self, Shader* shader)
{
    static std::atomic<void (*)(Material*, Shader*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::CreateWithShader(VorunEngine.Material,VorunEngine.Shader)")(self,
                                                                                                                shader);
}

void Material::CreateWithMaterial(Material* self, Material* source)
{
    static std::atomic<void (*)(Material*, Material*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::CreateWithMaterial(VorunEngine.Material,VorunEngine.Material)")(
        self, source);
}

void Material::SetFloatImpl(int32_t name, float value)
{
    static std::atomic<void (*)(Material*, int32_t, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::SetFloatImpl(System.Int32,System.Single)")(this, name, value);
}

// The colour crosses as an address: the & in the signature text marks a by-reference parameter,
// and the slot type spells it as Color*. When the call comes from SetColor, the address is that of
// a parameter which ends with that function, so it is good only during the call.
void Material::SetColorImpl_Injected(int32_t name, Color& value)
{
    static std::atomic<void (*)(Material*, int32_t, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::SetColorImpl_Injected(System.Int32,VorunEngine.Color&)")(this, name,
                                                                                                             &value);
}

void Material::SetMatrixImpl_Injected(int32_t name, Matrix4x4& value)
{
    static std::atomic<void (*)(Material*, int32_t, Matrix4x4*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::SetMatrixImpl_Injected(System.Int32,VorunEngine.Matrix4x4&)")(
        this, name, &value);
}

void Material::SetTextureImpl(int32_t name, Texture* value)
{
    static std::atomic<void (*)(Material*, int32_t, Texture*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::SetTextureImpl(System.Int32,VorunEngine.Texture)")(this, name,
                                                                                                       value);
}

float Material::GetFloatImpl(int32_t name)
{
    static std::atomic<float (*)(Material*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Material::GetFloatImpl(System.Int32)")(this, name);
}

// Has the same shape as the setter, but the data flows back: the native function writes through
// the pointer, and that is the only result, as the return type is void.
void Material::GetColorImpl_Injected(int32_t name, Color& ret)
{
    static std::atomic<void (*)(Material*, int32_t, Color*)> slot;
    TorvicInternalCall(slot, "VorunEngine.Material::GetColorImpl_Injected(System.Int32,VorunEngine.Color&)")(this, name,
                                                                                                             &ret);
}

Texture* Material::GetTextureImpl(int32_t name)
{
    static std::atomic<Texture* (*)(Material*, int32_t)> slot;
    return TorvicInternalCall(slot, "VorunEngine.Material::GetTextureImpl(System.Int32)")(this, name);
}

// Must run once for each object. A second run would overwrite the pointer to the first sheet, and
// Dispose could then no longer reach it.
void MaterialPropertyBlock::Construct() { m_Ptr = CreateImpl(); }

void MaterialPropertyBlock::SetColor(TorvicString* name, Color value) { SetColor(Shader::PropertyToID(name), value); }
void MaterialPropertyBlock::SetColor(int32_t nameID, Color value) { SetColorImpl_Injected(nameID, value); }

// Reached from code that is done with the block and again from Finalize, so it has to stand
// repeated calls. The pointer alone records whether a sheet is still held.
void MaterialPropertyBlock::Dispose()
{
    if (m_Ptr == nullptr)
        return;
    DestroyImpl(m_Ptr);
    // Cleared only after the native call has returned. If that call raises, the pointer stays set
    // and a later Dispose tries again.
    m_Ptr = nullptr;
}

void MaterialPropertyBlock::Finalize()
{
    // Does the work of a finally block, which C++ does not have. The bare throw passes on the same
    // exception that Dispose raised, once the base finaliser has run.
    try
    {
        Dispose();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    // Stands outside the try block, so an exception from the base finaliser itself does not lead
    // to a second run of it.
    System::Object::Finalize();
}

// No object is passed: the new sheet comes back as a bare pointer for Construct to store.
// DestroyImpl takes the same pointer, written as System.IntPtr in its signature text.
void* MaterialPropertyBlock::CreateImpl()
{
    static std::atomic<void* (*)()> slot;
    return TorvicInternalCall(slot, "VorunEngine.MaterialPropertyBlock::CreateImpl()")();
}

void MaterialPropertyBlock::DestroyImpl(void* mpb)
{
    static std::atomic<void (*)(void*)> slot;
    TorvicInternalCall(slot, "VorunEngine.MaterialPropertyBlock::DestroyImpl(System.IntPtr)")(mpb);
}

// Unlike DestroyImpl, this hands over the managed block itself and not the sheet pointer.
void MaterialPropertyBlock::SetColorImpl_Injected(int32_t name, Color& value)
{
    static std::atomic<void (*)(MaterialPropertyBlock*, int32_t, Color*)> slot;
    TorvicInternalCall(
        slot, "VorunEngine.MaterialPropertyBlock::SetColorImpl_Injected(System.Int32,VorunEngine.Color&)")(this, name,
                                                                                                           &value);
}

// Each table from here on pairs C++ members with the names that managed code uses for them. A
// renamed C++ method must keep its string, or managed callers lose it.
TORVIC_CLASS(kCoreModuleAssembly, Shader, Object, "VorunEngine", "Shader", kCoreModuleClass | kTorvicTypeSealed)
{
    Method<&Shader::PropertyToID>("PropertyToID");
    Method<&Shader::Find>("Find");
}

TORVIC_CLASS(kCoreModuleAssembly, Material, Object, "VorunEngine", "Material", kCoreModuleClass)
{
    Constructor<&Material::Construct>();
    Constructor<&Material::ConstructCopy>();
    Method<&Material::get_color>("get_color", kCoreModuleAccessor);
    Method<&Material::set_color>("set_color", kCoreModuleAccessor);
    Method<&Material::get_mainTexture>("get_mainTexture", kCoreModuleAccessor);
    Method<&Material::set_mainTexture>("set_mainTexture", kCoreModuleAccessor);
    // An overloaded member has no single address, so the cast picks one by its signature. Both
    // forms share one managed name and differ in the type of their first parameter.
    Method<static_cast<Color (Material::*)(TorvicString*)>(&Material::GetColor)>("GetColor");
    Method<static_cast<Color (Material::*)(int32_t)>(&Material::GetColor)>("GetColor");
    Method<&Material::GetVector>("GetVector");
    Method<&Material::GetFloat>("GetFloat");
    Method<static_cast<Texture* (Material::*)(TorvicString*)>(&Material::GetTexture)>("GetTexture");
    Method<static_cast<Texture* (Material::*)(int32_t)>(&Material::GetTexture)>("GetTexture");
    Method<static_cast<void (Material::*)(TorvicString*, Color)>(&Material::SetColor)>("SetColor");
    Method<static_cast<void (Material::*)(int32_t, Color)>(&Material::SetColor)>("SetColor");
    Method<&Material::SetVector>("SetVector");
    Method<static_cast<void (Material::*)(TorvicString*, float)>(&Material::SetFloat)>("SetFloat");
    Method<static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat)>("SetFloat");
    Method<&Material::SetInt>("SetInt");
    Method<static_cast<void (Material::*)(TorvicString*, Matrix4x4)>(&Material::SetMatrix)>("SetMatrix");
    Method<static_cast<void (Material::*)(int32_t, Matrix4x4)>(&Material::SetMatrix)>("SetMatrix");
    Method<static_cast<void (Material::*)(TorvicString*, Texture*)>(&Material::SetTexture)>("SetTexture");
    Method<static_cast<void (Material::*)(int32_t, Texture*)>(&Material::SetTexture)>("SetTexture");
    Method<static_cast<bool (Material::*)(TorvicString*)>(&Material::HasProperty)>("HasProperty");
    Method<static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty)>("HasProperty");
    Method<&Material::CopyPropertiesFromMaterial>("CopyPropertiesFromMaterial");
    Method<&Material::get_shaderKeywords>("get_shaderKeywords", kCoreModuleAccessor);
    Method<&Material::set_shaderKeywords>("set_shaderKeywords", kCoreModuleAccessor);
    Method<&Material::EnableKeyword>("EnableKeyword");
    Method<&Material::DisableKeyword>("DisableKeyword");
    Method<&Material::set_renderQueue>("set_renderQueue", kCoreModuleAccessor);
    Method<&Material::get_passCount>("get_passCount", kCoreModuleAccessor);
    // The entries from here to the end of the table lead straight to native functions and are
    // marked private, which keeps them apart from the public methods above.
    Method<&Material::CreateWithShader>("CreateWithShader", kTorvicMethodPrivate);
    Method<&Material::CreateWithMaterial>("CreateWithMaterial", kTorvicMethodPrivate);
    Method<&Material::SetFloatImpl>("SetFloatImpl", kTorvicMethodPrivate);
    Method<&Material::SetColorImpl_Injected>("SetColorImpl_Injected", kTorvicMethodPrivate);
    Method<&Material::SetMatrixImpl_Injected>("SetMatrixImpl_Injected", kTorvicMethodPrivate);
    Method<&Material::SetTextureImpl>("SetTextureImpl", kTorvicMethodPrivate);
    Method<&Material::GetFloatImpl>("GetFloatImpl", kTorvicMethodPrivate);
    Method<&Material::GetColorImpl_Injected>("GetColorImpl_Injected", kTorvicMethodPrivate);
    Method<&Material::GetTextureImpl>("GetTextureImpl", kTorvicMethodPrivate);
}

TORVIC_CLASS(kCoreModuleAssembly, MaterialPropertyBlock, System::Object, "VorunEngine", "MaterialPropertyBlock",
             kCoreModuleClass | kTorvicTypeSealed | kTorvicTypeSequentialLayout)
{
    // This interface is the reason why Dispose is registered below as Virtual and not as a plain
    // Method.
    Implements<System::IDisposable>();
    Field("m_Ptr", &MaterialPropertyBlock::m_Ptr, kTorvicFieldPrivate);
    Constructor<&MaterialPropertyBlock::Construct>();
    Method<static_cast<void (MaterialPropertyBlock::*)(TorvicString*, Color)>(&MaterialPropertyBlock::SetColor)>(
        "SetColor");
    Method<static_cast<void (MaterialPropertyBlock::*)(int32_t, Color)>(&MaterialPropertyBlock::SetColor)>("SetColor");
    Virtual<&MaterialPropertyBlock::Dispose>("Dispose");
    // A block that is dropped without Dispose still gives its sheet back when the runtime
    // finalises it.
    Finalizer<&MaterialPropertyBlock::Finalize>();
    Method<&MaterialPropertyBlock::CreateImpl>("CreateImpl", kTorvicMethodPrivate);
    Method<&MaterialPropertyBlock::DestroyImpl>("DestroyImpl", kTorvicMethodPrivate);
    Method<&MaterialPropertyBlock::SetColorImpl_Injected>("SetColorImpl_Injected", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine
