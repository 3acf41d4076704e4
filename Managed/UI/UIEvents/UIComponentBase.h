#pragma once
// VorunEngine.UIEvents.UIComponentBase: the base of every UI component. The engine sends the
// message operations by name; the base ones do nothing. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

namespace Managed::VorunEngine::UIEvents
{
struct UIComponentBase : MonoBehaviour
{
    void Construct() { MonoBehaviour::Construct(); }

    void Awake() {}
    void OnEnable() {}
    void Start() {}
    void OnDisable() {}
    void OnDestroy() {}
    bool IsActive() { return get_isActiveAndEnabled(); }
    void OnRectTransformDimensionsChange() {}
    void OnBeforeTransformParentChanged() {}
    void OnTransformParentChanged() {}
    void OnDidApplyAnimationProperties() {}
    void OnCanvasGroupChanged() {}
    void OnCanvasHierarchyChanged() {}
    // The native object is gone (or was never there).
    bool IsDestroyed() { return Object::op_Equality(this, nullptr); }
};
} // namespace Managed::VorunEngine::UIEvents
