#pragma once
// UserAnchorComponent ties its game object to a user anchor of the session: Awake adds an anchor
// at the object's pose, the anchor's removal destroys the object (at the end of the frame), and
// OnDestroy removes the anchor. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Samples/Demo/Scripts/ARSessionHandlers.h"

namespace Managed::VorunEngine::AR
{
struct UserAnchorComponent : MonoBehaviour
{
    // Null until the anchor exists.
    TorvicString* m_AnchorId;
    // The subscribed handlers, kept so OnDestroy removes these very ones.
    ARUserAnchorUpdated* m_Updated;
    ARUserAnchorRemoved* m_Removed;

    TorvicString* get_anchorId() { return m_AnchorId; }
    void Awake();
    void OnDestroy();
    void OnAnchorUpdated(UserAnchorInfo anchor);
    void OnAnchorRemoved(UserAnchorInfo anchor);
};
} // namespace Managed::VorunEngine::AR
