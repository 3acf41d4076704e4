#pragma once
// The 2D physics module: the 2D hit record the UI's 2D raycaster reads (36 bytes, read element by
// element), the 2D collider it names and the module's static class. Main thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Collider2D : Behaviour
{
};

struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 point;
    Vector2 normal;
    float distance;
    float m_Fraction;
    int32_t colliderInstanceId;

    Vector2 get_point() { return point; }
    Vector2 get_normal() { return normal; }
    float get_distance() { return distance; }
    // Looked up by id on each call; null unless a 2D collider (or derived).
    Collider2D* get_collider();
};
static_assert(sizeof(RaycastHit2D) == 36);

struct Physics2D : System::Object
{
    // One empty list made by the class constructor; nothing here reads it.
    static inline System::Collections::Generic::List_1* s_LastDisabledRigidbody2D = nullptr;

    static void InitializeStatics();
};
} // namespace Managed::VorunEngine
