#pragma once
// VorunEngine.UIEvents.Physics2DRaycaster: the 2D physics colliders under the pointer, in the
// order the query gives them, with the sorting values of the renderer on each hit object. Main
// thread.
#include "Managed/UI/UIEvents/PhysicsRaycaster.h"

namespace Managed::VorunEngine::UIEvents
{
struct Physics2DRaycaster : PhysicsRaycaster
{
    UI::RaycastHits2D m_HitBuffer2D;

    void Construct() { PhysicsRaycaster::Construct(); }
    // No pixel-rectangle test here.
    void Raycast(PointerEventInfo* info, ResultList* results);
};
} // namespace Managed::VorunEngine::UIEvents
