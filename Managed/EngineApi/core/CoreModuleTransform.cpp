#include "Managed/EngineApi/core/CoreModuleTransform.h"

#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Managed/EngineApi/core/CoreModuleDocumentationAttributes.h"

#include <atomic>
#include <cstring>

namespace Managed::VorunEngine
{
namespace
{
template <class V> V Get(Transform* self, std::atomic<void (*)(Transform*, V*)>& slot, const char* signature)
{
    V value{};
    TorvicInternalCall(slot, signature)(self, &value);
    return value;
}

template <class V>
void Set(Transform* self, V value, std::atomic<void (*)(Transform*, V*)>& slot, const char* signature)
{
    TorvicInternalCall(slot, signature)(self, &value);
}

Vector3 Map(Transform* self, Vector3 value, std::atomic<void (*)(Transform*, Vector3*, Vector3*)>& slot,
            const char* signature)
{
    Vector3 result{};
    TorvicInternalCall(slot, signature)(self, &value, &result);
    return result;
}

bool IsExactlyRectTransform(const Transform* self)
{
    const TorvicClass* klass = self->klass;
    return std::strcmp(klass->name, "RectTransform") == 0 && std::strcmp(klass->namespaze, "VorunEngine") == 0;
}

TorvicString* RectTransformParentWarning()
{
    static constexpr char kText[] =
        "The parent of a RectTransform was set through the parent property, which keeps its world pose; "
        "SetParent(parent, false) keeps its local position, rotation and scale instead.";
    static TorvicString* const s_Message = torvic_string_new_utf8(kText, sizeof(kText) - 1);
    return s_Message;
}
} // namespace

#define VORUN_TRANSFORM_SIGNATURE(member, arguments) "VorunEngine.Transform::" member "(" arguments ")"

Vector3 Transform::get_position()
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_position", "VorunEngine.Vector3&"));
}

void Transform::set_position(Vector3 value)
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    Set(this, value, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_set_position", "VorunEngine.Vector3&"));
}

Vector3 Transform::get_localPosition()
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_localPosition", "VorunEngine.Vector3&"));
}

void Transform::set_localPosition(Vector3 value)
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    Set(this, value, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_set_localPosition", "VorunEngine.Vector3&"));
}

Quaternion Transform::get_rotation()
{
    static std::atomic<void (*)(Transform*, Quaternion*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_rotation", "VorunEngine.Quaternion&"));
}

void Transform::set_rotation(Quaternion value)
{
    static std::atomic<void (*)(Transform*, Quaternion*)> slot;
    Set(this, value, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_set_rotation", "VorunEngine.Quaternion&"));
}

Quaternion Transform::get_localRotation()
{
    static std::atomic<void (*)(Transform*, Quaternion*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_localRotation", "VorunEngine.Quaternion&"));
}

void Transform::set_localRotation(Quaternion value)
{
    static std::atomic<void (*)(Transform*, Quaternion*)> slot;
    Set(this, value, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_set_localRotation", "VorunEngine.Quaternion&"));
}

Vector3 Transform::get_localScale()
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_localScale", "VorunEngine.Vector3&"));
}

void Transform::set_localScale(Vector3 value)
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    Set(this, value, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_set_localScale", "VorunEngine.Vector3&"));
}

Vector3 Transform::get_lossyScale()
{
    static std::atomic<void (*)(Transform*, Vector3*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_lossyScale", "VorunEngine.Vector3&"));
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    static std::atomic<void (*)(Transform*, Matrix4x4*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_worldToLocalMatrix", "VorunEngine.Matrix4x4&"));
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    static std::atomic<void (*)(Transform*, Matrix4x4*)> slot;
    return Get(this, slot, VORUN_TRANSFORM_SIGNATURE("INTERNAL_get_localToWorldMatrix", "VorunEngine.Matrix4x4&"));
}

void Transform::set_parent(Transform* value)
{
    if (IsExactlyRectTransform(this))
        Debug::LogWarning(reinterpret_cast<System::Object*>(RectTransformParentWarning()), this);
    set_parentInternal(value);
}

Transform* Transform::get_parentInternal()
{
    static std::atomic<Transform* (*)(Transform*)> slot;
    return TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("get_parentInternal", ""))(this);
}

void Transform::set_parentInternal(Transform* value)
{
    static std::atomic<void (*)(Transform*, Transform*)> slot;
    TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("set_parentInternal", "VorunEngine.Transform"))(this, value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    static std::atomic<void (*)(Transform*, Transform*, bool)> slot;
    TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("SetParent", "VorunEngine.Transform,System.Boolean"))(
        this, parent, worldPositionStays);
}

Vector3 Transform::TransformDirection(Vector3 direction)
{
    static std::atomic<void (*)(Transform*, Vector3*, Vector3*)> slot;
    return Map(this, direction, slot,
               VORUN_TRANSFORM_SIGNATURE("INTERNAL_CALL_TransformDirection",
                                         "VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&"));
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    static std::atomic<void (*)(Transform*, Vector3*, Vector3*)> slot;
    return Map(this, position, slot,
               VORUN_TRANSFORM_SIGNATURE("INTERNAL_CALL_TransformPoint",
                                         "VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&"));
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    static std::atomic<void (*)(Transform*, Vector3*, Vector3*)> slot;
    return Map(this, position, slot,
               VORUN_TRANSFORM_SIGNATURE("INTERNAL_CALL_InverseTransformPoint",
                                         "VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&"));
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    const Vector3 position = get_position();
    if (relativeTo == Space::World)
        set_position(Vector3::op_Addition(position, translation));
    else
        set_position(Vector3::op_Addition(position, TransformDirection(translation)));
}

void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion q = Quaternion::Euler(eulerAngles);
    if (relativeTo == Space::Self)
    {
        set_localRotation(Quaternion::op_Multiply(get_localRotation(), q));
        return;
    }
    // Three reads in this order, the product formed as R0 * ((Inverse(R1) * q) * R2).
    const Quaternion r0 = get_rotation();
    const Quaternion r1 = get_rotation();
    const Quaternion r2 = get_rotation();
    const Quaternion t = Quaternion::op_Multiply(Quaternion::Inverse(r1), q);
    const Quaternion u = Quaternion::op_Multiply(t, r2);
    set_rotation(Quaternion::op_Multiply(r0, u));
}

void Transform::LookAt(Transform* target, Vector3 worldUp)
{
    if (!Object::op_Implicit(target))
        return;
    LookAt(target->get_position(), worldUp);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    static std::atomic<void (*)(Transform*, Vector3*, Vector3*)> slot;
    TorvicInternalCall(slot,
                       VORUN_TRANSFORM_SIGNATURE("INTERNAL_CALL_LookAt",
                                                 "VorunEngine.Transform,VorunEngine.Vector3&,VorunEngine.Vector3&"))(
        this, &worldPosition, &worldUp);
}

int32_t Transform::get_childCount()
{
    static std::atomic<int32_t (*)(Transform*)> slot;
    return TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("get_childCount", ""))(this);
}

Transform* Transform::GetChild(int32_t index)
{
    static std::atomic<Transform* (*)(Transform*, int32_t)> slot;
    return TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("GetChild", "System.Int32"))(this, index);
}

void Transform::SetAsFirstSibling()
{
    static std::atomic<void (*)(Transform*)> slot;
    TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("SetAsFirstSibling", ""))(this);
}

bool Transform::IsChildOf(Transform* parent)
{
    static std::atomic<bool (*)(Transform*, Transform*)> slot;
    return TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("IsChildOf", "VorunEngine.Transform"))(this, parent);
}

bool Transform::get_hasChanged()
{
    static std::atomic<bool (*)(Transform*)> slot;
    return TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("get_hasChanged", ""))(this);
}

void Transform::set_hasChanged(bool value)
{
    static std::atomic<void (*)(Transform*, bool)> slot;
    TorvicInternalCall(slot, VORUN_TRANSFORM_SIGNATURE("set_hasChanged", "System.Boolean"))(this, value);
}

#undef VORUN_TRANSFORM_SIGNATURE

System::Object* Transform::GetEnumerator()
{
    auto* enumerator =
        reinterpret_cast<TransformChildEnumerator*>(torvic_object_new(TorvicClassOf<TransformChildEnumerator>()));
    enumerator->Construct(this);
    return enumerator;
}

void TransformChildEnumerator::Construct(Transform* outer)
{
    owner = outer;
    index = -1;
}

System::Object* TransformChildEnumerator::get_Current()
{
    if (owner == nullptr)
        TorvicRaiseNullReference();
    return owner->GetChild(index);
}

bool TransformChildEnumerator::MoveNext()
{
    if (owner == nullptr)
        TorvicRaiseNullReference();
    const int32_t count = owner->get_childCount();
    ++index;
    return index < count;
}

TORVIC_CLASS(kCoreModuleAssembly, Space, System::Enum, "VorunEngine", "Space", kCoreModuleClass | kTorvicTypeSealed)
{
    Value("World", Space::World);
    Value("Self", Space::Self);
}

TORVIC_CLASS(kCoreModuleAssembly, Transform, Component, "VorunEngine", "Transform", kCoreModuleClass)
{
    Implements<System::Collections::IEnumerable>();
    Method<&Transform::get_position>("get_position", kCoreModuleAccessor);
    Method<&Transform::set_position>("set_position", kCoreModuleAccessor);
    Method<&Transform::get_localPosition>("get_localPosition", kCoreModuleAccessor);
    Method<&Transform::set_localPosition>("set_localPosition", kCoreModuleAccessor);
    Method<&Transform::get_rotation>("get_rotation", kCoreModuleAccessor);
    Method<&Transform::set_rotation>("set_rotation", kCoreModuleAccessor);
    Method<&Transform::get_localRotation>("get_localRotation", kCoreModuleAccessor);
    Method<&Transform::set_localRotation>("set_localRotation", kCoreModuleAccessor);
    Method<&Transform::get_localScale>("get_localScale", kCoreModuleAccessor);
    Method<&Transform::set_localScale>("set_localScale", kCoreModuleAccessor);
    Method<&Transform::get_lossyScale>("get_lossyScale", kCoreModuleAccessor);
    Method<&Transform::get_worldToLocalMatrix>("get_worldToLocalMatrix", kCoreModuleAccessor);
    Method<&Transform::get_localToWorldMatrix>("get_localToWorldMatrix", kCoreModuleAccessor);
    Method<&Transform::get_eulerAngles>("get_eulerAngles", kCoreModuleAccessor);
    Method<&Transform::set_eulerAngles>("set_eulerAngles", kCoreModuleAccessor);
    Method<&Transform::get_localEulerAngles>("get_localEulerAngles", kCoreModuleAccessor);
    Method<&Transform::set_localEulerAngles>("set_localEulerAngles", kCoreModuleAccessor);
    Method<&Transform::get_forward>("get_forward", kCoreModuleAccessor);
    Method<&Transform::set_forward>("set_forward", kCoreModuleAccessor);
    Method<&Transform::get_parent>("get_parent", kCoreModuleAccessor);
    Method<&Transform::set_parent>("set_parent", kCoreModuleAccessor);
    Method<&Transform::get_parentInternal>("get_parentInternal", kCoreModuleAccessor);
    Method<&Transform::set_parentInternal>("set_parentInternal", kCoreModuleAccessor);
    Method<static_cast<void (Transform::*)(Transform*)>(&Transform::SetParent)>("SetParent");
    Method<static_cast<void (Transform::*)(Transform*, bool)>(&Transform::SetParent)>("SetParent");
    Method<&Transform::TransformDirection>("TransformDirection");
    Method<&Transform::TransformPoint>("TransformPoint");
    Method<&Transform::InverseTransformPoint>("InverseTransformPoint");
    DefaultArguments(Method<static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Translate)>("Translate"), 1,
                     {"Space.Self"});
    Method<static_cast<void (Transform::*)(Vector3)>(&Transform::Translate)>("Translate");
    DefaultArguments(Method<static_cast<void (Transform::*)(Vector3, Space)>(&Transform::Rotate)>("Rotate"), 1,
                     {"Space.Self"});
    Method<static_cast<void (Transform::*)(Vector3)>(&Transform::Rotate)>("Rotate");
    Method<static_cast<void (Transform::*)(float, float, float)>(&Transform::Rotate)>("Rotate");
    DefaultArguments(Method<static_cast<void (Transform::*)(float, float, float, Space)>(&Transform::Rotate)>("Rotate"),
                     3, {"Space.Self"});
    Method<static_cast<void (Transform::*)(Transform*)>(&Transform::LookAt)>("LookAt");
    DefaultArguments(Method<static_cast<void (Transform::*)(Transform*, Vector3)>(&Transform::LookAt)>("LookAt"), 1,
                     {"Vector3.up"});
    DefaultArguments(Method<static_cast<void (Transform::*)(Vector3, Vector3)>(&Transform::LookAt)>("LookAt"), 1,
                     {"Vector3.up"});
    Method<&Transform::get_childCount>("get_childCount", kCoreModuleAccessor);
    Method<&Transform::GetChild>("GetChild");
    Method<&Transform::SetAsFirstSibling>("SetAsFirstSibling");
    Method<&Transform::IsChildOf>("IsChildOf");
    Method<&Transform::get_hasChanged>("get_hasChanged", kCoreModuleAccessor);
    Method<&Transform::set_hasChanged>("set_hasChanged", kCoreModuleAccessor);
    Virtual<&Transform::GetEnumerator>("GetEnumerator");
}

TORVIC_CLASS(kCoreModuleAssembly, TransformChildEnumerator, System::Object, "VorunEngine", "ChildEnumerator",
             kTorvicTypeNestedPrivate | kTorvicTypeSealed)
{
    NestedIn<Transform>();
    Implements<System::Collections::IEnumerator>();
    Field("owner", &TransformChildEnumerator::owner, kTorvicFieldPrivate);
    Field("index", &TransformChildEnumerator::index, kTorvicFieldPrivate);
    Constructor<&TransformChildEnumerator::Construct>();
    Virtual<&TransformChildEnumerator::get_Current>("get_Current");
    Virtual<&TransformChildEnumerator::MoveNext>("MoveNext");
    Virtual<&TransformChildEnumerator::Reset>("Reset");
}
} // namespace Managed::VorunEngine
