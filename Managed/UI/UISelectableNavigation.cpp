// Selectable: passing the selection to a neighbour, by explicit link or by a search over the
// enabled selectables scored by closeness to the direction and distance.
#include "Managed/UI/UIEvents/AxisEventInfo.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UISelectable.h"

#include <limits>

namespace Managed::VorunEngine::UI
{
namespace
{
using ObjectChecks::Missing;

// The rectangle transform of a transform, or null.
RectTransform* RectOf(Transform* transform)
{
    // The class test comes first because the cast below is unchecked. Subclasses of RectTransform
    // pass too, and a plain Transform gives null, which callers treat as having no rectangle.
    if (transform == nullptr || !torvic_class_is_assignable_from(TorvicClassOf<RectTransform>(), transform->klass))
        return nullptr;
    return reinterpret_cast<RectTransform*>(transform);
}

bool HasBit(NavigationMode mode, NavigationMode bit)
{
    return (static_cast<int32_t>(mode) & static_cast<int32_t>(bit)) != 0;
}
} // namespace

Vector3 Selectable::EdgePointTowards(RectTransform* rect, Vector2 dir)
{
    // Without a rectangle the local origin stands in, so the search then starts from the
    // transform's own position.
    if (Missing(rect))
        return {0.0f, 0.0f, 0.0f};
    // A zero direction skips the division, which would be by zero, and yields the rectangle's
    // centre.
    if (Vector2::op_Inequality(dir, Vector2{0.0f, 0.0f}))
    {
        // Scaling by the longer component makes it exactly 1 or -1, which puts the point on the
        // border. For {2, 1} on a 20 by 10 rectangle centred on the origin, dir becomes {1, 0.5}
        // and the point is (10, 2.5).
        const float longer = std::max(std::abs(dir.x), std::abs(dir.y));
        dir = Vector2{dir.x / longer, dir.y / longer};
    }
    const Rect r = rect->get_rect();
    return {r.x + r.width * 0.5f + r.width * dir.x * 0.5f, r.y + r.height * 0.5f + r.height * dir.y * 0.5f, 0.0f};
}

Selectable* Selectable::FindNeighbour(Vector3 direction)
{
    // The score below relies on unit length. A zero direction stays zero, so no candidate passes
    // the dot test and the result is null.
    const Vector3 dir = Vector3::Normalize(direction);
    Transform* own = get_transform();
    const Quaternion rotation = own->get_rotation();
    // The rectangle lies in local space, so the direction is turned back by the control's rotation
    // to pick the border point, which TransformPoint then takes to world space.
    const Vector3 localDir = Quaternion::op_Multiply(Quaternion::Inverse(rotation), dir);
    const Vector3 origin = own->TransformPoint(EdgePointTowards(RectOf(own), Vector2{localDir.x, localDir.y}));
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    SelectableList* candidates = get_activeSelectables();
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        Selectable* candidate = candidates->get_Item(i);
        // The control itself is in the list too and must be skipped. Interactability is asked
        // through a virtual call, so a derived class's override counts.
        if (VorunEngine::Object::op_Equality(candidate, this) || Missing(candidate) ||
            !TorvicCallVirtual<&Selectable::AcceptsInteraction>(candidate) ||
            candidate->m_Navigation.m_Mode == NavigationMode::None)
            continue;
        Transform* transform = candidate->get_transform();
        Vector3 centre{0.0f, 0.0f, 0.0f};
        if (RectTransform* rect = RectOf(transform))
        {
            const Rect r = rect->get_rect();
            centre = Vector3{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f};
        }
        const Vector3 v = Vector3::op_Subtraction(transform->TransformPoint(centre), origin);
        const float dot = Vector3::Dot(dir, v);
        // Drops whatever lies behind or exactly beside the starting point. A candidate centred on
        // that point has a dot of 0 and leaves here too, so the division below never gets a zero
        // divisor.
        if (dot <= 0.0f)
            continue;
        // With dir of unit length this equals the cosine of the angle divided by the distance.
        // Straight ahead at 40 gives 40 / 1600 = 0.025; an offset of (30, 30) gives 30 / 1800,
        // about 0.017.
        const float score = dot / Vector3::Dot(v, v);
        // Strictly greater, so of equal scores the control enabled first wins.
        if (score > bestScore)
        {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

Selectable* Selectable::NeighbourAlong(Selectable* link, NavigationMode axis, Vector3 direction)
{
    // Explicit mode never falls back to the search: a null link means no neighbour, and the link
    // is returned without asking whether it is interactable.
    if (m_Navigation.m_Mode == NavigationMode::Explicit)
        return link;
    if (!HasBit(m_Navigation.m_Mode, axis))
        return nullptr;
    // Directions are relative to the control, so for a rotated control "right" is its own right
    // side.
    return FindNeighbour(Quaternion::op_Multiply(get_transform()->get_rotation(), direction));
}

Selectable* Selectable::FindNeighbourLeft()
{
    return NeighbourAlong(m_Navigation.m_SelectOnLeft, NavigationMode::Horizontal, {-1.0f, 0.0f, 0.0f});
}
Selectable* Selectable::FindNeighbourRight()
{
    return NeighbourAlong(m_Navigation.m_SelectOnRight, NavigationMode::Horizontal, {1.0f, 0.0f, 0.0f});
}
Selectable* Selectable::FindNeighbourUp()
{
    return NeighbourAlong(m_Navigation.m_SelectOnUp, NavigationMode::Vertical, {0.0f, 1.0f, 0.0f});
}
Selectable* Selectable::FindNeighbourDown()
{
    return NeighbourAlong(m_Navigation.m_SelectOnDown, NavigationMode::Vertical, {0.0f, -1.0f, 0.0f});
}

void Selectable::MoveSelectionTo(UIEvents::AxisEventInfo* info, Selectable* target)
{
    // With no usable target the event is left untouched. This is also where an explicit link to an
    // inactive control is stopped.
    if (Missing(target) || !TorvicCallVirtual<&UIEvents::UIComponentBase::IsActive>(target))
        return;
    info->set_selectedObject(target->get_gameObject());
}

void Selectable::HandleMove(UIEvents::AxisEventInfo* info)
{
    // The finders are called virtually, so a derived control can replace the neighbour of one side
    // and keep the rest.
    switch (info->moveDirection)
    {
    case UIEvents::AxisDirection::Left:
        MoveSelectionTo(info, TorvicCallVirtual<&Selectable::FindNeighbourLeft>(this));
        break;
    case UIEvents::AxisDirection::Up:
        MoveSelectionTo(info, TorvicCallVirtual<&Selectable::FindNeighbourUp>(this));
        break;
    case UIEvents::AxisDirection::Right:
        MoveSelectionTo(info, TorvicCallVirtual<&Selectable::FindNeighbourRight>(this));
        break;
    case UIEvents::AxisDirection::Down:
        MoveSelectionTo(info, TorvicCallVirtual<&Selectable::FindNeighbourDown>(this));
        break;
    default: break;
    }
}
} // namespace Managed::VorunEngine::UI
