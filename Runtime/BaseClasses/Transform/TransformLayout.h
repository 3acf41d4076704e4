#pragma once
// The serialized fields of Transform after the Vorun::Component fields, for every transfer kind
// (Runtime/Serialize/Transfer/SerializeTraits.h): "m_LocalRotation" (Quaternionf), "m_LocalPosition" and
// "m_LocalScale" (Vector3f), then the "m_Children" vector of "PPtr<Transform>" and the "m_Father"
// reference; the last two are left out with the option that leaves out component links. A read
// stores the values and links without notifying anyone (CheckConsistency repairs them); a
// transform that already has storage takes the read values into it. A write first refreshes the
// fields from the storage.
#include "Runtime/BaseClasses/GameObjectLayout.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

// Children are owned through the hierarchy, so collecting a transform reaches its subtree.
constexpr uint32_t kTransformChildrenMetaFlags = kTransferMetaHideInEditor | kTransferMetaStrongReference;
// A stored reference is an int32 file id and an int64 path id.
constexpr size_t kStoredObjectReferenceSize = 12;

template <typename Transfer>
Transform* TransferTransformReference(Transfer& transfer, const char* name, Transform* transform, uint32_t metaFlags)
{
    return static_cast<Transform*>(
        TransferObjectReference(transfer, name, "PPtr<Transform>", transform, Transform::GetClassType(), metaFlags));
}

template <typename Transfer> void TransferTransformChildren(Transform& transform, Transfer& transfer)
{
    dynamic_array<Transform*>& children = transform.GetChildrenInternal();
    int32_t count = int32_t(children.size());
    // A read count is checked against the bytes left; the type-tree builder visits one element.
    if (!transfer.BeginArray("m_Children", "vector", count, kTransformChildrenMetaFlags, kStoredObjectReferenceSize))
        return;
    if (transfer.IsReading())
    {
        children.clear();
        if (count > 0)
            children.reserve(size_t(count));
    }
    const bool hasElements = transfer.IsWriting() || transfer.IsRemapping();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = TransferTransformReference(transfer, "data", hasElements ? children[size_t(i)] : nullptr, 0);
        if (transfer.IsReading())
            children.push_back(child);
    }
    transfer.EndArray();
}

template <typename Transfer> void TransferTransformLayout(Transform& transform, Transfer& transfer)
{
    const bool reading = transfer.IsReading();
    if (transfer.IsWriting() && transform.HasHierarchy())
    {
        transform.GetTransformAccess();
        transform.PullValuesFromHierarchy();
    }

    Quaternionf rotation = transform.GetSerializedLocalRotation();
    Vector3f position = transform.GetSerializedLocalPosition();
    Vector3f scale = transform.GetSerializedLocalScale();
    transfer.Transfer("m_LocalRotation", rotation);
    transfer.Transfer("m_LocalPosition", position);
    transfer.Transfer("m_LocalScale", scale);
    if (reading)
        transform.SetSerializedValues(position, rotation, scale);

    if ((transfer.GetOptions() & kTransferOptionOmitComponentLinks) == 0)
    {
        TransferTransformChildren(transform, transfer);
        Transform* father =
            TransferTransformReference(transfer, "m_Father", transform.GetParent(), kTransferMetaHideInEditor);
        if (reading)
            transform.SetParentInternal(father);
    }

    if (reading && transform.HasHierarchy())
    {
        transform.GetTransformAccess();
        transform.PushValuesToHierarchy();
    }
}
