#pragma once
// VorunEngine.UIEvents.RaycastResult: one hit of a pointer query. It holds object references, so
// it never goes to native code.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

#include <cstdint>

namespace Managed::VorunEngine::UIEvents
{
struct RaycasterBase;

struct RaycastResult
{
    GameObject* m_GameObject;
    RaycasterBase* raycaster;
    float distance;
    // The number of results already in the list when this one was appended.
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    GameObject* get_gameObject() { return m_GameObject; }
    void set_gameObject(GameObject* value) { m_GameObject = value; }
    // Destroyed objects and raycasters count as missing.
    bool get_isValid();
    // Unlike a default result, the normal is left pointing up.
    void Clear();
    // Empty for a result that is not valid.
    TorvicString* ToString();
};
} // namespace Managed::VorunEngine::UIEvents
