/*
 * Forwards the canvas renderer handle to the engine's internal calls and declares the class to the
 * runtime. Plain properties come from two macros, while members with structs, several arguments or
 * lists are written out. Colours and rectangles cross by address, and typed lists cross as plain
 * object pointers. The signature text, the slot's function pointer type and the arguments passed
 * describe the same call three times, so a change to one needs the other two.
 */
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"

#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Managed/EngineApi/ui/UIModuleAssembly.h"

#include <algorithm>
#include <atomic>

namespace Managed::VorunEngine
{
// Joins adjacent string literals at compile time, so both arguments must be literals or macros
// that expand to them. "Clear" with "" gives "VorunEngine.CanvasRenderer::Clear()".
#define VORUN_RENDERER_SIGNATURE(member, arguments) "VorunEngine.CanvasRenderer::" member "(" arguments ")"
#define VORUN_RENDERER_GETTER(type, name)                                                                              \
    type CanvasRenderer::name()                                                                                        \
    {                                                                                                                  \
        static std::atomic<type (*)(CanvasRenderer*)> slot;                                                            \
        return TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE(#name, ""))(this);                                    \
    }
// The managed type is a separate argument because the signature needs its managed name, not the
// C++ one: int32_t goes with "System.Int32". The compiler cannot check that the two agree.
#define VORUN_RENDERER_SETTER(type, name, managedType)                                                                 \
    void CanvasRenderer::name(type value)                                                                              \
    {                                                                                                                  \
        static std::atomic<void (*)(CanvasRenderer*, type)> slot;                                                      \
        TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE(#name, managedType))(this, value);                           \
    }

// In these signatures the renderer is not listed, although it is passed as the first argument. The
// INTERNAL_CALL_ signatures further down do list it.
VORUN_RENDERER_SETTER(bool, set_hasPopInstruction, "System.Boolean")
VORUN_RENDERER_GETTER(int32_t, get_materialCount)
VORUN_RENDERER_SETTER(int32_t, set_materialCount, "System.Int32")
VORUN_RENDERER_SETTER(int32_t, set_popMaterialCount, "System.Int32")
VORUN_RENDERER_SETTER(Texture*, SetTexture, "VorunEngine.Texture")
VORUN_RENDERER_SETTER(Texture*, SetAlphaTexture, "VorunEngine.Texture")
VORUN_RENDERER_SETTER(Mesh*, SetMesh, "VorunEngine.Mesh")
VORUN_RENDERER_GETTER(bool, get_cull)
VORUN_RENDERER_SETTER(bool, set_cull, "System.Boolean")
VORUN_RENDERER_GETTER(int32_t, get_absoluteDepth)
VORUN_RENDERER_GETTER(bool, get_hasMoved)
#undef VORUN_RENDERER_GETTER
#undef VORUN_RENDERER_SETTER

void CanvasRenderer::SetColor(Color color)
{
    // The colour crosses by address, hence the "&" in the signature and the pointer in the slot
    // type. The address is that of the by-value parameter, which lives only until this method
    // returns.
    static std::atomic<void (*)(CanvasRenderer*, Color*)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("INTERNAL_CALL_SetColor",
                                                      "VorunEngine.CanvasRenderer,VorunEngine.Color&"))(this, &color);
}

Color CanvasRenderer::GetColor()
{
    static std::atomic<void (*)(CanvasRenderer*, Color*)> slot;
    // The engine writes its result through the pointer into this local, which is zeroed first and
    // then returned by value.
    Color color{};
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("INTERNAL_CALL_GetColor",
                                                      "VorunEngine.CanvasRenderer,VorunEngine.Color&"))(this, &color);
    return color;
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    // Like the colour, the rectangle is handed over as the address of the local copy, so the
    // caller's rectangle is out of reach of the engine.
    static std::atomic<void (*)(CanvasRenderer*, Rect*)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("INTERNAL_CALL_EnableRectClipping",
                                                      "VorunEngine.CanvasRenderer,VorunEngine.Rect&"))(this, &rect);
}

void CanvasRenderer::DisableRectClipping()
{
    static std::atomic<void (*)(CanvasRenderer*)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("DisableRectClipping", ""))(this);
}

void CanvasRenderer::Clear()
{
    static std::atomic<void (*)(CanvasRenderer*)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("Clear", ""))(this);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    static std::atomic<void (*)(CanvasRenderer*, Material*, int32_t)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("SetMaterial", "VorunEngine.Material,System.Int32"))(
        this, material, index);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    // A count of 0 becomes 1, while a count of 3 stays 3 and keeps slots 1 and 2. This has to come
    // first, so that slot 0 exists by the time the material is put there.
    set_materialCount(std::max(1, get_materialCount()));
    // The literal 0 matches int32_t exactly, so this picks the index overload and does not call
    // itself with a null texture.
    SetMaterial(material, 0);
    SetTexture(texture);
}

Material* CanvasRenderer::GetMaterial(int32_t index)
{
    static std::atomic<Material* (*)(CanvasRenderer*, int32_t)> slot;
    return TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("GetMaterial", "System.Int32"))(this, index);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    static std::atomic<void (*)(CanvasRenderer*, Material*, int32_t)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("SetPopMaterial", "VorunEngine.Material,System.Int32"))(
        this, material, index);
}

// Nine parameter types, eight on the first line and one on the second, matching the nine lists of
// the split call. The comma that ends the first literal joins the two pieces.
#define VORUN_OBJECTS_9                                                                                                \
    "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object,System.Object," \
    "System.Object"

namespace
{
using StreamObject = System::Object*;
// Changes only the pointer's type: the list is neither copied nor converted. After the cast all
// lists look alike to the compiler, so the order of arguments at the call is what ties a list to
// its channel.
template <class T> StreamObject AsObject(System::Collections::Generic::List<T>* list)
{
    return reinterpret_cast<StreamObject>(list);
}
} // namespace

// The vertices are the source and the other eight lists are filled from them. The order is
// positions, colours, uv0 to uv3, normals, tangents; swapping two arguments would still compile,
// because all of them arrive as plain objects.
void CanvasRenderer::SplitUIVertexStreamsWithoutIndices(ListOf<UIVertex>* vertices, ListOf<Vector3>* positions,
                                                        ListOf<Color32>* colors, ListOf<Vector2>* uv0S,
                                                        ListOf<Vector2>* uv1S, ListOf<Vector2>* uv2S,
                                                        ListOf<Vector2>* uv3S, ListOf<Vector3>* normals,
                                                        ListOf<Vector4>* tangents)
{
    using Split = void (*)(StreamObject, StreamObject, StreamObject, StreamObject, StreamObject, StreamObject,
                           StreamObject, StreamObject, StreamObject);
    static std::atomic<Split> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("SplitUIVertexStreamsInternal", VORUN_OBJECTS_9))(
        AsObject(vertices), AsObject(positions), AsObject(colors), AsObject(uv0S), AsObject(uv1S), AsObject(uv2S),
        AsObject(uv3S), AsObject(normals), AsObject(tangents));
}

void CanvasRenderer::SplitUIVertexStreams(ListOf<UIVertex>* vertices, ListOf<Vector3>* positions,
                                          ListOf<Color32>* colors, ListOf<Vector2>* uv0S, ListOf<Vector2>* uv1S,
                                          ListOf<Vector2>* uv2S, ListOf<Vector2>* uv3S, ListOf<Vector3>* normals,
                                          ListOf<Vector4>* tangents, ListOf<int32_t>* indices)
{
    // The split takes two engine calls: this one fills the eight channel lists, and the next fills
    // the indices from the same vertices. If this one throws, the indices list has not been
    // touched.
    SplitUIVertexStreamsWithoutIndices(vertices, positions, colors, uv0S, uv1S, uv2S, uv3S, normals, tangents);
    static std::atomic<void (*)(StreamObject, StreamObject)> slot;
    TorvicInternalCall(slot, VORUN_RENDERER_SIGNATURE("SplitIndicesStreamsInternal", "System.Object,System.Object"))(
        AsObject(vertices), AsObject(indices));
}

// Works in the opposite direction to the split: vertices is the list being filled, and the
// channels and indices are read. The indices choose which channel entries make up the result, so
// indices 2, 0, 1 yield the third, first and second vertex.
void CanvasRenderer::CreateUIVertexStream(ListOf<UIVertex>* vertices, ListOf<Vector3>* positions,
                                          ListOf<Color32>* colors, ListOf<Vector2>* uv0S, ListOf<Vector2>* uv1S,
                                          ListOf<Vector2>* uv2S, ListOf<Vector2>* uv3S, ListOf<Vector3>* normals,
                                          ListOf<Vector4>* tangents, ListOf<int32_t>* indices)
{
    using Create = void (*)(StreamObject, StreamObject, StreamObject, StreamObject, StreamObject, StreamObject,
                            StreamObject, StreamObject, StreamObject, StreamObject);
    // Unlike the split, this is a single call with ten objects, so the indices type is appended to
    // the nine shared ones.
    static std::atomic<Create> slot;
    TorvicInternalCall(slot,
                       VORUN_RENDERER_SIGNATURE("CreateUIVertexStreamInternal", VORUN_OBJECTS_9 ",System.Object"))(
        AsObject(vertices), AsObject(positions), AsObject(colors), AsObject(uv0S), AsObject(uv1S), AsObject(uv2S),
        AsObject(uv3S), AsObject(normals), AsObject(tangents), AsObject(indices));
}
#undef VORUN_OBJECTS_9
#undef VORUN_RENDERER_SIGNATURE

TORVIC_CLASS(kUIModuleAssembly, CanvasRenderer, Component, "VorunEngine", "CanvasRenderer",
             kUIModuleClass | kTorvicTypeSealed)
{
    // Names the native class this handle stands for, with its C++ namespace.
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("UI::CanvasRenderer"));
    Method<&CanvasRenderer::SetColor>("SetColor");
    Method<&CanvasRenderer::GetColor>("GetColor");
    Method<&CanvasRenderer::EnableRectClipping>("EnableRectClipping");
    Method<&CanvasRenderer::DisableRectClipping>("DisableRectClipping");
    // Property accessors, the get_ and set_ members, are registered with kUIModuleAccessor; the
    // ordinary methods leave the flags at their default. A new property should follow the same
    // split.
    Method<&CanvasRenderer::set_hasPopInstruction>("set_hasPopInstruction", kUIModuleAccessor);
    Method<&CanvasRenderer::get_materialCount>("get_materialCount", kUIModuleAccessor);
    Method<&CanvasRenderer::set_materialCount>("set_materialCount", kUIModuleAccessor);
    // SetMaterial and GetMaterial are overloaded, so a bare member pointer would be ambiguous and
    // the cast selects one. Both overloads are registered under one name and differ for scripts by
    // their parameters.
    Method<static_cast<void (CanvasRenderer::*)(Material*, int32_t)>(&CanvasRenderer::SetMaterial)>("SetMaterial");
    Method<static_cast<void (CanvasRenderer::*)(Material*, Texture*)>(&CanvasRenderer::SetMaterial)>("SetMaterial");
    // This overload has its body in the header and reads slot 0 through the index overload
    // registered next.
    Method<static_cast<Material* (CanvasRenderer::*)()>(&CanvasRenderer::GetMaterial)>("GetMaterial");
    Method<static_cast<Material* (CanvasRenderer::*)(int32_t)>(&CanvasRenderer::GetMaterial)>("GetMaterial");
    Method<&CanvasRenderer::set_popMaterialCount>("set_popMaterialCount", kUIModuleAccessor);
    Method<&CanvasRenderer::SetPopMaterial>("SetPopMaterial");
    Method<&CanvasRenderer::SetTexture>("SetTexture");
    Method<&CanvasRenderer::SetAlphaTexture>("SetAlphaTexture");
    Method<&CanvasRenderer::SetMesh>("SetMesh");
    Method<&CanvasRenderer::Clear>("Clear");
    Method<&CanvasRenderer::SplitUIVertexStreams>("SplitUIVertexStreams");
    Method<&CanvasRenderer::CreateUIVertexStream>("CreateUIVertexStream");
    Method<&CanvasRenderer::SplitUIVertexStreamsWithoutIndices>("SplitUIVertexStreamsWithoutIndices");
    Method<&CanvasRenderer::get_cull>("get_cull", kUIModuleAccessor);
    Method<&CanvasRenderer::set_cull>("set_cull", kUIModuleAccessor);
    Method<&CanvasRenderer::get_absoluteDepth>("get_absoluteDepth", kUIModuleAccessor);
    Method<&CanvasRenderer::get_hasMoved>("get_hasMoved", kUIModuleAccessor);
}
} // namespace Managed::VorunEngine
