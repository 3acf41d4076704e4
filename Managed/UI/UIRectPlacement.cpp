/*
 * Compares first and writes only on a difference, so calling it repeatedly on matching transforms
 * sets nothing. Both pointers are used without a null check.
 */
#include "Managed/UI/UIRectPlacement.h"

#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"

namespace Managed::VorunEngine::UI
{
void MatchRectPlacement(RectTransform* target, RectTransform* source)
{
    // One differing value is enough to fall through, and then all eight are written, not just that
    // one.
    if (Vector3::op_Equality(target->get_localPosition(), source->get_localPosition()) &&
        Quaternion::op_Equality(target->get_localRotation(), source->get_localRotation()) &&
        Vector3::op_Equality(target->get_localScale(), source->get_localScale()) &&
        Vector2::op_Equality(target->get_anchorMin(), source->get_anchorMin()) &&
        Vector2::op_Equality(target->get_anchorMax(), source->get_anchorMax()) &&
        Vector2::op_Equality(target->get_anchoredPosition(), source->get_anchoredPosition()) &&
        Vector2::op_Equality(target->get_sizeDelta(), source->get_sizeDelta()) &&
        Vector2::op_Equality(target->get_pivot(), source->get_pivot()))
        return;
    target->set_localPosition(source->get_localPosition());
    target->set_localRotation(source->get_localRotation());
    target->set_localScale(source->get_localScale());
    // The anchored position is an offset from the anchors, so both anchors must be in place before
    // it is copied. Otherwise it would be applied against the old ones.
    target->set_anchorMin(source->get_anchorMin());
    target->set_anchorMax(source->get_anchorMax());
    target->set_anchoredPosition(source->get_anchoredPosition());
    target->set_sizeDelta(source->get_sizeDelta());
    target->set_pivot(source->get_pivot());
}
} // namespace Managed::VorunEngine::UI
