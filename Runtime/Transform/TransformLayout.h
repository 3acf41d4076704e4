#pragma once
// The serialized fields of Transform after the Vorun::Component fields, over the transfer shape
// of GameObjectLayout.h, plus:
//   bool Transfer(const char* name, float& value);
// "m_LocalRotation" (x, y, z, w), "m_LocalPosition" and "m_LocalScale" (x, y, z), then the
// "m_Children" array of "data" references and the "m_Father" reference; the last two are left
// out with the option that leaves out object-hierarchy links. A read stores the values and links
// without notifying anyone (CheckConsistency repairs them); a transform that already has storage
// takes the read values into it. A write first refreshes the fields from the storage.
#include "Runtime/BaseClasses/GameObjectLayout.h"
#include "Runtime/Transform/Transform.h"

// A read also accepts the field under its former name.
template <typename Transfer>
void TransferFloats(Transfer& transfer, const char* name, float* values, int count, const char* formerName = nullptr)
{
    static const char* const kNames[] = {"x", "y", "z", "w"};
    const bool present = transfer.BeginField(name) ||
                         (transfer.IsReading() && formerName != nullptr && transfer.BeginField(formerName));
    if (!present)
        return;
    for (int i = 0; i < count; ++i)
        transfer.Transfer(kNames[i], values[i]);
    transfer.EndField();
}

template <typename Transfer> Transform* TransferTransformReference(Transfer& transfer, Transform* transform)
{
    return static_cast<Transform*>(TransferObjectReference(transfer, transform, Transform::GetClassType()));
}

template <typename Transfer> void TransferTransformLayout(Transform& transform, Transfer& transfer)
{
    const bool reading = transfer.IsReading();
    if (!reading && transform.HasHierarchy())
    {
        transform.GetTransformAccess();
        transform.PullValuesFromHierarchy();
    }

    TransferComponentLayout(transform, transfer);
    Quaternionf rotation = transform.GetSerializedLocalRotation();
    Vector3f position = transform.GetSerializedLocalPosition();
    Vector3f scale = transform.GetSerializedLocalScale();
    TransferFloats(transfer, "m_LocalRotation", rotation.GetPtr(), 4);
    TransferFloats(transfer, "m_LocalPosition", position.GetPtr(), 3);
    TransferFloats(transfer, "m_LocalScale", scale.GetPtr(), 3);
    if (reading)
        transform.SetSerializedValues(position, rotation, scale);

    if ((transfer.GetOptions() & kTransferOptionOmitComponentLinks) == 0)
    {
        dynamic_array<Transform*>& children = transform.GetChildrenInternal();
        int32_t count = int32_t(children.size());
        if (transfer.BeginArray("m_Children", count))
        {
            if (reading)
            {
                children.clear();
                // A negative count is corrupt data: nothing is read.
                if (count > 0)
                    children.reserve(size_t(count));
            }
            for (int32_t i = 0; i < count; ++i)
            {
                Transform* child = reading ? nullptr : children[size_t(i)];
                if (transfer.BeginField("data"))
                {
                    child = TransferTransformReference(transfer, child);
                    transfer.EndField();
                }
                if (reading)
                    children.push_back(child);
            }
            transfer.EndArray();
        }
        if (transfer.BeginField("m_Father"))
        {
            Transform* father = TransferTransformReference(transfer, transform.GetParent());
            transfer.EndField();
            if (reading)
                transform.SetParentInternal(father);
        }
    }

    if (reading && transform.HasHierarchy())
    {
        transform.GetTransformAccess();
        transform.PushValuesToHierarchy();
    }
}
