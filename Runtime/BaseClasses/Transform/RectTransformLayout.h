#pragma once
// The serialized fields of RectTransform after the Transform fields (TransformLayout.h):
// "m_AnchorMin", "m_AnchorMax", "m_AnchoredPosition", "m_SizeDelta" and "m_Pivot", each a
// Vector2f. Older data keeps the anchored position as "m_Position" (a renamed field the class
// registers). Every read makes the rectangle dirty.
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Serialize/Transfer/MathTransfer.h"

constexpr const char* kRectTransformFormerAnchoredPositionName = "m_Position";

template <typename Transfer> void TransferRectTransformLayout(RectTransform& rect, Transfer& transfer)
{
    Vector2f* fields[5];
    rect.GetLayoutFieldsForTransfer(fields);
    for (int i = 0; i < 5; ++i)
        transfer.Transfer(kRectTransformLayoutFieldNames[i], *fields[i]);
    if (transfer.IsReading())
        rect.MarkRectDirty();
}
