/*
 * Makes the position, anchors, size and pivot of a rect transform animatable one float at a time.
 * The binding's constructor fills a table that maps property paths to reader and writer functions,
 * and these go through RectTransform's own accessors, so an animated layout value updates the
 * rectangle just as a script's write does. One shared binding object is owned here: it is created
 * and handed over when an animation module exists, and taken back before it is destroyed.
 */
#include "Runtime/BaseClasses/Transform/RectTransformAnimationBinding.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"

namespace
{
RectTransformPropertyBinding* g_Binding = nullptr;

// The cast does not check the type, so the bound target has to be a RectTransform.
RectTransform& Rect(void* object) { return *static_cast<RectTransform*>(object); }

// Getters and setters of one component of a Vector2f property; the setter keeps the other.
template <const Vector2f& (RectTransform::*Get)() const, void (RectTransform::*Set)(const Vector2f&), int Axis>
struct Vector2Property
{
    static float Read(void* object, const BoundCurve&) { return (Rect(object).*Get)()[Axis]; }
    static void Write(void* object, const BoundCurve&, float value)
    {
        Vector2f v = (Rect(object).*Get)();
        v[Axis] = value;
        (Rect(object).*Set)(v);
    }
};

// Kept apart from Vector2Property because GetAnchoredPosition is not const and returns by value,
// which does not fit that template's getter type. It syncs first, so the other axis includes
// pending position writes.
template <int Axis> struct AnchoredPositionProperty
{
    static float Read(void* object, const BoundCurve&) { return Rect(object).GetAnchoredPosition()[Axis]; }
    static void Write(void* object, const BoundCurve&, float value)
    {
        Vector2f v = Rect(object).GetAnchoredPosition();
        v[Axis] = value;
        Rect(object).SetAnchoredPosition(v);
    }
};

float ReadLocalZ(void* object, const BoundCurve&) { return Rect(object).GetLocalPosition().z; }

void WriteLocalZ(void* object, const BoundCurve&, float value)
{
    RectTransform& rect = Rect(object);
    Vector3f local = rect.GetLocalPosition();
    // An unchanged z skips the layout refresh below, which would otherwise run on each sample of a
    // constant curve.
    if (local.z == value)
        return;
    local.z = value;
    rect.SetLocalPositionWithExtraBits(local, 0);
    // Mode 16 has none of the quiet bits 1, 4 and 8, so x and y are derived from the layout again,
    // a changed rectangle is reported and driven properties are reapplied. The new z survives
    // because the layout keeps the current one.
    rect.OnCreatedOrLoaded(16);
}
} // namespace

RectTransformPropertyBinding::RectTransformPropertyBinding()
{
    // Every property drives a float.
    const RuntimeType* type = &BuiltinType::Float;
    // The order of registration sets the bound indices: this one is 0 and "m_AnchoredPosition.y"
    // is 2.
    m_Properties.Register("m_LocalPosition.z", type, &ReadLocalZ, &WriteLocalZ);
    m_Properties.Register("m_AnchoredPosition.x", type, &AnchoredPositionProperty<0>::Read,
                          &AnchoredPositionProperty<0>::Write);
    m_Properties.Register("m_AnchoredPosition.y", type, &AnchoredPositionProperty<1>::Read,
                          &AnchoredPositionProperty<1>::Write);
    using Min = Vector2Property<&RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin, 0>;
    using MinY = Vector2Property<&RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin, 1>;
    using Max = Vector2Property<&RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax, 0>;
    using MaxY = Vector2Property<&RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax, 1>;
    using Size = Vector2Property<&RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta, 0>;
    using SizeY = Vector2Property<&RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta, 1>;
    using Pivot = Vector2Property<&RectTransform::GetPivot, &RectTransform::SetPivot, 0>;
    using PivotY = Vector2Property<&RectTransform::GetPivot, &RectTransform::SetPivot, 1>;
    m_Properties.Register("m_AnchorMin.x", type, &Min::Read, &Min::Write);
    m_Properties.Register("m_AnchorMin.y", type, &MinY::Read, &MinY::Write);
    m_Properties.Register("m_AnchorMax.x", type, &Max::Read, &Max::Write);
    m_Properties.Register("m_AnchorMax.y", type, &MaxY::Read, &MaxY::Write);
    m_Properties.Register("m_SizeDelta.x", type, &Size::Read, &Size::Write);
    m_Properties.Register("m_SizeDelta.y", type, &SizeY::Read, &SizeY::Write);
    m_Properties.Register("m_Pivot.x", type, &Pivot::Read, &Pivot::Write);
    m_Properties.Register("m_Pivot.y", type, &PivotY::Read, &PivotY::Write);
}

void RegisterRectTransformAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    // Without an animation module nothing is created, and a repeated call keeps the existing
    // binding.
    if (animation == nullptr || g_Binding != nullptr)
        return;
    g_Binding = VORUN_NEW(RectTransformPropertyBinding, kMemAnimation)();
    animation->RegisterBindingInterface(RectTransform::GetClassType(), kRectTransformBindingKind, g_Binding);
}

void UnregisterRectTransformAnimationBinding()
{
    if (g_Binding == nullptr)
        return;
    // The module may be gone by now. If it exists it has to drop its pointer before the binding is
    // deleted below.
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterBinding(RectTransform::GetClassType(), kRectTransformBindingKind);
    VORUN_DELETE(g_Binding, kMemAnimation);
}
