#pragma once
// The serialized fields of RectTransform after the Transform fields (TransformLayout.h):
// "m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta" and "m_Pivot", each x and y.
// Older data keeps the anchored position as "m_Position". Every read makes the rectangle dirty.
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformLayout.h"

constexpr const char* kRectTransformFormerAnchoredPositionName = "m_Position";

template <typename Transfer> void TransferRectTransformLayout(RectTransform& rect, Transfer& transfer)
{
    TransferTransformLayout(rect, transfer);
    Vector2f* fields[5];
    rect.GetLayoutFieldsForTransfer(fields);
    for (int i = 0; i < 5; ++i)
        TransferFloats(transfer, kRectTransformLayoutFieldNames[i], fields[i]->GetPtr(), 2,
                       i == 2 ? kRectTransformFormerAnchoredPositionName : nullptr);
    if (transfer.IsReading())
        rect.MarkRectDirty();
}
