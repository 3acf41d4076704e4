#pragma once
// VorunEngine.Transform: the managed handle of the engine's transform. Most members forward to one
// internal call each; the Euler angles, the forward axis, translation, rotation, look-at and the
// child enumeration are computed here over those calls. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

struct Transform : Component
{
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();
    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
    Vector3 get_localEulerAngles() { return get_localRotation().get_eulerAngles(); }
    void set_localEulerAngles(Vector3 value) { set_localRotation(Quaternion::Euler(value)); }
    Vector3 get_forward() { return Quaternion::op_Multiply(get_rotation(), Vector3::get_forward()); }
    void set_forward(Vector3 value) { set_rotation(Quaternion::LookRotation(value, Vector3::get_up())); }

    Transform* get_parent() { return get_parentInternal(); }
    // An exact RectTransform warns first (the two-argument form keeps its local layout).
    void set_parent(Transform* value);
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    void SetParent(Transform* parent, bool worldPositionStays);

    Vector3 TransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);
    void Translate(Vector3 translation, Space relativeTo);
    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(Vector3{xAngle, yAngle, zAngle}, Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
    {
        Rotate(Vector3{xAngle, yAngle, zAngle}, relativeTo);
    }
    // A target that converts to false changes nothing.
    void LookAt(Transform* target, Vector3 worldUp);
    void LookAt(Transform* target) { LookAt(target, Vector3::get_up()); }
    void LookAt(Vector3 worldPosition, Vector3 worldUp);

    int32_t get_childCount();
    // VorunEngine.VorunException "Transform child out of bounds" outside [0, childCount).
    Transform* GetChild(int32_t index);
    void SetAsFirstSibling();
    bool IsChildOf(Transform* parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);
    // A new enumerator before the first child; it takes no snapshot.
    System::Object* GetEnumerator();
};

// VorunEngine.Transform/ChildEnumerator.
struct TransformChildEnumerator : System::Object
{
    Transform* owner;
    int32_t index;

    void Construct(Transform* outer);
    System::Object* get_Current();
    // Reads the count before the index moves, so children added meanwhile are seen.
    bool MoveNext();
    void Reset() { index = -1; }
};
} // namespace Managed::VorunEngine
