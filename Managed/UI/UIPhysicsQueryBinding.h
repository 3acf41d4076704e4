#pragma once
// VorunEngine.UI.PhysicsQueryBinding: the physics queries the raycasters use, bound once. A query
// the physics modules of this build do not offer stays null, and its users skip it: the 3D
// single-hit and all-hits queries are bound; the 2D ones and the into-array 3D one are not.
// Tests put their own queries in. Main thread.
#include "Managed/EngineApi/physics/Physics2DModule.h"
#include "Managed/EngineApi/physics/PhysicsModuleRaycast.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UI
{
using RaycastHits = TorvicArrayOf<RaycastHit>*;
using RaycastHits2D = TorvicArrayOf<RaycastHit2D>*;

// A query of a fixed signature; one delegate class per signature.
template <class R, class... A> struct PhysicsQuery : System::MulticastDelegate
{
    R Invoke(A... arguments) { return System::TorvicInvokeDelegate<R>(this, arguments...); }
};
struct SingleHit3DQuery : System::MulticastDelegate
{
    // The hit is written through its reference, so the slots are built here.
    bool Invoke(Ray ray, RaycastHit& hit, float maxDistance, int32_t layerMask);
};
using AllHits3DQuery = PhysicsQuery<RaycastHits, Ray, float, int32_t>;
using SingleHit2DQuery = PhysicsQuery<RaycastHit2D, Vector2, Vector2, float, int32_t>;
using AllIntersections2DQuery = PhysicsQuery<RaycastHits2D, Ray, float, int32_t>;
using IntersectionsInto2DQuery = PhysicsQuery<int32_t, Ray, RaycastHits2D, float, int32_t>;
using HitsInto3DQuery = PhysicsQuery<int32_t, Ray, RaycastHits, float, int32_t>;

struct PhysicsQueryBinding : System::Object
{
    SingleHit3DQuery* singleHit3D;
    AllHits3DQuery* allHits3D;
    SingleHit2DQuery* singleHit2D;
    AllIntersections2DQuery* allIntersections2D;
    IntersectionsInto2DQuery* intersectionsInto2D;
    HitsInto3DQuery* hitsInto3D;

    static inline PhysicsQueryBinding* s_Instance = nullptr;

    void Construct();
    static PhysicsQueryBinding* get_instance();

    // A query of class D over the registered static method F.
    template <class D, auto F> static D* Over()
    {
        auto* query = reinterpret_cast<D*>(torvic_object_new(TorvicClassOf<D>()));
        if (query == nullptr)
            TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
        query->method = TorvicMethodOf<F>();
        return query;
    }
};
} // namespace Managed::VorunEngine::UI
