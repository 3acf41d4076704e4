/*
 * Reads and writes a UI rectangle's layout values in the engine and derives corners, corner
 * offsets and edge placement from them. No layout value is cached here: a getter makes an internal
 * call, and a change is made by reading a vector, altering it and writing it back. The position is
 * that of the pivot, so code that resizes the rectangle must also shift the position to hold a
 * corner in place. A static delegate field, shared by all instances, lets subscribers hear when
 * driven properties are to be reapplied.
 */
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDelegateField.h"
#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

#include <atomic>

namespace Managed::VorunEngine
{
namespace
{
using VectorSlot = std::atomic<void (*)(RectTransform*, Vector2*)>;

Vector2 Read(RectTransform* self, VectorSlot& slot, const char* signature)
{
    Vector2 value{};
    TorvicInternalCall(slot, signature)(self, &value);
    return value;
}

// The value arrives by copy, so the engine is given the address of that copy and not of the
// caller's vector.
void Write(RectTransform* self, Vector2 value, VectorSlot& slot, const char* signature)
{
    TorvicInternalCall(slot, signature)(self, &value);
}

// N counts the literal's terminating zero, which is left out of the managed string's length.
template <size_t N> System::Object* Literal(const char (&text)[N])
{
    return reinterpret_cast<System::Object*>(torvic_string_new_utf8(text, N - 1));
}

// The message is built on the first failure and reused for later ones.
System::Object* LocalCornersError()
{
    static System::Object* const s_Message =
        Literal("Calling GetLocalCorners with an array that is null or has fewer than 4 elements.");
    return s_Message;
}

System::Object* WorldCornersError()
{
    static System::Object* const s_Message =
        Literal("Calling GetWorldCorners with an array that is null or has fewer than 4 elements.");
    return s_Message;
}

// Longer arrays pass as well; the corner methods then touch only the first four elements.
bool HoldsFourCorners(TorvicArrayOf<Vector3>* corners) { return corners != nullptr && TorvicArrayLength(corners) >= 4; }

Vector2 OneMinus(Vector2 v) { return {1.0f - v.x, 1.0f - v.y}; }
} // namespace

#define VORUN_RECT_SIGNATURE(member, arguments) "VorunEngine.RectTransform::" member "(" arguments ")"
// Produces a getter and setter pair for one vector property. The name is used for both the C++
// function and the signature text, so the two cannot drift apart, and each function gets its own
// static slot.
#define VORUN_RECT_VECTOR(name)                                                                                        \
    Vector2 RectTransform::get_##name()                                                                                \
    {                                                                                                                  \
        static VectorSlot slot;                                                                                        \
        return Read(this, slot, VORUN_RECT_SIGNATURE("INTERNAL_get_" #name, "VorunEngine.Vector2&"));                  \
    }                                                                                                                  \
    void RectTransform::set_##name(Vector2 value)                                                                      \
    {                                                                                                                  \
        static VectorSlot slot;                                                                                        \
        Write(this, value, slot, VORUN_RECT_SIGNATURE("INTERNAL_set_" #name, "VorunEngine.Vector2&"));                 \
    }

// This line yields get_anchorMin and set_anchorMin, the getter bound to
// "VorunEngine.RectTransform::INTERNAL_get_anchorMin(VorunEngine.Vector2&)".
VORUN_RECT_VECTOR(anchorMin)
VORUN_RECT_VECTOR(anchorMax)
VORUN_RECT_VECTOR(anchoredPosition)
VORUN_RECT_VECTOR(sizeDelta)
VORUN_RECT_VECTOR(pivot)
#undef VORUN_RECT_VECTOR

Rect RectTransform::get_rect()
{
    static std::atomic<void (*)(RectTransform*, Rect*)> slot;
    Rect value{};
    TorvicInternalCall(slot, VORUN_RECT_SIGNATURE("INTERNAL_get_rect", "VorunEngine.Rect&"))(this, &value);
    return value;
}
#undef VORUN_RECT_SIGNATURE

void RectTransform::GetLocalCorners(TorvicArrayOf<Vector3>* corners)
{
    if (!HoldsFourCorners(corners))
    {
        // An unsuitable array is logged, not raised, and its contents stay as they were.
        Debug::LogError(LocalCornersError());
        return;
    }
    const Rect rect = get_rect();
    // Goes round from the minimum corner, up the left side first. A rect at (-50, -20) sized 100
    // by 40 gives (-50, -20), (-50, 20), (50, 20), (50, -20), each with z = 0.
    TorvicArrayAt(corners, 0) = Vector3{rect.x, rect.y, 0.0f};
    TorvicArrayAt(corners, 1) = Vector3{rect.x, rect.y + rect.height, 0.0f};
    TorvicArrayAt(corners, 2) = Vector3{rect.x + rect.width, rect.y + rect.height, 0.0f};
    TorvicArrayAt(corners, 3) = Vector3{rect.x + rect.width, rect.y, 0.0f};
}

void RectTransform::GetWorldCorners(TorvicArrayOf<Vector3>* corners)
{
    // Tested here too, although GetLocalCorners does the same, so that the logged message names
    // the method that was called and no transform work follows.
    if (!HoldsFourCorners(corners))
    {
        Debug::LogError(WorldCornersError());
        return;
    }
    // The caller's array doubles as working space: it first receives the local corners, then each
    // is replaced by its world position. The matrix is fetched once for all four.
    GetLocalCorners(corners);
    Matrix4x4 localToWorld = get_localToWorldMatrix();
    for (int64_t i = 0; i < 4; ++i)
        TorvicArrayAt(corners, i) = localToWorld.MultiplyPoint(TorvicArrayAt(corners, i));
}

// Moves the minimum corner and leaves the maximum one in place. With position 0, size 100 and
// pivot 0.5 the minimum is at -50; a value of -30 gives offset 20, so the size becomes 80 and the
// position 10. The corners are then at -30 and 50.
void RectTransform::set_minCornerOffset(Vector2 value)
{
    const Vector2 position = get_anchoredPosition();
    const Vector2 sizeDelta = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 offset =
        Vector2::op_Subtraction(value, Vector2::op_Subtraction(position, Vector2::Scale(sizeDelta, pivot)));
    set_sizeDelta(Vector2::op_Subtraction(get_sizeDelta(), offset));
    set_anchoredPosition(Vector2::op_Addition(get_anchoredPosition(), Vector2::Scale(offset, OneMinus(get_pivot()))));
}

// The mirror case: the maximum corner moves and the minimum stays. With position 0, size 100 and
// pivot 0.5, a value of 70 gives offset 20, size 120 and position 10, so the corners are at -50
// and 70.
void RectTransform::set_maxCornerOffset(Vector2 value)
{
    const Vector2 position = get_anchoredPosition();
    const Vector2 sizeDelta = get_sizeDelta();
    const Vector2 pivot = get_pivot();
    const Vector2 offset =
        Vector2::op_Subtraction(value, Vector2::op_Addition(position, Vector2::Scale(sizeDelta, OneMinus(pivot))));
    set_sizeDelta(Vector2::op_Addition(get_sizeDelta(), offset));
    set_anchoredPosition(Vector2::op_Addition(get_anchoredPosition(), Vector2::Scale(offset, get_pivot())));
}

void RectTransform::PlaceAtParentEdge(RectTransformParentEdge edge, float inset, float size)
{
    // The edge is split into an axis and an end of it: Top is axis 1 at anchor 1, Left is axis 0
    // at anchor 0. The other axis keeps its anchors, size and position.
    const bool vertical = edge == RectTransformParentEdge::Top || edge == RectTransformParentEdge::Bottom;
    const bool farEnd = edge == RectTransformParentEdge::Right || edge == RectTransformParentEdge::Top;
    const int32_t axis = vertical ? 1 : 0;
    const float end = farEnd ? 1.0f : 0.0f;

    // Both anchors go to the same edge, so the anchor span on this axis is zero and sizeDelta
    // alone gives the size.
    Vector2 anchorMin = get_anchorMin();
    anchorMin.set_Item(axis, end);
    set_anchorMin(anchorMin);
    Vector2 anchorMax = get_anchorMax();
    anchorMax.set_Item(axis, end);
    set_anchorMax(anchorMax);
    Vector2 sizeDelta = get_sizeDelta();
    sizeDelta.set_Item(axis, size);
    set_sizeDelta(sizeDelta);

    Vector2 position = get_anchoredPosition();
    Vector2 pivot = get_pivot();
    // The inset runs inwards from the edge, hence the negative sign at the far end. With inset 10,
    // size 100 and pivot 0.25, Right gives -10 - 75 = -85 and Left gives 25 + 10 = 35; either way
    // the near side of the rectangle lies 10 inside the edge.
    position.set_Item(axis,
                      farEnd ? -inset - (1.0f - pivot.get_Item(axis)) * size : pivot.get_Item(axis) * size + inset);
    set_anchoredPosition(position);
}

void RectTransform::SetSizeKeepingAnchors(RectTransformSizeAxis axis, float size)
{
    // The enum value is used directly as the component index, so its numbering must follow x, then
    // y.
    const int32_t index = static_cast<int32_t>(axis);
    Vector2 sizeDelta = get_sizeDelta();
    Vector2 parentSize = GetParentRectSize();
    Vector2 anchorMax = get_anchorMax();
    Vector2 anchorMin = get_anchorMin();
    // The anchors already span part of the parent, and sizeDelta holds only the rest. For size 300
    // in a parent of 400 with anchors at 0.25 and 0.75, it is 300 - 400 * 0.5 = 100.
    sizeDelta.set_Item(index,
                       size - parentSize.get_Item(index) * (anchorMax.get_Item(index) - anchorMin.get_Item(index)));
    set_sizeDelta(sizeDelta);
}

Vector2 RectTransform::GetParentRectSize()
{
    Transform* parent = get_parent();
    // The null test must come before klass is read. The class must match exactly, which also makes
    // the cast below valid. Otherwise the parent counts as size zero, and SetSizeKeepingAnchors
    // then stores the requested size unchanged.
    if (parent == nullptr || parent->klass != TorvicClassOf<RectTransform>() || !Object::op_Implicit(parent))
        return {0.0f, 0.0f};
    const Rect rect = static_cast<RectTransform*>(parent)->get_rect();
    return {rect.width, rect.height};
}

void RectTransform::add_reapplyDrivenProperties(RectTransformReapplyDrivenPropertiesHandler* value)
{
    CombineIntoDelegateField(reapplyDrivenProperties, value);
}

void RectTransform::remove_reapplyDrivenProperties(RectTransformReapplyDrivenPropertiesHandler* value)
{
    RemoveFromDelegateField(reapplyDrivenProperties, value);
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    // The field is loaded once into a local, so the null test and the call use the same delegate
    // even if a subscriber is removed in between. Without subscribers nothing happens.
    if (RectTransformReapplyDrivenPropertiesHandler* handler = std::atomic_ref(reapplyDrivenProperties).load())
        System::TorvicInvokeDelegate(handler, driven);
}

TORVIC_CLASS(kCoreModuleAssembly, RectTransform, Transform, "VorunEngine", "RectTransform", kCoreModuleClass)
{
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("UI::RectTransform"));
    StaticField("reapplyDrivenProperties", &RectTransform::reapplyDrivenProperties, kTorvicFieldPrivate);
    Method<&RectTransform::get_rect>("get_rect", kCoreModuleAccessor);
    Method<&RectTransform::get_anchorMin>("get_anchorMin", kCoreModuleAccessor);
    Method<&RectTransform::set_anchorMin>("set_anchorMin", kCoreModuleAccessor);
    Method<&RectTransform::get_anchorMax>("get_anchorMax", kCoreModuleAccessor);
    Method<&RectTransform::set_anchorMax>("set_anchorMax", kCoreModuleAccessor);
    Method<&RectTransform::get_anchoredPosition>("get_anchoredPosition", kCoreModuleAccessor);
    Method<&RectTransform::set_anchoredPosition>("set_anchoredPosition", kCoreModuleAccessor);
    Method<&RectTransform::get_sizeDelta>("get_sizeDelta", kCoreModuleAccessor);
    Method<&RectTransform::set_sizeDelta>("set_sizeDelta", kCoreModuleAccessor);
    Method<&RectTransform::get_pivot>("get_pivot", kCoreModuleAccessor);
    Method<&RectTransform::set_pivot>("set_pivot", kCoreModuleAccessor);
    Method<&RectTransform::GetLocalCorners>("GetLocalCorners");
    Method<&RectTransform::GetWorldCorners>("GetWorldCorners");
    Method<&RectTransform::set_minCornerOffset>("set_minCornerOffset", kCoreModuleAccessor);
    Method<&RectTransform::set_maxCornerOffset>("set_maxCornerOffset", kCoreModuleAccessor);
    Method<&RectTransform::PlaceAtParentEdge>("PlaceAtParentEdge");
    Method<&RectTransform::SetSizeKeepingAnchors>("SetSizeKeepingAnchors");
    Method<&RectTransform::GetParentRectSize>("GetParentRectSize", kTorvicMethodPrivate);
    Method<&RectTransform::add_reapplyDrivenProperties>("add_reapplyDrivenProperties", kCoreModuleAccessor);
    Method<&RectTransform::remove_reapplyDrivenProperties>("remove_reapplyDrivenProperties", kCoreModuleAccessor);
    Method<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties", kTorvicMethodPrivate);
}

// A nested type: the namespace is empty and the managed name lacks the RectTransform prefix,
// because NestedIn supplies the outer class.
TORVIC_CLASS(kCoreModuleAssembly, RectTransformReapplyDrivenPropertiesHandler, System::MulticastDelegate, "",
             "ReapplyDrivenPropertiesHandler", kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<RectTransform>();
}

TORVIC_CLASS(kCoreModuleAssembly, RectTransformParentEdge, System::Enum, "", "ParentEdge",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<RectTransform>();
    Value("Left", RectTransformParentEdge::Left);
    Value("Right", RectTransformParentEdge::Right);
    Value("Top", RectTransformParentEdge::Top);
    Value("Bottom", RectTransformParentEdge::Bottom);
}

TORVIC_CLASS(kCoreModuleAssembly, RectTransformSizeAxis, System::Enum, "", "SizeAxis",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<RectTransform>();
    Value("Horizontal", RectTransformSizeAxis::Horizontal);
    Value("Vertical", RectTransformSizeAxis::Vertical);
}
} // namespace Managed::VorunEngine
